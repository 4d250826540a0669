# Front door: `make run` starts Merlix on the bundled sample, `make test` runs every test.
# Builds made here treat warnings as errors; a plain `cmake` build (a packager's) does not.
BUILD ?= build
BENCH_BUILD ?= $(BUILD)-bench
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
CMAKE_FLAGS = -G Ninja -DMERLIX_WERROR=ON

FUZZ_SECONDS ?= 60

.PHONY: all deps test-deps build program run test release sanitize tsan layers bench fuzz install clean tidy format format-check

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

# ThreadSanitizer over what runs on several threads: the tests of the ordered work, the runs
# formatted ahead, the export on threads, the PDF's parts drawn side by side, the shared reading and the signals, then the program
# itself on the benchmark database and on a short NAME2.DAT (tools/tsan-run.sh). Any report
# fails it.
# ThreadSanitizer takes an asynchronous signal only at points of its own, so a signal sent at the
# first byte of a run is now and then answered after the run has ended (exit 0): that test of the
# interrupted runs is left to the other builds, which run it on every change.
TSAN_TESTS = *OrderedWork*:*Ahead*:*Replays*:*RunWithinABound*:*RunOutOfMemory*:*GedcomOnThreads*:*GedcomStretches*:*PdfSpool.PartsDrawnSideBySide*:*DatabaseReading*:*SharedReading*:*EndingSignals*:*BatchInterrupted*:*LongBatch*:-BatchInterrupted.AnEndingSignalLeavesWholeWorksheetsOnly
tsan: deps
	mkdir -p $(BUILD)-tsan && cmake -S . -B $(BUILD)-tsan $(CMAKE_FLAGS) -DMERLIX_TSAN=ON -DMERLIX_BENCH=OFF >$(BUILD)-tsan/configure.log
	cmake --build $(BUILD)-tsan -j $(JOBS) --target merlix merlix_tests merlix_benchdb pafbuild
	cd $(BUILD)-tsan && TSAN_OPTIONS="halt_on_error=1 exitcode=66 suppressions=$(CURDIR)/tools/tsan-suppressions.txt" ./merlix_tests --gtest_filter='$(TSAN_TESTS)'
	TSAN_OPTIONS="halt_on_error=1 exitcode=66 suppressions=$(CURDIR)/tools/tsan-suppressions.txt" bash tools/tsan-run.sh $(BUILD)-tsan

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
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target merlix_bench merlix merlix_benchdb merlix_empty_ncursesw merlix_io_limit merlix_lean_formatter merlix_cairo_pages sample
	$(BENCH_BUILD)/merlix_bench
	bash tools/bench-syscalls.sh $(BENCH_BUILD)
	bash tools/bench-goals.sh $(BENCH_BUILD)

# The program, stripped, its manual page and the bash completion.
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

# The Debian package, $(DEB_BUILD)/merlix_VERSION_ARCH.deb: a Release build with Debian's
# compiler and linker flags (hardening included), installed under /usr and packed by CPack.
DEB_BUILD ?= build-deb
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
.PHONY: deb
deb:
	@bash tools/ensure-packages.sh deb
	mkdir -p $(DEB_BUILD) && cmake -S . -B $(DEB_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  -DMERLIX_DEB=ON -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CXXFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" >$(DEB_BUILD)/configure.log
	cmake --build $(DEB_BUILD) -j $(JOBS) --target merlix deb_docs
	cd $(DEB_BUILD) && cpack -G DEB

clean: clean-deb
.PHONY: clean-deb
clean-deb:
	rm -rf $(DEB_BUILD)
