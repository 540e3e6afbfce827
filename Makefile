# The two commands of the README: `make run` and `make test`. The rest are their helpers.

# At most four jobs: more only slow the timing-sensitive tests on a small machine.
JOBS ?= $(shell n=$$(nproc 2>/dev/null || echo 2); [ "$$n" -gt 4 ] && n=4; echo $$n)
BUILD_DIR := build
CMAKE := cmake
CTEST := ctest --output-on-failure --no-tests=error

.PHONY: run test packages-run packages-test release checks unit-tests sanitize-tests e2e-tests

# Builds for release and plays in this directory, where the top-ten file is kept.
run: packages-run
	$(MAKE) release
	$(BUILD_DIR)/release/sormilot

# Steps in order, so that `make -j test` still installs before it builds.
test: packages-test
	$(MAKE) unit-tests
	$(MAKE) sanitize-tests
	$(MAKE) e2e-tests
	$(MAKE) web-tests

packages-run:
	scripts/install-packages.sh run

packages-test:
	scripts/install-packages.sh test

release:
	$(CMAKE) -S . -B $(BUILD_DIR)/release -DCMAKE_BUILD_TYPE=Release -DSORMILOT_TESTS=OFF
	$(CMAKE) --build $(BUILD_DIR)/release --target sormilot -j $(JOBS)

checks:
	$(CMAKE) -S . -B $(BUILD_DIR)/checks -DCMAKE_BUILD_TYPE=Debug
	$(CMAKE) --build $(BUILD_DIR)/checks -j $(JOBS)

unit-tests: checks
	cd $(BUILD_DIR)/checks && $(CTEST) -j $(JOBS) -LE e2e

sanitize-tests:
	$(CMAKE) -S . -B $(BUILD_DIR)/sanitize -DCMAKE_BUILD_TYPE=Debug -DSORMILOT_SANITIZE=ON
	$(CMAKE) --build $(BUILD_DIR)/sanitize -j $(JOBS)
	cd $(BUILD_DIR)/sanitize && $(CTEST) -j $(JOBS) -LE e2e

# One X server per test; they run one after another so that timings are not disturbed.
e2e-tests: checks
	cd $(BUILD_DIR)/checks && $(CTEST) -L e2e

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
	cd tests/web && SORMILOT_SITE_DIR=$(abspath $(WEB_DIR)/site) \
		SORMILOT_GLYPHS=$(abspath $(WEB_DIR)/generated/font_glyphs.cpp) \
		SORMILOT_LIST_WRITER=$(abspath $(BUILD_DIR)/checks/tests/sormilot_list_writer) \
		node --test --test-concurrency=1 --test-reporter=spec
