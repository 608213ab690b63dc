# Shared checks of an installed game under a root folder (a prefix, or a package unpacked with
# dpkg -x): sourced by install_test.sh and package_test.sh. Needs $prefix (where bin/ and share/
# are) and $version.
fail() { echo "FAIL: $*" >&2; exit 1; }

check_files() {
  local f
  for f in bin/sixfronts bin/sixfronts-battle share/sixfronts/scenes.json \
      share/sixfronts/pictures/icon.png share/applications/com.sixfronts.game.desktop \
      share/metainfo/com.sixfronts.game.metainfo.xml share/icons/hicolor/scalable/apps/com.sixfronts.game.svg \
      share/man/man6/sixfronts.6 share/man/man6/sixfronts-battle.6; do
    [ -e "$prefix/$f" ] || fail "$f is not installed"
  done
  local n
  for n in 48 64 128 256 512; do
    f="$prefix/share/icons/hicolor/${n}x${n}/apps/com.sixfronts.game.png"
    [ -e "$f" ] || fail "no ${n} px icon"
    file -b "$f" | grep -q "PNG image data, $n x $n" || fail "$f is not a $n x $n PNG: $(file -b "$f")"
  done
  find "$prefix/share/sixfronts" -name '*.md' | grep -q . && fail "notes (*.md) were installed as content"
  grep -q "Six Fronts $version" "$prefix/share/man/man6/sixfronts.6" || fail "the man page does not carry the version"
  return 0
}

check_validators() {
  command -v desktop-file-validate >/dev/null || fail "desktop-file-validate missing (tools/install-deps.sh)"
  command -v appstreamcli >/dev/null || fail "appstreamcli missing (tools/install-deps.sh)"
  desktop-file-validate "$prefix/share/applications/com.sixfronts.game.desktop" || fail "desktop entry invalid"
  appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/com.sixfronts.game.metainfo.xml" ||
    fail "metainfo invalid"
  grep -q "<release version=\"$version\"" "$prefix/share/metainfo/com.sixfronts.game.metainfo.xml" ||
    fail "the metainfo's release is not $version"
}

# Runs the programs from another folder with no hint where the content is; the log (debug level)
# says which content folder was found, and it must be the installed one.
check_plays() {
  local work out
  work=$(mktemp -d)
  [ "$("$prefix/bin/sixfronts" --version)" = "sixfronts $version" ] || fail "sixfronts --version"
  [ "$("$prefix/bin/sixfronts-battle" --version)" = "sixfronts-battle $version" ] || fail "sixfronts-battle --version"
  out=$(cd "$work" && env -u SF_CONTENT_DIR SF_LOG_LEVEL=debug SF_DATA_DIR="$work/data" \
    "$prefix/bin/sixfronts-battle" --level 0 --auto 2>"$work/err") || { cat "$work/err" >&2; fail "the battle did not run"; }
  echo "$out"
  echo "$out" | grep -q '"winner":"player"' || fail "the first level's automatic battle was not won: $out"
  grep -q "content folder: $prefix/share/sixfronts\$" "$work/err" ||
    { cat "$work/err" >&2; fail "the battle did not read the installed content"; }
  (cd "$work" && env -u SF_CONTENT_DIR SF_LOG_LEVEL=debug SF_DATA_DIR="$work/data" \
    "$prefix/bin/sixfronts" --headless --frames 30 >"$work/out" 2>"$work/err") ||
    { cat "$work/err" >&2; fail "sixfronts --headless failed"; }
  grep -q "content folder: $prefix/share/sixfronts\$" "$work/err" || fail "sixfronts did not read the installed content"
  grep -q "30 frames" "$work/out" || fail "sixfronts --headless: $(cat "$work/out")"
  rm -rf "$work"
}
