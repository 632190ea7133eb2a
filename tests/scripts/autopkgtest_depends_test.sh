#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Each test of the Debian package (debian/tests/control) depends on the
# package, what it recommends (@recommends@) and its Build-Depends
# (@builddeps@), both from debian/control, and on what
# scripts/debian-packages.txt lists for the autopkgtest role, nothing else, on
# every release: the list stays the one place packages are named, and a
# package it gains for the tests reaches them. The control file is one for
# every release, so that role may name no package of some releases alone.
#
#     autopkgtest_depends_test.sh PROJECT_SOURCE_DIR
set -euo pipefail

source_dir="${1:?usage: autopkgtest_depends_test.sh PROJECT_SOURCE_DIR}"
control="$source_dir/debian/tests/control"
failed=0

# Each stanza's Depends, its packages one a line and stanzas apart by a
# line "--", comments and continuation lines joined as deb822 reads them.
depends="$(awk '
    /^#/ { next }
    /^[[:space:]]*$/ { if (field != "") print field; field = ""; reading = 0; next }
    /^[^[:space:]]/ {
        reading = ($0 ~ /^Depends:/)
        if (reading) { sub(/^Depends:/, ""); field = $0 }
        next
    }
    reading { field = field $0 }
    END { if (field != "") print field }
' "$control" | sed 's/[[:space:]]//g; s/$/,--/' | tr ',' '\n' | sed '/^$/d')"
stanzas="$(grep -c '^--$' <<<"$depends" || true)"
tests="$(grep -c '^Test' "$control" || true)"
if ((stanzas == 0 || stanzas != tests)); then
    echo "FAIL: $control has $tests tests and $stanzas Depends fields" >&2
    exit 1
fi

for release in $("$source_dir/scripts/debian-release" --all); do
    expected="$(printf 'quanvel\n@recommends@\n@builddeps@\n'
        "$source_dir/scripts/debian-packages" --release "$release" autopkgtest)"
    number=0
    while IFS= read -r -d '' stanza; do
        number=$((number + 1))
        differences="$(diff <(sort <<<"$expected") <(sort <<<"$stanza") || true)"
        if [[ -n "$differences" ]]; then
            echo "FAIL: test $number's Depends in $control is not the package, @recommends@," \
                "@builddeps@ and the autopkgtest role for Debian $release" \
                "(< missing, > not in those):" >&2
            echo "$differences" >&2
            failed=1
        fi
        if [[ -n "$(sort <<<"$stanza" | uniq -d)" ]]; then
            echo "FAIL: test $number's Depends in $control names a package twice" >&2
            failed=1
        fi
    done < <(awk '/^--$/ { printf "%s", block; printf "%c", 0; block = ""; next }
                  { block = block (block == "" ? "" : "\n") $0 }' <<<"$depends")
done
((failed == 0)) && echo "debian/tests/control's $tests tests depend on the package, what it" \
    "recommends, its Build-Depends and the autopkgtest role on every release"
exit "$failed"
