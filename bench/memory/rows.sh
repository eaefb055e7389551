#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Table rows of bench_memory; $1 is the build folder. The first run makes
# the game set of 255 photos (a few minutes); later runs reuse it.
"$1/bench/memory/bench_memory" 2>/dev/null
