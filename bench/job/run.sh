#!/usr/bin/env bash
# Documents per second of stampwell-cli with -j 1 and -j 2, beside cp of the same files, in one run.
# Usage: bench/job/run.sh [BUILD_FOLDER] [COUNT]   (default build/default, 200 documents)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/default}" && pwd)
count=${2:-200}
cli="$build/program/stampwell-cli"
[ -x "$cli" ] || { echo "no $cli: build the stampwell-cli target first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$here/make_documents.py" "$work/docs" "$count"
bytes=$(du -sb "$work/docs" | cut -f1)

seconds() {  # runs the command and prints how long it took
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}

mkdir -p "$work/copy" "$work/j1" "$work/j2"
cp_time=$(seconds cp "$work"/docs/*.psd "$work/copy/")
j1_time=$(seconds "$cli" -q -j 1 -w "$work/watermark.psd" -o "$work/j1" -p bottom-right "$work/docs")
j2_time=$(seconds "$cli" -q -j 2 -w "$work/watermark.psd" -o "$work/j2" -p bottom-right "$work/docs")

for file in "$work"/j1/*.psd; do
    cmp -s "$file" "$work/j2/$(basename "$file")" || { echo "outputs of -j 1 and -j 2 differ: $file" >&2; exit 1; }
done
written=$(ls "$work/j1" | wc -l)
[ "$written" -eq "$count" ] || { echo "only $written of $count documents written" >&2; exit 1; }

echo "$count documents of 1200x900, 4 layers, $((bytes / count)) bytes each, on $(nproc) processors"
printf '%-8s %10s %14s\n' "run" "seconds" "documents/s"
for row in "cp:$cp_time" "-j 1:$j1_time" "-j 2:$j2_time"; do
    name=${row%%:*}
    time=${row#*:}
    printf '%-8s %10.3f %14.1f\n' "$name" "$time" "$(awk -v c="$count" -v t="$time" 'BEGIN { print c / t }')"
done
