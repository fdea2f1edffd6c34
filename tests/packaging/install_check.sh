#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop user gets: every file in
# its place, a menu entry and an AppStream file their validators accept, a PNG icon, a manual page,
# and a game that starts from an unrelated folder with only the installed tree.
# Usage: install_check.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install check: $*" >&2; exit 1; }
for file in \
    bin/tessera \
    share/tessera/content/strings/en.json \
    share/icons/hicolor/256x256/apps/tessera.png \
    share/applications/tessera.desktop \
    share/metainfo/io.github.tessera.Tessera.metainfo.xml \
    share/man/man6/tessera.6; do
  [ -f "$prefix/$file" ] || fail "missing $file"
done
[ -x "$prefix/bin/tessera" ] || fail "bin/tessera is not executable"
[ "$(head -c 8 "$prefix/share/icons/hicolor/256x256/apps/tessera.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] \
  || fail "the icon is not a PNG"

desktop-file-validate "$prefix/share/applications/tessera.desktop" || fail "desktop entry rejected"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/io.github.tessera.Tessera.metainfo.xml" >/dev/null \
  || fail "AppStream file rejected"
man --warnings=w -l "$prefix/share/man/man6/tessera.6" >/dev/null 2>"$work/man.log" || fail "manual page does not render"
[ ! -s "$work/man.log" ] || fail "manual page warnings: $(cat "$work/man.log")"

# The installed tree can move: the game finds its pack beside its binary, wherever it lies.
mv "$prefix" "$work/moved"
prefix="$work/moved"
# The installed game runs from elsewhere, headless, with its own data folder.
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && "$prefix/bin/tessera" --version) | grep -q "^tessera " || fail "--version"
(cd "$work/elsewhere" && "$prefix/bin/tessera" --headless --frames 30 --data-dir "$work/data" >/dev/null 2>&1) \
  || fail "the installed game did not run"
echo "install check: ok"
