# The commands a newcomer needs: `make run` and `make test`. Both install what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all deps build run run-social test soak sanitize fuzz bench clean format

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS) > /dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-game $(BUILD)

# A local game server with the demo neighbour, and the game pointed at it.
run-social: build
	@scripts/run-social $(BUILD)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Kills the game at random moments of scripted play and checks that the save lost nothing:
# SOAK_RUNS runs (50 unless set; `make test` runs a short one), SOAK_SEED to repeat one.
soak: build
	@python3 tests/scripts/soak.py $(BUILD)/glimbo tests/scripts

# intercept_tls_get_addr=0: the runtimes of gcc 12 and clang 14 take a dynamic TLS block that happens to
# sit at a certain page offset for a pre-2.25 glibc one, and the leak check at exit then crashes reading it
# ("Tracer caught signal 11"), by chance of the memory layout. Dynamic TLS is then not scanned for pointers.
sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLIMBO_SANITIZE=ON -DGLIMBO_BENCH=OFF $(CMAKE_ARGS) > /dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLIMBO_TSAN=ON -DGLIMBO_BENCH=OFF $(CMAKE_ARGS) > /dev/null
	@cmake --build $(TSAN_BUILD) --target loader_tsan_tests -j $(JOBS)
	@ctest --test-dir $(TSAN_BUILD) -L tsan --output-on-failure -j $(JOBS)

# The real fuzzers (clang with libFuzzer): each target runs FUZZ_SECONDS over a copy of its seed corpus
# in $(FUZZ_BUILD)/runs/<target>/, where any crash-* file it finds is left. Not part of `make test`.
FUZZ_TARGETS = $(notdir $(wildcard fuzz/corpus/*))
fuzz:
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DGLIMBO_FUZZ=ON -DGLIMBO_BENCH=OFF $(CMAKE_ARGS) > /dev/null
	@cmake --build $(FUZZ_BUILD) --target fuzz_all -j $(JOBS)
	@for t in $(FUZZ_TARGETS); do \
	  echo "== fuzz_$$t ($(FUZZ_SECONDS) s)"; \
	  mkdir -p $(FUZZ_BUILD)/runs/$$t/corpus && cp -n fuzz/corpus/$$t/* $(FUZZ_BUILD)/runs/$$t/corpus/ 2>/dev/null; \
	  (cd $(FUZZ_BUILD)/runs/$$t && $(CURDIR)/$(FUZZ_BUILD)/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) \
	     -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 corpus 2> log.txt) \
	    || { echo "fuzz_$$t failed: see $(FUZZ_BUILD)/runs/$$t/log.txt"; exit 1; }; \
	done

bench: build
	@cmake --build $(BUILD) --target bench_all -j $(JOBS)
	@for b in $(BUILD)/bench/bench_*; do echo "== $$(basename $$b)"; $$b --benchmark_min_time=0.2 || exit 1; done

format:
	@git ls-files '*.cpp' '*.h' ':!tests/tools/fixtures' | xargs clang-format -i

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
