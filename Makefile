# The README's commands (make test) and the developer targets around them.
JOBS ?= $(shell nproc)
# CTest runs one test more than there are cores: the end-to-end tour, started first, spends much of its time
# waiting on the terminals it drives (two cores: 518 s of tests with two at a time, 464 s with three, no less
# with four).
TEST_JOBS ?= $(shell echo $$(( $(JOBS) + 1 )))
CMAKE_GEN = -G Ninja

# ccache keys on paths relative to the checkout, so a fresh clone elsewhere (CI) reuses earlier compilations.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# Lets ccache cache the files compiled over a precompiled header. ccache's own check that no header changed
# while a file compiled stays on: without it, a header edited mid-build left a cached result (a precompiled
# header among them) keyed on the new text but built from the old.
export CCACHE_SLOPPINESS := pch_defines,time_macros

.PHONY: test bench fuzz tsan deps clean run

# Sanitized debug build of everything, then every test; the build's and the tests' wall times close the output.
# Built with clang, the fuzz build's compiler, so that what it rejects fails here; a test build made earlier
# with another compiler is configured afresh.
test:
	@tools/install-deps test
	@grep -qs '^CMAKE_CXX_COMPILER:.*clang++' build/test/CMakeCache.txt || rm -rf build/test
	@[ -f build/test/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B build/test $(CMAKE_GEN) \
		-DCMAKE_BUILD_TYPE=Debug -DMT_SANITIZE=address,undefined
	@start=$$(date +%s); cmake --build build/test -j $(JOBS); status=$$?; built=$$(date +%s); \
		if [ $$status -eq 0 ]; then (cd build/test && ctest --output-on-failure -j $(TEST_JOBS)); status=$$?; fi; \
		echo "make test: build $$((built - start)) s, tests $$(($$(date +%s) - built)) s"; exit $$status

# Release build of bench/, run; each program ends with its throughput ratios to peer libraries.
bench:
	@tools/install-deps test bench
	@[ -f build/bench/build.ninja ] || cmake -S . -B build/bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
		-DMT_TESTS=OFF -DMT_BENCH=ON
	@cmake --build build/bench -j $(JOBS)
	@for program in build/bench/bench/*_bench; do echo "== $$program"; $$program || exit 1; done

# clang + libFuzzer build of fuzz/; run a target with build/fuzz/fuzz/fuzz_<Name> fuzz/corpus/<Name>.
fuzz:
	@tools/install-deps test fuzz
	@[ -f build/fuzz/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B build/fuzz $(CMAKE_GEN) \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DMT_TESTS=OFF -DMT_FUZZ=ON
	@cmake --build build/fuzz -j $(JOBS)

# ThreadSanitizer build of the tests (not part of CI).
tsan:
	@tools/install-deps test
	@[ -f build/tsan/build.ninja ] || cmake -S . -B build/tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
		-DMT_SANITIZE=thread
	@cmake --build build/tsan -j $(JOBS)
	@cd build/tsan && TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp" ctest --output-on-failure -j $(JOBS)

# The terminal against the service simulator on its fixed loopback ports (the default service hosts), built
# optimised with debug information; the simulator stops when the terminal exits.
RUN_STATE = build/run/simulator-state
run:
	@tools/install-deps run
	@[ -f build/run/build.ninja ] || cmake -S . -B build/run $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DMT_TESTS=OFF
	@cmake --build build/run -j $(JOBS) --target terminal
	@bash tools/simulator/start.sh $(RUN_STATE) --fixed-ports --feeds --market-fixtures >/dev/null
	@echo "Sign in with the simulator's test member: account 0912345678, password Sim-pass-2468"
	@SSL_CERT_FILE=$(CURDIR)/$(RUN_STATE)/ca.pem build/run/source/app/terminal; status=$$?; \
		bash tools/simulator/stop.sh $(RUN_STATE); exit $$status

deps:
	@tools/install-deps test bench fuzz run

clean:
	rm -rf build
