#!/usr/bin/env bash
# Run under xvfb-run: zadi-view in a real X window (SDL's x11 driver), turned
# by a left-button drag of 60 pixels made with xdotool; F12 then saves the
# frame (zadi-view-1.png in the current folder), after which the window is
# captured with xwd and closed with the q key.
# The window's title goes to OUT.xwd.title.
# usage: x11_drag.sh VIEWER OUT.xwd
set -euo pipefail
viewer=$1
out=$2
SDL_VIDEODRIVER=x11 "$viewer" --size 320x240 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^zadi-view' | head -n 1)
xdotool mousemove --window "$window" 100 120 mousedown 1 \
  mousemove --window "$window" 160 120 mouseup 1
# The key comes after the drag, so the saved frame is the turned one, and
# it is in the window once the file is there.
xdotool key F12
for _ in $(seq 300); do
  [ -s zadi-view-1.png ] && break
  sleep 0.1
done
[ -s zadi-view-1.png ] || { echo "x11_drag.sh: F12 saved no frame" >&2; exit 1; }
xwd -silent -id "$window" -out "$out"
xdotool getwindowname "$window" >"$out.title"
xdotool key q
status=0
wait "$pid" || status=$?
trap - EXIT
exit "$status"
