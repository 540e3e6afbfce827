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
	$(MAKE) windows-tests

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

# Windows: a cross build with MinGW-w64, tested under Wine. The libraries it builds for Windows
# stay in $(WINDOWS_DIR)/deps, so a second run does not build them again.
WINDOWS_DIR := $(BUILD_DIR)/windows
WINDOWS_CMAKE = $(CMAKE) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	-DSORMILOT_WINDOWS_PREFIX=$(abspath $(WINDOWS_DIR)/deps/prefix)

.PHONY: windows packages-windows windows-deps windows-tests

windows: packages-windows
	$(MAKE) windows-deps
	$(WINDOWS_CMAKE) -S . -B $(WINDOWS_DIR)/release -DCMAKE_BUILD_TYPE=Release -DSORMILOT_TESTS=OFF
	$(CMAKE) --build $(WINDOWS_DIR)/release --target sormilot -j $(JOBS)
	scripts/windows-package.sh $(WINDOWS_DIR)/release/sormilot.exe $(WINDOWS_DIR)/sormilot-windows.zip

packages-windows:
	scripts/install-packages.sh windows

windows-deps:
	scripts/windows-deps.sh $(WINDOWS_DIR)/deps $(JOBS)

# Skipped, not passed, where the cross compiler or Wine cannot be had. The end-to-end part
# drives the Windows program with the native build's harness.
windows-tests: checks
	scripts/windows-tests.sh $(WINDOWS_DIR) $(BUILD_DIR)/checks $(JOBS)
