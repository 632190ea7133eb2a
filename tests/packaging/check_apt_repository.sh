#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The project's apt repository as a person meets it, on every release:
#
# - scripts/apt-repository writes the repository from the packages that the
#   packaging test built on each release, signed with a throwaway key made
#   here; written twice, it gives the same files.
# - A later version (a new changelog entry, 1.00-2) is built by the same
#   command from a copy of the tree, each release in its own clean root, in
#   the background while the release upgrades below run first: they need
#   the first version alone.
# - A release upgrade keeps the program: in a fresh root of each release but
#   the last, with the program installed from the repository, Debian's
#   sources and the repository's are switched to the next release, and
#   apt-get full-upgrade leaves the next release's build installed, and its
#   window opens.
# - The repository is served over HTTP on the loopback interface. In a fresh
#   minimal root of each release, where nothing of the project is installed:
#   the keyring package is downloaded and installed as the README says,
#   apt-get update says nothing but progress (nor, where apt has it,
#   --audit); appstreamcli finds the program by its id and by a Spanish word
#   of its summary, with its icon, before it is installed; PackageKit, on a
#   system bus of the root's own, finds it and installs it with its
#   Recommends, as a software centre does; the end-to-end table's first rows
#   pass against the installed /usr/bin/quanvel on X11; the later version,
#   once published, arrives through PackageKit's update and through
#   apt-get upgrade; and purging both packages leaves none of their files.
#
#     check_apt_repository.sh WORK RELEASE=BUILD_DIR...
#
# BUILD_DIR is a release's build tree, where the packaging test left its
# packages (packaging-check/first) and the layout tools that the end-to-end
# table aims with. Everything, the roots' logs and a screenshot of the
# installed program included, is kept in WORK. Run as root.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The first rows a person meets, as the package's own X11 test runs them.
rows=("titled Dovarin" "names its desktop entry" "without the pointer" "a click on Sumar"
    "non-numeric operand" "Salir ends")
id=dev.quanvel.Quanvel

# --inside ROOT COMMAND...: in a mount and PID namespace of its own (below),
# mounts what a running system has in ROOT and runs COMMAND; every process
# that ROOT's commands start ends with it.
if [[ "${1:-}" == --inside ]]; then
    root="$2"
    shift 2
    mount --make-rprivate / 2>/dev/null || true
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    mount -t tmpfs -o mode=755 tmpfs "$root/run"
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    exec "$@"
fi

