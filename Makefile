# The commands of the README. Each installs what is missing, configures once and rebuilds only what changed.
BUILD   ?= build
MAKEFLAGS += --no-print-directory
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES = qt6-base-dev qt6-translations-l10n libpng-dev libgtest-dev libgmock-dev libbenchmark-dev libacl1-dev cmake g++ make fonts-dejavu-core fonts-dejavu-extra

# The sanitizer build (the core, the command line, the window and their tests), the fuzz build and their
# tools. The tests' leak check unwinds each allocation fully, so that its one suppression can name the
# test; the fuzzers keep the fast unwinding.
ASAN_BUILD   ?= build-asan
FUZZ_BUILD   ?= build-fuzz
TSAN_BUILD   ?= build-tsan
FUZZ_SECONDS ?= 60
FUZZ_FORKS   ?= 1
FUZZ_PACKAGES = clang libclang-rt-14-dev libacl1-dev cmake make
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
CHECK_LEAK_ENV = LSAN_OPTIONS=suppressions=$(CURDIR)/tests/gui/lsan.supp:fast_unwind_on_malloc=0:print_suppressions=0
PREFIX  ?= /usr/local
# The soak run against the plain search (a new seed each run) and its own Release build.
SOAK_BUILD   ?= build-soak
SOAK_MINUTES ?= 30
SOAK_WORKERS ?= $(JOBS)
# What building and checking the Debian package needs besides the build's own packages.
PACKAGE_PACKAGES = dpkg-dev file desktop-file-utils appstream man-db groff-base
VERSION = $$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $(BUILD)/CMakeCache.txt)
DEB = $(BUILD)/trovanka_$(VERSION)_$$(dpkg --print-architecture).deb

.PHONY: all deps configure build run test test-unprivileged bench bench-peers clean check tsan fuzz-deps fuzz install install-check \
        soak package package-check package-install-check

all: build

# $(call apt-ensure,PACKAGES): installs those of PACKAGES that are missing, with apt-get as root, sudo otherwise.
define apt-ensure
@missing=""; for p in $(1); do \
  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
done; \
if [ -n "$$missing" ]; then \
  echo "Installing:$$missing"; \
  if [ "$$(id -u)" = 0 ]; then SUDO=""; else SUDO=sudo; fi; \
  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
fi
endef

deps:
	$(call apt-ensure,$(PACKAGES))

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The window and what it needs, nothing else: the tests and benchmarks are built by `make test` and `make build`.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target trovanka
	./$(BUILD)/src/trovanka

# Everything, then every test: a passing run prints a few lines, a failing test its whole output.
test: build
	tests/run-tests.sh $(BUILD) $(JOBS)

# Under root, the permission tests again as an unprivileged user (they skip themselves under root).
test-unprivileged: build
	tests/run-unprivileged.sh $(BUILD)

bench: build
	./$(BUILD)/bench/map/bench_map
	./$(BUILD)/bench/search/bench_search
	./$(BUILD)/bench/search/bench_bounds
	./$(BUILD)/bench/picture/bench_picture

# Whole processes of trovanka-cesta timed by turns beside two peer programs (a plain BFS and an A*) on the
# map families of bench/families.py, and the targets checked; PEERS_ARGS passes options (--rounds N,
# --family NAME, --quick, --held-out).
PEERS_PACKAGES = python3
PEERS_ARGS ?=
bench-peers: configure
	$(call apt-ensure,$(PEERS_PACKAGES))
	cmake --build $(BUILD) -j $(JOBS) --target trovanka-cesta peer_bfs peer_astar run_measured
	python3 bench/peers.py --build $(BUILD) $(PEERS_ARGS)

# The core, the command line, the window and their tests under AddressSanitizer and UndefinedBehaviorSanitizer.
ASAN_CONFIG = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTROVANKA_SANITIZE=ON -DTROVANKA_GUI=ON -DTROVANKA_BENCH=OFF
$(ASAN_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(ASAN_BUILD) $(ASAN_CONFIG)

check: deps $(ASAN_BUILD)/CMakeCache.txt
	@grep -q '^TROVANKA_GUI:BOOL=ON' $(ASAN_BUILD)/CMakeCache.txt || cmake -S . -B $(ASAN_BUILD) $(ASAN_CONFIG)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	$(SANITIZER_ENV) $(CHECK_LEAK_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The tests of the search's threads under ThreadSanitizer: the pool, the writers at once, and the search over
# threads against the search on one thread.
TSAN_TESTS = *WorkerPool*:*LineStore*:*ZeroedMemory*:*LargeMaps*:*AgreesWith*UpTo24x24*
$(TSAN_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTROVANKA_SANITIZE_THREAD=ON \
	  -DTROVANKA_GUI=OFF -DTROVANKA_CLI=OFF -DTROVANKA_BENCH=OFF

tsan: deps $(TSAN_BUILD)/CMakeCache.txt
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_search test_runtime
	TSAN_OPTIONS=halt_on_error=1 ./$(TSAN_BUILD)/tests/runtime/test_runtime --gtest_filter='$(TSAN_TESTS)'
	TSAN_OPTIONS=halt_on_error=1 ./$(TSAN_BUILD)/tests/search/test_search --gtest_filter='$(TSAN_TESTS)'

# Both fuzz targets for FUZZ_SECONDS each, side by side (FUZZ_FORKS > 1: that many processes per target).
fuzz-deps:
	$(call apt-ensure,$(FUZZ_PACKAGES))

$(FUZZ_BUILD)/CMakeCache.txt: | fuzz-deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTROVANKA_FUZZ=ON \
	  -DTROVANKA_GUI=OFF -DTROVANKA_CLI=OFF -DTROVANKA_TESTS=OFF -DTROVANKA_BENCH=OFF

fuzz: fuzz-deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	$(SANITIZER_ENV) fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_FORKS)

# The route search against the plain search for SOAK_MINUTES on generated maps, up to 255 x 255, one worker a
# core; each map they disagree on is kept in $(SOAK_BUILD)/disagreements/.
$(SOAK_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(SOAK_BUILD) -DCMAKE_BUILD_TYPE=Release -DTROVANKA_GUI=OFF -DTROVANKA_BENCH=OFF

soak: deps $(SOAK_BUILD)/CMakeCache.txt
	cmake --build $(SOAK_BUILD) -j $(JOBS) --target soak_search
	./$(SOAK_BUILD)/tests/soak/soak_search --minutes $(SOAK_MINUTES) --workers $(SOAK_WORKERS) --out $(SOAK_BUILD)/disagreements

# Installs into $(DESTDIR)$(PREFIX).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# Installs into a temporary folder and checks the result: the desktop entry valid, its Exec and Icon installed.
install-check: build
	$(call apt-ensure,desktop-file-utils)
	@stage=$$(mktemp -d) && trap 'rm -rf "$$stage"' EXIT && \
	DESTDIR="$$stage" cmake --install $(BUILD) --prefix /usr/local > /dev/null && \
	packaging/check-install.sh "$$stage" /usr/local "$(VERSION)"

# The Debian package $(BUILD)/trovanka_<version>_<arch>.deb, its dependencies worked out from the binaries.
package: build
	$(call apt-ensure,$(PACKAGE_PACKAGES))
	cd $(BUILD) && cpack -G DEB

# The package's fields, dependencies and files checked; the metainfo validated, the manual pages linted.
package-check: package
	packaging/check-package.sh $(DEB) $(VERSION)

# The same, then (as root) installed with apt-get, run, removed, and nothing of it left.
package-install-check: package
	packaging/check-package.sh $(DEB) $(VERSION) --install

clean:
	rm -rf $(BUILD)
