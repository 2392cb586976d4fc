#!/usr/bin/env bash
# Runs both fuzz targets side by side for the same time: fuzz/run.sh BUILD_DIR SECONDS [FORKS].
# New inputs go to BUILD_DIR/corpus/<target> (the seeds in fuzz/corpus/<target> are only read), each input that
# breaks a rule to BUILD_DIR/artifacts/<target>/. Exits 1 when either target found something.
set -uo pipefail
build=$(cd "$1" && pwd)
seconds=$2
forks=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
targets=(fuzz_map fuzz_search)
# Maps reach 255 x 257 bytes; the search target takes only maps of up to 24 x 24 cells.
declare -A max_len=([fuzz_map]=70000 [fuzz_search]=4096)

# Inputs found by earlier runs stay where they are; only this run's count.
stamp=$build/artifacts/.run-started
mkdir -p "$build/artifacts"
touch "$stamp"

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/artifacts/$t"
  args=(-max_total_time="$seconds" -max_len="${max_len[$t]}" -timeout=10 -dict="$here/map.dict"
        -artifact_prefix="$build/artifacts/$t/")
  if [ "$forks" -gt 1 ]; then args+=(-fork="$forks"); fi
  "$build/fuzz/$t" "${args[@]}" "$build/corpus/$t" "$here/corpus/$t" >"$build/$t.log" 2>&1 &
  pids+=($!)
done

status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for t in "${targets[@]}"; do
  # The last status line "#N ..." counts the runs, in one process and with -fork alike.
  runs=$(grep -oE '^#[0-9]+' "$build/$t.log" | tail -n 1 | tr -d '#')
  corpus=$(find "$build/corpus/$t" -type f | wc -l)
  found=$(find "$build/artifacts/$t" -type f -newer "$stamp" | wc -l)
  echo "$t: $seconds s, ${runs:-0} runs, corpus $corpus inputs, $found found (log: $build/$t.log)"
  if [ "$found" -gt 0 ]; then
    status=1
    find "$build/artifacts/$t" -type f -newer "$stamp" | sed 's/^/  /'
    grep -m 3 -E 'broke a rule|ERROR: (AddressSanitizer|libFuzzer)|runtime error' "$build/$t.log" | sed 's/^/  /'
  fi
done
if [ "$status" -ne 0 ]; then
  echo "Keep each input found in tests/data/fuzz-regressions/ (test_fuzz_regressions replays it) and fix the fault."
fi
exit "$status"
