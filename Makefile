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
