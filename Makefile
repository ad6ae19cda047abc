# Set-up and everyday commands. Each target installs what it needs first
# (Debian 12, as root).

BUILD      ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
WIN_BUILD  ?= build-win
ARM64_BUILD ?= build-arm64
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 30
PREFIX     ?= /usr/local

# Debian packages, grouped by what needs them: building and running the
# program; its tests; the benchmarks; the Debian package; the Windows build;
# the arm64 build (its libraries through multiarch) and its emulator.
BUILD_PACKAGES   = g++ cmake ninja-build pkg-config libncurses-dev \
                   libansilove-dev nlohmann-json3-dev
TEST_PACKAGES    = libgtest-dev libgmock-dev googletest libvterm-dev \
                   libpng-dev faketime ansilove tmux util-linux python3 \
                   chromium chromium-driver python3-jsonschema \
                   clang-format shellcheck
FUZZ_PACKAGES    = clang libclang-rt-14-dev
BENCH_PACKAGES   = libbenchmark-dev hyperfine time strace python3 $(TEST_PACKAGES)
PACKAGE_PACKAGES = lintian dpkg-dev man-db groff-base
WINDOWS_PACKAGES = g++-mingw-w64-x86-64-posix wine wine64 tmux python3
ARM64_PACKAGES   = g++-aarch64-linux-gnu crossbuild-essential-arm64 qemu-user \
                   libc6:arm64 libncurses-dev:arm64 libansilove-dev:arm64 \
                   libgtest-dev:arm64 libgmock-dev:arm64 python3

# The builds that `make test` runs treat every warning as an error.
TEST_CONFIG = -DTRWK_TESTS=ON -DTRWK_WERROR=ON

.PHONY: deps deps-test deps-fuzz deps-bench deps-package deps-windows \
        deps-arm64 build test test-fast asan demo bench fuzz install package \
        clean windows test-windows arm64 test-arm64 package-arm64

# Installs those of the named packages that are missing, as root; with all
# of them there it does nothing, so the builds run as any user. A package
# installed for two architectures (amd64 and arm64) is asked for by the
# machine's own: its name alone is ambiguous to dpkg then.
define install_missing
	@missing=""; native=$$(dpkg --print-architecture); for p in $(1); do \
	  dpkg -s $$p >/dev/null 2>&1 || dpkg -s $$p:$$native >/dev/null 2>&1 || \
	    missing="$$missing $$p"; done; \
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
# The :arm64 packages need the architecture added to dpkg first.
deps-arm64: deps
	@if ! dpkg --print-foreign-architectures | grep -qx arm64; then \
	  if [ "$$(id -u)" != 0 ]; then \
	    echo "dpkg lacks the arm64 architecture (run make deps-arm64 as root)" >&2; exit 1; fi; \
	  echo "Adding the arm64 architecture"; \
	  dpkg --add-architecture arm64 && apt-get update -qq; \
	fi
	$(call install_missing,$(ARM64_PACKAGES))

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
# Windows build's under wine, the arm64 build's and its package under
# qemu-aarch64, then a short run of each fuzz target.
test: build-tests asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 900
	@$(MAKE) --no-print-directory package
	scripts/check_package.sh $(BUILD)/package/tarnowick_*.deb
	@$(MAKE) --no-print-directory test-windows
	@$(MAKE) --no-print-directory test-arm64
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

# The program for 64-bit ARM (a Raspberry Pi with a 64-bit system),
# cross-built: $(ARM64_BUILD)/tarnowick, linked with the arm64 libraries.
ARM64_CONFIG = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
ARM64_EMULATOR = qemu-aarch64

arm64: deps-arm64
	cmake -S . -B $(ARM64_BUILD) $(ARM64_CONFIG)
	cmake --build $(ARM64_BUILD) -j $(JOBS) --target tarnowick

# Its Debian package, in $(ARM64_BUILD)/package/.
package-arm64: deps-package arm64
	rm -rf $(ARM64_BUILD)/package
	scripts/make_package.sh $(ARM64_BUILD) $(ARM64_BUILD)/package arm64 $(ARM64_EMULATOR)

# The arm64 build's tests under qemu-aarch64, its unattended runs against
# the x86-64 program's, and its package against the x86-64 one (made by
# `make package`).
test-arm64: build deps-arm64 deps-test deps-package
	cmake -S . -B $(ARM64_BUILD) $(ARM64_CONFIG) $(TEST_CONFIG) \
	  -DTRWK_REFERENCE_PROGRAM=$(CURDIR)/$(BUILD)/tarnowick
	cmake --build $(ARM64_BUILD) -j $(JOBS)
	cd $(ARM64_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600
	@$(MAKE) --no-print-directory package-arm64
	@[ -n "$$(ls $(BUILD)/package/tarnowick_*.deb 2>/dev/null)" ] || $(MAKE) --no-print-directory package
	scripts/check_cross_package.sh $(ARM64_BUILD)/package/tarnowick_*.deb \
	  $(BUILD)/package/tarnowick_*.deb arm64 $(ARM64_EMULATOR)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WIN_BUILD) \
	  $(ARM64_BUILD)
