#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# debian/control names the packages that scripts/debian-packages.txt lists,
# and no others: its Build-Depends are the build and check roles' packages
# on every release, less those that build-essential brings (which Debian's
# builders always install, and which lintian forbids naming unversioned),
# with debhelper-compat standing for debhelper; the binary package's own
# Depends and Recommends name only the run role's.
#
#     debian_control_test.sh PROJECT_SOURCE_DIR
set -euo pipefail

source_dir="${1:?usage: debian_control_test.sh PROJECT_SOURCE_DIR}"
control="$source_dir/debian/control"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# field NAME: the field's value, folded lines joined, from every paragraph.
field() {
    awk -v name="$1" '
        /^[^ \t]/ { keep = (tolower($0) ~ "^" tolower(name) ":") }
        keep { sub("^" name ":", ""); print }
    ' "$control" | tr '\n' ' '
}
# names RELATION...: the package names in a relation field, one a line,
# without versions, architectures or substitution variables.
names() {
    tr ',|' '\n' <<<"$*" | sed 's/^[[:space:]]*//; s/[ \t(:].*//' |
        grep -v -e '^$' -e '^\$' | LC_ALL=C sort -u
}
# listed ROLE...: the list's packages of those roles on any release.
listed() {
    local release
    for release in $("$source_dir/scripts/debian-release" --all); do
        "$source_dir/scripts/debian-packages" --release "$release" "$@"
    done | LC_ALL=C sort -u
}

build_depends="$(field Build-Depends)"
[[ "$build_depends" == *"debhelper-compat (= 13)"* ]] || fail "Build-Depends lacks debhelper-compat (= 13)"
listed package | grep -qx debhelper || fail "debhelper, which debhelper-compat names, is not in the list"
essential="$(apt-cache depends build-essential | sed -n 's/^ *|\{0,1\}Depends: \([^<][^ ]*\).*/\1/p' |
    LC_ALL=C sort -u)"
[[ -n "$essential" ]] || fail "apt-cache knows no build-essential"
diff <(listed build check | LC_ALL=C comm -23 - <(echo "$essential")) \
    <(names "$build_depends" | grep -vx debhelper-compat) ||
    fail "Build-Depends (right) are not the list's build and check packages (left)"

binary="$(names "$(field Depends) $(field Recommends)")"
extra="$(LC_ALL=C comm -23 <(echo "$binary") <(listed run))"
[[ -z "$extra" ]] || fail "debian/control's Depends or Recommends name packages the run role lacks: $extra"
# The project's maintainer identity is set once, in debian/control: the
# changelog's latest entry is made in that name.
maintainer="$(field Maintainer | sed 's/^ *//; s/ *$//')"
[[ "$maintainer" == *" <"*@*">" && "$maintainer" != *.example\>* ]] ||
    fail "debian/control's Maintainer is not a name and an address: $maintainer"
changelog_maintainer="$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Maintainer)"
[[ "$changelog_maintainer" == "$maintainer" ]] ||
    fail "debian/changelog's latest entry is by $changelog_maintainer, not debian/control's $maintainer"
echo "debian/control names the list's packages, and the maintainer $maintainer"
