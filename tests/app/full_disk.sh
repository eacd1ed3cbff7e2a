#!/usr/bin/env bash
# parsurf render on a full disk and into a read-only folder: the existing
# picture survives byte for byte, the reason is the system's, no temporary
# file is left behind. The file systems are mounted in a mount namespace of
# the test's own, so they vanish with it whatever happens. Exits 77 (skipped)
# where mounting is not allowed.
#
# Usage: full_disk.sh PARSURF WORK_DIR
set -uo pipefail
parsurf=$1
work=$2
if [ "${3:-}" != --inside ]; then
  rm -rf "$work"
  mkdir -p "$work"
  unshare --mount --propagation private true 2>/dev/null ||
    { echo "SKIP: no mount namespace here"; exit 77; }
  exec unshare --mount --propagation private "$0" "$parsurf" "$work" --inside
fi
cd "$work" || exit 1
mkdir disk folder
mount -t tmpfs -o size=64k parsurf-test disk 2>/dev/null ||
  { echo "SKIP: cannot mount a tmpfs"; exit 77; }

. "$(dirname "$0")/check_support.sh"

expect_failure() {
  local text=$1
  shift
  "$parsurf" "$@" >/dev/null 2>stderr.txt
  local got=$?
  [ "$got" -eq 1 ] || fail "parsurf $*: exit status $got, expected 1"
  grep -qF -- "$text" stderr.txt || fail "parsurf $*: stderr '$(cat stderr.txt)' lacks '$text'"
}

unchanged() {
  [ "$(cat "$1")" = "$2" ] || fail "$1 changed: '$(head -c 60 "$1")'"
}

# The PPM (900 kB) does not fit on the 64 kB disk.
printf 'the picture before' >disk/a.ppm
expect_failure "parsurf: cannot write disk/a.ppm: No space left on device" \
  render --output disk/a.ppm
unchanged disk/a.ppm 'the picture before'

# The PNG fits, until the disk is filled up.
printf 'the picture before' >disk/b.png
dd if=/dev/zero of=disk/filler bs=4k 2>/dev/null
expect_failure "parsurf: cannot write disk/b.png: No space left on device" \
  render --output disk/b.png
unchanged disk/b.png 'the picture before'
[ "$(ls -A disk | tr '\n' ' ')" = "a.ppm b.png filler " ] ||
  fail "files left on the disk: $(ls -A disk | tr '\n' ' ')"

# A folder mounted read-only, which binds root as well.
printf 'the picture before' >folder/c.png
if mount --bind folder folder && mount -o remount,bind,ro folder; then
  expect_failure "parsurf: cannot write folder/c.png: Read-only file system" \
    render --output folder/c.png
  unchanged folder/c.png 'the picture before'
  expect_failure "parsurf: cannot write folder/new.png: Read-only file system" \
    render --output folder/new.png
  [ "$(ls -A folder)" = "c.png" ] || fail "files left in the folder: $(ls -A folder)"
else
  echo "no read-only bind mount here; that part is left out"
fi

finish
