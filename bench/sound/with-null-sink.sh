#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command beside a private PulseAudio server whose one output is a
# null sink, so that the media back end really plays on a machine without an
# audio device. Without PulseAudio installed the command runs as it is.
# Usage: bench/sound/with-null-sink.sh command [arguments...]
set -u
if ! command -v pulseaudio >/dev/null 2>&1; then
    echo "with-null-sink: no pulseaudio; running without an audio device" >&2
    exec "$@"
fi
dir=$(mktemp -d)
mkdir -p "$dir/config"
# Its own runtime and configuration folders: nothing of the user's server or
# cookie is touched, and the clients find only this server.
XDG_RUNTIME_DIR="$dir" XDG_CONFIG_HOME="$dir/config" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --disable-shm=yes --log-level=error \
    -L module-null-sink \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$dir/native" &
server=$!
tries=0
while [ ! -S "$dir/native" ] && [ $tries -lt 50 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
PULSE_SERVER="unix:$dir/native" PULSE_COOKIE="$dir/config/cookie" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit $status
