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

PACKAGES = g++ cmake ninja-build pkg-config libncurses-dev libgtest-dev \
           libgmock-dev libbenchmark-dev libvterm-dev faketime ansilove \
           clang libclang-rt-14-dev tmux util-linux python3 man-db \
           groff-base hyperfine time libansilove-dev libpng-dev chromium \
           chromium-driver lintian dpkg-dev g++-mingw-w64-x86-64-posix \
           googletest wine wine64

.PHONY: deps build test test-fast asan demo bench fuzz install package clean \
        windows test-windows

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" != 0 ]; then echo "run as root to install packages" >&2; exit 1; fi; \
	  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRWK_SANITIZE=ON

asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Every test, in the normal build and under AddressSanitizer and
# UndefinedBehaviorSanitizer, the Debian package checked and run, the
# Windows build's under wine, then a short run of each fuzz target.
test: build asan package
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 900
	scripts/check_package.sh $(BUILD)/package/tarnowick_*.deb
	@$(MAKE) --no-print-directory test-windows
	@if [ -f tests/fuzz/CMakeLists.txt ]; then $(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_SECONDS); fi

test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Builds the program alone (the tests build with `make test`) and runs it
# on the bundled sample node in a fresh working directory.
demo: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target tarnowick
	@scripts/demo.sh $(BUILD)/tarnowick

$(BENCH_BUILD)/build.ninja: | deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRWK_BENCH=ON

bench: deps $(BENCH_BUILD)/build.ninja
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@scripts/bench.sh $(BENCH_BUILD)

$(FUZZ_BUILD)/build.ninja: | deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRWK_FUZZ=ON

fuzz: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The Debian package, in $(BUILD)/package/.
package: build
	rm -rf $(BUILD)/package
	scripts/make_package.sh $(BUILD) $(BUILD)/package

# The Windows console program, cross-built: $(WIN_BUILD)/tarnowick.exe, one
# file that needs no DLLs beside it.
$(WIN_BUILD)/build.ninja: | deps
	cmake -S . -B $(WIN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DTRWK_REFERENCE_PROGRAM=$(CURDIR)/$(BUILD)/tarnowick

windows: deps $(WIN_BUILD)/build.ninja
	cmake --build $(WIN_BUILD) -j $(JOBS) --target tarnowick

# The Windows build's tests under wine (its prefix under $(WIN_BUILD)), and
# its unattended run on the sample node against the Linux program's.
test-windows: build $(WIN_BUILD)/build.ninja
	cmake --build $(WIN_BUILD) -j $(JOBS)
	cd $(WIN_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WIN_BUILD)
