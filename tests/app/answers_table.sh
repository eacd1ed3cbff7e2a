#!/usr/bin/env bash
# Command lines that must answer alike, one row each: the exit status, the
# whole of standard output and standard error, and whether the picture was
# written. A fit that frames nothing fails with or without axes; view
# refuses what render refuses; options that do nothing say so; a smooth line
# too thin to draw is refused; --lang is taken wherever it stands.
#
# Usage: answers_table.sh PARSURF WORK_DIR
set -uo pipefail
parsurf=$1
work=$2
. "$(dirname "$0")/check_support.sh"
fresh_dir "$work"

# row STATUS STDOUT STDERR FILE ARGS...: FILE is "+NAME" (written), "-NAME"
# (not written) or "" (no file).
row() {
  local status=$1 out=$2 err=$3 file=$4 got
  shift 4
  rm -f ./*.png ./*.ppm ./*.svg ./*.pdf
  "$parsurf" "$@" >stdout.txt 2>stderr.txt
  got=$?
  [ "$got" -eq "$status" ] || fail "parsurf $*: exit status $got, expected $status"
  [ "$(cat stdout.txt)" = "$out" ] || fail "parsurf $*: stdout '$(cat stdout.txt)', expected '$out'"
  [ "$(cat stderr.txt)" = "$err" ] || fail "parsurf $*: stderr '$(cat stderr.txt)', expected '$err'"
  case $file in
    +*) [ -s "${file#+}" ] || fail "parsurf $*: ${file#+} not written" ;;
    -*) [ ! -e "${file#-}" ] || fail "parsurf $*: ${file#-} written" ;;
  esac
}

usage=$'\nRun with --help for more information.'
views=$(printf '%s\n' "I1 -0.6" "I2 -0.6" "J1 1" "J2 0" "K1 0" "K2 1" "X1 -8" "X2 8" "Y1 -5" "Y2 5")
version=$("$parsurf" --version)
help=$("$parsurf" --help)
no_frame="parsurf: --fit: no window frames this surface"
in_z="parsurf: in z(r,s) (--z, file key z)"
thin=" draws nothing with --antialias in a PNG or PPM file: the smallest width that draws is 0.0078125"

# Every point left out: no window frames the surface, with axes or without.
for extra in "" "--axes box" "--axes triad" "--title T" "--axes box --shade height"; do
  # shellcheck disable=SC2086  # the options are words
  row 1 "" "$no_frame" -a.png render --z 'sqrt(-1)' --gaps --fit $extra --output a.png
done
for extra in "" "--axes box" "--axes triad" "--title T"; do
  # shellcheck disable=SC2086
  row 1 "" "$no_frame" "" view --z 'sqrt(-1)' --gaps --fit $extra
done

# view fails as render fails on an expression that gives no value anywhere,
# with the message its first point meets.
for z in 'r+' '' '2R+'; do
  row 1 "" $'Chybný výraz\n'"$in_z" "" view --z "$z"
  row 1 "" $'Chybný výraz\n'"$in_z" +b.png render --z "$z" --output b.png
done
row 1 "" $'Dělení nulou\nparsurf: in x(r,s) (--x, file key x)' "" view --x 1/r --z 'r+'
row 1 "" $'Dělení nulou\nparsurf: in x(r,s) (--x, file key x)' +b.png \
  render --x 1/r --z 'r+' --output b.png
row 1 "" $'Dělení nulou\n'"$in_z" "" view --z '(1/0)2+'
row 1 "" $'Invalid expression\n'"$in_z" "" view --z 'r+' --lang en
row 1 "" $'Chybný výraz\n'"$in_z" "" view --z 'r+' --fit
# With gaps, render leaves every point out and succeeds: so does view.
row 0 "$views" "" "" view --z 'r+' --gaps
row 0 "" "parsurf: 1681 points left out, the first with: Chybný výraz" +b.png \
  render --z 'r+' --gaps --output b.png

# Options that do nothing in their company: one line each, the picture kept.
row 0 "" "parsurf: --no-mesh does nothing without --shade" +c.png render --no-mesh --output c.png
row 0 "" "parsurf: --exact-hidden does nothing without --hidden or --shade" +c.png \
  render --exact-hidden --output c.png
row 0 "" $'parsurf: --no-mesh does nothing without --shade\nparsurf: --exact-hidden does nothing without --hidden or --shade' \
  +c.svg render --no-mesh --exact-hidden --output c.svg
row 0 "" "parsurf: --exact-hidden does nothing with --no-mesh: no line is drawn" +c.png \
  render --shade sides --no-mesh --exact-hidden --output c.png
row 0 "" "" +c.png render --hidden --exact-hidden --output c.png
row 0 "" "" +c.png render --shade height --exact-hidden --output c.png
row 0 "" "" +c.png render --shade height --no-mesh --output c.png
row 0 "" "parsurf: --mesh-every does nothing without --shade" +c.png \
  render --hidden --mesh-every 5 --output c.png
row 0 "" "parsurf: --mesh-every does nothing with --no-mesh: no line is drawn" +c.png \
  render --shade sides --no-mesh --mesh-every 5 --output c.png
row 0 "" "" +c.png render --shade sides --mesh-every 5 --output c.png
# Every tenth line of 800 steps, and the edge: 81 curves of each family.
row 0 "$(printf 'r 801\n%.0s' {1..81}; printf 's 801\n%.0s' {1..80}; printf 's 801')" "" +c.png \
  render --steps 800 --shade height --mesh-every 10 --curves --output c.png
row 2 "" "--mesh-every needs a whole number from 1 to 800, not '0'$usage" -c.png \
  render --shade sides --mesh-every 0 --output c.png
row 2 "" "--mesh-every needs a whole number from 1 to 800, not '801'$usage" "" \
  view --mesh-every 801
"$parsurf" render --output plain.ppm
"$parsurf" render --no-mesh --exact-hidden --output idle.ppm 2>/dev/null
cmp -s plain.ppm idle.ppm || fail "--no-mesh --exact-hidden changed the picture"

# Smooth lines thinner than the thinnest that draws are refused; vector
# files and lines that are not smooth take any width.
row 2 "" "--line-width 0.001$thin$usage" -d.png render --antialias --line-width 0.001 --output d.png
row 2 "" "--line-width 0.0078124$thin$usage" -d.ppm \
  render --antialias --line-width=0.0078124 --output d.ppm
row 0 "" "" +d.png render --antialias --line-width 0.0078125 --output d.png
row 0 "" "" +d.svg render --antialias --line-width 0.001 --output d.svg
row 0 "" "" +d.pdf render --line-width 1e-12 --output d.pdf
row 0 "" "" +d.png render --line-width 0.001 --output d.png

# --lang before the command, after it, and with the program's own options.
row 1 "" "Division by zero" "" --lang en eval 1/0
row 1 "" "Division by zero" "" eval --lang=en 1/0
row 1 "" "Dělení nulou" "" --lang en eval 1/0 --lang cs
row 1 "" $'Malformed number\nparsurf: in EXPR, at character 3 (\'.\')' "" --lang=en compile 1..2
row 1 "" $'Invalid expression\n'"$in_z" +e.png --lang en render --z= --output e.png
row 0 "$version" "" "" --version --lang en
row 0 "$version" "" "" --lang en --version
row 0 "$help" "" "" --help --lang en
row 0 "$help" "" "" --lang cs --help
row 2 "" "--lang needs cs or en, not 'de'$usage" "" --lang de eval 1
row 2 "" "--lang needs cs or en, not 'de'$usage" "" --version --lang de
row 2 "" "--lang takes 1 value (cs|en), 0 given$usage" "" --lang --version
row 2 "" "Unknown command 'bogus': the commands are eval, compile, render, save, view and examples; without one, or with one of Qt's options, parsurf opens its windows$usage" \
  "" --lang en bogus
finish
