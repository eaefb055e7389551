#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prepares a Release build folder quietly: CMake's output goes to
# <folder>/configure.log, and only its end is shown when it fails.
#   scripts/configure.sh <build folder> [more cmake arguments...]
set -euo pipefail
build="${1:?usage: $0 <build folder> [cmake arguments...]}"
shift
source="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$build"
if ! cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" \
    >"$build/configure.log" 2>&1; then
  tail -n 30 "$build/configure.log" >&2
  echo "preparing the build failed; all of it is in $build/configure.log" >&2
  exit 1
fi
