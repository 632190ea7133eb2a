#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/install-dependencies stops, installing nothing, when the package
# list cannot be read to its end: a list cut short would install part of
# what the commands need and report success.
#
#     package_list_test.sh PROJECT_SOURCE_DIR
set -euo pipefail

source_dir="${1:?usage: package_list_test.sh PROJECT_SOURCE_DIR}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/scripts" "$work/bin"
cp "$source_dir"/scripts/{install-dependencies,debian-packages,debian-packages.txt,debian-release,debian-releases.txt} \
    "$work/scripts/"

# apt-get, as the script would call it, only records that it was called.
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >>"$APT_CALLS"
STUB
chmod +x "$work/bin/apt-get"
export APT_CALLS="$work/apt-calls" PATH="$work/bin:$PATH"
ln -s "$(command -v true)" "$work/bin/sudo"

# A line the list's reader refuses, halfway down the build packages.
list="$work/scripts/debian-packages.txt"
line="$(grep -n '^qt6-base-dev ' "$list" | cut -d: -f1)"
sed -i "${line}a broken-package                  no-such-role" "$list"

if "$work/scripts/install-dependencies" >"$work/out" 2>&1; then
    echo "FAIL: install-dependencies succeeded with a list that stops halfway:" >&2
    cat "$work/out" >&2
    exit 1
fi
if [[ -e "$APT_CALLS" ]]; then
    echo "FAIL: install-dependencies called apt-get with a list that stops halfway:" >&2
    cat "$APT_CALLS" >&2
    exit 1
fi
grep -q 'unknown role no-such-role' "$work/out" || {
    echo "FAIL: the list's error was not shown:" >&2
    cat "$work/out" >&2
    exit 1
}
echo "install-dependencies stops on a list cut short"
