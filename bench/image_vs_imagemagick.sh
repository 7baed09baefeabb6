#!/bin/sh
# Reducing an 800 x 800 photo to 8 colours: korvel-cli against ImageMagick's
# "convert PHOTO -colors 8", side by side in one run on the same file. Both are whole
# processes that decode the JPEG; ImageMagick writes to its null: sink. Prints
#   image_reduce_800_vs_imagemagick: RATIO x
# (our median time over ImageMagick's; below 0.5 is the target) and the two medians.
#   bench/image_vs_imagemagick.sh [BUILD]      BUILD holds bin/korvel-cli (default build-bench)
set -eu

build=${1:-build-bench}
cli="$build/bin/korvel-cli"
[ -x "$cli" ] || { echo "image_vs_imagemagick: $cli is not built" >&2; exit 1; }
# Asked for its version: a command of that name may be something else standing in for it.
if ! convert -version 2>/dev/null | grep -q ImageMagick; then
    echo "image_vs_imagemagick: installing imagemagick" >&2
    if [ "$(id -u)" = 0 ]; then apt-get install -y imagemagick >/dev/null; else sudo apt-get install -y imagemagick >/dev/null; fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
photo="$work/photo800.jpg"
# A real photo (Debian's palapeli-data) cut to 800 x 800; a fractal plasma when it is missing.
source_photo=""
for f in /usr/share/palapeli/collection/citrus-fruits.jpg /usr/share/palapeli/collection/*.jpg; do
    [ -f "$f" ] && { source_photo=$f; break; }
done
if [ -n "$source_photo" ]; then
    convert "$source_photo" -resize '800x800^' -gravity center -extent 800x800 -quality 92 "$photo"
else
    convert -size 800x800 plasma:fractal -quality 92 "$photo"
fi

# Milliseconds of one run of a command, output discarded.
run_ms() {
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(( (end - start) / 1000 ))
}

runs=15
ours="$work/ours"; theirs="$work/theirs"
: > "$ours"; : > "$theirs"
# One warm-up each, then alternate so both see the same machine load.
run_ms "$cli" image "$photo" --colors 8 >/dev/null
run_ms convert "$photo" -colors 8 null: >/dev/null
i=0
while [ $i -lt $runs ]; do
    run_ms "$cli" image "$photo" --colors 8 >> "$ours"
    run_ms convert "$photo" -colors 8 null: >> "$theirs"
    i=$((i + 1))
done
median() { sort -n "$1" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
m_ours=$(median "$ours")
m_theirs=$(median "$theirs")
awk -v a="$m_ours" -v b="$m_theirs" 'BEGIN {
    printf "image_reduce_800_korvel: %.1f ms\n", a / 1000
    printf "image_reduce_800_imagemagick: %.1f ms\n", b / 1000
    printf "image_reduce_800_vs_imagemagick: %.2f x\n", a / b
}'
