#!/bin/bash
# Views by name and by azimuth and elevation: the axis images they write,
# a picture drawn from above, the texts `parsurf view` prints drawing the
# same picture, and the refusals, which write nothing.
# Usage: named_views.sh PARSURF WORKDIR
parsurf=$1
. "$(dirname "$0")/check_support.sh"
fresh_dir "$2"

# The six axis images `parsurf view` prints, on one line.
images() {
  "$parsurf" view "$@" | head -6 | tr '\n' ' '
}

# The box of a P6 picture's pixels that are not white: "LEFT RIGHT TOP BOTTOM".
drawn_box() {
  local header
  header=$(head -c 15 "$1" | tr '\n' ' ')
  local width=${header#P6 }
  width=${width%% *}
  tail -c +16 "$1" | od -An -v -tu1 -w3 | awk -v w="$width" '
    { if ($1 != 255 || $2 != 255 || $3 != 255) {
        x = (NR - 1) % w; y = int((NR - 1) / w)
        if (n++ == 0) { l = r = x; t = b = y }
        if (x < l) l = x; if (x > r) r = x; if (y < t) t = y; if (y > b) b = y } }
    END { print l, r, t, b }'
}

# Each name and some angles, as the axis images they write.
while IFS='|' read -r view expected; do
  # shellcheck disable=SC2086
  got=$(images --view $view)
  [ "$got" = "$expected" ] || fail "--view $view wrote '$got', not '$expected'"
done <<'CASES'
top|I1 1 I2 0 J1 0 J2 1 K1 0 K2 0 
front|I1 1 I2 0 J1 0 J2 0 K1 0 K2 1 
side|I1 0 I2 0 J1 1 J2 0 K1 0 K2 1 
iso|I1 0.707107 I2 -0.408248 J1 0.707107 J2 0.408248 K1 0 K2 0.816497 
0 90|I1 0 I2 -1 J1 1 J2 0 K1 0 K2 0 
-90 -90|I1 1 I2 0 J1 0 J2 -1 K1 0 K2 0 
-60 30|I1 0.866025 I2 -0.25 J1 0.5 J2 0.433013 K1 0 K2 0.866025 
35940 0|I1 0.86603 I2 0 J1 0.5 J2 0 K1 0 K2 1 
-90,5 0|I1 0.99996 I2 0 J1 -0.00873 J2 0 K1 0 K2 1 
CASES



# A later --view replaces an earlier one; the turn comes after the view
# (a drag to the right lowers the azimuth).
[ "$(images --view top --view side)" = "$(images --view side)" ] ||
  fail "a second --view is not the one used"
[ "$(images --view front --turn 90 0)" = "$(images --view -180 0)" ] ||
  fail "--view front --turn 90 0 is not the view from -x"

# A unit disc seen from above, on a square window: a circle, as wide as high.
disc=(--x "r*cos(s)" --y "r*sin(s)" --z 0 --r 0 1 --s 0 6.2832 --size 200x200
  --window -1.5 1.5 -1.5 1.5)
for view in top "0 90" "123 90"; do
  # shellcheck disable=SC2086
  "$parsurf" render "${disc[@]}" --view $view --output disc.ppm || fail "--view $view: no picture"
  read -r left right top bottom <<<"$(drawn_box disc.ppm)"
  w=$((right - left)) h=$((bottom - top))
  { [ "$w" -ge 130 ] && [ "$w" -le 136 ] && [ $((w - h)) -ge -1 ] && [ $((w - h)) -le 1 ]; } ||
    fail "--view $view: the disc is ${w} x ${h} pixels, not a circle about 133 across"
done
"$parsurf" render "${disc[@]}" --view -60 30 --output oblique.ppm
read -r left right top bottom <<<"$(drawn_box oblique.ppm)"
[ $((bottom - top)) -lt $((right - left - 20)) ] || fail "the oblique disc is not flattened"

# The texts `parsurf view` prints draw what the view and turn draw.
given=(--example klein --axes box --size 300x240 --view 30 20 --turn 10 -5 --fit)
"$parsurf" render "${given[@]}" --shade sides --output given.png || fail "no picture of the view"
v=()
while read -r _ value; do v+=("$value"); done < <("$parsurf" view "${given[@]}")
[ "${#v[@]}" -eq 10 ] || fail "view printed ${#v[@]} fields"
printed=(--i "${v[0]}" "${v[1]}" --j "${v[2]}" "${v[3]}" --k "${v[4]}" "${v[5]}"
  --window "${v[6]}" "${v[7]}" "${v[8]}" "${v[9]}")
"$parsurf" render --example klein --shade sides --axes box --size 300x240 "${printed[@]}" \
  --output printed.png || fail "the printed texts draw nothing"
cmp -s given.png printed.png || fail "the printed texts draw another picture"

# A file's "view" is the option's; a saved file holds the texts it wrote.
printf '{"format": 2, "view": [-90, 90]}\n' >top.json
[ "$(images --load top.json)" = "$(images --view top)" ] || fail "a file's view is not the option's"
"$parsurf" save --view top --output saved.json || fail "save --view wrote nothing"
grep -q '"view"' saved.json && fail "saved.json keeps a view its texts have taken"
[ "$(images --load saved.json)" = "$(images --view top)" ] || fail "saved.json lost the view"

# Refusals: usage errors naming --view, nothing written.
while IFS='|' read -r view message; do
  # shellcheck disable=SC2086
  "$parsurf" render --view $view --output refused.png 2>err.txt
  status=$?
  [ "$status" -eq 2 ] || fail "--view $view ended with $status, not 2"
  grep -qF -- "$message" err.txt || fail "--view $view said '$(head -1 err.txt)'"
  [ -e refused.png ] && fail "--view $view wrote a picture"
  rm -f refused.png
done <<'CASES'
1|--view takes 2 values (AZIMUTH ELEVATION), 1 given
0 91|or front, side, top or iso, not '0' '91'
0 -90.001|not '0' '-90.001'
36000.5 0|not '36000.5' '0'
Top|not 'Top'
CASES
finish
