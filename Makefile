# Entry points for a fresh Debian machine: `make demo` and `make test`.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PKGS := g++ cmake make libgtest-dev libgmock-dev libbenchmark-dev clang-format \
  libcli11-dev libsuitesparse-dev libhypre-dev mpi-default-dev libtomlplusplus-dev \
  libgmsh-dev gmsh libboost-graph-dev python3-vtk9 python3-numpy ccache libopenblas-dev \
  clang libclang-rt-14-dev slurm-wlm munge python3-matplotlib python3-scipy libceres-dev
# libceres-dev: seepline_study calibrate fits parameters by bounded Levenberg-Marquardt.
# slurm-wlm, munge: the study test submits a job array to a one-node cluster
# that tests/slurm/one_node_cluster.sh starts in a private folder.
# libopenblas-dev: the sparse Cholesky factorization spends its time in BLAS,
# and the reference BLAS that the other packages pull in is several times slower.
# python3-matplotlib, python3-scipy: seepline_plot draws the figures with matplotlib
# and solves for the flow net's stream function with scipy's sparse solver.
# clang, libclang-rt-14-dev: the fuzz targets (libFuzzer) of `make fuzz`.
# Compilations are cached by content (ccache), with paths taken relative to the
# checkout so that another clone of the project reuses them.
export CCACHE_BASEDIR := $(CURDIR)
CMAKE_FLAGS := -DCMAKE_CXX_COMPILER_LAUNCHER=$(shell command -v ccache 2>/dev/null)

.PHONY: deps build test test-asan demo bench fuzz format format-check clean

deps:
	@missing=""; for p in $(PKGS); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then echo "installing:$$missing"; \
	  $(SUDO) apt-get update -qq && $(SUDO) apt-get install -y -qq $$missing; fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSEEPLINE_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The demo needs the five programs (and seepline_plot, written by cmake), not the tests.
demo: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) -t seepage_solver result_converter history_extractor \
	  seepline_build seepline_study
	./examples/run_demo.sh $(BUILD)

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSEEPLINE_BENCH=ON -DSEEPLINE_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build build-bench -j $(JOBS)
	for b in build-bench/bench_*; do [ -x $$b ] && $$b; done

# Each fuzz target runs FUZZ_SECONDS on the seed corpus of fuzz/corpus/<target>,
# JOBS targets at a time (fuzz/run_target.sh)
# (new inputs go to build-fuzz/corpus, not into the tree). A finding stops the
# run and is left in build-fuzz/findings/<target>/; once fixed, it belongs in
# fuzz/regressions/<target>/, which `make test` replays.
# -O1 without debug information: fast enough to fuzz, and quick to build in CI.
FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= build-fuzz
FUZZ_TARGETS := input_deck work_list results_file selection builder_model observation_file study_file
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O1 -DCMAKE_CXX_COMPILER=clang++ \
	  -DSEEPLINE_FUZZ=ON -DSEEPLINE_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) -t $(addprefix fuzz_,$(FUZZ_TARGETS))
	@echo "fuzzing $(FUZZ_TARGETS) for $(FUZZ_SECONDS) s each, $(JOBS) at a time"
	@printf '%s\n' $(FUZZ_TARGETS) | xargs -P $(JOBS) -I{} fuzz/run_target.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) {}

format:
	clang-format -i $$(git ls-files '*.cpp' '*.hpp')

format-check:
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.hpp')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-bench $(FUZZ_BUILD)
