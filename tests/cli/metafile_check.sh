#!/bin/sh
# The Illustrator palette document and the metafiles korvel-cli exports, read by
# independent interpreters when they are installed: Ghostscript runs the .ai as the
# PostScript it is, libwmf's wmf2svg draws the .wmf. Skipped (77) without either.
# Usage: metafile_check.sh KORVEL_CLI PALETTE WORK_DIR
set -eu
cli=$1 palette=$2 work=$3
command -v gs >/dev/null || command -v wmf2svg >/dev/null || { echo "neither gs nor wmf2svg installed; skipped"; exit 77; }
rm -rf "$work"; mkdir -p "$work"
export QT_QPA_PLATFORM=offscreen
"$cli" export "$palette" "$work/palette.ai"
"$cli" export "$palette" "$work/swatches.wmf"
if command -v gs >/dev/null; then
    # -dNOSAFER is not needed: the document reads no files.
    gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage "$work/palette.ai" > "$work/gs.log" 2>&1 \
        || { echo "Ghostscript refused the .ai:"; cat "$work/gs.log"; exit 1; }
    [ ! -s "$work/gs.log" ] || { echo "Ghostscript complained:"; cat "$work/gs.log"; exit 1; }
fi
if command -v wmf2svg >/dev/null; then
    wmf2svg -o "$work/swatches.svg" "$work/swatches.wmf"
    # One outlined box a colour and one band under each label.
    boxes=$(grep -c "<rect" "$work/swatches.svg")
    [ "$boxes" -ge 2 ] || { echo "wmf2svg drew $boxes rectangles"; exit 1; }
    grep -q "fill:red" "$work/swatches.svg" || { echo "the red swatch is missing"; exit 1; }
fi
echo "AI and WMF read by independent interpreters"
