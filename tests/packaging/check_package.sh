#!/usr/bin/env bash
# Checks that the program installs like a desktop program: `cmake --install`
# puts the binary, the desktop entry, the icon and the AppStream data in
# place and they validate; and the Debian package that cpack builds has
# version 1.00, computed dependencies that bring Qt's X11 platform plugin,
# a Recommends that brings its Wayland platform plugin, and, once unpacked
# into a scratch root, the files where its desktop entry says they are.
#
#     check_package.sh BUILD_DIR
set -euo pipefail

build_dir="$(cd "$1" && pwd)"
id=dev.quanvel.Quanvel
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Where the desktop entry points, checked inside a root (an install prefix or
# an unpacked package).
check_tree() {
    local prefix="$1"
    local desktop="$prefix/share/applications/$id.desktop"
    local metainfo="$prefix/share/metainfo/$id.metainfo.xml"
    [[ -f "$desktop" ]] || fail "no desktop entry at $desktop"
    [[ -f "$metainfo" ]] || fail "no AppStream data at $metainfo"
    desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
    appstreamcli validate --no-net "$metainfo" >/dev/null ||
        fail "the AppStream data does not validate"
    grep -q '<release version="1.00"' "$metainfo" || fail "no release 1.00 in $metainfo"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "the AppStream data does not launch $id.desktop"

    local program icon
    program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
    [[ -x "$prefix/bin/$program" ]] || fail "Exec=$program is not at $prefix/bin"
    icon="$(sed -n 's/^Icon=//p' "$desktop")"
    [[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ]] ||
        fail "Icon=$icon is not in the hicolor theme under $prefix"
}

echo "-- cmake --install"
cmake --install "$build_dir" --prefix "$scratch/stage" >/dev/null
check_tree "$scratch/stage"

echo "-- cpack -G DEB"
(cd "$scratch" && cpack -G DEB -B "$scratch/package" --config "$build_dir/CPackConfig.cmake" \
    >/dev/null)
package="$(ls "$scratch"/package/quanvel_1.00_*.deb)"
[[ "$(dpkg-deb -f "$package" Version)" == "1.00" ]] || fail "the package's version is not 1.00"
depends="$(dpkg-deb -f "$package" Depends)"
[[ "$depends" == *libqt6widgets6* ]] || fail "no computed dependency on Qt Widgets: $depends"
[[ "$depends" == *fonts-liberation* ]] || fail "no dependency on the boxes' font: $depends"
echo "Depends: $depends"
recommends="$(dpkg-deb -f "$package" Recommends)"
echo "Recommends: $recommends"

# plugin_package FILE: the installed Debian package that holds Qt's platform
# plugin FILE.
plugin_package() {
    dpkg-query --search "*/qt6/plugins/platforms/$1" | sed -n '1s/[:,].*//p'
}
# names PACKAGE-LIST: the package names in a Depends or Recommends field.
names() {
    tr ',|' '\n\n' <<<"$1" | sed 's/^ *//; s/[ (:].*//' | grep -v '^$'
}
xcb_package="$(plugin_package libqxcb.so)"
[[ -n "$xcb_package" ]] || fail "no installed package holds Qt's X11 platform plugin"
names "$depends" | grep -qx "$xcb_package" ||
    fail "the X11 platform plugin's package $xcb_package is not in Depends: $depends"
wayland_package="$(plugin_package libqwayland-generic.so)"
[[ -n "$wayland_package" ]] || fail "no installed package holds Qt's Wayland platform plugin"
names "$recommends" | grep -qx "$wayland_package" ||
    fail "the Wayland platform plugin's package $wayland_package is not recommended: $recommends"

echo "-- dpkg-deb -x"
dpkg-deb -x "$package" "$scratch/root"
check_tree "$scratch/root/usr"
echo "PASS: $(basename "$package")"
