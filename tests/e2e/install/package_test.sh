#!/usr/bin/env bash
# package_test.sh BUILD_DIR VERSION: builds the Debian package from a configured and built folder,
# checks its control fields, unpacks it into a temporary root (dpkg -x) and plays from there.
set -euo pipefail
build=$(cd "$1" && pwd) version=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$build" && cpack -G DEB -B "$tmp/pkg" >"$tmp/cpack.log") || { cat "$tmp/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$tmp"/pkg/*.deb)
echo "built $(basename "$deb") ($(du -h "$deb" | cut -f1))"
dpkg-deb -f "$deb" Package Version Depends
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libbullet librecast libepoxy fonts-dejavu-core; do
  echo "$depends" | grep -q "$lib" || fail "the package does not depend on $lib: $depends"
done
dpkg -x "$deb" "$tmp/root"
prefix="$tmp/root/usr"
check_files
check_validators
check_plays
echo "the Debian package plays from an unpacked root"
