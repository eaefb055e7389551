#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the portable Windows folders and their zips:
#   dist/windows/<arch>/Tirolla/     Tirolla.exe, "Tirolla Libs", Set 1..5, Help.vv
#   dist/Tirolla-<version>-windows-<arch>.zip
# for i686 (the product) and x86_64 (its twin, which wine64 runs here).
#
#   scripts/build-windows.sh [i686|x86_64 ...]      (default: both)
#
# Needs the cross-built Qt in its cache (scripts/build-windows-qt.sh makes it,
# once per machine: about an hour and a half on two cores per architecture).
# The launchers, sample sets and help archive come from the build folder
# `build` for this machine, which this script brings up to date first.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

cache=${TIROLLA_CACHE:-$HOME/.cache/tirolla}
jobs=${TIROLLA_JOBS:-2}

qt_upstream=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_upstream=${qt_upstream%%+*}
qt_upstream=${qt_upstream%%-*}

# --have-qt <arch>: only answers whether the Windows Qt for it is built.
if [ "${1:-}" = --have-qt ]; then
  [ -f "$cache/qt-$qt_upstream-$2/complete" ]
  exit
fi

archs=("$@")
[ ${#archs[@]} -eq 0 ] && archs=(i686 x86_64)

for arch in "${archs[@]}"; do
  if [ ! -f "$cache/qt-$qt_upstream-$arch/complete" ]; then
    echo "Qt $qt_upstream for $arch Windows is not in $cache: run scripts/build-windows-qt.sh first" >&2
    exit 2
  fi
done

# What the Windows folders take from the build for this machine.
host=$root/build
if [ ! -f "$host/build.ninja" ]; then
  cmake -S . -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$host" --parallel "$jobs"
# The files every system's folder shares, staged as for Linux.
stage=$host/windows-stage
rm -rf "$stage"
cmake --install "$host" --prefix "$stage" --component Tirolla >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$host/CMakeCache.txt")

for arch in "${archs[@]}"; do
  prefix=$cache/qt-$qt_upstream-$arch
  build=$root/build-windows/$arch
  folder=$root/dist/windows/$arch/Tirolla
  echo "== Tirolla for $arch Windows"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DCMAKE_PREFIX_PATH="$prefix" -DTIROLLA_HOST_BUILD="$host" >/dev/null
  cmake --build "$build" --parallel "$jobs" --target TirollaRuntime

  # Installing over an existing folder keeps what was put into its sets.
  mkdir -p "$folder"
  cmake --install "$build" --prefix "$folder" >/dev/null
  install -m 755 "$host/launcher/win32-$arch/Tirolla.exe" "$folder/Tirolla.exe"
  install -m 644 "$stage"/*.vv "$folder/"
  for n in 1 2 3 4 5; do
    mkdir -p "$folder/Set $n"
    cp -r "$stage/Set $n/." "$folder/Set $n/"
  done

  zip=$root/dist/Tirolla-$version-windows-$arch.zip
  rm -f "$zip"
  (cd "$folder/.." && zip -qr -X "$zip" Tirolla)
  echo "   $folder"
  echo "   $zip ($(du -h "$zip" | cut -f1))"
done
