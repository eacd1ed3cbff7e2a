#!/usr/bin/env bash
# Axes, numbers and titles in every format render writes: nothing changes
# without them, texts are real text in SVG and PDF, a fit leaves room, and
# a style that does not exist is a usage error.
#
# Usage: axes_and_titles.sh PARSURF WORK_DIR
set -uo pipefail
parsurf=$1
work=$2
. "$(dirname "$0")/check_support.sh"
fresh_dir "$work"
run() {
  "$parsurf" "$@" >stdout.txt 2>stderr.txt || fail "parsurf $*: exit $?: $(cat stderr.txt)"
  [ -s stderr.txt ] && fail "parsurf $*: wrote to stderr: $(cat stderr.txt)"
}

# --axes none and an empty title draw exactly the plain picture.
for ext in png ppm svg pdf; do
  run render --example klein --output "plain.$ext"
  run render --example klein --axes none --title '' --output "none.$ext"
  if [ "$ext" = pdf ]; then
    # A PDF carries its creation date: compare the pages.
    pdftoppm -r 72 -singlefile -png plain.pdf plain_pdf && pdftoppm -r 72 -singlefile -png none.pdf none_pdf
    cmp -s plain_pdf.png none_pdf.png || fail "--axes none changes the PDF page"
  else
    cmp -s "plain.$ext" "none.$ext" || fail "--axes none changes the .$ext picture"
  fi
done

# Raster pictures: the box, its numbers and the title are drawn.
for style in box triad; do
  run render --example klein --axes "$style" --title 'Klein bottle' --output "$style.png"
  cmp -s plain.png "$style.png" && fail "--axes $style draws nothing"
done
run render --example klein --axes box --output box.ppm
cmp -s plain.ppm box.ppm && fail "--axes box draws nothing in a PPM picture"

# SVG: numbers, names and the title as <text> elements; PDF: searchable text.
run render --example sphere --fit --axes box --title 'Unit sphere' --output sphere.svg
grep -q '>Unit sphere<' sphere.svg || fail "sphere.svg: no title text"
# Where two axes meet, an end number may give way to another axis's.
for number in -0.5 0 0.5; do
  [ "$(grep -c ">$number<" sphere.svg)" -eq 3 ] || fail "sphere.svg: $number not on three axes"
done
for number in -1 1; do
  [ "$(grep -c ">$number<" sphere.svg)" -ge 2 ] || fail "sphere.svg: $number not on two axes"
done
grep -q '>-1.0<\|>0.50<' sphere.svg && fail "sphere.svg: numbers with needless digits"
rsvg-convert sphere.svg -o sphere_svg.png || fail "rsvg-convert sphere.svg"
run render --example sphere --fit --axes box --title 'Unit sphere' --output sphere.pdf
pdftotext sphere.pdf sphere.txt || fail "pdftotext"
grep -q 'Unit sphere' sphere.txt || fail "sphere.pdf: no title text"
grep -qx -- '-0.5' sphere.txt || fail "sphere.pdf: no number -0.5"

# A title of any bytes gives valid files: control characters, noncharacters
# and bytes that are not UTF-8 are dropped or replaced. rsvg-convert reads
# the SVG file with an XML parser, which refuses a control character.
odd=$'Odd\x01\x02\x03\x04\x05\x06\x07\x08\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f\x7f\xef\xbf\xbe\xef\xbf\xbf\xed\xa0\x80\xff title'
for ext in svg pdf png ppm; do run render --example sphere --title "$odd" --output "odd.$ext"; done
rsvg-convert odd.svg -o odd_svg.png || fail "odd.svg is not a valid SVG file"
grep -q '>Odd.* title<' odd.svg || fail "odd.svg: the title's letters are missing"
pdftotext odd.pdf odd.txt || fail "pdftotext odd.pdf"
grep -q 'Odd.*title' odd.txt || fail "odd.pdf: no title text"

# A title's lines (at LF, CR LF or VT) each stand centred, top to bottom, in
# every format; a fit leaves room for all of them.
lines=$'First line\nSecond line\r\nThird\vFourth'
run render --example sphere --title "$lines" --output lines.svg
title_y() { grep -A1 'font-size="16"' "$1" | grep -o ' y="[0-9.]*"' | tr -dc '0-9.\n'; }
[ "$(grep -c '>First line<\|>Second line<\|>Third<\|>Fourth<' lines.svg)" -eq 4 ] ||
  fail "lines.svg: not four title lines"
