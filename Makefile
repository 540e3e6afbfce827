# The two commands of the README: `make run` and `make test`. The tiers below them are for the
# one who changes the code (HACKING.md): `make check` before each commit, and each slow part on
# its own. Every build is a preset of CMakePresets.json; these targets only put them in order.

NPROC := $(shell nproc 2>/dev/null || echo 2)
# Compiling uses every processor; tests that time what they see run a few at once: the unit and
# whole-game tests at most four, the end-to-end tests (each an X server and a game) at most eight.
JOBS ?= $(NPROC)
TEST_JOBS ?= $(shell n=$(NPROC); [ "$$n" -gt 4 ] && n=4; echo $$n)
E2E_JOBS ?= $(shell n=$(NPROC); [ "$$n" -gt 8 ] && n=8; echo $$n)
BUILD_DIR := build
CMAKE := cmake
# Each part's results, for the summary at the end of `make test`.
RESULTS := $(abspath $(BUILD_DIR)/results)
CTEST_OUTPUT ?=
CTEST = ctest --output-on-failure --no-tests=error --output-junit $(RESULTS)/$@.xml $(CTEST_OUTPUT)
# The last line of each part of `make test`: it ended well.
DONE = @mkdir -p $(RESULTS) && date +%s.%N > $(RESULTS)/$@.done
# The first line of each part: its build is done and its tests begin, for the summary's times.
BEGIN = @mkdir -p $(RESULTS) && date +%s.%N > $(RESULTS)/$@.begun

.PHONY: run test check check-e2e check-web check-windows summary
.PHONY: packages-run packages-test packages-check release

# Builds for release and plays in this directory, where the top-ten file is kept.
run: packages-run
	$(MAKE) release
	$(BUILD_DIR)/release/sormilot

# Everything, in one pool of jobs: each part's tests start when its build is done. The summary
# names every part that was skipped, and why; under CI a part that cannot run fails instead.
test: packages-test
	@rm -rf $(RESULTS) && mkdir -p $(RESULTS) && date +%s.%N > $(RESULTS)/test.begun
	+$(MAKE) -j $(JOBS) --no-print-directory -k test-parts || true
	@scripts/test-summary.py $(RESULTS) $(TEST_PARTS)

TEST_PARTS := unit-tests sanitize-tests clang-tests lint e2e-tests sanitize-e2e-tests \
	web-tests windows-tests
.PHONY: test-parts $(TEST_PARTS)
test-parts: $(TEST_PARTS)

summary:
	@scripts/test-summary.py $(RESULTS) $(TEST_PARTS)

# The everyday loop: the gcc build with warnings as errors, every unit and whole-game test, the
# include check, and the format and clang-tidy of the files that differ from main.
check: packages-check
	@mkdir -p $(RESULTS)
	+@$(MAKE) --no-print-directory -j $(JOBS) TEST_JOBS=$(JOBS) CTEST_OUTPUT=--progress \
		unit-tests lint-includes lint-changed

check-e2e: packages-test
	@mkdir -p $(RESULTS)
	+@$(MAKE) --no-print-directory -j $(JOBS) e2e-tests sanitize-e2e-tests

check-web: packages-test
	@mkdir -p $(RESULTS)
	+@$(MAKE) --no-print-directory -j $(JOBS) web-tests

check-windows: packages-test
	@mkdir -p $(RESULTS)
	+@$(MAKE) --no-print-directory -j $(JOBS) windows-tests

packages-run:
	scripts/install-packages.sh run

packages-test:
	scripts/install-packages.sh test

packages-check:
	scripts/install-packages.sh check

release:
	$(CMAKE) --preset release >/dev/null
	$(CMAKE) --build --preset release -j $(JOBS)

# --- The native builds. Each configures once; a build inside this make shares its pool of jobs.
NATIVE_BUILDS := checks sanitize clang
.PHONY: $(addprefix build-,$(NATIVE_BUILDS)) $(addprefix configure-,$(NATIVE_BUILDS))

$(addprefix configure-,$(NATIVE_BUILDS)): configure-%:
	@[ -f $(BUILD_DIR)/$*/Makefile ] || $(CMAKE) --preset $* >/dev/null

configure-checks: link-compile-commands
.PHONY: link-compile-commands
link-compile-commands:
	@ln -sfn $(BUILD_DIR)/compile_commands.json compile_commands.json

