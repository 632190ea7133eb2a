#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the program installs like a desktop program and packages like
# a Debian one:
#
# - `cmake --install` of the build puts the binary, the desktop entry, the
#   icon, the AppStream data, the copyright file and the manual page in
#   place, and they validate.
# - The package is built twice, without the tests, in two build
#   directories: once from the sources, once from a copy of them elsewhere,
#   with fresh file times, another umask, time zone and locale. Both are
#   RelWithDebInfo builds: the debug data is stripped from the package, but
#   it decides the binary's build ID, so any build path left in it shows.
#   The first package has version 1.00, computed dependencies that bring
#   Qt's X11 platform plugin and the boxes' font, and a Recommends that
#   brings Qt's Wayland platform plugin; unpacked, it holds the files where its desktop entry says
#   they are, a DEP-5 copyright file carrying LICENSE's text, a changelog
#   for this version and a manual page that man and lexgrog read; lintian
#   reports no error and no warning. The two packages are the same bytes;
#   when they are not, diffoscope says where.
#
#     check_package.sh BUILD_DIR
#
# Both builds start from empty build directories: an incremental build can
# keep what an earlier configuration produced, which is not what a fresh
# build of these sources gives. The two packages, the build logs, lintian's
# report and diffoscope's are kept in BUILD_DIR/packaging-check/.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build_dir="$(cd "$1" && pwd)"
work="$build_dir/packaging-check"
id=dev.quanvel.Quanvel
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$work"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cache_value() {
    sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"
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
    # (packaging/debian_package.cmake).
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

echo "-- cmake --install"
cmake --install "$build_dir" --prefix "$scratch/stage" >/dev/null
check_tree "$scratch/stage"

# The package is built with this build's compiler and generator but none of
# its other settings (a sanitizer build's flags, say).
maintainer="$(cache_value QUANVEL_PACKAGE_MAINTAINER)"
if [[ -z "$maintainer" ]]; then
    # No person and no mailbox: the reserved .invalid domain exists nowhere,
    # and the package it signs goes no further than this check.
    maintainer="Quanvel package check <package-check@quanvel.invalid>"
fi
# The "package" preset (no tests), in a build directory of the check's own.
configure_options=(
    --preset package
    -G "$(cache_value CMAKE_GENERATOR)"
    -DCMAKE_CXX_COMPILER="$(cache_value CMAKE_CXX_COMPILER)"
    -DQUANVEL_PACKAGE_MAINTAINER="$maintainer"
)

# build_package SOURCE_DIR BUILD_DIR NAME: builds the package, keeps it in
# $work/NAME/ and prints its path there.
build_package() {
    local sources="$1" build="$2" log="$work/$3.log"
    cmake -S "$sources" -B "$build" "${configure_options[@]}" >"$log" 2>&1 ||
        { cat "$log" >&2; fail "configuring $build failed"; }
    cmake --build "$build" --parallel "$(nproc)" >>"$log" 2>&1 ||
        { tail -n 40 "$log" >&2; fail "building $build failed"; }
    (cd "$build" && cpack -G DEB -B "$build/package") >>"$log" 2>&1 ||
        { tail -n 20 "$log" >&2; fail "cpack in $build failed"; }
    rm -rf "${work:?}/$3"
    mkdir -p "$work/$3"
    cp "$build"/package/quanvel_*.deb "$work/$3/"
    ls "$work/$3"/quanvel_*.deb
}

echo "-- first package: the sources, built in $scratch/build"
first="$(build_package "$source_dir" "$scratch/build" first)"

echo "-- second package: a copy of the sources, built inside the copy"
# The copy's files are new, so their times differ from the sources'. It is
# not a git checkout: it gets the last commit's date the way Debian's
# builders pass a date, through the environment.
copy="$scratch/another/place/quanvel-1.00"
mkdir -p "$copy"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do
            if [[ -e "$file" ]]; then printf '%s\0' "$file"; fi
        done | tar --null --files-from=- -cf -) | tar -xmf - -C "$copy"
    epoch="${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct)}"
else
    (cd "$source_dir" && tar --exclude='./build*' -cf - .) | tar -xmf - -C "$copy"
    epoch="${SOURCE_DATE_EPOCH:-}"
fi
second="$(
    umask 0002
    export TZ=Pacific/Kiritimati LC_ALL=C.UTF-8
    if [[ -n "$epoch" ]]; then export SOURCE_DATE_EPOCH="$epoch"; fi
    build_package "$copy" "$copy/build-package" second
)"

echo "-- cpack without a maintainer"
if (cd "$scratch/build" && cpack -G DEB -D CPACK_DEBIAN_PACKAGE_MAINTAINER= \
    -B "$scratch/unsigned") >"$scratch/unsigned.log" 2>&1; then
    fail "cpack built a package with no maintainer"
