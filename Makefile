# Front door: `make run` starts Merlix on the bundled sample, `make test` runs every test.
BUILD ?= build
BENCH_BUILD ?= $(BUILD)-bench
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all deps build run test sanitize install clean bench

all: build

deps:
	@bash tools/ensure-packages.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/merlix $(BUILD)/sample

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	cmake -S . -B $(BUILD)-san -G Ninja -DMERLIX_SANITIZE=ON -DMERLIX_BENCH=OFF >/dev/null
	cmake --build $(BUILD)-san -j $(JOBS)
	cd $(BUILD)-san && ctest --output-on-failure -j $(JOBS)

# The benchmarks in a Release build of their own, then the system-call counts and the start-up
# time. GCC 12 warns wrongly about string copies at -O3 (-Wrestrict), so that one is no error.
bench:
	@bash tools/ensure-packages.sh bench
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-Wno-error=restrict >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target merlix_bench merlix merlix_benchdb merlix_empty_ncursesw sample
	$(BENCH_BUILD)/merlix_bench
	bash tools/bench-syscalls.sh $(BENCH_BUILD)

install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(BUILD)-san $(BENCH_BUILD)
