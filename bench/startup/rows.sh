#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Table rows of bench_startup; $1 is the build folder. Skipped quietly where
# it was not built (no Xvfb or openbox).
bench="$1/bench/startup/bench_startup"
[ -x "$bench" ] && "$bench" --rows 2>/dev/null
exit 0
