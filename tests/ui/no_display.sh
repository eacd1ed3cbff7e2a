#!/usr/bin/env bash
# With no display at all, or no plugin for the platform asked for, `parsurf`
# (no arguments) prints one line pointing to `parsurf render` and exits with
# 1, instead of aborting inside Qt.
set -uo pipefail
parsurf=$1
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$parsurf" 2>&1)
status=$?
echo "exit status $status, output: $output"
[ "$status" -eq 1 ] || { echo "FAIL: expected exit status 1"; exit 1; }
[ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || { echo "FAIL: expected one line"; exit 1; }
case $output in
  *"parsurf render"*) ;;
  *) echo "FAIL: the line does not point to parsurf render"; exit 1 ;;
esac
# An X server that cannot be reached is no display either.
output=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:4093 "$parsurf" 2>&1)
status=$?
echo "unreachable X server: exit status $status, output: $output"
[ "$status" -eq 1 ] || { echo "FAIL: expected exit status 1"; exit 1; }
case $output in
  *"parsurf render"*) ;;
  *) echo "FAIL: the line does not point to parsurf render"; exit 1 ;;
esac
# A platform that Qt has no plugin for.
for platform in bogus "bogus:opt;other"; do
  output=$(env QT_QPA_PLATFORM="$platform" "$parsurf" 2>&1)
  status=$?
  echo "QT_QPA_PLATFORM=$platform: exit status $status, output: $output"
  [ "$status" -eq 1 ] || { echo "FAIL: expected exit status 1"; exit 1; }
  [ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || { echo "FAIL: expected one line"; exit 1; }
  case $output in
    *"no platform plugin \"$platform\""*"parsurf render"*) ;;
    *) echo "FAIL: the line does not name the platform and parsurf render"; exit 1 ;;
  esac
done
echo PASS