(($# >= 2)) || {
    echo "usage: check_apt_repository.sh WORK RELEASE=BUILD_DIR..." >&2
    exit 2
}
((EUID == 0)) || fail "run as root: it makes roots and installs packages in them"
mkdir -p "$1"
work="$(cd "$1" && pwd)"
shift
declare -A build_dirs=()
for pair in "$@"; do
    build_dirs["${pair%%=*}"]="${pair#*=}"
done
mapfile -t releases < <("$source_dir/scripts/debian-release" --all)
for release in "${releases[@]}"; do
    [[ -n "${build_dirs[$release]:-}" ]] || fail "no build of Debian $release given"
done
roots="${QUANVEL_ROOTS:-/var/tmp/quanvel-roots}"
version="$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)"
later="${version%-*}-$((${version##*-} + 1))"

server_pid=""
later_job=""
mounted_roots=()
cleanup() {
    if [[ -n "$server_pid" ]]; then kill "$server_pid" 2>/dev/null || true; fi
    # A build still running ends with its namespaces (scripts/package's and
    # scripts/release-root's), and with the signal to its process group.
    if [[ -n "$later_job" ]]; then pkill -TERM -P "$later_job" 2>/dev/null || true; fi
    local root
    for root in "${mounted_roots[@]}"; do
        rm -rf --one-file-system "$root"
    done
    rm -rf "$work/gnupg"
}
trap cleanup EXIT
rm -rf "$work"/{v1,v1-again,v2,www,later-tree,gnupg,roots-logs,later.*}
mkdir -p "$work/www" "$work/roots-logs"

step_started=$SECONDS
step() {
    echo "   ($((SECONDS - step_started)) s)"
    step_started=$SECONDS
    echo "-- $*"
}

# A throwaway signing key: Ed25519, as apt's sqv on Debian 13 takes it.
echo "-- a throwaway signing key"
export GNUPGHOME="$work/gnupg"
install -d -m 700 "$GNUPGHOME"
gpg --batch --quiet --passphrase '' --quick-gen-key "Quanvel (test) <test@quanvel.dev>" ed25519 sign never
key="$(gpg --batch --with-colons --list-keys | awk -F: '$1 == "fpr" { print $10; exit }')"
gpg --batch --list-keys --keyid-format long "$key" | sed -n '1,2p'

# The server: the repository at /quanvel, a link that each step points at
# the version it publishes.
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
url="http://127.0.0.1:$port/quanvel"
python3 -m http.server --bind 127.0.0.1 --directory "$work/www" "$port" >"$work/http-server.log" 2>&1 &
server_pid=$!
publish() { ln -sfn "$work/$1" "$work/www/quanvel"; }

step "scripts/apt-repository: $version from the packaging test's builds"
built=()
for release in "${releases[@]}"; do
    built+=(--built "$release=${build_dirs[$release]}/packaging-check/first")
done
"$source_dir/scripts/apt-repository" "$work/v1" --key "$key" --url "$url" "${built[@]}" \
    >"$work/apt-repository-v1.log" 2>&1 || {
    cat "$work/apt-repository-v1.log" >&2
    fail "scripts/apt-repository failed"
}
(cd "$work/v1" && find . -type f -printf '%10s %P\n' | LC_ALL=C sort -k2)
"$source_dir/scripts/apt-repository" "$work/v1-again" --key "$key" --url "$url" "${built[@]}" \
    >"$work/apt-repository-v1-again.log" 2>&1 || {
    cat "$work/apt-repository-v1-again.log" >&2
    fail "scripts/apt-repository failed the second time"
}
diff -r "$work/v1" "$work/v1-again" >&2 || fail "the same packages and key give another repository"
echo "written twice, the same files"
rm -rf "$work/v1-again"
# Each suite verifies with the key its keyring package installs.
for release in "${releases[@]}"; do
    codename="$("$source_dir/scripts/debian-release" --codename "$release")"
    rm -rf "$work/keyring" && dpkg-deb -x "$work/v1/quanvel-archive-keyring-$codename.deb" "$work/keyring"
    gpgv --keyring "$work/keyring/usr/share/keyrings/quanvel-archive-keyring.gpg" \
        "$work/v1/dists/$codename/InRelease" 2>&1 | grep 'Good signature' ||
        fail "dists/$codename/InRelease does not verify with its keyring package's key"
done
gpg --batch --with-colons --list-keys "$key" | awk -F: '$1 == "pub" { print "signing key algorithm: " ($4 == 22 ? "Ed25519" : $4) }'

# The later version is built on every release while the first roots meet
# the repository (the builds compile, the roots mostly download and unpack);
# each root waits for it before its update (wait_for_later).
echo "-- scripts/apt-repository: $later, built on every release, meanwhile"
tree="$work/later-tree/quanvel"
mkdir -p "$tree"
(cd "$source_dir" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -xf - -C "$tree"
{
    echo "quanvel ($later) unstable; urgency=medium"
    echo
    echo "  * A later version, as an update reaches people."
    echo
    echo " -- $(sed -n 's/^Maintainer: //p' "$tree/debian/control")  $(date -R)"
    echo
    cat "$source_dir/debian/changelog"
} >"$tree/debian/changelog"
rm -f "$work/later.done" "$work/later.failed"
(
    started=$SECONDS
    if DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" "$tree/scripts/apt-repository" "$work/v2" \
        --key "$key" --url "$url" >"$work/apt-repository-v2.log" 2>&1; then
        echo "$((SECONDS - started))" >"$work/later.done"
    else
        touch "$work/later.failed"
    fi
) &
later_job=$!
# wait_for_later: returns once the later version is written; fails if its
# build failed.
wait_for_later() {
    until [[ -e "$work/later.done" ]]; do
        if [[ -e "$work/later.failed" ]]; then
            tail -n 60 "$work/apt-repository-v2.log" >&2
            fail "scripts/apt-repository failed on $later ($work/apt-repository-v2.log)"
        fi
        sleep 5
    done
}

# new_root RELEASE NAME: a fresh minimal root of the release, with the
# software centre's packages (PackageKit, AppStream) that a desktop has, and
# Debian's sources as a new installation writes them; prints its path.
# Packages already downloaded, by the release's other roots too, are not
# downloaded again.
new_root() {
    local release="$1" root="$roots/user-$2" cache="$roots/apt-cache-$1" centre sources
    mkdir -p "$cache"
    rm -rf --one-file-system "$root"
    centre="$("$source_dir/scripts/debian-packages" --release "$release" software-centre | paste -sd ,)"
    mapfile -t sources < <("$source_dir/scripts/debian-release" --sources "$release")
    # The release's own root, and this machine where it is the release,
    # hold the test tools' packages already.
    local more
    more="$("$source_dir/scripts/release-root" --where "$release")/var/cache/apt/archives/*.deb"
    [[ "$release" != "$("$source_dir/scripts/debian-release")" ]] || more="/var/cache/apt/archives/*.deb"
    # shellcheck disable=SC2016 # expanded by mmdebstrap's hooks
    QUANVEL_CACHE="$cache" QUANVEL_MORE_CACHES="$more" "$source_dir/scripts/mmdebstrap" --mode=root --variant=minbase --quiet \
        --aptopt='Acquire::Check-Valid-Until "false"' --include="$centre" \
        --setup-hook='mkdir -p "$1/var/cache/apt/archives"' \
        --skip=cleanup/apt/cache \
        --setup-hook='for deb in "$QUANVEL_CACHE"/*.deb $QUANVEL_MORE_CACHES; do
                          [ -f "$deb" ] && { ln "$deb" "$1/var/cache/apt/archives/" 2>/dev/null ||
                                             cp "$deb" "$1/var/cache/apt/archives/"; }
                      done 2>/dev/null; true' \
        "$("$source_dir/scripts/debian-release" --suites "$release" | sed -n 1p)" "$root" \
        "${sources[@]}" >&2
    debian_sources "$release" >"$root/etc/apt/sources.list.d/debian.sources"
    rm -f "$root/etc/apt/sources.list"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    echo "$root"
}
# debian_sources RELEASE: Debian's sources for the release in deb822, as a
# new installation of Debian 13 writes them.
debian_sources() {
    local release="$1"
    "$source_dir/scripts/debian-release" --suites "$release" | awk '
        { mirror = ($1 ~ /-security$/) ? "http://deb.debian.org/debian-security" : "http://deb.debian.org/debian"
          suites[mirror] = suites[mirror] (suites[mirror] == "" ? "" : " ") $1
          if (!(mirror in seen)) { seen[mirror] = 1; order[++n] = mirror } }
        END { for (i = 1; i <= n; i++) {
            if (i > 1) print ""
            print "Types: deb"; print "URIs: " order[i]; print "Suites: " suites[order[i]]
            print "Components: main"
            print "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" } }'
}
# keep_downloads RELEASE ROOT: what the root downloaded, for the next roots.
keep_downloads() {
    local deb
    # The release upgrades come first: the next release's cache may not
    # exist yet.
    mkdir -p "$roots/apt-cache-$1"
    for deb in "$2"/var/cache/apt/archives/*.deb; do
        [[ -e "$deb" ]] || continue
        [[ -e "$roots/apt-cache-$1/${deb##*/}" ]] || cp "$deb" "$roots/apt-cache-$1/"
    done
}

# The per-root steps run in a namespace of the root's own, with this script's
# functions: in_root runs a command in the root, as a root shell would.
in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}
# shellcheck disable=SC2016 # dpkg-query's own fields
installed_version() { in_root dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true; }
# apt_quiet LOG COMMAND...: the command's output in LOG; fails, showing it,
# where the command fails or says anything beside progress.
apt_quiet() {
    local log="$1"
    shift
    in_root "$@" >"$log" 2>&1 || {
        cat "$log" >&2
        return 1
    }
    if grep -E '^(W|E|N|Warning|Error|Notice): ' "$log" >&2; then
        echo "FAIL: $* warns" >&2
        return 1
    fi
}
# install_keyring: downloads the keyring package and installs it, as the
# README says.
install_keyring() {
    local codename="$1"
    in_root wget --quiet --directory-prefix=/tmp "$url/quanvel-archive-keyring-$codename.deb"
    apt_quiet "$logs/keyring.log" apt-get install -y "/tmp/quanvel-archive-keyring-$codename.deb" || {
        cat "$logs/keyring.log" >&2
        return 1
    }
}
# start_packagekit: the root's own system bus, on which PackageKit and
# polkit start when first asked, as on a desktop.
start_packagekit() {
    in_root mkdir -p /run/dbus
    in_root dbus-daemon --system --fork
}
# packagekit search|install|refresh|updates|update [PACKAGE]: asks PackageKit
# as a software centre does, through the release's own command-line client:
# pkcon up to PackageKit 1.3 (Debian 12 and 13); pkgcli from 1.4, which
# ships no pkcon.
packagekit() {
    local action="$1"
    shift
    if in_root test -x /usr/bin/pkcon; then
        case "$action" in
        search) in_root pkcon --plain search name "$@" ;;
        install) in_root pkcon --plain --noninteractive install "$@" ;;
        refresh) in_root pkcon --plain --noninteractive refresh force ;;
        updates) in_root pkcon --plain get-updates ;;
        update) in_root pkcon --plain --noninteractive update ;;
        esac
    else
        case "$action" in
        search) in_root pkgcli --no-color search name "$@" ;;
        install) in_root pkgcli --no-color --yes install "$@" ;;
        refresh) in_root pkgcli --no-color refresh force ;;
        updates) in_root pkgcli --no-color list-updates ;;
        update) in_root pkgcli --no-color --yes update ;;
        esac
    fi
}
# packagekit_lines: what the client said of the transaction and of quanvel;
# pkcon names a package "quanvel-1.00-1~deb12.amd64", pkgcli "quanvel
# 1.00-1~deb12.amd64".
packagekit_lines() { grep -E '^(Transaction|Results)|quanvel[- ]' | uniq; }

