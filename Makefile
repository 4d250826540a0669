# Front door: `make run` starts Merlix on the bundled sample, `make test` runs every test.
# Builds made here treat warnings as errors; a plain `cmake` build (a packager's) does not.
BUILD ?= build
BENCH_BUILD ?= $(BUILD)-bench
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
CMAKE_FLAGS = -G Ninja -DMERLIX_WERROR=ON

FUZZ_SECONDS ?= 60

.PHONY: all deps test-deps build program run test release sanitize layers bench fuzz install clean tidy format format-check

all: build

deps:
	@bash tools/ensure-packages.sh

# The outside programs the tests run as judges (GRAMPS, Gedcom.pm), not needed to build or run.
test-deps:
	@bash tools/ensure-packages.sh test

# Configured again whenever this file changes, so its flags reach an existing build tree.
$(BUILD)/CMakeCache.txt: Makefile
	mkdir -p $(BUILD) && cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >$(BUILD)/configure.log
	@touch $@

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Only the program and the sample database, not the tests and benchmarks.
program: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target merlix sample

run: program
	$(BUILD)/merlix $(BUILD)/sample

test: build test-deps
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# What a packager builds (-O3, no debug information), here with warnings as errors, and its tests.
release: deps test-deps
	mkdir -p $(BUILD)-release && cmake -S . -B $(BUILD)-release $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release >$(BUILD)-release/configure.log
	cmake --build $(BUILD)-release -j $(JOBS)
	cd $(BUILD)-release && ctest --output-on-failure -j $(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps test-deps
	mkdir -p $(BUILD)-san && cmake -S . -B $(BUILD)-san $(CMAKE_FLAGS) -DMERLIX_SANITIZE=ON -DMERLIX_BENCH=OFF >$(BUILD)-san/configure.log
	cmake --build $(BUILD)-san -j $(JOBS)
	cd $(BUILD)-san && LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan-suppressions.txt ctest --output-on-failure -j $(JOBS)

# Every include along the arrows between the folders of src/ (also one of the tests).
layers:
	bash tools/check-layers.sh

# The fuzz targets of fuzz/, built with clang and libFuzzer, each run for FUZZ_SECONDS.
fuzz:
	@bash tools/ensure-packages.sh fuzz
	mkdir -p $(BUILD)-fuzz && cmake -S . -B $(BUILD)-fuzz -G Ninja -DMERLIX_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DMERLIX_BENCH=OFF >$(BUILD)-fuzz/configure.log
	cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_targets
	bash fuzz/run.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

# The benchmarks in a Release build of their own, then the system-call counts and the start-up
# time, then the goals as whole processes on all CPUs, one and two.
bench:
	@bash tools/ensure-packages.sh bench
	mkdir -p $(BENCH_BUILD) && cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >$(BENCH_BUILD)/configure.log
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target merlix_bench merlix merlix_benchdb merlix_empty_ncursesw merlix_io_limit sample
	$(BENCH_BUILD)/merlix_bench
	bash tools/bench-syscalls.sh $(BENCH_BUILD)
	bash tools/bench-goals.sh $(BENCH_BUILD)

# The program, stripped, and its manual page.
install: program
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX) --strip

# clang-tidy over our own code (the checks of .clang-tidy); lists the findings.
tidy: build
	@bash tools/ensure-packages.sh lint
	bash tools/tidy.sh $(BUILD) $(JOBS)

# clang-format (.clang-format) over every C++ file in place, or only reporting what it would change.
format:
	@bash tools/ensure-packages.sh lint
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	@bash tools/ensure-packages.sh lint
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD) $(BUILD)-release $(BUILD)-san $(BUILD)-fuzz $(BENCH_BUILD)
