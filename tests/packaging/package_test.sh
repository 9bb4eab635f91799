#!/usr/bin/env bash
# Packs the built tree into the Debian package, unpacks it into a scratch root and runs the
# installed program from there.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/velquo-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package test: $*" >&2
  exit 1
}

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack could not build the package"
fi
debs=("$work"/out/velquo_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "no velquo_*.deb in $work/out"

[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] ||
  fail "package version $(dpkg-deb --field "$deb" Version), expected $version"
# Dependencies come from dpkg-shlibdeps, so they name the libraries the program links.
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libqt6widgets6 libsqlite3-0 libcurl4 libx11-6; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

root=$work/root
dpkg -x "$deb" "$root"
share=$root/usr/share
for file in usr/bin/velquo usr/bin/velquo-desktop usr/bin/velquo-cli usr/share/applications/velquo.desktop \
  usr/share/metainfo/io.github.velquo.velquo.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/velquo.svg; do
  [ -f "$root/$file" ] || fail "the package lacks /$file"
done
for size in 16 22 24 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/velquo.png
  file "$png" | grep -q "PNG image data, $size x $size," || fail "not a $size px PNG: $png"
done

velquo=$root/usr/bin/velquo
[ "$("$velquo" --version)" = "velquo $version" ] ||
  fail "installed velquo --version says: $("$velquo" --version)"
# Reading makes no library; an import makes one where there is none.
if "$velquo" list --data-dir "$work/data" >/dev/null 2>&1 || [ -e "$work/data" ]; then
  fail "velquo list made up a library in $work/data"
fi
mkdir "$work/data"
sqlite3 "$work/data/data" "CREATE TABLE class (id INTEGER PRIMARY KEY, title TEXT);
  CREATE TABLE huashu (id INTEGER PRIMARY KEY, title TEXT, content TEXT, file TEXT, class INT);
  CREATE TABLE applist (id INTEGER PRIMARY KEY, name TEXT, path TEXT, cmd TEXT, follow TEXT);
  INSERT INTO class (title) VALUES ('分类'); INSERT INTO huashu (title, class) VALUES ('关键词', 1);"
"$velquo" list --data-dir "$work/data" >"$work/list.out" || fail "installed velquo list failed"
grep -q "分类" "$work/list.out" || fail "velquo list did not list the library in $work/data"
"$velquo" export "$work/library.xlsx" --data-dir "$work/data" >/dev/null ||
  fail "installed velquo export failed"

# Without a data directory given, the installed program keeps its library in the XDG data
# directory, never in its bin/, even where bin/ is writable (run by root, or a home prefix).
env -u VELQUO_DATA_DIR HOME="$work/home" XDG_DATA_HOME="$work/xdg" \
  "$velquo" import "$work/library.xlsx" --mode append >/dev/null ||
  fail "installed velquo import without --data-dir failed"
[ -f "$work/xdg/velquo/data" ] || fail "no library in \$XDG_DATA_HOME/velquo"
[ ! -e "$root/usr/bin/data" ] || fail "the installed program wrote its library into bin/"
