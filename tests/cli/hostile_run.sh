#!/bin/sh
# Runs one korvel-cli command on a hostile movie as a user's machine would bear it: at
# most 1 GB of address space. It passes when the command ends (CTest's timeout is the
# clock) with status 0, or 1 and its one-line reason; a crash or a refused allocation
# ends otherwise.
ulimit -v 1048576
err=$(mktemp)
"$@" >/dev/null 2>"$err"
rc=$?
cat "$err" >&2
reason=$(grep -c '^korvel-cli' "$err")
rm -f "$err"
[ "$rc" -eq 0 ] && exit 0
[ "$rc" -eq 1 ] && [ "$reason" -eq 1 ] && exit 0
echo "exit status $rc, $reason reason line(s)" >&2
exit 1
