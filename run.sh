#!/usr/bin/env bash
# Builds what playing needs, stages the application folder dist/Tirolla/ and
# starts it. ./test.sh builds the rest (tests, benchmarks, fuzz targets, the
# Windows launchers) in the same build folder.
set -euo pipefail
cd "$(dirname "$0")"
start=$SECONDS
step() { printf '\n== Step %s of 4: %s\n' "$1" "$2"; }

step 1 "the Debian packages for building and playing"
./scripts/install-deps.sh play

step 2 "preparing the build folder build/"
./scripts/configure.sh build

step 3 "building Tirolla, its sample sets and its help ([done/all] steps)"
cmake --build build -j"$(nproc)" --target play

step 4 "putting the application folder together in dist/Tirolla/"
# Installing over an existing folder keeps what a grown-up put into the sets.
cmake --install build --prefix dist/Tirolla --component Tirolla >/dev/null

echo "Ready after $((SECONDS - start)) s; starting dist/Tirolla/Tirolla"
exec dist/Tirolla/Tirolla "$@"
