#!/bin/sh
# Plays the Main Menu scene and the lesson movie in Ruffle, an independent Flash player:
# both must load with no warning (--strict), the menu must look as in our player and its
# links send their clip names, and the lesson must answer SelectPage with "Ok", show every
# section and page, and send the commands of its buttons.
# Usage: ruffle_check.sh KORVEL_CLI RUFFLE_DIR WORK_DIR [COMPARE_MJS]
set -eu
cli=$1 ruffle=$2 work=$3
compare=${4:-$(cd "$(dirname "$0")/../ruffle-check" && pwd)/compare.mjs}
if [ ! -f "$ruffle/render.js" ] || [ ! -d "$ruffle/node_modules" ] || ! command -v chromium >/dev/null; then
    echo "Ruffle checker not installed in $ruffle (make test installs it); skipped"
    exit 77
fi
rm -rf "$work"; mkdir -p "$work"; cd "$work"
export QT_QPA_PLATFORM=offscreen
fail=0

"$cli" scene mainmenu --date 2024-01-01 --out menu-triangle.swf
"$cli" scene mainmenu --date 2024-01-02 --base 3366CC --hide-on-startup --out menu-wheel.swf
"$cli" scene mainmenu --size 400x300 --out menu-compact.swf
"$cli" lesson --out lesson.swf

# Pictures: ours and Ruffle's of the menu in both styles and of the lesson's first frame.
: > jobs.txt
for m in menu-triangle menu-wheel menu-compact lesson; do
    "$cli" render $m.swf $m-ours.png
    echo "$m.swf $m-ruffle.png" >> jobs.txt
done
node "$ruffle/render.js" --batch jobs.txt --renderer canvas --strict > batch.json 2>batch.err || {
    echo "Ruffle refused a movie or warned:"; cat batch.err; cat batch.json; exit 1; }
# The menu's texts are device text, drawn with each player's own font: the page around
# them, the emblem, its shadow and the hue strip must agree.
for m in menu-triangle menu-wheel menu-compact; do
    node "$compare" "$ruffle" $m-ours.png $m-ruffle.png 10 0.93 || fail=1
done
# The lesson carries the outlines of its letters, so everything must agree.
node "$compare" "$ruffle" lesson-ours.png lesson-ruffle.png 10 0.95 || fail=1

# The menu's links: a hover and a click on "Color Harmonies", a lesson link and the switch.
node "$ruffle/render.js" menu-triangle.swf --no-shot --renderer canvas --strict \
    --click 183,128 --click 363,148 --click 215,408 --json menu.json >/dev/null 2>menu.err || {
    echo "Ruffle: the menu's links failed:"; cat menu.err; fail=1; }
node -e '
const r = require(process.argv[1]);
const sent = r.steps.flatMap(s => (s.fscommands || []).map(f => f.command + " " + f.args));
const want = ["CM_03 #C1_0002", "CM_03 #C3_0020_TH000", "CM_03 #C1_0015"];
const missing = want.filter(w => !sent.includes(w));
if (missing.length) { console.log("Ruffle: the menu did not send " + missing.join(", ") + "; it sent: " + sent.join(", ")); process.exit(1); }
console.log("Ruffle menu: " + want.join(", "));' "$work/menu.json" || fail=1

# The lesson: SelectPage for every section and harmony page, a picture of each, and the
# commands of its buttons.
set -- --call 'SelectPage("Introduction", "")' --wait 250 --shot lesson-Introduction.png
for s in ColorWheel Primaries ShadesTints ColdWarm; do
    set -- "$@" --call "SelectPage(\"$s\", \"\")" --wait 250 --shot lesson-$s.png
done
for p in Home Complement SplitComplement Triad Square Rectangle Analogous; do
    set -- "$@" --call "SelectPage(\"ColorHarmonies\", \"$p\")" --wait 250 --shot lesson-Harmonies-$p.png
done
# On the Analogous page: "Try it", then "Back" and "Main Menu".
set -- "$@" --click 520,327 --click 462,396 --click 560,396
node "$ruffle/render.js" lesson.swf --no-shot --renderer canvas --strict "$@" --json lesson.json \
    >/dev/null 2>lesson.err || { echo "Ruffle: the lesson failed:"; cat lesson.err; fail=1; }
node -e '
const r = require(process.argv[1]);
const calls = r.steps.filter(s => s.action === "call");
const bad = calls.filter(c => !c.ok || c.value !== "Ok");
if (calls.length !== 12 || bad.length) { console.log("Ruffle: SelectPage answered " + JSON.stringify(calls.map(c => c.value))); process.exit(1); }
const sent = r.steps.flatMap(s => (s.fscommands || []).map(f => f.command + " " + f.args));
const want = ["CM_06 3_ALG", "CM_03 #C4", "CM_03 #C1_0001"];
const missing = want.filter(w => !sent.includes(w));
if (missing.length) { console.log("Ruffle: the lesson did not send " + missing.join(", ") + "; it sent: " + sent.join(", ")); process.exit(1); }
console.log("Ruffle lesson: SelectPage answered Ok 12 times; sent " + want.join(", "));' "$work/lesson.json" || fail=1

# Every section and page is a picture of its own.
prev=
for f in lesson-*.png; do
    case $f in *-ours.png|*-ruffle.png) continue ;; esac
    if [ -n "$prev" ] && cmp -s "$prev" "$f"; then echo "Ruffle: $f shows the same as $prev"; fail=1; fi
    prev=$f
done
exit $fail
