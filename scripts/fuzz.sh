#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (the fuzz preset) and runs each on its seed corpus.
#   bash scripts/fuzz.sh            the smoke run of CI: a fixed seed and a fixed number of
#                                   runs per target (a few seconds each), the same every time
#   bash scripts/fuzz.sh 1500       25 minutes each, random seed: the long run
#   bash scripts/fuzz.sh 600 picture   one target only
# New inputs found go to build-fuzz/corpus/<target>/ (kept between runs, never committed);
# a failing input is written to build-fuzz/artifacts/ and the script fails.
# SLEEVIUM_FUZZ_KEEP_GOING=1 goes on past failing inputs (each is still written) for a long
# run; SLEEVIUM_FUZZ_SEED fixes the random seed of a timed run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=${1:-}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(settings_file number_rules picture)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

mkdir -p build-fuzz/artifacts build-fuzz/logs
for target in "${targets[@]}"; do
  work=build-fuzz/corpus/$target
  mkdir -p "$work"
  options=(-timeout=60 -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/"$target"-)
  if [ -n "$seconds" ]; then
    options+=(-max_total_time="$seconds" -seed="${SLEEVIUM_FUZZ_SEED:-0}")
  else
    # About 5 s each on one core; the smoke run starts from the seeds alone.
    declare -A smokeRuns=([settings_file]=15000 [number_rules]=800000 [picture]=2000)
    options+=(-runs="${smokeRuns[$target]}" -seed=1)
    rm -rf "$work" && mkdir -p "$work"
  fi
  [ "${SLEEVIUM_FUZZ_KEEP_GOING:-0}" = 1 ] &&
    options+=(-fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
  # Pictures: one allocation past the 1 GiB decode budget (plus a little) fails the run,
  # and so does a process that grows past 3 GiB (AddressSanitizer's own share included).
  [ "$target" = picture ] && options+=(-malloc_limit_mb=1100 -rss_limit_mb=3072 -max_len=65536)
  echo "== fuzz_$target ${seconds:+for ${seconds}s }(log: build-fuzz/logs/$target.log)"
  status=0
  build-fuzz/fuzz/fuzz_"$target" "${options[@]}" "$work" fuzz/corpus/"$target" \
    >build-fuzz/logs/"$target".log 2>&1 || status=$?
  grep -E '(DONE|stat::number_of_executed_units|ERROR|SUMMARY|differs|accepted|preview of|Test unit written)' \
    build-fuzz/logs/"$target".log | tail -n 12 || true
  [ "$status" -eq 0 ] || { echo "fuzz_$target failed ($status)"; exit 1; }
done
