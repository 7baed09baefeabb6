#!/bin/sh
# Runs every fuzz target built in BUILD/fuzz for SECONDS each and fails on the first
# crash, hang, leak or out-of-memory. New inputs go to BUILD/fuzz/corpus/<target>, the
# seeds in fuzz/corpus/<target> are only read; a failing input is kept as
# BUILD/fuzz/artifacts/<target>-crash-... (or -timeout-, -leak-, -oom-).
#   fuzz/run.sh BUILD SECONDS [target...]
# FUZZ_FLAGS adds libFuzzer options to every run, e.g. FUZZ_FLAGS=-runs=1000000.
set -eu

build=${1:?build folder}
seconds=${2:-120}
shift 2 || shift $#
here=$(cd "$(dirname "$0")" && pwd)
targets=${*:-"collection xml_collection legacy colorschemer formula xml_document movie_reader movie_player movie_render import testpattern picture icc_profile update_manifest"}
out="$build/fuzz"
# Leaks in system libraries we cannot mend (see the file) are not findings.
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
mkdir -p "$out/artifacts" "$out/logs"

status=0
for t in $targets; do
    bin="$out/fuzz_$t"
    [ -x "$bin" ] || { echo "fuzz: $bin is not built" >&2; exit 1; }
    mkdir -p "$out/corpus/$t"
    # libFuzzer takes one dictionary: the XML targets get the XML syntax as well.
    dict="$out/$t.dict"
    case $t in
        xml_collection|legacy|formula) cat "$here/dict/xml.dict" "$here/dict/$t.dict" > "$dict" ;;
        xml_document) cp "$here/dict/xml.dict" "$dict" ;;
        testpattern) cat "$here/dict/xml.dict" "$here/dict/movie_reader.dict" > "$dict" ;;
        *) cp "$here/dict/$t.dict" "$dict" ;;
    esac
    log="$out/logs/$t.log"
    # shellcheck disable=SC2086 # FUZZ_FLAGS is a list of options
    if "$bin" -max_total_time="$seconds" -rss_limit_mb=1024 -timeout=10 -print_final_stats=1 ${FUZZ_FLAGS:-} \
        -dict="$dict" -artifact_prefix="$out/artifacts/$t-" "$out/corpus/$t" "$here/corpus/$t" >"$log" 2>&1; then
        result=ok
    else
        result=FAILED
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    # With -fork the workers print no final stats; the last progress line has the total.
    if [ -z "$runs" ]; then
        last=$(sed -n 's/^#\([0-9]*\): .* time: \([0-9]*\)s.*/\1 \2/p' "$log" | tail -n 1)
        runs=${last% *}
        took=${last#* }
        [ -n "$last" ] && [ "$took" -gt 0 ] && speed=$((runs / took))
    fi
    echo "fuzz_$t: $result, ${runs:-?} runs, ${speed:-?} exec/s (log: $log)"
    if [ $result = FAILED ]; then
        grep -E "ERROR|SUMMARY|fuzz check failed|Test unit written" "$log" | head -n 8 | sed 's/^/    /'
    fi
done
exit $status
