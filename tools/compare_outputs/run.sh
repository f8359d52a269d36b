#!/usr/bin/env bash
# Stamps every document of the shared corpus with two builds of stampwell-cli and compares the
# outputs byte for byte, so a change meant to keep the written files as they were can show it did.
# Usage: tools/compare_outputs/run.sh OLD_CLI NEW_CLI [CORPUS_FOLDER]
# Prints one line per difference (or per document only one build could save) and a summary;
# exits 1 when anything differs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
old=$1
new=$2
corpus=${3:-$here/../../../shared/corpus/psd}
[ -x "$old" ] && [ -x "$new" ] || { echo "both programs must be executable" >&2; exit 2; }
[ -d "$corpus" ] || { echo "no corpus at $corpus" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Watermarks that take different paths: an opaque-cornered PNG with soft transparency, and a layered
# document from the corpus itself.
/usr/bin/python3 - "$work/mark.png" <<'PY'
import sys
from PIL import Image
picture = Image.new("RGBA", (37, 23))
for y in range(23):
    for x in range(37):
        picture.putpixel((x, y), (x * 7 % 256, y * 11 % 256, 200, (x + y) * 5 % 256))
picture.save(sys.argv[1])
PY
watermarks=("$work/mark.png" "$corpus/psdtools_transparentbg-gimp.psd")
documents=("$corpus"/*.psd "$corpus"/*.psb)

differences=0
compared=0
saved=0
for w in "${!watermarks[@]}"; do
    for placement in 0 4 8; do
        for build in old new; do
            out="$work/$build/$w-$placement"
            mkdir -p "$out"
            cli=$old
            [ $build = new ] && cli=$new
            "$cli" -q -j 1 -w "${watermarks[$w]}" -o "$out" -p "$placement" "${documents[@]}" \
                > "$out.log" 2>&1 || true
        done
        for document in "${documents[@]}"; do
            name=$(basename "$document")
            a="$work/old/$w-$placement/$name"
            b="$work/new/$w-$placement/$name"
            compared=$((compared + 1))
            if [ -f "$a" ] && [ -f "$b" ]; then
                saved=$((saved + 1))
                cmp -s "$a" "$b" || { echo "differs: $name (watermark $w, placement $placement)"; differences=$((differences + 1)); }
            elif [ -f "$a" ] || [ -f "$b" ]; then
                echo "saved by only one build: $name (watermark $w, placement $placement)"
                differences=$((differences + 1))
            fi
        done
    done
done
echo "$compared documents stamped by both builds, $saved saved by both, $differences differ"
[ "$differences" -eq 0 ]
