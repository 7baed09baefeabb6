#!/bin/sh
# The HTML colour sheet with hostile captions, exported by korvel-cli with CSS
# swatches and with GIF pictures, rendered in headless Chromium: no script may run and
# every caption must read as the text it is.
# Usage: htmlsheet_check.sh KORVEL_CLI CHECKER_DIR WORK_DIR
set -eu
cli=$1 checker=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -d "$checker/node_modules/playwright-core" ] || ! command -v chromium >/dev/null; then
    echo "Chromium checker not installed in $checker (make test installs it); skipped"
    exit 77
fi
rm -rf "$work"; mkdir -p "$work"
export QT_QPA_PLATFORM=offscreen
"$cli" export "$here/hostile_captions.gpl" "$work/css.htm" --sheet css
"$cli" export "$here/hostile_captions.gpl" "$work/pictures.htm" --sheet pictures
[ -f "$work/images/swFF0000.gif" ] || { echo "no swatch picture written"; exit 1; }
for page in css pictures; do
    node "$here/htmlsheet_check.mjs" "$checker" "$work/$page.htm" \
        '</style><script>alert(1)</script>' '"; background:url(javascript:alert(2))' \
        '<img src=x onerror=alert(3)>' '&amp; <b>bold</b>'
done
echo "HTML sheets safe in Chromium"
