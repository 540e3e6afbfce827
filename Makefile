# The two commands of the README: `make run` and `make test`. The rest are their helpers.

# At most four jobs: more only slow the timing-sensitive tests on a small machine.
JOBS ?= $(shell n=$$(nproc 2>/dev/null || echo 2); [ "$$n" -gt 4 ] && n=4; echo $$n)
BUILD_DIR := build
CMAKE := cmake
CTEST := ctest --output-on-failure --no-tests=error

.PHONY: run test packages-run packages-test release checks unit-tests sanitize-tests e2e-tests
.PHONY: test-builds configure-checks clang-tests lint lint-includes lint-format lint-tidy

# Builds for release and plays in this directory, where the top-ten file is kept.
run: packages-run
	$(MAKE) release
	$(BUILD_DIR)/release/sormilot

# Steps in order, so that `make -j test` still installs before it builds.
test: packages-test
	$(MAKE) -j $(JOBS) PARALLEL= test-builds
	$(MAKE) e2e-tests
	$(MAKE) web-tests
	$(MAKE) windows-tests

# The builds, their tests and the lint share one pool of $(JOBS) jobs.
test-builds: unit-tests sanitize-tests clang-tests lint windows-checks

packages-run:
	scripts/install-packages.sh run

packages-test:
	scripts/install-packages.sh test

release:
	$(CMAKE) -S . -B $(BUILD_DIR)/release -DCMAKE_BUILD_TYPE=Release -DSORMILOT_TESTS=OFF
	$(CMAKE) --build $(BUILD_DIR)/release --target sormilot -j $(JOBS)

# Each build takes its own -j, unless it runs inside `make test`, which shares one pool of jobs.
PARALLEL ?= -j $(JOBS)
TEST_BUILD := -DCMAKE_BUILD_TYPE=Debug -DSORMILOT_WERROR=ON

configure-checks:
	$(CMAKE) -S . -B $(BUILD_DIR)/checks $(TEST_BUILD)
	ln -sf $(BUILD_DIR)/checks/compile_commands.json compile_commands.json

checks: configure-checks
	+$(CMAKE) --build $(BUILD_DIR)/checks $(PARALLEL)

unit-tests: checks
	cd $(BUILD_DIR)/checks && $(CTEST) -j $(JOBS) -LE e2e

sanitize-tests:
	$(CMAKE) -S . -B $(BUILD_DIR)/sanitize $(TEST_BUILD) -DSORMILOT_SANITIZE=ON
	+$(CMAKE) --build $(BUILD_DIR)/sanitize $(PARALLEL)
	cd $(BUILD_DIR)/sanitize && $(CTEST) -j $(JOBS) -LE e2e