user_root_steps() {
    local release="$1" codename suffix first_deb
    codename="$("$source_dir/scripts/debian-release" --codename "$release")"
    suffix="$("$source_dir/scripts/debian-release" --suffix "$release")"
    publish v1

    echo "- the keyring package, then apt-get update"
    install_keyring "$codename"
    in_root cat /etc/apt/sources.list.d/quanvel.sources
    apt_quiet "$logs/update.log" apt-get update
    cat "$logs/update.log"
    # apt 2.9 and later audit what they read.
    if in_root apt-get update --audit >"$logs/update-audit.log" 2>&1; then
        if grep -E '^(W|E|N|A|Warning|Error|Notice|Audit): ' "$logs/update-audit.log" >&2; then
            fail "apt-get update --audit has something to say"
        fi
        echo "apt-get update --audit: nothing to say"
    else
        grep -q 'audit' "$logs/update-audit.log" || {
            cat "$logs/update-audit.log" >&2
            fail "apt-get update --audit failed"
        }
        echo "apt-get update --audit: not in this apt"
    fi

    echo "- appstreamcli, before the install"
    in_root appstreamcli get "$id" | tee "$logs/appstreamcli-get.txt"
    grep -q '^Summary: Suma dos números enteros' "$logs/appstreamcli-get.txt" ||
        fail "appstreamcli does not give the Spanish summary"
    in_root appstreamcli search enteros | tee "$logs/appstreamcli-search.txt"
    grep -q "^Identifier: $id" "$logs/appstreamcli-search.txt" ||
        fail "appstreamcli search enteros does not find $id"
    local icon
    icon="$({ find "$root/var/lib/swcatalog/icons" "$root/var/lib/app-info/icons" -name "quanvel_$id.png" \
        -path '*64x64*' 2>/dev/null || true; } | sed -n 1p)"
    [[ -n "$icon" ]] || fail "no icon of $id among the software centre's cached icons"
    echo "icon: ${icon#"$root"} ($(file -b "$icon" | cut -d, -f1-2))"
    [[ -z "$(installed_version quanvel)" ]] || fail "quanvel is installed before it is asked for"

    echo "- PackageKit: search and install"
    start_packagekit
    packagekit search quanvel >"$logs/packagekit-search.txt"
    packagekit_lines <"$logs/packagekit-search.txt"
    grep -qF -e "quanvel-$version$suffix." -e "quanvel $version$suffix." "$logs/packagekit-search.txt" ||
        fail "PackageKit does not find quanvel"
    packagekit install quanvel >"$logs/packagekit-install.txt"
    packagekit_lines <"$logs/packagekit-install.txt"
    [[ "$(installed_version quanvel)" == "$version$suffix" ]] ||
        fail "PackageKit installed quanvel $(installed_version quanvel), not $version$suffix"
    local recommends alternative found=""
    # shellcheck disable=SC2016 # dpkg-query's own field
    recommends="$(in_root dpkg-query -W -f='${Recommends}' quanvel)"
    for alternative in $(tr ',|' '  ' <<<"$recommends" | sed 's/([^)]*)//g'); do
        [[ -n "$(installed_version "$alternative")" ]] && found="$alternative"
    done
    [[ -n "$found" ]] || fail "PackageKit left out what quanvel recommends: $recommends"
    echo "installed: quanvel $(installed_version quanvel), and $found as it recommends"

    echo "- the installed program: the end-to-end table's first rows on X11"
    local tools
    tools="$("$source_dir/scripts/debian-packages" --release "$release" autopkgtest | paste -sd ' ')"
    # shellcheck disable=SC2086 # a list of package names
    in_root apt-get install -y -q --no-install-recommends $tools >"$logs/test-tools.log" 2>&1 || {
        tail -n 30 "$logs/test-tools.log" >&2
        fail "the end-to-end tests' tools do not install"
    }
    # The harness, with the tables it reads beside it (scripts/).
    mkdir -p "$root/srv/quanvel/tools"
    (cd "$source_dir" && tar --exclude='./build*' --exclude=./.git -cf - tests scripts) |
        tar -xf - -C "$root/srv/quanvel"
    cp "${build_dirs[$release]}/tests/window/layout_json" "${build_dirs[$release]}/tests/platform/title_bar_json" \
        "$root/srv/quanvel/tools/"
    in_root /bin/sh -c 'cd /srv/quanvel/tests && PYTHONDONTWRITEBYTECODE=1 exec python3 -m desktop.end_to_end \
        --display-server x11 --binary /usr/bin/quanvel --layout-tool /srv/quanvel/tools/layout_json \
        --title-bar-tool /srv/quanvel/tools/title_bar_json \
        --desktop-entry /usr/share/applications/dev.quanvel.Quanvel.desktop \
        --artifacts /srv/quanvel/artifacts "$@"' end-to-end "${rows[@]}" >"$logs/end-to-end.log" 2>&1 || {
        tail -n 60 "$logs/end-to-end.log" >&2
        fail "the end-to-end rows fail against the installed program"
    }
    tail -n 3 "$logs/end-to-end.log"
    cp -r "$root/srv/quanvel/artifacts" "$logs/end-to-end-artifacts"
    keep_downloads "$release" "$root"

    echo "- $later published: PackageKit's update, then apt-get upgrade"
    wait_for_later
    if [[ ! -e "$work/later.shown" ]]; then
        touch "$work/later.shown"
        echo "($later built on every release in $(cat "$work/later.done") s:" \
            "$(grep -h '^Version:' "$work"/v2/dists/*/main/binary-amd64/Packages | LC_ALL=C sort -u | paste -sd ' '))"
    fi
    publish v2
    packagekit refresh >"$logs/packagekit-refresh.txt" 2>&1
    packagekit updates >"$logs/packagekit-updates.txt"
    packagekit_lines <"$logs/packagekit-updates.txt"
    packagekit update >"$logs/packagekit-update.txt"
    packagekit_lines <"$logs/packagekit-update.txt"
    [[ "$(installed_version quanvel)" == "$later$suffix" ]] ||
        fail "PackageKit's update left quanvel $(installed_version quanvel), not $later$suffix"
    first_deb="$(basename "$work/v1/pool/main/q/quanvel/quanvel_$version${suffix}_"*.deb)"
    cp "$work/v1/pool/main/q/quanvel/$first_deb" "$root/root/"
    in_root dpkg -i "/root/$first_deb" >"$logs/downgrade.log" 2>&1
    [[ "$(installed_version quanvel)" == "$version$suffix" ]] || fail "quanvel $version$suffix did not install again"
    apt_quiet "$logs/update-v2.log" apt-get update
    apt_quiet "$logs/upgrade.log" apt-get upgrade -y
    grep -E '^(Inst|Setting up|Unpacking) .*quanvel|upgraded' "$logs/upgrade.log" || true
    [[ "$(installed_version quanvel)" == "$later$suffix" ]] ||
        fail "apt-get upgrade left quanvel $(installed_version quanvel), not $later$suffix"
    echo "quanvel $version$suffix -> $later$suffix, through PackageKit and through apt-get"

    echo "- apt purge quanvel quanvel-archive-keyring"
    local files left
    files="$(in_root dpkg-query -L quanvel quanvel-archive-keyring |
        while read -r path; do if [[ -f "$root$path" ]]; then echo "$path"; fi; done)"
    apt_quiet "$logs/purge.log" apt-get purge -y quanvel quanvel-archive-keyring
    left="$(while read -r path; do if [[ -e "$root$path" ]]; then echo "$path"; fi; done <<<"$files")"
    [[ -z "$left" ]] || fail "purge leaves: $left"
    [[ -z "$(installed_version quanvel)$(installed_version quanvel-archive-keyring)" ]] ||
        fail "dpkg still has the packages after purge"
    echo "purge leaves none of their $(wc -l <<<"$files") files"
}

