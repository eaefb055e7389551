#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Table rows of bench_sound; $1 is the build folder. The first sound of a
# process pays for the media back end's start, so each way runs in processes
# of its own, SOUND_RUNS times (default 5), and the rows give the medians.
# With PulseAudio installed the back end plays into a private null sink;
# SOUND_NULL_SINK=0 runs without it, as on a machine with no audio device.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exe="$1/bench/sound/bench_sound"
runs=${SOUND_RUNS:-5}
out=$(mktemp)
trap 'rm -f "$out"' EXIT

wrap="$here/with-null-sink.sh"
[ "${SOUND_NULL_SINK:-1}" = 0 ] && wrap=env
run() {
    QT_QPA_PLATFORM=offscreen "$wrap" "$exe" "$1" 2>/dev/null | sed "s/^/$1 /" >>"$out"
}
i=0
while [ "$i" -lt "$runs" ]; do
    # Interleaved, so both ways see the same load.
    run ours
    run plain
    i=$((i + 1))
done
run thread

median() {
    awk -v way="$1" -v key="$2" '$1 == way && $2 == key { print $3 }' "$out" | sort -n \
        | awk '{ v[NR] = $1 } END { if (NR) printf "%.2f ms", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2); else printf "-" }'
}
row() {
    printf '| sound, GUI thread | %s | %s |\n' "$1" "$(median "$2" "$3")"
}
if [ "$wrap" != env ] && command -v pulseaudio >/dev/null 2>&1; then
    sink="PulseAudio null sink"
else
    sink="no audio device"
fi
row "plain: first sound (player made and started), $sink" plain first
row "ours: warm-up after the first paint" ours warmup
row "ours: first sound, right after the warm-up" ours first
row "plain: later sound (median of 10)" plain later
row "ours: later sound (median of 10)" ours later
row "plain: longest stall while sounds start" plain stall
row "ours: longest stall while sounds start" ours stall
row "idle machine: longest stall of a 1 ms timer" ours idle_stall
row "ours: shutdown with sounds playing" ours shutdown
ended=$(awk '$1 == "thread" && $2 == "ended_ms" && $3 >= 0 { printf "%.0f", $3 }' "$out")
worker=$(awk '$1 == "thread" && $2 == "on_worker" { print ($3 == 1 ? "yes" : "no") }' "$out")
printf '| sound, worker thread | end of media reported on the player'"'"'s own thread | %s (%s ms) |\n' \
    "${worker:-no}" "${ended:--}"
