#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Table rows of bench_image; $1 is the build folder. The check's own CPU time
# (perf's task-clock, at least 50 ms of runs per case) where the kernel allows
# it, so that other work on the machine does not blur the growth; wall time
# otherwise.
bench="$1/bench/image/bench_image"
rows() {
    clock=$1
    shift
    "$bench" "$@" -csv 2>/dev/null \
      | awk -F'"' -v clock="$clock" '$6 ~ /^Walltime/ { split($7, v, ",");
          ms = ($6 ~ /Nanoseconds/) ? v[2] / 1e6 : v[2];
          printf "| image check, %s | %s | %.2f ms |\n", clock, $4, ms }'
}
out=$(rows "CPU time" -perf -perfcounter task-clock -minimumvalue 50000000)
[ -n "$out" ] || out=$(rows "wall time")
echo "$out"
