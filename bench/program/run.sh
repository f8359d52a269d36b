#!/usr/bin/env bash
# Wall time and peak memory (GNU time) of the shipped stampwell-cli stamping generated documents,
# beside cp of the same files in the same run, and beside cp followed by sync of the copies (the
# durable counterpart: stampwell-cli flushes every output to disk before giving it its name).
# Each command runs RUNS times, its outputs removed and the disk synced before each run; the table
# shows the minimum and the median wall time and the highest peak memory of the runs.
# Usage: bench/program/run.sh [BUILD_FOLDER] [RUNS] [DOCUMENT_FOLDER]
#   (default build/default, 5 runs, a temporary folder; documents already in a DOCUMENT_FOLDER
#   given are used again instead of being generated)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/default}" && pwd)
runs=${2:-5}
cli="$build/program/stampwell-cli"
make_document="$build/bench/bin/make_document"
for program in "$cli" "$make_document"; do
    [ -x "$program" ] || { echo "no $program: build the stampwell-cli and make_document targets" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "GNU time is needed (package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
documents=${3:-$work/documents}
mkdir -p "$documents"
documents=$(cd "$documents" && pwd)

# Generated once: 8-bit RGB documents of textured noise layers (RLE), the batch as four distinct
# documents copied to 200, a flat 30000x30000 document whose merged image is one ZIP stream, and a
# PSB of more than 2 GB.
[ -e "$documents/big.psd" ] || "$make_document" "$documents/big.psd" 3800 2200 8
[ -e "$documents/small.psd" ] || "$make_document" "$documents/small.psd" 840 610 4 8 1
[ -e "$documents/zip.psd" ] || /usr/bin/python3 "$here/make_zip_document.py" "$documents/zip.psd" 30000 30000
[ -e "$documents/huge.psb" ] || "$make_document" "$documents/huge.psb" 10000 8600 8
if [ ! -d "$documents/batch" ]; then
    mkdir -p "$documents/batch.part"
    for i in $(seq 0 199); do
        name=$(printf 'doc%03d.psd' "$i")
        if [ "$i" -lt 4 ]; then
            "$make_document" "$documents/batch.part/$name" 1200 900 4 8 1
        else
            cp "$documents/batch.part/$(printf 'doc%03d.psd' $((i % 4)))" "$documents/batch.part/$name"
        fi
    done
    mv "$documents/batch.part" "$documents/batch"
fi
# The watermark: 300x120, two layers (written beside the throw-away document).
[ -e "$documents/watermark.psd" ] || /usr/bin/python3 "$here/../job/make_documents.py" "$work/mark-docs" 1
[ -e "$documents/watermark.psd" ] || mv "$work/watermark.psd" "$documents/watermark.psd"

measure() {  # OUTPUT COMMAND...: prints "wall-seconds peak-KiB" of one run into a fresh OUTPUT
    rm -rf "$1"
    mkdir -p "$1"
    sync
    # GNU time gives the peak memory; its wall time has only two decimals, too coarse for a copy of
    # a few megabytes, so the wall time is taken around it (the same start-up cost for every command).
    local start=$EPOCHREALTIME
    /usr/bin/time -o "$work/time" -f "%M" "${@:2}" >/dev/null
    local end=$EPOCHREALTIME
    echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }') $(cat "$work/time")"
}

summary() {  # LINES of "seconds KiB": prints "min median peak-MiB"
    sort -n | awk '{ s[NR] = $1; if ($2 > peak) peak = $2 }
        END { printf "%.4f %.4f %.1f", s[1], (NR % 2 ? s[(NR + 1) / 2] : (s[NR / 2] + s[NR / 2 + 1]) / 2), peak / 1024 }'
}

printf '%-26s %8s | %-20s | %-20s | %-26s | %6s %6s %6s\n' "case" "MB" "cp: min med s" "cp+sync: min med s" \
    "stampwell: min med s, MiB" "/cp min" "med" "/sync med"
row() {  # NAME RUNS SOURCE [JOBS]: cp, cp+sync and stampwell-cli interleaved, so all see the same load
    local name=$1 count=$2 source=$3 jobs=${4:-1} copy=() durable=() stamped=() i
    local megabytes stamp=("$cli" -q -j "$jobs" -w "$documents/watermark.psd" -o "$work/out" -p bottom-right)
    megabytes=$(du -sb "$source" | awk '{ printf "%.1f", $1 / 1e6 }')
    for i in $(seq "$count"); do
        if [ -d "$source" ]; then
            copy+=("$(measure "$work/out" cp -r "$source" "$work/out/")")
            durable+=("$(measure "$work/out" sh -c 'cp -r "$1" "$2/" && sync "$2"/*/*' - "$source" "$work/out")")
            stamped+=("$(measure "$work/out" "${stamp[@]}" "$source")")
        else
            copy+=("$(measure "$work/out" cp "$source" "$work/out/")")
            durable+=("$(measure "$work/out" sh -c 'cp "$1" "$2/" && sync "$2"/*' - "$source" "$work/out")")
            stamped+=("$(measure "$work/out" "${stamp[@]}" "$source")")
        fi
        [ -n "$(ls "$work/out")" ] || { echo "$name: nothing written" >&2; exit 1; }
    done
    local c d s
    c=$(printf '%s\n' "${copy[@]}" | summary)
    d=$(printf '%s\n' "${durable[@]}" | summary)
    s=$(printf '%s\n' "${stamped[@]}" | summary)
    read -r cmin cmed _ <<<"$c"
    read -r dmin dmed _ <<<"$d"
    read -r smin smed speak <<<"$s"
    printf '%-26s %8s | %9s %9s  | %9s %9s  | %8s %8s %8s | %6.2f %6.2f %6.2f\n' "$name" "$megabytes" "$cmin" "$cmed" \
        "$dmin" "$dmed" "$smin" "$smed" "$speak" \
        "$(awk -v a="$smin" -v b="$cmin" 'BEGIN { print a / b }')" "$(awk -v a="$smed" -v b="$cmed" 'BEGIN { print a / b }')" \
        "$(awk -v a="$smed" -v b="$dmed" 'BEGIN { print a / b }')"
}
row "200 MB, 8 layers" "$runs" "$documents/big.psd"
row "200 documents, -j 2" "$runs" "$documents/batch" 2
row "3.6 MB" "$runs" "$documents/small.psd"
row "30000x30000 ZIP merged" "$(( (runs + 1) / 2 ))" "$documents/zip.psd"
row "PSB > 2 GB" "$(( (runs + 1) / 2 ))" "$documents/huge.psb"
echo "stampwell-cli over cp: minimum over minimum and median over median; over cp+sync: medians; peak memory: the highest of the runs"
