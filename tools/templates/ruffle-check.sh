#!/bin/sh
# Plays every shipped test-pattern template, and a recoloured copy of each as the Test
# Patterns page writes it, in Ruffle (an independent Flash player) and checks that Ruffle
# loads them without a warning and shows what our player shows.
# Usage: ruffle-check.sh KORVEL_CLI RUFFLE_DIR TEMPLATE_DIR WORK_DIR
set -eu
cli=$1 ruffle=$2 templates=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
compare="$here/../ruffle-check/compare.mjs"
if [ ! -f "$ruffle/render.js" ] || [ ! -d "$ruffle/node_modules" ] || ! command -v chromium >/dev/null; then
    echo "Ruffle checker not installed in $ruffle (make test installs it); skipped"
    exit 77
fi
rm -rf "$work"; mkdir -p "$work"; cd "$work"
export QT_QPA_PLATFORM=offscreen
: > jobs.txt
names=""
i=0
for t in "$templates"/*.swf; do
    i=$((i + 1))
    cp "$t" "t$i.swf"
    # The recoloured copy: the factory look with one fill fixed, on another base colour.
    fill=$("$cli" scene testpattern "$t" --json --out probe.swf 2>/dev/null | sed -n 's/.*"name": "\(.*\)".*/\1/p' | head -n 1) || true
    "$cli" scene testpattern "$t" --base 2A9D8F --assign "$fill=E76F51" --out "r$i.swf" > "r$i.txt"
    for m in "t$i" "r$i"; do
        "$cli" render "$m.swf" "$m-ours.png" 2>/dev/null
        echo "$m.swf $m-ruffle.png" >> jobs.txt
        names="$names $m"
    done
    echo "t$i: $(basename "$t")"
done
node "$ruffle/render.js" --batch jobs.txt --renderer canvas --strict > batch.json 2>batch.err || {
    echo "Ruffle refused a movie or warned:"; cat batch.err; cat batch.json; exit 1; }
fail=0
for m in $names; do
    node "$compare" "$ruffle" "$m-ours.png" "$m-ruffle.png" 8 0.98 || { echo "  ($m differs)"; fail=1; }
done

# Behaviour: the recoloured template as the player gets it. A fill under the mouse sends the
# clip commands with its colour and GetClipName names it, in Ruffle as in our player.
"$cli" scene testpattern "$templates/Poster.swf" --player --assign Sun=123456 --out player.swf > /dev/null
ours_hit=$("$cli" hit player.swf 240 380)
ours_sent=$("$cli" play player.swf --move 240,380 --down 240,380 --up 240,380 | tr '\n' '|')
case "$ours_hit" in "Mountains Far_240_380") ;; *) echo "our player names '$ours_hit' at 240,380"; exit 1 ;; esac
node "$ruffle/render.js" player.swf --no-shot --renderer canvas --move 240,380 --down 240,380 --up 240,380 \
    --call 'GetClipName()' --json events.json > /dev/null 2>&1
node -e '
const r = require(process.argv[1]), hit = process.argv[2], want = process.argv[3].split("|").filter(Boolean);
const sent = r.steps.flatMap(s => (s.fscommands || []).map(f => f.command + " " + f.args));
const call = r.steps.find(s => s.action === "call");
let ok = true;
for (const w of want) if (!sent.includes(w)) { console.log("Ruffle did not send " + w + "; it sent: " + sent.join(", ")); ok = false; }
if (!call || !call.ok || call.value !== hit) { console.log("GetClipName in Ruffle: " + JSON.stringify(call) + ", ours: " + hit); ok = false; }
if (ok) console.log("Ruffle: " + want.join(", ") + "; GetClipName " + call.value);
process.exit(ok ? 0 : 1);' "$work/events.json" "$ours_hit" "$ours_sent" || fail=1
exit $fail
