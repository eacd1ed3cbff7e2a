#!/usr/bin/env bash
# The figure in its surface file: parsurf save writes the texts and the
# settings that differ from their defaults, render --load draws the same
# bytes as render with the options, options beside --load override the
# file's settings, and a setting of a wrong type or value refuses the file
# with its key, drawing and writing nothing.
#
# Usage: figure_files.sh PARSURF WORK_DIR
set -uo pipefail
parsurf=$1
work=$2
. "$(dirname "$0")/check_support.sh"
fresh_dir "$work"

# run ARGS...: parsurf succeeds.
run() {
  "$parsurf" "$@" >stdout.txt 2>stderr.txt || fail "parsurf $*: exit $?: $(cat stderr.txt)"
}

# same A B WHAT: the two files hold the same bytes.
same() {
  cmp -s "$1" "$2" || fail "$3: $1 and $2 differ"
}

# A file of an example without settings is a format-1 file (one of several
# surfaces, format 2), and draws as the example does.
for name in $("$parsurf" examples | cut -d' ' -f1); do
  run save --example "$name" --output "$name.json"
  format=1
  grep -q '"surfaces"' "$name.json" && format=2
  grep -q "^  \"format\": $format,\$" "$name.json" ||
    fail "$name.json is not format $format: $(head -2 "$name.json")"
  run render --example "$name" --output "$name-example.png"
  run render --load "$name.json" --output "$name-file.png"
  same "$name-example.png" "$name-file.png" "example $name through its file"
done

# Each figure saved, then drawn from its file, in a raster and a vector
# format: the bytes of render with the same options.
figures=(
  "--example klein --steps 60 --shade height --axes box --title Klein --size 300x200 --turn 30 20"
  "--example torus --hidden --exact-hidden --color 0000ff --background 102030 --lang en"
  "--example mobius --antialias --line-width 2,5 --axes triad --gaps --fit"
  "--example seashell --shade sides --no-mesh --steps 25"
)
for i in "${!figures[@]}"; do
  # shellcheck disable=SC2206  # the options are words
  options=(${figures[$i]})
  run save "${options[@]}" --output "figure$i.json"
  grep -q '^  "format": 2,$' "figure$i.json" || fail "figure$i.json is not format 2"
  for format in png svg; do
    run render "${options[@]}" --output "options$i.$format"
    run render --load "figure$i.json" --output "file$i.$format"
    same "options$i.$format" "file$i.$format" "figure $i ($format)"
  done
  # An option beside --load overrides the file's setting. (A fit is done to
  # the texts saved, for the steps and axes then given.)
  [[ " ${options[*]} " == *" --fit "* ]] && continue
  run render "${options[@]}" --steps 7 --axes none --output "options$i-over.png"
  run render --load "figure$i.json" --steps 7 --axes none --output "file$i-over.png"
  same "options$i-over.png" "file$i-over.png" "figure $i with options over its file"
done
# The settings read naturally, one key a line after the texts.
grep -qxF '  "size": "300x200",' figure0.json || fail "figure0.json: no size: $(cat figure0.json)"
grep -qxF '  "steps": 60,' figure0.json || fail "figure0.json: no steps"
grep -qxF '  "title": "Klein",' figure0.json || fail "figure0.json: no title"
grep -qxF '  "shade": "height"' figure0.json || fail "figure0.json: no shade"
grep -q '"turn"' figure0.json && fail "figure0.json keeps a turn its texts have taken"
grep -qxF '  "hidden": true,' figure1.json || fail "figure1.json: no hidden"
grep -qxF '  "lang": "en"' figure1.json || fail "figure1.json: no lang"
grep -qxF '  "lineWidth": 2.5,' figure2.json || fail "figure2.json: no lineWidth"
grep -qxF '  "mesh": false' figure3.json || fail "figure3.json: no mesh"

# A turn and a fit written by hand are done as the options do them.
sed 's/^}$/  ,"turn": [90, -10.5], "fit": true\n}/; s/"format": 1/"format": 2/' torus.json >turned.json
run render --load turned.json --output turned.png
run render --example torus --turn 90 -10,5 --fit --output turned-options.png
same turned.png turned-options.png "a turn and a fit of a file"

# view fits a file's figure as render and save do: a surface shaded by its
# height, with axes, leaves room for its colour bar.
run save --example klein --shade height --axes box --output barred.json
run save --load barred.json --fit --output barred-fit.json
run view --load barred.json --fit
for key in i1 i2 j1 j2 k1 k2 x1 x2 y1 y2; do
  text=$(sed -n "s/^  \"$key\": \"\(.*\)\",\$/\1/p" barred-fit.json)
  echo "${key^^} $text"
done >barred-fit.txt
same stdout.txt barred-fit.txt "view --fit of a file shaded by height, with axes"

# The file's language shows the messages; --lang overrides it.
printf '{"format": 2, "x": "1/r", "lang": "en"}\n' >english.json
"$parsurf" render --load english.json --output english.png 2>stderr.txt
grep -q "^Division by zero" stderr.txt || fail "english.json: $(cat stderr.txt)"
"$parsurf" render --load english.json --lang cs --output english.png 2>stderr.txt
grep -q "^Dělení nulou" stderr.txt || fail "english.json with --lang cs: $(cat stderr.txt)"

