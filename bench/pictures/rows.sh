#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Table rows of bench_pictures; $1 is the build folder.
QT_QPA_PLATFORM=offscreen "$1/bench/pictures/bench_pictures" -csv 2>/dev/null \
  | awk -F'"' '$6 ~ /^Walltime/ { split($7, v, ",");
      printf "| %s | %s | %.2f ms |\n", $2, ($4 == "" ? "-" : $4), v[2] }'
