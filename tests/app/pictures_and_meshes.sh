#!/usr/bin/env bash
# The files render writes beyond the 600 x 500 raster, read back with other
# programs: the mesh counted, the SVG and PDF rasterised (rsvg-convert,
# pdftoppm) and compared in shape with the raster picture, a larger picture
# compared with the default one, the fit of a sphere measured, and a turn
# checked against the fields that view prints. ImageMagick measures.
#
# Usage: pictures_and_meshes.sh PARSURF WORK_DIR
set -uo pipefail
parsurf=$1
work=$2
. "$(dirname "$0")/check_support.sh"
fresh_dir "$work"
run() {
  "$parsurf" "$@" >stdout.txt 2>stderr.txt || fail "parsurf $*: exit $?: $(cat stderr.txt)"
}

# mask IN OUT: white where IN has ink (anything clearly darker than white).
mask() { convert "$1" -alpha remove -colorspace Gray -threshold 90% -negate "$2"; }
# missed A B: how many ink pixels of mask A are farther than one pixel from
# the ink of mask B.
missed() {
  convert "$1" \( "$2" -morphology Dilate Square:1 \) -compose Minus_Src -composite \
    -format '%[fx:round(mean*w*h)]' info:
}
inked() { convert "$1" -format '%[fx:round(mean*w*h)]' info:; }
# near A B: at most 1 % of A's ink misses B and the other way round.
near() {
  local a b ma mb
  a=$(inked "$1")
  b=$(inked "$2")
  ma=$(missed "$1" "$2")
  mb=$(missed "$2" "$1")
  if [ "$a" -eq 0 ] || [ $((ma * 100)) -gt "$a" ] || [ $((mb * 100)) -gt "$b" ]; then
    fail "$3: ink $a and $b, missed $ma and $mb"
  fi
}

run render --output plain.png
run render --output plain.ppm
mask plain.png plain_mask.png

# The mesh: 41 x 41 vertices, 40 x 40 quads.
run render --output torus.obj
[ "$(grep -c '^v ' torus.obj)" -eq 1681 ] || fail "torus.obj: $(grep -c '^v ' torus.obj) vertices"
[ "$(grep -c '^f ' torus.obj)" -eq 1600 ] || fail "torus.obj: $(grep -c '^f ' torus.obj) faces"
run render --steps 3 --r 0 1 --s 0 2 --output small.obj
[ "$(grep -c '^v ' small.obj)" -eq 16 ] && [ "$(grep -c '^f ' small.obj)" -eq 9 ] ||
  fail "small.obj: not 16 vertices and 9 faces"
# The mesh is the evaluated grid: neither the window nor the size matter, so
# a surface far larger than the window, or a window of no width, still
# gives it whole, the same for every size.
run render --x 'r*1000000000' --output large.obj
[ "$(grep -c '^v ' large.obj)" -eq 1681 ] || fail "large.obj: $(grep -c '^v ' large.obj) vertices"
run render --x 'r*1000000000' --size 2x2 --window 1 1 0 0 --output large_2x2.obj
cmp -s large.obj large_2x2.obj || fail "the mesh depends on the window or the size"
# Fit works in plane coordinates: it frames that surface too.
run view --x 'r*1000000000' --fit
[ "$(wc -l <stdout.txt)" -eq 10 ] || fail "view --fit of a large surface: $(cat stdout.txt)"
run render --x 'r*1000000000' --fit --output far_fit.png

# Vector files: one path per curve, the same shape as the raster picture.
run render --output torus.svg
[ "$(grep -o '<path ' torus.svg | wc -l)" -eq 82 ] || fail "torus.svg: not 82 paths"
rsvg-convert -w 600 -h 500 -b white torus.svg -o svg.png || fail "rsvg-convert"
mask svg.png svg_mask.png
near plain_mask.png svg_mask.png "SVG against the raster picture"
run render --output torus.pdf
pdftoppm -r 72 -singlefile -png torus.pdf pdf || fail "pdftoppm"
[ "$(identify -format '%wx%h' pdf.png)" = 600x500 ] || fail "pdf page: $(identify -format '%wx%h' pdf.png)"
mask pdf.png pdf_mask.png
near plain_mask.png pdf_mask.png "PDF against the raster picture"

# Twice the size: the same shape at twice the scale.
run render --size 1200x1000 --output large.png
[ "$(identify -format '%wx%h' large.png)" = 1200x1000 ] || fail "large.png size"
convert large.png -alpha remove -colorspace Gray -threshold 90% -negate -filter Box \
  -resize 600x500 -threshold 1% large_mask.png
near plain_mask.png large_mask.png "1200x1000 halved against 600x500"

# A fitted sphere seen along z: a circle in the middle, 90 % of the height.
run render --example sphere --i 1 0 --j 0 1 --k 0 0 --fit --output sphere.png
read -r w h x y < <(convert sphere.png -trim -format '%w %h %X %Y' info: | tr -d '+')
[ "$w" -eq "$h" ] || fail "fitted sphere: $w x $h"
[ "$h" -ge 449 ] && [ "$h" -le 451 ] || fail "fitted sphere: height $h, not 90 % of 500"
[ $((2 * x + w - 600)) -ge -2 ] && [ $((2 * x + w - 600)) -le 2 ] || fail "sphere not centred across: x $x"
[ $((2 * y + h - 500)) -ge -2 ] && [ $((2 * y + h - 500)) -le 2 ] || fail "sphere not centred up: y $y"