release_upgrade_steps() {
    local from="$1" to="$2" from_codename to_codename
    from_codename="$("$source_dir/scripts/debian-release" --codename "$from")"
    to_codename="$("$source_dir/scripts/debian-release" --codename "$to")"
    publish v1
    install_keyring "$from_codename"
    apt_quiet "$logs/update.log" apt-get update
    apt_quiet "$logs/install.log" apt-get install -y quanvel
    echo "installed on Debian $from: quanvel $(installed_version quanvel)," \
        "quanvel-archive-keyring $(installed_version quanvel-archive-keyring)"
    # The sources switched to the next release, as its release notes say.
    debian_sources "$to" >"$root/etc/apt/sources.list.d/debian.sources"
    sed -i "s/^Suites: $from_codename\$/Suites: $to_codename/" "$root/etc/apt/sources.list.d/quanvel.sources"
    apt_quiet "$logs/update-next.log" apt-get update
    apt_quiet "$logs/full-upgrade.log" apt-get full-upgrade -y \
        -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold
    grep -E '^[0-9]+ upgraded' "$logs/full-upgrade.log"
    local expected
    expected="$version$("$source_dir/scripts/debian-release" --suffix "$to")"
    [[ "$(installed_version quanvel)" == "$expected" ]] ||
        fail "after the upgrade to Debian $to, quanvel is $(installed_version quanvel), not $expected"
    [[ "$(installed_version quanvel-archive-keyring)" == *"$("$source_dir/scripts/debian-release" --suffix "$to")" ]] ||
        fail "after the upgrade, the keyring package is Debian $from's"
    echo "after apt-get full-upgrade to Debian $to: quanvel $(installed_version quanvel)," \
        "quanvel-archive-keyring $(installed_version quanvel-archive-keyring)"
    # Working: its window opens on an X server.
    local tools
    tools="$("$source_dir/scripts/debian-packages" --release "$to" window-check | paste -sd ' ')"
    # shellcheck disable=SC2086 # a list of package names
    in_root apt-get install -y -q --no-install-recommends $tools >"$logs/window-check-tools.log" 2>&1
    # shellcheck disable=SC2016 # the inner shell's own variables
    in_root xvfb-run --auto-servernum /bin/sh -c '
        quanvel & program=$!
        window="$(timeout 60 xdotool search --sync --name "^Dovarin$" | head -n 1)"
        kill "$program"
        [ -n "$window" ]' ||
        fail "the upgraded quanvel shows no window"
    echo "the upgraded program opens its window \"Dovarin\""
    keep_downloads "$to" "$root"
}

