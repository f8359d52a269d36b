#!/usr/bin/env bash
# Time and peak memory (GNU time) of stampwell-thumbnailer on large generated documents, as a file
# manager calls it, beside cat of the same file.
# Usage: bench/thumbnailer/run.sh [BUILD_FOLDER] [SIZE]   (default build/default, 256)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/default}" && pwd)
size=${2:-256}
thumbnailer="$build/program/stampwell-thumbnailer"
[ -x "$thumbnailer" ] || { echo "no $thumbnailer: build the stampwell-thumbnailer target first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%-32s %10s %9s %12s %9s %s\n' "document" "MB" "cat s" "thumbnail s" "peak MB" "thumbnail"
for spec in "psd 30000 30000 8" "psd 30000 30000 16" "psb 120000 30000 16"; do
    read -r kind width height depth <<<"$spec"
    document="$work/big-${width}x${height}-${depth}.$kind"
    /usr/bin/python3 "$here/make_big_document.py" "$document" "$width" "$height" "$depth"
    megabytes=$(( $(stat -c %s "$document") / 1000000 ))
    cat_seconds=$( { /usr/bin/time -f %e cat "$document" >/dev/null; } 2>&1 )
    measures=$( { /usr/bin/time -f "%e %M" "$thumbnailer" -s "$size" "$document" "$work/thumbnail.png"; } 2>&1 )
    read -r seconds peak_kb <<<"$measures"
    picture=$(/usr/bin/python3 -c 'import sys; from PIL import Image; print("%dx%d" % Image.open(sys.argv[1]).size)' "$work/thumbnail.png")
    printf '%-32s %10d %9s %12s %9.1f %s\n' "$(basename "$document")" "$megabytes" "$cat_seconds" "$seconds" \
        "$(awk -v k="$peak_kb" 'BEGIN { print k / 1024 }')" "$picture"
    rm -f "$document" "$work/thumbnail.png"
done
