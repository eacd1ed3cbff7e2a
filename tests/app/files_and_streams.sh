#!/usr/bin/env bash
# What parsurf render does with a picture it cannot write, and what every
# command does when standard output fails: the reason is named, the exit
# status is 1, an existing picture survives byte for byte, no temporary file
# is left behind, and a closed pipe does not cost the picture.
#
# Usage: files_and_streams.sh PARSURF WORK_DIR
set -uo pipefail
parsurf=$1
work=$2
. "$(dirname "$0")/check_support.sh"
fresh_dir "$work"

# expect STATUS TEXT ARGS...: parsurf exits with STATUS and says TEXT on stderr.
expect() {
  local status=$1 text=$2
  shift 2
  "$parsurf" "$@" >stdout.txt 2>stderr.txt
  local got=$?
  [ "$got" -eq "$status" ] || fail "parsurf $*: exit status $got, expected $status"
  grep -qF -- "$text" stderr.txt || fail "parsurf $*: stderr '$(cat stderr.txt)' lacks '$text'"
}

# The file is the text it held before.
unchanged() {
  [ "$(cat "$1")" = "$2" ] || fail "$1 changed: '$(head -c 60 "$1")'"
}

# A run that cannot start writes nothing over an existing picture.
printf 'the picture before' >keep.png
expect 1 "Chybne cislo: --window TOP (EditY2)" render --window -8 8 -5 5x --output keep.png
unchanged keep.png 'the picture before'
expect 1 "Floating point overflow" render --r 0 1e39 --output keep.png
unchanged keep.png 'the picture before'
expect 2 "--r takes 2 values (FROM TO), 1 given" render --r 1 --output keep.png
unchanged keep.png 'the picture before'

# Targets that cannot be written, as root too: a folder, a missing folder,
# a device that takes nothing (through a link that must stay a link).
mkdir folder.png
expect 1 "parsurf: cannot write folder.png: Is a directory" render --output folder.png
expect 1 "parsurf: cannot write missing/a.png: No such file or directory" \
  render --output missing/a.png
ln -s /dev/full full.ppm
expect 1 "parsurf: cannot write full.ppm: No space left on device" render --output full.ppm
[ -L full.ppm ] && [ -c /dev/full ] || fail "full.ppm or /dev/full was replaced"

# Standard output on a full device.
for args in "eval r --r 3" "compile r" "render --help"; do
  # shellcheck disable=SC2086  # the arguments are words
  "$parsurf" $args >/dev/full 2>stderr.txt
  status=$?
  [ "$status" -eq 1 ] || fail "$args >/dev/full: exit status $status, expected 1"
  grep -qF "parsurf: cannot write standard output: No space left on device" stderr.txt ||
    fail "$args >/dev/full: stderr '$(cat stderr.txt)'"
done

# Standard output into a pipe whose reader has gone: the picture is still
# written whole, and the lost lines make the exit status 1.
"$parsurf" render --output expected.ppm || fail "the reference picture was not written"
perl -e 'pipe(my $r, my $w) or die; close $r; open(STDOUT, ">&", $w) or die; exec @ARGV or die' \
  "$parsurf" render --curves --output piped.ppm 2>stderr.txt
status=$?
[ "$status" -eq 1 ] || fail "render into a closed pipe: exit status $status, expected 1"
grep -qF "parsurf: cannot write standard output: Broken pipe" stderr.txt ||
  fail "render into a closed pipe: stderr '$(cat stderr.txt)'"
cmp -s piped.ppm expected.ppm || fail "render into a closed pipe did not write its picture"

# Nothing else was created: no temporary files.
left=$(ls -A | tr '\n' ' ')
expected_left="expected.ppm folder.png full.ppm keep.png piped.ppm stderr.txt stdout.txt "
[ "$left" = "$expected_left" ] || fail "files left: $left"
[ -z "$(ls -A folder.png)" ] || fail "something was written into folder.png"

finish
