#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer into build-fuzz/ and runs each one (or the
# named ones) for SECONDS seconds (default 60), at most QUILL_FUZZ_PARALLEL
# (default 4) at a time, under nice.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]      e.g. tools/fuzz.sh 600 nmea trail_file
#
# Each target starts from its corpus in tests/fuzz/corpus/<target> (left as
# it is); what it adds goes to build-fuzz/corpus/<target>. An input that
# makes a target fail is left in build-fuzz/findings/<target>/, the run's
# output in build-fuzz/logs/<target>.log. Exits non-zero when any target
# found something.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=60
if [[ $# -gt 0 && "$1" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
all=()
for source in "$top"/tests/fuzz/fuzz_*.cpp; do
  name=$(basename "$source" .cpp)
  [[ "$name" == fuzz_support ]] || all+=("${name#fuzz_}")
done
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=("${all[@]}")
for t in "${targets[@]}"; do
  [[ -f "$top/tests/fuzz/fuzz_$t.cpp" ]] || { echo "fuzz: no target $t (targets: ${all[*]})" >&2; exit 2; }
done

"$top/tools/setup.sh" --fuzz
out="$top/build-fuzz"
jobs=${QUILL_JOBS:-$(nproc)}
CC=clang-14 CXX=clang++-14 cmake -S "$top" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILL_FUZZ=ON -DQUILL_BENCH=OFF >/dev/null
cmake --build "$out" -j "$jobs" --target "${targets[@]/#/fuzz_}"

parallel=${QUILL_FUZZ_PARALLEL:-4}
# The targets write their scratch files under TMPDIR: memory where there is some.
if [[ -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
export TMPDIR=${TMPDIR:-/tmp}
mkdir -p "$out/logs"
run_one() {
  local t=$1
  rm -rf "$out/findings/$t"
  mkdir -p "$out/corpus/$t" "$out/findings/$t"
  # -timeout finds inputs that run for ages; -rss_limit_mb those that eat memory.
  # A target's dictionary (tests/fuzz/<target>.dict) gives it the words of its format.
  local dict=()
  [[ -f "$top/tests/fuzz/$t.dict" ]] && dict=(-dict="$top/tests/fuzz/$t.dict")
  exec nice -n 10 "$out/tests/fuzz/fuzz_$t" "${dict[@]}" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/findings/$t/" \
    "$out/corpus/$t" "$top/tests/fuzz/corpus/$t" >"$out/logs/$t.log" 2>&1
}
declare -A result
pending=("${targets[@]}")
while [[ ${#pending[@]} -gt 0 ]]; do
  batch=("${pending[@]:0:$parallel}")
  pending=("${pending[@]:$parallel}")
  echo "fuzz: ${batch[*]} for ${seconds} s"
  declare -A pids=()
  for t in "${batch[@]}"; do
    run_one "$t" &
    pids[$t]=$!
  done
  for t in "${batch[@]}"; do
    if wait "${pids[$t]}"; then result[$t]=clean; else result[$t]=FOUND; fi
    # A target that stopped on a finding leaves its scratch folder behind.
    rm -rf "$TMPDIR/quill-fuzz-${pids[$t]}"
  done
  unset pids
done

failed=0
printf '%-16s %12s %8s %8s  %s\n' target executions cov ft result
for t in "${targets[@]}"; do
  log="$out/logs/$t.log"
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
  last=$(grep -E '^#[0-9]+' "$log" | grep -o 'cov: [0-9]* ft: [0-9]*' | tail -1 || true)
  cov=$(echo "$last" | awk '{print $2}')
  ft=$(echo "$last" | awk '{print $4}')
  printf '%-16s %12s %8s %8s  %s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${result[$t]}"
  if [[ "${result[$t]}" != clean ]]; then
    failed=1
    echo "  input: $(ls -1 "$out/findings/$t" | head -1 | sed "s|^|$out/findings/$t/|"), output: $log"
  fi
done
exit $failed
