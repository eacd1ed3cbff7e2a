#!/usr/bin/env bash
# The first argument decides: none, or one of Qt's options, opens the windows
# (and Qt reads its options); a build without the windows says so.
#
# Usage: windows_entry.sh PARSURF WINDOWS_BUILT(ON|OFF)
set -uo pipefail
parsurf=$1
built=$2
. "$(dirname "$0")/check_support.sh"
# The windows keep their choices in a folder of this run, never the user's.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME=$config/home

if [ "$built" != ON ]; then
  for args in "" "-platform offscreen" "--lang en"; do
    # shellcheck disable=SC2086  # the options are words
    output=$("$parsurf" $args 2>&1)
    status=$?
    [ "$status" -eq 1 ] || fail "parsurf $args: exit status $status, expected 1"
    case $output in
      *"windows are not built"*) ;;
      *) fail "parsurf $args: '$output'" ;;
    esac
  done
  [ "$failures" -eq 0 ] && echo PASS
  exit $((failures > 0))
fi

# Windows that open keep running until they are closed: still running after
# three seconds means that they opened. They start side by side.
opens() {
  local output status
  output=$(timeout 3 "$@" 2>&1)
  status=$?
  [ "$status" -eq 124 ] || { echo "FAIL: $*: ended with exit status $status: $output"; return 1; }
}
pids=()
opens env -u QT_QPA_PLATFORM "$parsurf" -platform offscreen & pids+=($!)
opens env -u QT_QPA_PLATFORM "$parsurf" -platform minimal & pids+=($!)
opens env QT_QPA_PLATFORM=offscreen "$parsurf" -style fusion & pids+=($!)
opens env QT_QPA_PLATFORM=offscreen "$parsurf" -reverse -geometry 300x200+10+10 & pids+=($!)
# Qt goes on to the next platform of a list when one has no plugin or no X server.
opens env -u DISPLAY QT_QPA_PLATFORM="bogus;offscreen" "$parsurf" & pids+=($!)
opens env -u DISPLAY QT_QPA_PLATFORM="xcb;offscreen" "$parsurf" & pids+=($!)
# --lang goes before Qt's options or among them; it checks "Messages in
# English" as the item does, kept for later sessions.
opens env XDG_CONFIG_HOME="$config/en" QT_QPA_PLATFORM=offscreen "$parsurf" --lang en & pids+=($!)
opens env XDG_CONFIG_HOME="$config/cs" "$parsurf" -platform offscreen --lang=en -style fusion --lang cs &
pids+=($!)
# A named pipe as the settings file: the windows start with the defaults and
# say so once; the pipe is never opened, so a writer finds no reader.
mkdir -p "$config/pipe/parsurf"
pipe=$config/pipe/parsurf/parsurf.conf
mkfifo "$pipe"
XDG_CONFIG_HOME=$config/pipe timeout 3 "$parsurf" -platform offscreen 2>"$config/pipe.err" &
pipe_pid=$!
sleep 1.5
# shellcheck disable=SC2016  # the inner shell expands $1
timeout 1 sh -c 'echo x >"$1"' _ "$pipe"
[ $? -eq 124 ] || fail "the settings pipe was opened"
wait "$pipe_pid"
status=$?
[ "$status" -eq 124 ] || fail "settings pipe: exit status $status: $(cat "$config/pipe.err")"
grep -qxF "parsurf: the settings are not kept: $pipe is a named pipe, not a regular file" \
  "$config/pipe.err" || fail "settings pipe: '$(cat "$config/pipe.err")'"
for pid in "${pids[@]}"; do
  wait "$pid" || failures=$((failures + 1))
done
grep -qx 'englishMessages=true' "$config/en/parsurf/parsurf.conf" ||
  fail "--lang en: the item was not checked"
grep -qx 'englishMessages=false' "$config/cs/parsurf/parsurf.conf" ||
  fail "--lang cs after --lang=en: the item was not unchecked"
# A --lang the windows cannot take is refused before they open.
for args in "--lang de" "-platform offscreen --lang" "--lang=x -platform offscreen"; do
  # shellcheck disable=SC2086  # the options are words
  output=$(timeout 3 "$parsurf" $args 2>&1)
  status=$?
  [ "$status" -eq 2 ] || fail "parsurf $args: exit status $status, expected 2"
  case $output in
    "--lang "*"Run with --help for more information.") ;;
    *) fail "parsurf $args: '$output'" ;;
  esac
done

# "-display" names the X server the windows need; none listens on :4093.
output=$(env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "$parsurf" -display :4093 2>&1)
status=$?
[ "$status" -eq 1 ] || fail "-display :4093: exit status $status, expected 1"
case $output in
  *"no display can be opened"*) ;;
  *) fail "-display :4093: '$output'" ;;
esac

finish
