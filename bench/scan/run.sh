#!/usr/bin/env bash
# Builds the folder-scan benchmark and runs it; arguments go to the benchmark
# (--folders N, --files-per-folder N, --rounds N, --keep DIR).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/bench-scan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTAMPWELL_TESTS=OFF >/dev/null
cmake --build "$build" --target scan_bench
"$build/bench/bin/scan_bench" "$@"
