#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (build-fuzz) and runs one
# target, or all of them in turn, for the given minutes each:
#   scripts/fuzz.sh fuzz_groups 10
#   scripts/fuzz.sh all 2
# Each target starts from its committed seeds (tests/fuzz/corpus/<target>) and
# keeps what it finds in build-fuzz/fuzz-work/<target>/new; inputs that crash are
# written to build-fuzz/fuzz-crashes/<target>/. FUZZ_JOBS (default 2) sets how
# many fuzzing processes run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 2 ]; then
  echo "usage: $0 TARGET|all MINUTES" >&2
  exit 2
fi
target=$1
minutes=$2
jobs=${FUZZ_JOBS:-2}
bash scripts/install-deps.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DQUORVANE_FUZZ=ON -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=OFF >/dev/null
targets=()
if [ "$target" = all ]; then
  for dir in tests/fuzz/corpus/*/; do
    name=$(basename "$dir")
    # A target whose backend is not built (fuzz_sdp without GStreamer) is left out.
    if cmake --build build-fuzz --target help | grep -q "^$name:"; then targets+=("$name"); fi
  done
else
  targets=("$target")
fi
cmake --build build-fuzz --target "${targets[@]}"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
root=$(pwd)
for name in "${targets[@]}"; do
  work=$root/build-fuzz/fuzz-work/$name
  crashes=$root/build-fuzz/fuzz-crashes/$name
  mkdir -p "$work/new" "$crashes"
  echo "== $name: $minutes min"
  # New inputs go to the first folder; the committed seeds stay as they are.
  # Each job writes its log (fuzz-<job>.log) into the work folder.
  (cd "$work" && "$root/build-fuzz/tests/fuzz/$name" new "$root/tests/fuzz/corpus/$name" \
    -max_total_time=$((minutes * 60)) -jobs="$jobs" -workers="$jobs" -max_len=65536 \
    -timeout=25 -rss_limit_mb=4096 -artifact_prefix="$crashes/" >/dev/null 2>&1) || status=1
  found=$(find "$crashes" -type f | wc -l)
  echo "   $found finding(s) in $crashes (logs: $work/fuzz-*.log)"
  [ "$found" -eq 0 ] || status=1
done
exit $status
