#!/usr/bin/env bash
# Run under xvfb-run: zadi-view in a real X window (SDL's x11 driver), turned
# by a left-button drag of 60 pixels made with xdotool, then captured with
# xwd and closed with the q key.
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
# Frames are drawn on demand: give the one after the drag time to arrive.
sleep 1
xwd -silent -id "$window" -out "$out"
xdotool key q
status=0
wait "$pid" || status=$?
trap - EXIT
exit "$status"
