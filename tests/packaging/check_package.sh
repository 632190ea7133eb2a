#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the program installs like a desktop program and that its
# Debian source package builds and passes the checks of Debian's archive:
#
# - `cmake --install` of the build puts the binary, the desktop entry, the
#   icon, the AppStream data, the copyright file and the manual page in
#   place, and they validate; the copyright file is debian/copyright.
# - scripts/package builds the source package and, from it, the binary
#   package in a clean root of this release, twice: once from the sources,
#   once from a copy of them elsewhere with fresh file times, another umask,
#   time zone, locale and build path, and without the build-time tests. The
#   two builds give the same bytes, from the upstream tarball to the .deb
#   files; when they do not, diffoscope says where.
# - blhc finds every hardening flag in the build logs; lintian reports no
#   error and no warning on the .changes (source and binaries); piuparts
#   installs and purges the package in a minimal root of this release,
#   leaving nothing behind.
# - The source package is version 1.00-1, and its build for this release
#   1.00-1 with the release's suffix (1.00-1~deb12); its computed dependencies bring Qt's X11
#   platform plugin and the boxes' font, and it recommends Qt's Wayland
#   platform plugin, and it depends on Qt's Spanish texts. Unpacked, it holds
#   the files where its desktop entry says they are, a DEP-5 copyright file
#   carrying LICENSE's text, the source's changelog with the rebuild's entry
#   beside it, and a manual page that man and lexgrog read.
# - As root, where the program is not installed already (CI, the other
#   releases' roots), Debian's autopkgtest runs the package's own tests
#   (debian/tests/) against it, installed with apt: the program in X11 and
#   Wayland sessions, and Orca reading it (scripts/autopkgtest).
#
#     check_package.sh BUILD_DIR
#
# The packages, the build logs, and the reports of lintian, piuparts and
# diffoscope are kept in BUILD_DIR/packaging-check/. The build root and
# piuparts' base are kept in $QUANVEL_ROOTS (scripts/package).
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build_dir="$(cd "$1" && pwd)"
work="$build_dir/packaging-check"
id=dev.quanvel.Quanvel
scratch="$(mktemp -d)"
piuparts_job=""
# A check that fails early ends piuparts too (it cleans up after itself on
# SIGTERM).
cleanup() {
    if [[ -n "$piuparts_job" ]]; then
        kill "$piuparts_job" 2>/dev/null && wait "$piuparts_job" 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
# A run's results alone: the releases' roots keep build directories between
# runs, and autopkgtest refuses an output directory that is not empty.
rm -rf "$work"
mkdir -p "$work"
roots="${QUANVEL_ROOTS:-/var/tmp/quanvel-roots}"
release="$("$source_dir/scripts/debian-release")"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}


# Where the desktop entry points, and the documentation, checked inside a
# root (an install prefix or an unpacked package).
check_tree() {
    local prefix="$1"
    local desktop="$prefix/share/applications/$id.desktop"
    local metainfo="$prefix/share/metainfo/$id.metainfo.xml"
    [[ -f "$desktop" ]] || fail "no desktop entry at $desktop"
    [[ -f "$metainfo" ]] || fail "no AppStream data at $metainfo"
    desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
    # The one finding allowed: the project has no homepage to name
    # (debian/quanvel.lintian-overrides).
    local report others
    if ! report="$(appstreamcli validate --no-net "$metainfo" 2>&1)"; then
        others="$(grep -E '^[EW]: ' <<<"$report" | grep -v ': url-homepage-missing$' || true)"
        if [[ -n "$others" ]] || ! grep -q ': url-homepage-missing$' <<<"$report"; then
            fail "the AppStream data does not validate: $report"
        fi
    fi
    grep -q '<release version="1.00"' "$metainfo" || fail "no release 1.00 in $metainfo"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "the AppStream data does not launch $id.desktop"

    local program icon
    program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
    [[ -x "$prefix/bin/$program" ]] || fail "Exec=$program is not at $prefix/bin"
    icon="$(sed -n 's/^Icon=//p' "$desktop")"
    [[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ]] ||
        fail "Icon=$icon is not in the hicolor theme under $prefix"

    [[ -f "$prefix/share/doc/quanvel/copyright" ]] || fail "no copyright file under $prefix"
    [[ -f "$prefix/share/man/man1/quanvel.1.gz" ]] || fail "no manual page under $prefix"
}

# A gzip file that Debian takes for documentation: maximum compression, and
# neither a file name nor a time in its header.
check_gzip() {
    local header
    header="$(od -An -tx1 -N10 "$1" | tr -d ' \n')"
    # Magic, deflate, no flags, time 0, "maximum compression", any system.
    [[ "$header" == 1f8b08000000000002* ]] ||
        fail "$1 is not compressed as gzip -9n would (header $header)"
}