# The second compiler: Debian's clang builds everything, the benchmark too so that it keeps
# building, and runs the unit and whole-game tests.
clang-tests:
	$(CMAKE) -S . -B $(BUILD_DIR)/clang $(TEST_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DSORMILOT_BENCH=ON
	+$(CMAKE) --build $(BUILD_DIR)/clang $(PARALLEL)
	cd $(BUILD_DIR)/clang && $(CTEST) -j $(JOBS) -LE e2e

# One X server per test; they run one after another so that timings are not disturbed.
e2e-tests: checks
	cd $(BUILD_DIR)/checks && $(CTEST) -L e2e

# Layering, formatting, clang-tidy and shellcheck; `make test` runs it with the builds.
lint: lint-includes lint-format lint-tidy lint-shell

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

lint-tidy: configure-checks web windows-checks
	+$(LINT) tidy $(TIDY_BUILDS)

# The everyday check: clang-format, shellcheck and clang-tidy only on what differs from main
# (and the files that include a changed header), from the builds configured so far.
lint-changed: configure-checks
	+$(LINT) changed $(TIDY_BUILDS)

# A desktop install, the Debian package and the README's pictures.
PREFIX ?= /usr/local
.PHONY: install deb screenshots desktop-build

desktop-build: packages-run
	$(CMAKE) -S . -B $(BUILD_DIR)/release -DCMAKE_BUILD_TYPE=Release -DSORMILOT_TESTS=OFF
	$(CMAKE) --build $(BUILD_DIR)/release -j $(JOBS)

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

# The game as a web page (build/web/site/) and its tests under node and in Chromium.
WEB_DIR := $(BUILD_DIR)/web
WEB_ENV := NODE_PATH=/usr/share/nodejs
.PHONY: web web-serve web-tests packages-web

packages-web:
	scripts/install-packages.sh web

web: packages-web
	$(CMAKE) -S tools/fontgen -B $(WEB_DIR)/host -DCMAKE_BUILD_TYPE=Release
	$(CMAKE) --build $(WEB_DIR)/host -j $(JOBS)
	$(WEB_ENV) emcmake $(CMAKE) -S . -B $(WEB_DIR) -DCMAKE_BUILD_TYPE=Release \
		-DSORMILOT_FONTGEN=$(abspath $(WEB_DIR)/host/fontgen) \
		-DCMAKE_CROSSCOMPILING_EMULATOR=$$(command -v node)
	$(WEB_ENV) $(CMAKE) --build $(WEB_DIR) --target sormilot -j $(JOBS)

web-serve: web
	@echo "sormilot: open http://127.0.0.1:$${PORT:-8000}/ (Ctrl+C stops the server)"
	cd $(WEB_DIR)/site && python3 -m http.server --bind 127.0.0.1 $${PORT:-8000}

# The core's tests under node, then the page in Chromium: headless, and one test in a window
# under Xvfb with the Finnish layout. Tests whose browser cannot start are skipped.
web-tests: web checks
	$(WEB_ENV) $(CMAKE) --build $(WEB_DIR) -j $(JOBS)
	cd $(WEB_DIR) && $(CTEST) -j $(JOBS)
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	cd tests/web && for tests in browser.test.mjs window.test.mjs; do \
		SORMILOT_SITE_DIR=$(abspath $(WEB_DIR)/site) \
		SORMILOT_GLYPHS=$(abspath $(WEB_DIR)/generated/font_glyphs.cpp) \
		SORMILOT_LIST_WRITER=$(abspath $(BUILD_DIR)/checks/tests/sormilot_list_writer) \
		node --test --test-reporter=tap $$tests || exit 1; done

# Windows: a cross build with MinGW-w64, tested under Wine. The libraries it builds for Windows
# stay in $(WINDOWS_DIR)/deps, so a second run does not build them again.
WINDOWS_DIR := $(BUILD_DIR)/windows
WINDOWS_CMAKE = $(CMAKE) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	-DSORMILOT_WINDOWS_PREFIX=$(abspath $(WINDOWS_DIR)/deps/prefix)

.PHONY: windows packages-windows windows-deps windows-checks windows-tests

windows: packages-windows
	$(MAKE) windows-deps
	$(WINDOWS_CMAKE) -S . -B $(WINDOWS_DIR)/release -DCMAKE_BUILD_TYPE=Release -DSORMILOT_TESTS=OFF
	$(CMAKE) --build $(WINDOWS_DIR)/release --target sormilot -j $(JOBS)
	scripts/windows-package.sh $(WINDOWS_DIR)/release/sormilot.exe $(WINDOWS_DIR)/sormilot-windows.zip

packages-windows:
	scripts/install-packages.sh windows

windows-deps:
	+scripts/windows-deps.sh $(WINDOWS_DIR)/deps $(PARALLEL)

# The cross build of the tests; inside `make test` it shares the pool of jobs.
windows-checks:
	+scripts/windows-checks.sh $(WINDOWS_DIR) $(PARALLEL)

# Skipped, not passed, where the cross compiler or Wine cannot be had. The end-to-end part
# drives the Windows program with the native build's harness.
windows-tests: checks
	scripts/windows-tests.sh $(WINDOWS_DIR) $(BUILD_DIR)/checks $(JOBS)