$(addprefix build-,$(NATIVE_BUILDS)): build-%: configure-%
	+@$(CMAKE) --build $(BUILD_DIR)/$* -- --no-print-directory -s

# Kept for HACKING.md's examples: builds everything with warnings as errors.
.PHONY: checks
checks:
	+@$(MAKE) --no-print-directory -j $(JOBS) build-checks

# Every test has a label, or no tier would pick it.
UNLABELLED = ctest --test-dir $(BUILD_DIR)/$(1) -N -LE .
define check-labels
	@if ! $(UNLABELLED) | grep -q '^Total Tests: 0$$'; then \
		echo "these tests have no label:"; $(UNLABELLED); exit 1; fi
endef

unit-tests: build-checks
	$(BEGIN)
	$(call check-labels,checks)
	cd $(BUILD_DIR)/checks && $(CTEST) -j $(TEST_JOBS) -L '^(unit|game|tool)$$'
	$(DONE)

sanitize-tests: build-sanitize
	$(BEGIN)
	cd $(BUILD_DIR)/sanitize && $(CTEST) -j $(TEST_JOBS) -L '^(unit|game|tool)$$'
	$(DONE)

# The second compiler: Debian's clang builds everything, the benchmark too so that it keeps
# building, and runs the unit and whole-game tests.
clang-tests: build-clang
	$(BEGIN)
	cd $(BUILD_DIR)/clang && $(CTEST) -j $(TEST_JOBS) -L '^(unit|game|tool)$$'
	$(DONE)

# One X server per test, several at once; the tests that measure processor use run alone.
# The desktop tests install and package the program.
e2e-tests: build-checks
	$(BEGIN)
	cd $(BUILD_DIR)/checks && $(CTEST) -j $(E2E_JOBS) -L '^(e2e|desktop)$$'
	$(DONE)

# The real window under AddressSanitizer and UndefinedBehaviorSanitizer; the tests that preload
# libfaketime stay native, as the sanitizers' runtime must come first.
SANITIZE_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	LSAN_OPTIONS=suppressions=$(abspath tests/e2e/sanitizer-suppressions.txt):print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
sanitize-e2e-tests: build-sanitize
	$(BEGIN)
	cd $(BUILD_DIR)/sanitize && $(SANITIZE_ENV) $(CTEST) -j $(E2E_JOBS) -L '^e2e$$' -LE '^faketime$$'
	$(DONE)

# Layering, formatting, clang-tidy and shellcheck; `make test` runs it with the builds.
.PHONY: lint lint-includes lint-format lint-tidy
lint: lint-includes lint-format lint-tidy lint-shell
	$(DONE)
	@cp $(RESULTS)/test.begun $(RESULTS)/lint.begun 2>/dev/null || true

lint-includes:
	scripts/check-includes.sh

.PHONY: lint-shell lint-changed
LINT := scripts/lint.py --jobs $(JOBS) --cache $(BUILD_DIR)/tidy-cache

lint-format:
	$(LINT) format

lint-shell:
	$(LINT) shell

# clang-tidy reads each file from the compile database of the first of these builds that
# compiles it, so the web and Windows backends are read as their toolchains read them. A file
# that passed is tidied again only when it, a project header it includes, its compile command
# or the configuration changes. The runs take their turns from the pool of jobs.
TIDY_BUILDS = $(BUILD_DIR)/checks $(WEB_DIR) $(WINDOWS_DIR)/checks

lint-tidy: configure-checks configure-web configure-windows
	+$(LINT) tidy $(TIDY_BUILDS)

# The everyday check: clang-format, shellcheck and clang-tidy only on what differs from main
# (and the files that include a changed header), from the builds configured so far.
lint-changed: configure-checks
	+$(LINT) changed $(TIDY_BUILDS)

# --- A desktop install, the Debian package and the README's pictures.
PREFIX ?= /usr/local
.PHONY: install deb screenshots desktop-build

desktop-build: packages-run
	$(CMAKE) --preset release >/dev/null
	$(CMAKE) --build --preset desktop -j $(JOBS)

# `make install PREFIX=/usr DESTDIR=/tmp/stage` stages instead of installing.
install: desktop-build
	DESTDIR="$(DESTDIR)" $(CMAKE) --install $(BUILD_DIR)/release --prefix "$(PREFIX)"

