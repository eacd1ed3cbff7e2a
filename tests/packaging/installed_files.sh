#!/usr/bin/env bash
# `cmake --install` into a fresh prefix puts parsurf in place as a desktop
# program: the binary runs and prints its version, the menu entry validates
# and names the icon and the binary, the icon renders, the manual page shows
# without a warning, and the bash completion offers commands, options,
# example names and the values of an option that takes one of a fixed set.
#
# Usage: installed_files.sh BUILD_DIR PREFIX VERSION WINDOWS_BUILT(ON|OFF)
set -uo pipefail
build=$1
prefix=$2
version=$3
windows=$4
. "$(dirname "$0")/../app/check_support.sh"

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
parsurf=$prefix/bin/parsurf
desktop=$prefix/share/applications/parsurf.desktop
icon=$prefix/share/icons/hicolor/scalable/apps/parsurf.svg
page=$prefix/share/man/man1/parsurf.1.gz
completion=$prefix/share/bash-completion/completions/parsurf

files=("$parsurf" "$page" "$completion" "$prefix/share/doc/parsurf/copyright"
       "$prefix/share/doc/parsurf/changelog.gz")
[ "$windows" = ON ] && files+=("$desktop" "$icon")
for file in "${files[@]}"; do
  [ -f "$file" ] || fail "not installed: ${file#"$prefix"/}"
done

out=$("$parsurf" eval '2*pi' 2>&1) || fail "parsurf eval: exit $?"
[ "$out" = 6.2831853071795862 ] || fail "parsurf eval 2*pi: '$out'"
out=$("$parsurf" --version 2>&1) || fail "parsurf --version: exit $?"
[ "$out" = "parsurf $version" ] || fail "parsurf --version: '$out', expected 'parsurf $version'"

if [ "$windows" = ON ]; then
  # Hints count too: the entry should be clean.
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: exit $?"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  grep -qx 'Exec=parsurf' "$desktop" || fail "the menu entry does not start parsurf"
  grep -qx 'Icon=parsurf' "$desktop" || fail "the menu entry does not name the icon parsurf"
  rsvg-convert -w 48 "$icon" >/dev/null || fail "the icon does not render"
fi

# man -l with groff's warnings on, also for a character it cannot show:
# nothing on standard error, on an ASCII terminal as on a UTF-8 one.
for locale in C C.UTF-8; do
  errors=$(LC_ALL=$locale MANWIDTH=80 man --warnings=mac,char -l "$page" 2>&1 >/dev/null)
  [ -z "$errors" ] || fail "LC_ALL=$locale man -l: $errors"
done
shown=$(LC_ALL=C MANWIDTH=80 man -l "$page" 2>/dev/null)
for text in "parsurf - draw a parametric surface" "parsurf $version" "parsurf render [--x EXPR]" \
            "THE EXPRESSION LANGUAGE" "--steps N" "Chybny vyraz" "Deleni nulou" \
            "Nepripustny argument logaritmu"; do
  grep -qF -- "$text" <<<"$shown" || fail "the manual page does not show '$text'"
done
LC_ALL=C grep -q '[^ -~]' <<<"$shown" && fail "the manual page shows more than ASCII on an ASCII terminal"
shown=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
for text in "Chybný výraz" "Dělení nulou" "Nepřípustný argument logaritmu"; do
  grep -qF -- "$text" <<<"$shown" || fail "the manual page in UTF-8 does not show '$text'"
done

# complete WORD...: what the completion offers for the last word, sorted.
complete() {
  bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _parsurf
           ((${#COMPREPLY[@]})) && printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$completion" "$@"
}
# Each case: the words, the last one being completed (empty after a
# trailing space), then what is offered.
while IFS='|' read -r words expected; do
  read -ra args <<<"$words"
  [[ $words == *" " ]] && args+=("")
  out=$(complete "$parsurf" "${args[@]}")
  [ "$out" = "$expected" ] || fail "completion of '$words': '$out', expected '$expected'"
done <<EOF_CASES
ren|render 
ex|examples 
--v|--version 
render --exa|--exact-hidden --example 
render --exam|--example 
render --example s|saddle seashell sphere sphere-in-torus steinmetz 
render --shade |height sides 
render --shade s|sides 
render --axes |box none triad 
view --axes t|triad 
eval 1 --lang |cs en 
examples --lang e|en 
render --title |
--lang en eval --l|--lang 
view --fi|--fit 
eval --|--help --lang --r --s 
render --r 0|
EOF_CASES
# The first word offers every command.
out=$(complete "$parsurf" "")
for word in eval compile render view examples --help --version; do
  [[ " $out " == *" $word "* ]] || fail "completion of the first word lacks $word: '$out'"
done
finish
