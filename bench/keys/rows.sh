#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Table rows of bench_keys at both screen sizes; $1 is the build folder. The
# first run makes the sets of 30 photos and 30 small pictures.
for screen in 1920x1080 3840x2160; do
    "$1/bench/keys/bench_keys" --screen "$screen" 2>/dev/null
done
