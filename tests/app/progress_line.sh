#!/usr/bin/env bash
# The progress line of a long render: shown on standard error when that is a
# terminal (a pseudo-terminal here, through script), rewritten in place and
# cleared at the end; never in a pipe or a file, nor with --quiet. The
# picture is the same in every case.
#
# Usage: progress_line.sh PARSURF WORK_DIR
set -uo pipefail
parsurf=$1
work=$2
. "$(dirname "$0")/check_support.sh"
fresh_dir "$work"

# Two of the four points take more than a second each (a power of 4e8
# multiplications); the other two (r = 0) settle at once.
slow=(render --x '(1+r/1000000000)^400000000' --steps 1)

# on_terminal NAME ARGS...: parsurf ARGS with standard error on a
# pseudo-terminal, what it showed there in NAME.txt.
on_terminal() {
  local name=$1
  shift
  local command
  printf -v command '%q ' "$parsurf" "$@"
  script -qec "$command >/dev/null" /dev/null </dev/null >"$name.txt"
  local got=$?
  [ "$got" -eq 0 ] || fail "$name: exit status $got"
}

on_terminal shown "${slow[@]}" --output shown.png
grep -qE $'\rparsurf: computing, [0-4] of 4 curves, 1\\.[0-9] s' shown.txt ||
  fail "no progress line on the terminal: '$(cat -v shown.txt)'"
# The last thing on the terminal is the line cleared: spaces between two
# carriage returns.
tail -c 3 shown.txt | od -c | grep -q '   \\r' ||
  fail "the line is not cleared at the end: '$(tail -c 60 shown.txt | cat -v)'"
[ "$(tr -d '\r ' <shown.txt | grep -c .)" -eq 1 ] ||
  fail "the line is not rewritten in place: '$(cat -v shown.txt)'"

# A render of less than a second shows nothing.
on_terminal fast render --output fast.png
[ ! -s fast.txt ] || fail "a short render shows: '$(cat -v fast.txt)'"

on_terminal quiet "${slow[@]}" --quiet --output quiet.png
[ ! -s quiet.txt ] || fail "--quiet shows: '$(cat -v quiet.txt)'"

"$parsurf" "${slow[@]}" --output piped.png 2>&1 | cat >piped.txt
[ ! -s piped.txt ] || fail "a pipe gets: '$(cat -v piped.txt)'"

for name in quiet piped; do
  cmp -s shown.png "$name.png" || fail "$name.png differs from shown.png"
done
finish
