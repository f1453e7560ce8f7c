#!/usr/bin/env bash
# Runs one fuzz target for a set time on its seed corpus: run_target.sh BUILD SECONDS TARGET.
# New inputs go to BUILD/corpus/TARGET, findings to BUILD/findings/TARGET/; the
# exit status is the fuzzer's, and a finding shows the end of its log.
set -u
build=$1 seconds=$2 t=$3
mkdir -p "$build/corpus/$t" "$build/findings/$t"
log="$build/findings/$t.log"
ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1 \
  "$build/fuzz_$t" -max_total_time="$seconds" -timeout=20 -close_fd_mask=3 \
  -print_final_stats=1 -artifact_prefix="$build/findings/$t/" \
  "$build/corpus/$t" "fuzz/corpus/$t" > "$log" 2>&1
rc=$?
if [ $rc -ne 0 ]; then
  echo "fuzz target $t found a fault (status $rc):"
  tail -n 80 "$log"
  exit 1
fi
echo "$t: $(grep -E '^stat::number_of_executed_units' "$log" | tr -s ' ') in $seconds s"
