#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program with its benchmarks and runs every measurement; see bench/README.md.
#   bash bench/run.sh [--runs N] [--quick] [--only print,spool,session,preview,startup,memory]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
bash "$root/scripts/setup.sh" --tests

# The yardsticks and the photos, listed in bench/packages.txt.
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$root/bench/packages.txt" |
  grep -v '^$')
missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$pkg")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "bench: installing ${missing[*]}"
  run=()
  [[ $(id -u) -eq 0 ]] || run=(sudo)
  "${run[@]}" apt-get update -q
  "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSLEEVIUM_BUILD_TESTS=ON -DSLEEVIUM_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" >/dev/null
exec python3 "$root/bench/run.py" "$build" "$@"