sort -n -c <(title_y lines.svg) 2>/dev/null || fail "lines.svg: the lines are not top to bottom"
run render --example sphere --title "$lines" --output lines.pdf
pdftotext lines.pdf - | grep -qx 'Fourth' || fail "lines.pdf: no fourth line"
height() { awk '$1 == "Y2" { y2 = $2 } $1 == "Y1" { y1 = $2 } END { print y2 - y1 }' "$1"; }
"$parsurf" view --example sphere --fit --title 'One' >one_line.txt || fail "view --fit --title One"
"$parsurf" view --example sphere --fit --title "$lines" >four_lines.txt || fail "view --fit, four lines"
awk -v a="$(height one_line.txt)" -v b="$(height four_lines.txt)" 'BEGIN { exit !(b > a * 1.1) }' ||
  fail "the fit leaves no room for four lines: $(height one_line.txt) and $(height four_lines.txt)"

# A title wider than the picture is broken at spaces into lines, not left
# out; so is it in a raster picture.
wide='A title much wider than this small picture of a sphere'
run render --example sphere --size 200x200 --title "$wide" --output wide.svg
[ "$(grep -c 'font-size="16"' wide.svg)" -ge 3 ] || fail "wide.svg: the wide title is not in lines"
grep -q '>A title much wider than<' wide.svg || fail "wide.svg: no first line"
run render --example sphere --size 200x200 --output plain_small.png
run render --example sphere --size 200x200 --title "$wide" --output wide.png
top_colors() { convert "$1" -crop 200x50+0+0 -format '%k' info:; }
[ "$(top_colors wide.png)" -gt "$(top_colors plain_small.png)" ] || fail "wide.png: no title"

# Shaded by height, the axes bring the colour bar of the z range: a strip of
# many colours at the right (kept under --antialias too), a filled rectangle
# in SVG.
colors() { convert "$1" -crop 50x500+550+0 -format '%k' info:; }
run render --example klein --shade height --axes box --fit --output bar.png
run render --example klein --shade height --axes box --fit --antialias --output bar_smooth.png
for picture in bar.png bar_smooth.png; do
  [ "$(colors "$picture")" -gt 30 ] || fail "$picture: no colour bar ($(colors "$picture") colours)"
done
run render --example klein --shade height --axes box --fit --output bar.svg
run render --example klein --axes box --fit --output nobar.svg
[ "$(grep -c '<rect' bar.svg)" -gt "$(grep -c '<rect' nobar.svg)" ] || fail "bar.svg: no colour bar"

# Crowded frames: the texts of an SVG file, one "TEXT X Y" line each.
texts() {
  tr -d '\n' <"$1" | grep -o '<text[^>]* x="[^"]*" y="[^"]*"[^>]*>[^<]*<' |
    sed -E 's/.* x="([^"]*)" y="([^"]*)".*>([^<]*)</\3 \1 \2/'
}
# The bar keeps its own room: the x axis's -2, which would stand among the
# bar's values, is left out (the y axis's -2 stays).
run render --shade height --axes box --size 700x550 --no-mesh --output crowded_bar.svg
[ "$(texts crowded_bar.svg | grep -c '^-2 ')" -eq 1 ] ||
  fail "crowded_bar.svg: an axis's number among the bar's values: $(texts crowded_bar.svg | tr '\n' ';')"
# The y edge lies on the picture's left border: its numbers and name are left
# out rather than moved onto the mesh, and the x axis keeps its name.
run render --x 'exp(r)' --y 'exp(s)' --z r --r 80 87 --s 80 87 --i 1e-30 0 --j 0 1e-30 --k 0 1 \
  --window 0 1e8 0 1e8 --shade height --axes box --output degenerate.svg
texts degenerate.svg | awk '$2 < 30 { bad = 1 } END { exit bad }' ||
  fail "degenerate.svg: text at the left border, over the mesh: $(texts degenerate.svg | tr '\n' ';')"
texts degenerate.svg | grep -q '^x ' || fail "degenerate.svg: no name x"
texts degenerate.svg | grep -q '^y ' && fail "degenerate.svg: the name y over the numbers"

# A fit with axes leaves room for them: the window is wider than without.
width() { awk '$1 == "X2" { x2 = $2 } $1 == "X1" { x1 = $2 } END { print x2 - x1 }' "$1"; }
"$parsurf" view --example sphere --fit >plain_view.txt || fail "view --fit"
"$parsurf" view --example sphere --fit --axes box --title T >axes_view.txt ||
  fail "view --fit --axes box"
awk -v a="$(width plain_view.txt)" -v b="$(width axes_view.txt)" 'BEGIN { exit !(b > a * 1.2) }' ||
  fail "the fit with axes is not wider: $(width plain_view.txt) and $(width axes_view.txt)"

# A style that does not exist is a usage error, and no file is written.
"$parsurf" render --axes cube --output bad.png >/dev/null 2>stderr.txt
[ $? -eq 2 ] || fail "--axes cube: not exit 2"
grep -q "box, triad or none" stderr.txt || fail "--axes cube: $(cat stderr.txt)"
[ -e bad.png ] && fail "--axes cube wrote a file"
finish
