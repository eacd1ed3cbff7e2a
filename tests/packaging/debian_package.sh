#!/usr/bin/env bash
# What `make package` makes: CPack builds the Debian package from the build,
# and the package holds every installed file under /usr, names the packages
# it depends on, has a changelog that starts with its version, passes
# lintian without an error, and its parsurf runs.
#
# Usage: debian_package.sh BUILD_DIR OUT_DIR VERSION WINDOWS_BUILT(ON|OFF)
set -uo pipefail
build=$1
out_dir=$2
version=$3
windows=$4
. "$(dirname "$0")/../app/check_support.sh"

rm -rf "$out_dir"
mkdir -p "$out_dir"
cpack --config "$build/CPackConfig.cmake" -B "$out_dir" >"$out_dir/cpack.log" 2>&1 ||
  { cat "$out_dir/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(find "$out_dir" -maxdepth 1 -name "parsurf_${version}_*.deb")
[ -f "$deb" ] || { echo "FAIL: no parsurf_${version}_*.deb in $out_dir"; exit 1; }

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
files=(./usr/bin/parsurf ./usr/share/man/man1/parsurf.1.gz
       ./usr/share/bash-completion/completions/parsurf
       ./usr/share/doc/parsurf/copyright ./usr/share/doc/parsurf/changelog.gz)
[ "$windows" = ON ] && files+=(./usr/share/applications/parsurf.desktop
                               ./usr/share/icons/hicolor/scalable/apps/parsurf.svg)
for file in "${files[@]}"; do
  grep -qx -- "$file" <<<"$contents" || fail "the package lacks $file"
done

[ "$(dpkg-deb -f "$deb" Package)" = parsurf ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version: $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
needed=(libc6 libstdc++6 libqt6gui6)
[ "$windows" = ON ] && needed+=(libqt6widgets6 qt6-qpa-plugins)
for package in "${needed[@]}"; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done

if command -v lintian >/dev/null; then
  # Errors fail; warnings are shown.
  report=$(lintian "$deb" 2>&1 | grep -v '^running with root privileges')
  [ -n "$report" ] && echo "$report"
  grep -q '^E: ' <<<"$report" && fail "lintian reports errors"
else
  fail "lintian is not installed (scripts/install-deps.sh installs it)"
fi

dpkg-deb -x "$deb" "$out_dir/root"
top=$(zcat "$out_dir/root/usr/share/doc/parsurf/changelog.gz" |
  dpkg-parsechangelog -l - -S Version 2>&1)
[ "$top" = "$version" ] || fail "the changelog starts with '$top', not the version $version"
out=$("$out_dir/root/usr/bin/parsurf" --version 2>&1)
[ "$out" = "parsurf $version" ] || fail "the packaged parsurf --version: '$out'"
finish
