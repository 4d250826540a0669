# Front door: `make run` starts Merlix on the bundled sample, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

FUZZ_SECONDS ?= 60

.PHONY: all deps build run test sanitize fuzz install clean bench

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
	cd $(BUILD)-san && LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan-suppressions.txt ctest --output-on-failure -j $(JOBS)

# The fuzz targets of fuzz/, built with clang and libFuzzer, each run for FUZZ_SECONDS.
fuzz:
	@bash tools/ensure-packages.sh fuzz
	cmake -S . -B $(BUILD)-fuzz -G Ninja -DMERLIX_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DMERLIX_BENCH=OFF >/dev/null
	cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_targets
	bash fuzz/run.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

bench: build
	$(BUILD)/merlix_bench

install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(BUILD)-san $(BUILD)-fuzz
