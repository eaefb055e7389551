#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds a static Qt for Windows (and libzip) from Debian's own source
# packages, at exactly the version of the installed host Qt, into a cache
# outside the source tree. Built once per machine and architecture; a second
# run finds the finished prefix and does nothing.
#
#   scripts/build-windows-qt.sh [i686|x86_64 ...]    (default: both)
#
# The cache is $TIROLLA_CACHE (default ~/.cache/tirolla); each prefix is
# qt-<version>-<arch> with a stamp file "complete" once it is whole.
set -euo pipefail
cd "$(dirname "$0")/.."

cache=${TIROLLA_CACHE:-$HOME/.cache/tirolla}
jobs=${TIROLLA_JOBS:-2}
archs=("$@")
[ ${#archs[@]} -eq 0 ] && archs=(i686 x86_64)

step() { printf '\n== %s: %s\n' "$(date +%H:%M:%S)" "$*"; }

qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)         # 6.4.2+dfsg-10
zip_version=$(dpkg-query -W -f='${source:Version}' libzip-dev)         # 1.7.3-1
qt_upstream=${qt_version%%+*}
qt_upstream=${qt_upstream%%-*}

src=$cache/src
mkdir -p "$src"

# Debian's source packages through a private sources list, so the machine's
# apt configuration stays untouched.
fetch_sources() {
  local apt=$src/apt
  if ls "$src"/qtbase-everywhere-src-"$qt_upstream"/CMakeLists.txt >/dev/null 2>&1 &&
     ls -d "$src"/libzip-*/ >/dev/null 2>&1; then
    return
  fi
  step "fetching Debian's sources of qt6-base $qt_version and libzip $zip_version"
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
  local mirror suite
  mirror=$(grep -hoE '^(URIs:|deb) +https?://[^ ]+/debian/?' /etc/apt/sources.list.d/*.sources \
             /etc/apt/sources.list 2>/dev/null | head -1 | awk '{print $2}' || true)
  mirror=${mirror:-http://deb.debian.org/debian}
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  printf 'deb-src %s %s main\ndeb-src %s %s-updates main\n' \
    "$mirror" "$suite" "$mirror" "$suite" > "$apt/sources.list"
  local opts=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
              -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache"
              -o APT::Sandbox::User=root)
  apt-get "${opts[@]}" -qq update
  (cd "$src" && apt-get "${opts[@]}" -qq source --download-only \
      "qt6-base=$qt_version" "libzip=$zip_version")
  (cd "$src" && tar xf qt6-base_"${qt_version%-*}".orig.tar.xz &&
                tar xf libzip_"${zip_version%-*}".orig.tar.*)
}

toolchain() {
  local arch=$1 file=$cache/toolchain-$arch.cmake
  cat > "$file" <<EOF
# mingw-w64 with POSIX threads (Qt needs std::thread) for $arch Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR $arch)
set(CMAKE_C_COMPILER $arch-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER $arch-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER $arch-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$arch-w64-mingw32 $cache/qt-$qt_upstream-$arch)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
  echo "$file"
}

build_qtbase() {
  local arch=$1 prefix=$2 tc=$3 build=$cache/build/qtbase-$arch
  # A build cut short (the machine went down) goes on where it stopped.
  if [ -f "$build/build.ninja" ]; then
    step "resuming qtbase for $arch"
    cmake --build "$build" --parallel "$jobs"
    cmake --install "$build"
    return
  fi
  step "configuring qtbase for $arch (static, into $prefix)"
  # Only what the runtime uses: Core, Gui, Widgets, PrintSupport, Concurrent,
  # the Windows platform and the image plug-ins; every third-party library
  # bundled. Two settled traps: the Debian tarball has no wintab, so tablet
  # events go; the Windows plug-in needs OpenGL on (dynamic by default).
  cmake -G Ninja -S "$src/qtbase-everywhere-src-$qt_upstream" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$tc" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF \
    -DFEATURE_testlib=OFF -DFEATURE_tabletevent=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_icu=OFF -DFEATURE_fontconfig=OFF -DFEATURE_openssl=OFF \
    -DINPUT_openssl=no
  step "building qtbase for $arch ($(ninja -C "$build" -n 2>/dev/null | grep -c '^\[' || true) steps)"
  cmake --build "$build" --parallel "$jobs"
  cmake --install "$build"
}

build_libzip() {
  local arch=$1 prefix=$2 tc=$3 build=$cache/build/libzip-$arch
  step "building libzip for $arch"
  rm -rf "$build"
  cmake -G Ninja -S "$(ls -d "$src"/libzip-*/ | head -1)" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$tc" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF \
    -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DZLIB_LIBRARY=/usr/$arch-w64-mingw32/lib/libz.a \
    -DZLIB_INCLUDE_DIR=/usr/$arch-w64-mingw32/include
  cmake --build "$build" --parallel "$jobs"
  cmake --install "$build"
}

for arch in "${archs[@]}"; do
  prefix=$cache/qt-$qt_upstream-$arch
  if [ -f "$prefix/complete" ]; then
    echo "Qt $qt_upstream for $arch Windows is ready in $prefix"
    continue
  fi
  fetch_sources
  tc=$(toolchain "$arch")
  start=$(date +%s)
  [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ] || build_qtbase "$arch" "$prefix" "$tc"
  [ -f "$prefix/lib/libzip.a" ] || build_libzip "$arch" "$prefix" "$tc"
  cp "$tc" "$prefix/toolchain.cmake"
  echo "qt6-base $qt_version, libzip $zip_version, built in $(( $(date +%s) - start )) s" \
    > "$prefix/complete"
  step "Qt $qt_upstream for $arch Windows is ready in $prefix"
done