fi
grep -q QUANVEL_PACKAGE_MAINTAINER "$scratch/unsigned.log" ||
    fail "cpack's refusal does not say how to set the maintainer: $(cat "$scratch/unsigned.log")"
echo "refused, naming QUANVEL_PACKAGE_MAINTAINER"

echo "-- $(basename "$first")"
version="$(dpkg-deb -f "$first" Version)"
[[ "$version" == "1.00" ]] || fail "the package's version is $version, not 1.00"
depends="$(dpkg-deb -f "$first" Depends)"
[[ "$depends" == *libqt6widgets6* ]] || fail "no computed dependency on Qt Widgets: $depends"
echo "Maintainer: $(dpkg-deb -f "$first" Maintainer)"
echo "Depends: $depends"
recommends="$(dpkg-deb -f "$first" Recommends)"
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

echo "-- dpkg-deb -x"
root="$scratch/root"
dpkg-deb -x "$first" "$root"
check_tree "$root/usr"
docs="$root/usr/share/doc/quanvel"
check_copyright "$docs/copyright"
[[ -f "$docs/changelog.gz" ]] || fail "no changelog at $docs/changelog.gz"
check_gzip "$docs/changelog.gz"
changelog_version="$(zcat "$docs/changelog.gz" | dpkg-parsechangelog -l - -S Version)"
[[ "$changelog_version" == "$version" ]] ||
    fail "the changelog's latest version is $changelog_version, the package's $version"
check_gzip "$root/usr/share/man/man1/quanvel.1.gz"
check_manual_page "$root/usr/share/man/man1/quanvel.1.gz" "$version"

echo "-- lintian"
lintian_options=(--fail-on "error,warning" --display-info)
if ((EUID == 0)); then
    lintian_options+=(--allow-root)
fi
lintian "${lintian_options[@]}" "$first" >"$work/lintian.txt" 2>&1 || {
    cat "$work/lintian.txt" >&2
    fail "lintian reports errors or warnings"
}
cat "$work/lintian.txt"

echo "-- the two packages"
if ! cmp -s "$first" "$second"; then
    # Which files differ, in short, then diffoscope's account of why.
    mkdir -p "$scratch/first" "$scratch/second"
    dpkg-deb -R "$first" "$scratch/first"
    dpkg-deb -R "$second" "$scratch/second"
    diff -rq "$scratch/first" "$scratch/second" >&2 || true
    diffoscope --text "$work/diffoscope.txt" "$first" "$second" >/dev/null 2>&1 || true
    head -n 60 "$work/diffoscope.txt" >&2
    fail "two builds of the same sources give different packages ($work/diffoscope.txt)"
fi
echo "identical: $(sha256sum "$first" | cut -d ' ' -f 1)"

# As root, on a machine where the program is not installed already (CI's, or
# the other release's root): apt installs the package with what it depends
# on, the program its desktop entry starts opens the window "Dovarin" on an
# X server, and a purge leaves none of the package's files behind.
if ((EUID == 0)) && ! dpkg-query -W quanvel >/dev/null 2>&1; then
    echo "-- apt-get install, run, purge"
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -qq --no-install-recommends "$first" >"$work/install.log" 2>&1 || {
        cat "$work/install.log" >&2
        fail "apt-get cannot install $(basename "$first")"
    }
    program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "/usr/share/applications/$id.desktop")"
    # shellcheck disable=SC2016 # the inner script's own variables
    (cd "$source_dir/tests" && timeout 120 /usr/bin/python3 -m desktop.session x11 -- \
        bash -c '"$1" & program=$!
                 window="$(timeout 30 xdotool search --sync --onlyvisible --name "^Dovarin\$")" &&
                 kill "$program" && wait "$program"
                 [[ -n "$window" ]]' run-installed "$program") >"$work/run.log" 2>&1 || {
        cat "$work/run.log" >&2
        apt-get purge -y -qq quanvel >/dev/null 2>&1 || true
        fail "the installed $program did not open its window"
    }
    echo "the installed $program opened \"Dovarin\""
    mapfile -t files < <(dpkg-query -L quanvel | while read -r path; do
        [[ -f "$path" ]] && echo "$path"
    done)
    apt-get purge -y -qq quanvel >"$work/purge.log" 2>&1 || {
        cat "$work/purge.log" >&2
        fail "apt-get cannot purge quanvel"
    }
    dpkg-query -W quanvel >/dev/null 2>&1 && fail "quanvel is still known to dpkg after the purge"
    for path in "${files[@]}"; do
        [[ ! -e "$path" ]] || fail "$path is left after the purge"
    done
    echo "installed, ran and purged; ${#files[@]} files gone"
fi
echo "PASS: $(basename "$first")"