# in_namespace ROOT FUNCTION ARG...: FUNCTION, run with ROOT mounted as a
# running system, in a namespace that ends with it.
in_namespace() {
    local namespace_root="$1"
    shift
    unshare --mount --propagation unchanged --pid --fork \
        bash "${BASH_SOURCE[0]}" --inside "$namespace_root" bash -c "$(declare -p source_dir work url key version later rows id build_dirs logs)
$(declare -f in_root installed_version apt_quiet install_keyring start_packagekit packagekit packagekit_lines user_root_steps \
            release_upgrade_steps publish fail keep_downloads debian_sources wait_for_later)
root=\"$namespace_root\" roots=\"$roots\"
set -euo pipefail
\"\$@\"" in-root "$@"
}

for ((i = 1; i < ${#releases[@]}; i++)); do
    from="${releases[i - 1]}" to="${releases[i]}"
    step "Debian $from -> $to: the release upgrade keeps the program"
    logs="$work/roots-logs/upgrade-$from-$to"
    mkdir -p "$logs"
    root="$(new_root "$from" "upgrade-$from")"
    mounted_roots+=("$root")
    in_namespace "$root" release_upgrade_steps "$from" "$to" || fail "Debian $from -> $to: see above and $logs"
    rm -rf --one-file-system "$root"
done

for release in "${releases[@]}"; do
    step "Debian $release: a fresh minimal root, as a person meets the repository"
    logs="$work/roots-logs/user-$release"
    mkdir -p "$logs"
    root="$(new_root "$release" "$release")"
    mounted_roots+=("$root")
    in_namespace "$root" user_root_steps "$release" || fail "Debian $release: see above and $logs"
    rm -rf --one-file-system "$root"
done

wait "$later_job"
later_job=""
step "done"
echo "PASS: the apt repository, on Debian ${releases[*]}"
