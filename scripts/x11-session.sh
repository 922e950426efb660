#!/usr/bin/env bash
# Runs a program on a private X server: Xvfb on a free display (1024x768, 24 bits), with
# the openbox window manager on it when --window-manager is given, Qt on its xcb platform.
# Both servers end with the program; its exit status is the script's. Exit 77 (skipped)
# where no display can be made: a program missing, or a server that does not come up. Under
# the window manager the tests drive real input, so xdotool and xwininfo must be there too.
# Usage: x11-session.sh [--window-manager] <program> [<argument>...]
set -uo pipefail

with_wm=0
if [ "${1:-}" = "--window-manager" ]; then
  with_wm=1
  shift
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [--window-manager] <program> [<argument>...]" >&2
  exit 2
fi

needed=(Xvfb xprop)
((with_wm)) && needed+=(openbox xdotool xwininfo)
for program in "${needed[@]}"; do
  if ! command -v "$program" >/dev/null; then
    echo "SKIPPED: $program is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done

work="$(mktemp -d)"
xvfb=""
wm=""
finish() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

# Polls a condition every 0.1 s, for at most 30 s: servers start slowly on a loaded machine.
wait_for() {
  local tries=300
  until "$@"; do
    ((--tries > 0)) || return 1
    sleep 0.1
  done
}

# Xvfb picks a free display itself and writes its number, then a line end, once it listens.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
display_written() { [ "$(tail -c1 "$work/display" 2>/dev/null)" = "" ] && [ -s "$work/display" ] || ! kill -0 "$xvfb" 2>/dev/null; }
if ! wait_for display_written || ! kill -0 "$xvfb" 2>/dev/null; then
  echo "SKIPPED: Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
  exit 77
fi
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb

if ((with_wm)); then
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm=$!
  # The window manager is ready once it names itself on the root window.
  wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || ! kill -0 "$wm" 2>/dev/null; }
  if ! wait_for wm_ready || ! kill -0 "$wm" 2>/dev/null; then
    echo "SKIPPED: openbox did not start on $DISPLAY: $(tail -n 3 "$work/openbox.log")"
    exit 77
  fi
fi

"$@"