# A turn draws what the fields that view prints for it draw.
run view --turn 30 -20
i=("--i" "$(sed -n 1p stdout.txt | cut -d' ' -f2)" "$(sed -n 2p stdout.txt | cut -d' ' -f2)")
j=("--j" "$(sed -n 3p stdout.txt | cut -d' ' -f2)" "$(sed -n 4p stdout.txt | cut -d' ' -f2)")
k=("--k" "$(sed -n 5p stdout.txt | cut -d' ' -f2)" "$(sed -n 6p stdout.txt | cut -d' ' -f2)")
run render --turn 30 -20 --output turned.ppm
run render "${i[@]}" "${j[@]}" "${k[@]}" --output fields.ppm
cmp -s turned.ppm fields.ppm || fail "--turn 30 -20 differs from the fields view prints"
cmp -s turned.ppm plain.ppm && fail "--turn changed nothing"

# Surface files: a saved default surface loads as the defaults; field options
# override what a file says.
printf '{"format": 1, "x": "r", "window-colour": "red"}\n' >partial.json
run render --load partial.json --x 'sin(r)*(4+2*cos(s))' --output loaded.ppm
cmp -s loaded.ppm plain.ppm || fail "--load then --x: not the default picture"

# A mesh that cannot be completed writes nothing and keeps the old file.
echo old >kept.obj
"$parsurf" render --x 1/r --output kept.obj >/dev/null 2>stderr.txt
[ $? -eq 1 ] || fail "a message during the mesh: exit status not 1"
[ "$(cat kept.obj)" = old ] || fail "a message during the mesh replaced kept.obj"
grep -qF "Dělení nulou" stderr.txt || fail "mesh message: $(cat stderr.txt)"
# Shaded pictures: the PNG and the rasterised SVG cover the same cells, the
# mesh leaves the picture's colours to the cells without it, smooth lines
# draw where the SVG draws, and a style that is not known is a usage error.
run render --example sphere --shade height --output shaded.png
run render --example sphere --shade height --output shaded.svg
rsvg-convert -w 600 -h 500 -b white shaded.svg -o shaded_svg.png || fail "rsvg-convert shaded"
mask shaded.png shaded_mask.png
mask shaded_svg.png shaded_svg_mask.png
near shaded_mask.png shaded_svg_mask.png "shaded PNG against shaded SVG"
run render --example sphere --shade sides --no-mesh --output bare.png
[ "$(convert bare.png -format '%k' info:)" -gt 50 ] || fail "bare.png: too few shades"
cmp -s bare.png shaded.png && fail "--no-mesh drew the same picture"
run render --example sphere --hidden --antialias --line-width 2 --output smooth.png
run render --example sphere --hidden --line-width 2 --output smooth_ref.svg
rsvg-convert -w 600 -h 500 -b white smooth_ref.svg -o smooth_ref.png || fail "rsvg-convert smooth"
mask smooth.png smooth_mask.png
mask smooth_ref.png smooth_ref_mask.png
near smooth_mask.png smooth_ref_mask.png "smooth PNG against its SVG"
"$parsurf" render --shade bogus --output x.png >/dev/null 2>stderr.txt
[ $? -eq 2 ] || fail "--shade bogus: exit status not 2"
grep -qF "sides or height" stderr.txt || fail "--shade bogus: $(cat stderr.txt)"
[ ! -e x.png ] || fail "--shade bogus wrote x.png"
# Exact hidden lines change the Klein bottle's hidden and shaded pictures and
# its hidden SVG (where a hidden line meets an outline or a crossing), and
# nothing without --hidden or --shade.
for kind in "--hidden:ppm" "--hidden:svg" "--shade sides:ppm"; do
  options=${kind%:*}
  extension=${kind##*:}
  run render --example klein $options --output by_buffer.$extension
  run render --example klein $options --exact-hidden --output exact.$extension
  cmp -s by_buffer.$extension exact.$extension && fail "--exact-hidden changed nothing: $kind"
done
run render --example klein --exact-hidden --output exact_wire.ppm
run render --example klein --output wire.ppm
cmp -s exact_wire.ppm wire.ppm || fail "--exact-hidden changed the wire picture"
# Written files replace old ones whole; a folder that is missing is named.
echo old >replaced.svg
run render --output replaced.svg
grep -q '<svg' replaced.svg || fail "replaced.svg was not replaced"
for name in missing/a.svg missing/a.pdf missing/a.obj; do
  "$parsurf" render --output "$name" >/dev/null 2>stderr.txt
  [ $? -eq 1 ] || fail "$name: exit status not 1"
  grep -qF "parsurf: cannot write $name: No such file or directory" stderr.txt ||
    fail "$name: $(cat stderr.txt)"
done
[ -z "$(ls -A . | grep -v -E '\.(png|ppm|obj|svg|pdf|json|txt)$')" ] || fail "left behind: $(ls -A)"

finish
