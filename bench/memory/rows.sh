#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Table rows of bench_memory on a full-HD and a 4K screen; $1 is the build
# folder. The first run makes the game set of 255 photos (a few minutes);
# later runs reuse it.
for screen in 1920x1080 3840x2160; do
    "$1/bench/memory/bench_memory" --screen "$screen" 2>/dev/null
done
