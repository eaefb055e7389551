#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that Tirolla needs.
#   scripts/install-deps.sh play   building and playing (./run.sh)
#   scripts/install-deps.sh test   that plus testing, the Windows launchers,
#                                  the fuzz targets and the Debian package (./test.sh; the default)
# Idempotent: does nothing when everything is present.
set -euo pipefail

what="${1:-test}"
case "$what" in
  play | test) ;;
  *) echo "usage: $0 [play|test]" >&2; exit 2 ;;
esac

packages=(
  # build
  cmake g++ ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  libgl-dev
  # the font configuration is read beside the making of the first window
  libfontconfig-dev
  # the dialogs' title-bar hints under X11
  libxcb1-dev
  # the help archive (Help.vv) is a zip file
  libzip-dev
  # photos and the sample sets' pictures decoded in strips on several threads
  libjpeg-dev zlib1g-dev
  # Wayland: Qt's platform plugin, and what binding the keyboard-shortcuts
  # inhibitor needs (the protocol, its scanner, the window's surface)
  qt6-wayland qt6-wayland-dev qt6-wayland-dev-tools wayland-protocols qt6-base-private-dev
  # the sample game sets' spoken names
  espeak-ng
)
# Sound: Qt 6.4 (Debian 12) plays through GStreamer, which needs these
# plug-ins for wav and mp3; from Qt 6.5 on Qt Multimedia brings FFmpeg.
if grep -qx 'VERSION_ID="12"' /etc/os-release 2>/dev/null; then
  packages+=(gstreamer1.0-plugins-base gstreamer1.0-plugins-good)
fi
if [ "$what" = test ]; then
  packages+=(
    # tests under a real X server
    xvfb openbox xdotool x11-utils
    # the kept-awake screen's test: a session bus of its own
    dbus-daemon
    # tests in a headless Wayland session: the compositor, a virtual
    # keyboard, screenshots; XWayland for the same start through X11
    sway wtype grim xwayland
    # the Windows launcher: cross compilers, and wine to run the 64-bit build;
    # the Windows folders: zlib for the cross-built runtime, zip for their zips
    mingw-w64 g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64 wine64
    libz-mingw-w64-dev zip unzip
    # fuzz targets (libFuzzer) and sanitizer builds; the layout check. The
    # unversioned names are each suite's own clang (14 on Debian 12, 19 on 13).
    clang libclang-rt-dev clang-format
    # checking the desktop file and the AppStream metainfo
    desktop-file-utils appstream
    # README screenshots under Xvfb: xwd grabs the screen, netpbm turns it into PNG
    x11-apps netpbm
    # the Debian package: cpack finds the libraries' packages with dpkg-shlibdeps
    # and the binaries with file; lintian checks the result
    dpkg-dev file lintian
  )
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for p in "${packages[@]}"; do
  if ! installed "$p"; then
    missing+=("$p")
  fi
done

# The sound benchmark plays into a private PulseAudio server with a null
# sink. A desktop running PipeWire's PulseAudio service keeps it: installing
# pulseaudio there would replace it, and the benchmark runs without.
if [ "$what" = test ] && ! installed pulseaudio && ! installed pipewire-pulse; then
  missing+=(pulseaudio)
fi

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing ${#missing[@]} of ${#packages[@]} Debian packages (and what they need): ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
# apt's own progress: each download, then a bar for unpacking and setting up.
"${sudo[@]}" apt-get install -y -q --no-install-recommends \
  -o Dpkg::Progress-Fancy=1 -o APT::Color=0 "${missing[@]}"
