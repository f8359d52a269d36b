#!/usr/bin/env bash
# Builds the codec benchmark as the program ships (RelWithDebInfo) and prints its table.
# Documents are generated in a temporary folder (about 1 GB at most at once) and deleted afterwards.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/bench-psd}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTAMPWELL_TESTS=OFF >/dev/null
cmake --build "$build" --target psd_bench
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$build/bench/bin/psd_bench" "$folder"
