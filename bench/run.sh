#!/usr/bin/env bash
# Builds the program with its benchmarks and runs every measurement; see bench/README.md.
#   bash bench/run.sh [--runs N] [--quick] [--only print,press,preview,startup,memory]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
bash "$root/scripts/setup.sh"
bash "$root/scripts/setup.sh" "$root/bench/packages.txt"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSLEEVIUM_BUILD_TESTS=ON -DSLEEVIUM_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" >/dev/null
exec python3 "$root/bench/run.py" "$build" "$@"