# Leaves sormilot_VERSION_ARCH.deb here, for `sudo apt install ./sormilot_*.deb`.
deb: desktop-build
	scripts/install-packages.sh deb
	rm -f $(BUILD_DIR)/release/package/sormilot_*.deb
	cd $(BUILD_DIR)/release && cpack -G DEB
	cp $(BUILD_DIR)/release/package/sormilot_*.deb .

# Renders docs/screenshots/*.png again from a scripted game; commit them when they change.
screenshots: desktop-build
	$(BUILD_DIR)/release/screenshots docs/screenshots

# --- The game as a web page (build/web/site/) and its tests under node, in Chromium and Firefox.
WEB_DIR := $(BUILD_DIR)/web
WEB_ENV := NODE_PATH=/usr/share/nodejs
.PHONY: web web-serve packages-web configure-web build-web web-tests

packages-web:
	scripts/install-packages.sh web

web: packages-web
	$(MAKE) build-web

configure-web:
	@[ -f $(WEB_DIR)/Makefile ] || $(WEB_ENV) $(CMAKE) --preset web >/dev/null

build-web: configure-web
	+@$(WEB_ENV) $(CMAKE) --build $(WEB_DIR) -- --no-print-directory -s

web-serve: web
	@echo "sormilot: open http://127.0.0.1:$${PORT:-8000}/ (Ctrl+C stops the server)"
	cd $(WEB_DIR)/site && python3 -m http.server --bind 127.0.0.1 $${PORT:-8000}

# The core's tests under node, then the page in Chromium and Firefox: headless, and in a window
# under Xvfb with the Finnish layout. The browser tests compare the page's list with the file
# the desktop build writes.
web-tests: build-web build-checks
	$(BEGIN)
	$(call check-labels,web)
	cd $(WEB_DIR) && $(WEB_ENV) $(CTEST) -j $(TEST_JOBS) -L '^web$$'
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	cd tests/web && for tests in browser page window; do \
		SORMILOT_SITE_DIR=$(abspath $(WEB_DIR)/site) \
		SORMILOT_GLYPHS=$(abspath $(WEB_DIR)/generated/font_glyphs.cpp) \
		SORMILOT_LIST_WRITER=$(abspath $(BUILD_DIR)/checks/tests/sormilot_list_writer) \
		node --test --test-reporter=tap --test-reporter-destination=stdout \
			--test-reporter=junit --test-reporter-destination=$(RESULTS)/web-tests-$$tests.xml \
			$$tests.test.mjs || exit 1; done
	$(DONE)

# --- Windows: a cross build with MinGW-w64, tested under Wine. The libraries it builds for
# Windows stay in $(WINDOWS_DIR)/deps, so a second run does not build them again.
WINDOWS_DIR := $(BUILD_DIR)/windows
.PHONY: windows packages-windows windows-deps configure-windows build-windows windows-tests

# The zip and the installer in $(WINDOWS_DIR)/release/package/; signed where
# SORMILOT_SIGNING_CERT names a PKCS#12 certificate.
windows: packages-windows
	$(MAKE) windows-deps
	$(CMAKE) --preset windows-release >/dev/null
	$(CMAKE) --build --preset windows-release -j $(JOBS)

packages-windows:
	scripts/install-packages.sh windows

windows-deps:
	+scripts/windows-deps.sh $(WINDOWS_DIR)/deps

# The cross build of the tests: skipped, not passed, where the cross compiler is missing.
configure-windows:
	+SORMILOT_RESULTS=$(RESULTS) SORMILOT_PART=windows-tests scripts/windows-checks.sh \
		$(WINDOWS_DIR) --configure-only

build-windows: configure-windows
	+SORMILOT_RESULTS=$(RESULTS) SORMILOT_PART=windows-tests scripts/windows-checks.sh $(WINDOWS_DIR)

# The unit tests under Wine, then the end-to-end part, which drives the Windows program with
# the native build's harness.
windows-tests: build-windows build-checks
	$(BEGIN)
	SORMILOT_RESULTS=$(RESULTS) SORMILOT_PART=$@ \
		scripts/windows-tests.sh $(WINDOWS_DIR) $(TEST_JOBS) $(E2E_JOBS)
	$(DONE)
