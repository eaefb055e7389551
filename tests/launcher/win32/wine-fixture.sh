#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts or stops the wine that the Windows launcher tests use:
#   wine-fixture.sh start <wine64> <desktop keeper.exe> <wineserver>
#   wine-fixture.sh stop <wineserver>
# The prefix (WINEPREFIX, in the build folder) is made once. Wine's background
# services inherit the output of whatever starts them, so everything goes to a
# log file and never to CTest's pipes.
set -euo pipefail
: "${WINEPREFIX:?}"
# No menu entries or file types for the desktop from the prefix's making.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
log="$WINEPREFIX.log"

case "$1" in
start)
  wine=$2 keeper=$3 server=$4
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Making the wine prefix $WINEPREFIX (once)"
    timeout 300 "$wine" wineboot -i >>"$log" 2>&1 </dev/null
    # The registry reaches the disk only when the server ends.
    timeout 120 "$server" -w >>"$log" 2>&1 </dev/null || true
  fi
  # The relay trace shows the message boxes only.
  timeout 120 "$wine" reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ \
    /d user32.MessageBoxA /f >>"$log" 2>&1 </dev/null
  # Holds wine's desktop, so a message box does not wait for it to start.
  setsid "$wine" "$keeper" >>"$log" 2>&1 </dev/null &
  ;;
stop)
  "$2" -k >>"$log" 2>&1 </dev/null || true
  "$2" -w >>"$log" 2>&1 </dev/null || true
  # The server's folder for this prefix (its lock file stays behind), and
  # the folder around it when nothing else of wine is left there: wine 8
  # keeps them in .wine-<uid>, wine 10 in a wine-XXXXXX of its own.
  server=$(stat -c 'server-%d-%i' "$WINEPREFIX" | awk -F- '{ printf "server-%x-%x", $2, $3 }')
  for folder in "${TMPDIR:-/tmp}/.wine-$(id -u)" "${TMPDIR:-/tmp}"/wine-??????; do
    [ -d "$folder/$server" ] || continue
    rm -rf "${folder:?}/$server"
    rmdir "$folder" 2>/dev/null || true
  done
  ;;
*)
  echo "usage: $0 start <wine64> <keeper.exe> <wineserver> | stop <wineserver>" >&2
  exit 2
  ;;
esac
