#!/usr/bin/env bash
# The Debian package as a user gets it: made by cpack from the finished build, unpacked
# into a scratch root, its desktop files checked by the desktop's own validators, and
# its programs run from there without a display.
#   PackageTest.sh CPACK BUILD_DIR VERSION SOURCE_DIR
set -euo pipefail
cpack="$1" build="$2" version="$3" source="$4"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# Runs a command and shows what it said only when it fails.
quiet() {
  "$@" >"$tmp/said" 2>&1 || { cat "$tmp/said" >&2; return 1; }
}

quiet "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" || fail "cpack could not make the package"
deb="$tmp/out/kavora_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$tmp/out")"

[ "$(dpkg-deb -f "$deb" Package)" = kavora ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
# Found by dpkg-shlibdeps in the binaries, and the SVG plug-ins no binary names.
depends="$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')"
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6svg6; do
  grep -qx "$lib" <<<"$depends" || fail "Depends lacks $lib: $(dpkg-deb -f "$deb" Depends)"
done

# Exactly these files, owned by root; nothing of the build (libraries, headers, tests).
expected="$tmp/expected"
{
  printf '%s\n' usr/bin/kavora usr/bin/kavora-render \
    usr/share/applications/kavora.desktop \
    usr/share/icons/hicolor/scalable/apps/kavora.svg \
    usr/share/icons/hicolor/scalable/mimetypes/application-x-kvlayout.svg \
    usr/share/metainfo/app.kavora.Kavora.metainfo.xml \
    usr/share/mime/packages/kavora.xml
  for f in ClassComposite SchoolComposite Restesselo_Names1 Restesselo_NoNames1 TeamPicture NameTiles; do
    echo "usr/share/kavora/examples/$f.KvLayout"
  done
  for f in "$source"/resources/help/*; do echo "usr/share/kavora/help/$(basename "$f")"; done
} | sort >"$expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort >"$tmp/files"
diff -u "$expected" "$tmp/files" >&2 || fail "the package's files differ from the expected list (- expected, + packaged)"
dpkg-deb -c "$deb" | awk '$2 != "root/root" { bad = 1; print } END { exit bad }' >&2 || fail "files not owned by root"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ && $6 ~ /^\.\/usr\/bin\// && $1 != "-rwxr-xr-x" { bad = 1; print } END { exit bad }' >&2 ||
  fail "programs are not executable"

root="$tmp/root"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"
quiet desktop-file-validate "$share/applications/kavora.desktop" || fail "desktop entry"
# validate-tree also checks that the launchable desktop entry is in the tree.
quiet appstreamcli validate-tree --no-net --strict "$root" || fail "AppStream metainfo"
quiet update-mime-database "$share/mime" || fail "MIME type"
grep -qx 'application/x-kvlayout:\*\.KvLayout' "$share/mime/globs" || fail ".KvLayout is not application/x-kvlayout"
grep -qx 'MimeType=application/x-kvlayout;' "$share/applications/kavora.desktop" || fail "the menu entry does not open the file type"

# The installed programs, with no display and no platform chosen for them.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" "$@"
}
mkdir -m 700 "$tmp/home" "$tmp/runtime"
[ "$(run "$root/usr/bin/kavora" --version)" = "kavora $version" ] || fail "kavora --version"
help="$(run "$root/usr/bin/kavora" --help)" || fail "kavora --help"
grep -q -- '--photos <folder>' <<<"$help" || fail "kavora --help: $help"
[ "$(run "$root/usr/bin/kavora-render" --version)" = "kavora-render $version" ] || fail "kavora-render --version"
quiet run "$root/usr/bin/kavora-render" render "$share/kavora/examples/ClassComposite.KvLayout" "$tmp/page.png" ||
  fail "kavora-render render on the installed example"
# The example is an A4 landscape page at 300 DPI.
kind="$(file "$tmp/page.png")"
grep -q 'PNG image data, 3508 x 2480' <<<"$kind" || fail "rendered page: $kind"
echo "kavora_${version} package: $(wc -l <"$tmp/files") files, installed programs answer and render"
