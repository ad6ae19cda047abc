# Set-up and everyday commands. Each target installs what it needs first
# (Debian 12, as root).

BUILD      ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
WIN_BUILD  ?= build-win
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 30
PREFIX     ?= /usr/local

# Debian packages, grouped by what needs them: building and running the
# program; its tests; the benchmarks; the Debian package; the Windows build.
BUILD_PACKAGES   = g++ cmake ninja-build pkg-config libncurses-dev \
                   libansilove-dev nlohmann-json3-dev
TEST_PACKAGES    = libgtest-dev libgmock-dev googletest libvterm-dev \
                   libpng-dev faketime ansilove tmux util-linux python3 \
                   chromium chromium-driver python3-jsonschema
FUZZ_PACKAGES    = clang libclang-rt-14-dev
BENCH_PACKAGES   = libbenchmark-dev hyperfine time python3 $(TEST_PACKAGES)
PACKAGE_PACKAGES = lintian dpkg-dev man-db groff-base
WINDOWS_PACKAGES = g++-mingw-w64-x86-64-posix wine wine64 tmux python3

# The builds that `make test` runs treat every warning as an error.
TEST_CONFIG = -DTRWK_TESTS=ON -DTRWK_WERROR=ON

.PHONY: deps deps-test deps-fuzz deps-bench deps-package deps-windows \
        build test test-fast asan demo bench fuzz install package clean \
        windows test-windows

# Installs those of the named packages that are missing, as root; with all
# of them there it does nothing, so the builds run as any user.
define install_missing
	@missing=""; for p in $(1); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" != 0 ]; then \
	    echo "missing packages:$$missing (install them as root, or run make as root)" >&2; exit 1; fi; \
	  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi
endef

deps:
	$(call install_missing,$(BUILD_PACKAGES))
deps-test: deps
	$(call install_missing,$(TEST_PACKAGES))
deps-fuzz: deps
	$(call install_missing,$(FUZZ_PACKAGES))
deps-bench: deps
	$(call install_missing,$(BENCH_PACKAGES))
deps-package: deps
	$(call install_missing,$(PACKAGE_PACKAGES))
deps-windows: deps
	$(call install_missing,$(WINDOWS_PACKAGES))

# The program alone, its tests only where their libraries are installed
# (`make test` builds them).
$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

asan: deps-test
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRWK_SANITIZE=ON $(TEST_CONFIG)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The build with its tests, warnings as errors.
build-tests: deps-test
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(TEST_CONFIG)
	cmake --build $(BUILD) -j $(JOBS)

# Every test, in the normal build and under AddressSanitizer and
# UndefinedBehaviorSanitizer, the Debian package checked and run, the
# Windows build's under wine, then a short run of each fuzz target.
test: build-tests asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 900
	@$(MAKE) --no-print-directory package
	scripts/check_package.sh $(BUILD)/package/tarnowick_*.deb
	@$(MAKE) --no-print-directory test-windows
	@if [ -f tests/fuzz/CMakeLists.txt ]; then $(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_SECONDS); fi

# The quick loop while working: the normal build's tests alone.
test-fast: build-tests
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Builds the program alone and runs it on the bundled sample node in a
# fresh working directory.
demo: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target tarnowick
	@scripts/demo.sh $(BUILD)/tarnowick

bench: deps-bench
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRWK_BENCH=ON -DTRWK_TESTS=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@scripts/bench.sh $(BENCH_BUILD)

fuzz: deps-fuzz deps-test
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRWK_FUZZ=ON $(TEST_CONFIG)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The Debian package, in $(BUILD)/package/.
package: deps-package build
	rm -rf $(BUILD)/package
	scripts/make_package.sh $(BUILD) $(BUILD)/package

# The Windows console program, cross-built: $(WIN_BUILD)/tarnowick.exe, one
# file that needs no DLLs beside it.
WIN_CONFIG = -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake

windows: deps-windows
	cmake -S . -B $(WIN_BUILD) $(WIN_CONFIG)
	cmake --build $(WIN_BUILD) -j $(JOBS) --target tarnowick

# The Windows build's tests under wine (its prefix under $(WIN_BUILD)), and
# its unattended run on the sample node against the Linux program's.
test-windows: build deps-windows deps-test
	cmake -S . -B $(WIN_BUILD) $(WIN_CONFIG) $(TEST_CONFIG) \
	  -DTRWK_REFERENCE_PROGRAM=$(CURDIR)/$(BUILD)/tarnowick
	cmake --build $(WIN_BUILD) -j $(JOBS)
	cd $(WIN_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WIN_BUILD)
