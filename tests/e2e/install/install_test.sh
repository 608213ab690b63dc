#!/usr/bin/env bash
# install_test.sh BUILD_DIR VERSION: installs the built game into a temporary prefix, moves the
# prefix, validates what was installed and plays from the moved prefix.
set -euo pipefail
build=$1 version=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/first" >/dev/null
mv "$tmp/first" "$tmp/moved"
prefix="$tmp/moved"
check_files
check_validators
check_plays
echo "installed game plays from a moved prefix"
