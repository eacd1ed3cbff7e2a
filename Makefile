# Wraps CMake. `make run` installs what is missing, builds and starts parsurf;
# `make test` installs, builds and runs every test through CTest.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifdef CI
CMAKE_FLAGS += -DPARSURF_WERROR=ON
endif

.PHONY: all deps build run test package bench fuzz sanitize format check-format clean

all: build

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./scripts/run.sh $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# `make package`: the Debian package of what `cmake --install` puts in place
# (the program, its menu entry, icon, manual page and bash completion), made
# by CPack in $(BUILD)/.
package: build
	cmake --build $(BUILD) --target package

# `make bench`: a Release build with the benchmarks; runs parsurf_bench (three
# interleaved repetitions; the table keeps the fastest of each) and
# prints its comparison table (BENCH_ARGS passes flags, e.g.
# BENCH_ARGS=--benchmark_filter=eval), then times a run in the windows
# offscreen when the UI is built.
BENCH_BUILD ?= build-bench
BENCH_ARGS ?= --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DPARSURF_BUILD_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target parsurf_bench
	./$(BENCH_BUILD)/parsurf_bench $(BENCH_ARGS)
	if cmake --build $(BENCH_BUILD) --target help | grep window_run_timing >/dev/null; then \
	  cmake --build $(BENCH_BUILD) -j $(JOBS) --target window_run_timing && \
	  QT_QPA_PLATFORM=offscreen ./$(BENCH_BUILD)/window_run_timing; fi

# `make fuzz`: libFuzzer targets built with clang in fuzz-out/, each run for
# FUZZ_SECONDS on its seed corpus.
FUZZ_SECONDS ?= 60
fuzz:
	./scripts/install-deps.sh --fuzz
	./scripts/fuzz.sh fuzz-out $(FUZZ_SECONDS)

# `make sanitize`: every test under AddressSanitizer and UBSan, without the
# windows. Warnings are the business of `make test`: GCC's sanitizer builds
# give false positives, so -Werror stays off here.
sanitize: deps
	cmake -S . -B build-asan -DPARSURF_SANITIZE=ON -DPARSURF_BUILD_UI=OFF $(CMAKE_FLAGS) -DPARSURF_WERROR=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 ctest --output-on-failure -j $(JOBS)

format:
	./scripts/install-deps.sh --format
	clang-format -i $$(git ls-files '*.h' '*.cc')

# `make check-format`: fails when a tracked source is not formatted.
check-format:
	./scripts/install-deps.sh --format
	clang-format --dry-run -Werror $$(git ls-files '*.h' '*.cc')

clean:
	rm -rf $(BUILD) build-*
