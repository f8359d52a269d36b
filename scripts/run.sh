#!/usr/bin/env bash
# Builds Stampwell and starts it. Without a display it starts inside a virtual X server (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default
# The program and what it finds beside itself: the pointers, the sample documents and watermark.
cmake --build --preset default -j "$(nproc)" --target stampwell stampwell_pointer_files stampwell_samples
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ "${QT_QPA_PLATFORM:-}" = offscreen ]; then
  exec build/default/program/stampwell "$@"
else
  exec xvfb-run -a -s "-screen 0 1280x1024x24" build/default/program/stampwell "$@"
fi