# Unknown keys are ignored; a format-1 file has no settings, so its keys are
# unknown ones.
printf '{"format": 2, "colour": "blue", "steps": 40, "more": {"a": [1]}}\n' >unknown.json
run render --load unknown.json --output unknown.png
run render --output default.png
same unknown.png default.png "unknown keys of format 2"
printf '{"format": 1, "steps": 0, "shade": "glossy"}\n' >old.json
run render --load old.json --output old.png
same old.png default.png "settings' keys in a format-1 file"

# A setting of a wrong type or value: the file, the key, what it needs; no
# picture or file written, an existing one kept.
printf 'the picture before' >keep.png
printf 'the file before' >keep.json
bad=(
  '"steps": 0|"steps" needs a whole number from 1 to 800, not 0'
  '"steps": "40"|"steps" needs a whole number from 1 to 800, not "40"'
  '"steps": 4.5|"steps" needs a whole number from 1 to 800, not 4.5'
  '"size": [600, 500]|"size" needs WIDTHxHEIGHT, each from 2 to 8192, not [600, 500]'
  '"shade": "glossy"|"shade" needs sides or height, not "glossy"'
  '"hidden": 1|"hidden" needs true or false, not 1'
  '"color": "red"|"color" needs six hexadecimal digits RRGGBB, not "red"'
  '"turn": [30]|"turn" needs two plain decimal numbers of degrees, at most 36000, not [30]'
  '"lineWidth": null|"lineWidth" needs a plain decimal number above 0 and at most 1000, not null'
  '"title": false|"title" needs a text, not false'
)
for case in "${bad[@]}"; do
  printf '{"format": 2, %s}\n' "${case%%|*}" >bad.json
  for command in "render --load bad.json --output keep.png" \
                 "save --load bad.json --output keep.json"; do
    # shellcheck disable=SC2086  # the arguments are words
    "$parsurf" $command >stdout.txt 2>stderr.txt
    status=$?
    [ "$status" -eq 1 ] || fail "$command with ${case%%|*}: exit $status, expected 1"
    [ "$(cat stderr.txt)" = "parsurf: cannot read bad.json: ${case#*|}" ] ||
      fail "$command with ${case%%|*}: stderr '$(cat stderr.txt)'"
  done
done
[ "$(cat keep.png)" = 'the picture before' ] || fail "keep.png changed"
[ "$(cat keep.json)" = 'the file before' ] || fail "keep.json changed"
printf '{"format": 3}\n' >new.json
"$parsurf" render --load new.json --output keep.png 2>stderr.txt
grep -qF "format 3 is not one this program reads (it reads formats 1 and 2)" stderr.txt ||
  fail "format 3: $(cat stderr.txt)"

# save writes a surface file only, and the figure it can draw.
"$parsurf" save --output fig.png 2>stderr.txt
[ $? -eq 2 ] && grep -qF -- "--output: the file name must end in .json" stderr.txt ||
  fail "save --output fig.png: $(cat stderr.txt)"
"$parsurf" save --x 'ln(r)' --fit --output fit.json 2>stderr.txt
[ $? -eq 1 ] && [ ! -e fit.json ] || fail "save of a fit that fails wrote fit.json"

# A scene of two surfaces saved, then drawn from its file: the bytes of
# render with the same options; its second surface is drawn.
scene=(--surface torus --x '(3+cos(s))*cos(r)' --y '(3+cos(s))*sin(r)' --z 'sin(s)'
  --r 0 6.2832 --s 0 6.2832 --color 8a6420
  --surface ball --x '1.8*cos(r)*cos(s)' --y '1.8*sin(r)*cos(s)' --z '1.8*sin(s)'
  --r 0 6.2832 --s -1.5708 1.5708 --steps 24 --color 1d4e8a
  --i 1 0 --j 0 0 --k 0 1 --turn 25 35 --fit --hidden --legend)
run save "${scene[@]}" --output scene.json
grep -q '"surfaces": \[' scene.json || fail "scene.json has no surfaces: $(cat scene.json)"
for format in png svg obj; do
  run render "${scene[@]}" --output "scene-options.$format"
  run render --load scene.json --output "scene-file.$format"
  same "scene-options.$format" "scene-file.$format" "a scene ($format)"
done
run render "${scene[@]:0:16}" --i 1 0 --j 0 0 --k 0 1 --turn 25 35 --fit --hidden --legend \
  --output torus-alone.png
cmp -s torus-alone.png scene-options.png && fail "the scene's second surface is not drawn"
[ "$(grep -c '^o ' scene-file.obj)" -eq 2 ] || fail "scene-file.obj: not two objects"
# An option beside the file edits the surface it names.
run save --load scene.json --surface ball --color 00ff00 --output edited.json
grep -q '"color": "00ff00"' edited.json || fail "edited.json: the ball's colour is not changed"
[ "$(grep -c '"name"' edited.json)" -eq 2 ] || fail "edited.json: not two surfaces"

finish
