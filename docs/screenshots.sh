#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes a screenshot of every game for the README: starts the staged
# application folder under Xvfb and openbox, once per game, with settings of
# its own (the user's settings stay untouched), and grabs the screen with xwd.
# Then the help on a German desktop. Last, one animal full screen on a 3840 x 2160 screen, to show the sample
# art stays sharp there.
#
#   docs/screenshots.sh [application folder] [output folder]
#
# Defaults: dist/Tirolla (staged by ./run.sh) and docs/screenshots.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app=$(realpath "${1:-$root/dist/Tirolla}")
out=$(realpath -m "${2:-$root/docs/screenshots}")

for tool in Xvfb openbox xdotool xwd xwdtopnm pnmtopng xdpyinfo perl; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
[ -x "$app/Tirolla" ] || { echo "screenshots: no launcher in $app; run ./run.sh or cmake --install first" >&2; exit 1; }
mkdir -p "$out"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# An Xvfb screen of the given size with openbox on a display nobody uses;
# the one before is closed first.
display_pids=()
start_display() {
  for pid in "${display_pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  display_pids=()
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  export DISPLAY=":$n"
  Xvfb "$DISPLAY" -screen 0 "${1}x${2}x24" -nolisten tcp >"$work/xvfb-$n.log" 2>&1 &
  display_pids+=($!)
  pids+=($!)
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || { echo "screenshots: Xvfb did not start" >&2; exit 1; }
  openbox >"$work/openbox-$n.log" 2>&1 &
  display_pids+=($!)
  pids+=($!)
  sleep 1
}

# The preferences file: sound and automatic repetition off, the default sets,
# the given game kind and set (little-endian floats, names with a length byte).
write_prefs() {
  perl -e '
    my ($kind, $set, $file) = @ARGV;
    sub float { pack("f<", shift) }
    sub flag { float(shift() ? 1 : 0) }
    sub name { my $n = shift; pack("C", length $n) . $n }
    my @sets = (["Figures", 1, 0, 1, 0, 1], ["Animals", 1, 1, 1, 1, 1], (["Empty", 0, 0, 0, 0, 0]) x 3);
    my $data = flag(0) . flag(0) . flag(0) . flag(0) . float($kind) . float($set);
    $data .= name($_->[0]) . flag($_->[1]) . flag($_->[2]) . flag($_->[3]) . flag($_->[4]) for @sets;
    $data .= flag($_->[5]) for @sets;
    open(my $out, ">:raw", $file) or die "$file: $!";
    print $out $data;
    close($out);' "$1" "$2" "$3"
}

# Clicks at a point given in per mille of the window's width and height.
click_at() {
  local window=$1 x=$2 y=$3
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --window "$window" $((WIDTH * x / 1000)) $((HEIGHT * y / 1000)) click 1
  sleep 0.3
}

# One game: name kind set, then what to do before the picture is taken. Keys
# go to the active window as typed (XTEST), as a child types them; the game
# holds the keyboard while it is full screen.
shoot() {
  local name=$1 kind=$2 set=$3
  shift 3
  local config="$work/config-$name"
  mkdir -p "$config"
  write_prefs "$kind" "$set" "$config/Tirolla.ini"
  LANG=${SHOT_LANG:-C.UTF-8} LC_ALL=${SHOT_LANG:-C.UTF-8} XDG_CONFIG_HOME="$config" TMPDIR="$work" \
    QT_QPA_PLATFORM=xcb "$app/Tirolla" >"$work/$name.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  local window
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | tail -n 1) || {
    echo "screenshots: no window for $name (see $work/$name.log)" >&2
    cat "$work/$name.log" >&2
    return 1
  }
  xdotool windowactivate --sync "$window"
  sleep 1.5
  local grab=-root
  for action in "$@"; do
    case $action in
      key:*) xdotool key "${action#key:}"; sleep 0.3 ;;
      # The window itself: a second window of the program shows black in a
      # grab of the whole Xvfb screen, though it is drawn.
      window:*) sleep 1.5; grab="-id $(xdotool search --sync --onlyvisible --name "^${action#window:}\$" | head -n 1)" ;;
      click:*) IFS=, read -r x y <<<"${action#click:}"; click_at "$window" "$x" "$y" ;;
    esac
  done
  # Soon after the actions: the pairs and letter games turn back after 2 s.
  sleep 0.5
  # shellcheck disable=SC2086 # two words: -id and the window
  xwd $grab -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/$name.png"
  xdotool key ctrl+x
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "screenshots: $out/$name.png"
}

# Game kinds: 1 random, 2 keypress, 3 first letter, 4 and 5 pairs, 6 numbers.
start_display 1024 768
shoot random 1 2
shoot keypress 2 2 key:g
shoot letter 3 2
shoot pairs-small 4 2 click:125,250 click:375,250
shoot pairs-big 5 1 click:312,450 click:562,450
shoot numbers 6 1
SHOT_LANG=de_DE.UTF-8 shoot help-de 1 1 key:F1 window:Tirolla-Hilfe
start_display 3840 2160
shoot animal-4k 2 2 key:l
