#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks in their own folder and prints one table of results.
# Usage: bench/run.sh [build folder]   (default: build-bench next to bench/)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-bench"}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_pictures >/dev/null

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
     "Qt $(qtpaths6 --qt-version 2>/dev/null || echo '?'), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| Benchmark | Case | ms per iteration |"
echo "|---|---|---:|"
QT_QPA_PLATFORM=offscreen "$build/bench/pictures/bench_pictures" -csv 2>/dev/null \
  | awk -F'"' '$6 ~ /^Walltime/ { split($7, v, ",");
      printf "| %s | %s | %.2f |\n", $2, ($4 == "" ? "-" : $4), v[2] }'
