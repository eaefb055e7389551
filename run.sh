#!/usr/bin/env bash
# Builds Tirolla, stages the application folder dist/Tirolla/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j2
# Installing over an existing folder keeps what a grown-up put into the sets.
cmake --install build --prefix dist/Tirolla
exec dist/Tirolla/Tirolla "$@"
