#!/usr/bin/env bash
# Starts the built program in a real X server (Xvfb) with a settings folder of its own, waits for the
# main window "Stampwell" with the designed client size, closes it and expects the program to end.
# A message box that start-up may show first (no image editor) is answered with Return.
set -euo pipefail
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
x_pid="" app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$x_pid" ] && kill "$x_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
x_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

mkdir -p "$work/config" "$work/home/Desktop"
env -u QT_QPA_PLATFORM HOME="$work/home" XDG_CONFIG_HOME="$work/config" "$program" >"$work/app.log" 2>&1 &
app_pid=$!

found=""
for _ in $(seq 150); do
  for id in $(xdotool search --onlyvisible --name '^Stampwell$' 2>/dev/null); do
    size="$(xwininfo -id "$id" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')"
    if [ "$size" = "536x499" ]; then
      found="$id"
    else
      xdotool windowfocus --sync "$id" key Return 2>/dev/null || true
    fi
  done
  [ -n "$found" ] && break
  kill -0 "$app_pid" 2>/dev/null || { echo "the program ended early"; cat "$work/app.log"; exit 1; }
  sleep 0.2
done
[ -n "$found" ] || { echo "no 536x499 window titled Stampwell appeared"; cat "$work/app.log"; exit 1; }
echo "window $found: 536x499"

/usr/bin/python3 "$here/close_window.py" "$found"
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then echo "closing the window did not end the program"; exit 1; fi
wait "$app_pid" && status=0 || status=$?
app_pid=""
[ "$status" -eq 0 ] || { echo "the program ended with status $status"; cat "$work/app.log"; exit 1; }
test -f "$work/config/Quorvane.ini" || { echo "start-up stored nothing"; exit 1; }
grep -q '^Text2=' "$work/config/Quorvane.ini" || { echo "the output folder was not stored"; exit 1; }
echo "closed; settings in Quorvane.ini"