# The copyright file, in Debian's machine-readable format, carries LICENSE's
# holder and text.
check_copyright() {
    local copyright="$1"
    [[ "$(head -n 1 "$copyright")" == \
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
        fail "the copyright file is not in the machine-readable format"
    local holder
    holder="$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")"
    grep -qxF "Copyright: $holder" "$copyright" || fail "the copyright file does not name $holder"
    diff <(sed -n '/^Permission/,$p' "$source_dir/LICENSE") \
        <(sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//') ||
        fail "the copyright file's licence text is not LICENSE's"
}

# The manual page, as man and lexgrog read it: no groff warning, a NAME line
# for whatis, this version, and every prompt the program can show, word for
# word as the sources have it.
check_manual_page() {
    local page="$1" version="$2"
    local warnings whatis rendered
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)"
    [[ -z "$warnings" ]] || fail "man --warnings reports: $warnings"
    whatis="$(LC_ALL=C.UTF-8 lexgrog "$page")" || fail "lexgrog finds no NAME line in $page"
    [[ "$whatis" == *'"quanvel - '* ]] || fail "lexgrog reads the NAME line as: $whatis"
    echo "$whatis"

    rendered="$(LC_ALL=C.UTF-8 MANWIDTH=1000 man -E UTF-8 -l "$page" | tr -s ' ')"
    [[ "$rendered" == *"quanvel $version"* ]] || fail "the manual page is not for version $version"
    local prompts=()
    # The Sum command's prompts are what its promptFor returns; the failure
    # report has one text.
    mapfile -t prompts < <(
        tr '\n' ' ' <"$source_dir/window/adder_window.cpp" |
            grep -oP 'return QStringLiteral\(\s*"\K[^"]+(?="\))'
        tr '\n' ' ' <"$source_dir/app/failure_report.cpp" |
            grep -oP 'QStringLiteral\(\s*"\K[^"]+(?="\))'
    )
    ((${#prompts[@]} >= 6)) || fail "found only ${#prompts[@]} prompts in the sources"
    local prompt
    for prompt in "${prompts[@]}"; do
        [[ "$rendered" == *"$prompt"* ]] || fail "the manual page lacks the prompt \"$prompt\""
    done
}

# step NAME: starts a step, and prints how long the last one took.
step_started=$SECONDS
step() {
    echo "   ($((SECONDS - step_started)) s)"
    step_started=$SECONDS
    echo "-- $*"
}

# piuparts: the package installed and purged in a minimal root of this
# release, nothing left behind. Its base is a minimal root of this release,
# kept and made anew once a week (piuparts brings it up to date with the
# archive before each run). piuparts runs beside the second build, which it
# does not touch.
piuparts_base="$roots/piuparts-$release.tar.gz"
# The release's first suite, which the base is made from and piuparts runs.
suite="$("$source_dir/scripts/debian-release" --suites "$release" | sed -n 1p)"
[[ -n "$suite" ]] || fail "no suite for Debian $release"
make_piuparts_base() {
    local new sources
    mkdir -p "$roots"
    if [[ -f "$piuparts_base" ]] && [[ -z "$(find "$piuparts_base" -mtime +6)" ]]; then
        echo "kept: $piuparts_base"
        return 0
    fi
    mapfile -t sources < <("$source_dir/scripts/debian-release" --sources "$release")
    # mmdebstrap makes a tarball where the name ends so.
    new="$roots/piuparts-$release.new.tar.gz"
    rm -rf "$new" "$piuparts_base"
    "$source_dir/scripts/mmdebstrap" --mode=root --variant=minbase \
        --aptopt='Acquire::Check-Valid-Until "false"' \
        "$suite" "$new" "${sources[@]}" || return 1
    mv "$new" "$piuparts_base"
}
run_piuparts() {
    piuparts --basetgz="$piuparts_base" --distribution="$suite" --keep-sources-list \
        --no-upgrade-test "$deb"
}

version="$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)"
binary_version="$version$("$source_dir/scripts/debian-release" --suffix "$release")"
arch="$(dpkg --print-architecture)"
deb="$work/first/quanvel_${binary_version}_$arch.deb"

echo "-- cmake --install"
cmake --install "$build_dir" --prefix "$scratch/stage" >/dev/null
check_tree "$scratch/stage"
check_copyright "$scratch/stage/share/doc/quanvel/copyright"
cmp "$scratch/stage/share/doc/quanvel/copyright" "$source_dir/debian/copyright" ||
    fail "debian/copyright is not what packaging/debian_copyright.cmake writes from LICENSE"

step "piuparts' base"
make_piuparts_base >"$work/piuparts-base.log" 2>&1 || {
    tail -n 40 "$work/piuparts-base.log" >&2
    fail "mmdebstrap could not make piuparts' base ($work/piuparts-base.log)"
}
tail -n 1 "$work/piuparts-base.log"

step "first package: scripts/package, from the sources"
(
    umask 0022
    env -u LC_ALL TZ=UTC LANG=C.UTF-8 "$source_dir/scripts/package" --out "$work/first"
) >"$work/first.log" 2>&1 || {
    tail -n 40 "$work/first.log" >&2
    fail "scripts/package failed ($work/first.log)"
}
[[ -f "$deb" ]] || fail "no $deb"
run_piuparts >"$work/piuparts.log" 2>&1 &
piuparts_job=$!

step "second package: a copy of the sources elsewhere, built at another path"
# The copy's files are new, so their times differ from the sources', and
# the umask gives them group write.
copy="$scratch/another/place/quanvel"
mkdir -p "$copy"
(
    umask 0002
    cd "$source_dir" && tar --exclude='./build*' --exclude=./.git -cf - .
) | (umask 0002 && tar -xmf - --no-same-permissions -C "$copy")
(
    umask 0002
    env TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" \
        "$copy/scripts/package" --out "$work/second" --build-path /build/another/place/quanvel-1.00
) >"$work/second.log" 2>&1 || {
    tail -n 40 "$work/second.log" >&2
    fail "scripts/package failed on the copy ($work/second.log)"
}

step "the two builds"
for file in "$work"/first/*.tar.* "$work"/first/*.dsc "$work"/first/*.deb; do
    other="$work/second/$(basename "$file")"
    [[ -f "$other" ]] || fail "the second build made no $(basename "$file")"
    if ! cmp -s "$file" "$other"; then
        if command -v diffoscope >/dev/null; then
            diffoscope --text "$work/diffoscope.txt" "$file" "$other" >/dev/null 2>&1 || true
            head -n 60 "$work/diffoscope.txt" >&2
        fi
        fail "two builds of the same sources give different $(basename "$file") ($work/diffoscope.txt)"
    fi
    echo "identical: $(basename "$file") $(sha256sum "$file" | cut -d ' ' -f 1)"
done

step "blhc"
for build_log in "$work"/first/*.build "$work"/second/*.build; do
    blhc "$build_log" >"$work/blhc.txt" 2>&1 || {
        cat "$work/blhc.txt" >&2
        fail "blhc finds hardening flags missing in $build_log"
    }
done
echo "every compiler and linker line has the hardening flags"

step "lintian"
lintian_options=(--fail-on "error,warning" --display-info)
if ((EUID == 0)); then
    lintian_options+=(--allow-root)
fi
lintian "${lintian_options[@]}" "$work/first/quanvel_${version}_source.changes" \
    "$work/first/quanvel_${binary_version}_$arch.changes" \
    >"$work/lintian.txt" 2>&1 || {
    cat "$work/lintian.txt" >&2
    fail "lintian reports errors or warnings"
}
cat "$work/lintian.txt"

step "$(basename "$deb")"
[[ "$(dpkg-deb -f "$deb" Version)" == "$binary_version" ]] ||
    fail "the package's version is $(dpkg-deb -f "$deb" Version), not $binary_version"
[[ "$(dpkg-deb -f "$deb" Source)" == "quanvel ($version)" ]] ||
    fail "the package's source is $(dpkg-deb -f "$deb" Source), not quanvel ($version)"
[[ "${version%-*}" == "$(sed -n 's/^project(quanvel VERSION \([^ )]*\).*/\1/p' "$source_dir/CMakeLists.txt")" ]] ||
    fail "debian/changelog's version $version is not project()'s"
depends="$(dpkg-deb -f "$deb" Depends)"
[[ "$depends" == *libqt6widgets6* ]] || fail "no computed dependency on Qt Widgets: $depends"
echo "Depends: $depends"
recommends="$(dpkg-deb -f "$deb" Recommends)"
echo "Recommends: $recommends"

# plugin_package FILE: the installed Debian package that holds Qt's platform
# plugin FILE.
plugin_package() {
    { dpkg-query --search "*/qt6/plugins/platforms/$1" 2>/dev/null || true; } | sed -n '1s/[:,].*//p'
}
# names PACKAGE-LIST: the package names in a Depends or Recommends field.
names() {
    tr ',|' '\n' <<<"$1" | sed 's/^ *//; s/[ (:].*//' | grep -v '^$'
}
# Qt's Spanish texts come from Qt's own package, under their own licence:
# the package depends on it, and its program holds no translation of Qt's
# (a Qt resource keeps its file's name in UTF-16, its bytes compressed).
names "$depends" | grep -qx qt6-translations-l10n || fail "no dependency on Qt's Spanish texts: $depends"
if dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/quanvel |
    LC_ALL=C grep -aqP '\x00q\x00t\x00b\x00a\x00s\x00e\x00_\x00e\x00s\x00\.\x00q\x00m'; then
    fail "the program has Qt's Spanish translation built in"
fi
# The packages this machine has them in, which the package's alternatives
# must name on every release.
xcb_package="$(plugin_package libqxcb.so)"
[[ -n "$xcb_package" ]] || fail "no installed package holds Qt's X11 platform plugin"
names "$depends" | grep -qx "$xcb_package" ||
    fail "the X11 platform plugin's package $xcb_package is not in Depends: $depends"
# The boxes' face: Debian 12 ships it in fonts-liberation, Debian 13 in a
# package of its own.
font_package="$(dpkg-query --search '*/LiberationSansNarrow-Regular.ttf' | sed -n '1s/[:,].*//p')"
[[ -n "$font_package" ]] || fail "no installed package holds Liberation Sans Narrow"
names "$depends" | grep -qx "$font_package" ||
    fail "the boxes' font's package $font_package is not in Depends: $depends"
# Qt 6.10 merged its Wayland plugins into one, libqwayland.so.
wayland_package="$(plugin_package libqwayland-generic.so)"
[[ -n "$wayland_package" ]] || wayland_package="$(plugin_package libqwayland.so)"
[[ -n "$wayland_package" ]] || fail "no installed package holds Qt's Wayland platform plugin"
names "$recommends" | grep -qx "$wayland_package" ||
    fail "the Wayland platform plugin's package $wayland_package is not recommended: $recommends"

step "dpkg-deb -x"
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
check_tree "$root/usr"
docs="$root/usr/share/doc/quanvel"
check_copyright "$docs/copyright"
[[ -f "$docs/changelog.Debian.gz" ]] || fail "no changelog at $docs/changelog.Debian.gz"
check_gzip "$docs/changelog.Debian.gz"
changelog_version="$(zcat "$docs/changelog.Debian.gz" | dpkg-parsechangelog -l - -S Version)"
[[ "$changelog_version" == "$version" ]] ||
    fail "the changelog's latest version is $changelog_version, the source's $version"
# The rebuild's own entry, which debhelper keeps apart, as Debian's binNMUs.
[[ -f "$docs/changelog.Debian.$arch.gz" ]] || fail "no rebuild entry at $docs/changelog.Debian.$arch.gz"
check_gzip "$docs/changelog.Debian.$arch.gz"
changelog_version="$(zcat "$docs/changelog.Debian.$arch.gz" | dpkg-parsechangelog -l - -S Version)"
[[ "$changelog_version" == "$binary_version" ]] ||
    fail "the rebuild entry's version is $changelog_version, the package's $binary_version"
check_gzip "$root/usr/share/man/man1/quanvel.1.gz"
check_manual_page "$root/usr/share/man/man1/quanvel.1.gz" "${version%-*}"

step "piuparts"
status=0
wait "$piuparts_job" || status=$?
piuparts_job=""
((status == 0)) || {
    tail -n 40 "$work/piuparts.log" >&2
    fail "piuparts fails ($work/piuparts.log)"
}
tail -n 1 "$work/piuparts.log"

# The package's own tests (debian/tests/) with Debian's runner, against the
# package installed with apt: the program in real X11 and Wayland sessions,
# and Orca reading it. As root, where the program is not installed already
# (CI, the other releases' roots); elsewhere the runner could not install it.
if ((EUID == 0)) && ! dpkg-query -W quanvel >/dev/null 2>&1; then
    step "autopkgtest"
    "$source_dir/scripts/autopkgtest" --output-dir "$work/autopkgtest" \
        "$work/first/quanvel_$version.dsc" "$deb" >"$work/autopkgtest.log" 2>&1 || {
        tail -n 40 "$work/autopkgtest.log" >&2
        fail "autopkgtest fails ($work/autopkgtest.log)"
    }
    sed -n '/summary/,$p' "$work/autopkgtest.log"
else
    echo "autopkgtest: not run (it installs the package: as root, where it is not installed)"
fi
step "done"
echo "PASS: $(basename "$deb")"
