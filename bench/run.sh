#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks in their own folder and prints one table of results.
# Usage: bench/run.sh [build folder]   (default: build-bench next to bench/)
# Each benchmark folder has a rows.sh that is given the build folder and
# prints its own table rows.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-bench"}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target benchmarks >/dev/null

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
     "Qt $(qtpaths6 --qt-version 2>/dev/null || echo '?'), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| Benchmark | Case | Result |"
echo "|---|---|---:|"
for rows in "$root"/bench/*/rows.sh; do
    [ -f "$rows" ] && sh "$rows" "$build"
done
