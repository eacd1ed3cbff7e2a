# Sourced by the command-line test scripts: counts failed checks, and ends
# the script with PASS, or with status 1 once any check failed.
failures=0

# fail TEXT: one check failed; the script goes on with the next.
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# finish: the script's last line.
finish() {
  [ "$failures" -eq 0 ] && echo PASS
  exit $((failures > 0))
}

# fresh_dir DIR: an empty DIR, made the current folder.
fresh_dir() {
  rm -rf "$1"
  mkdir -p "$1"
  cd "$1" || exit 1
}
