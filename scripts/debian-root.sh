#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumora developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Builds Lumora and runs its tests inside a Debian root of another release,
# against that release's Qt:
#   scripts/debian-root.sh trixie            Debian 13, Qt 6.8
#   scripts/debian-root.sh sid               Debian unstable, Qt 6.11
#   scripts/debian-root.sh RELEASE --sanitize    the suite built with ASan and UBSan
#   scripts/debian-root.sh RELEASE --shell   a shell in the root, the checkout in /src
#   scripts/debian-root.sh RELEASE --run CMD ...   any command in the root, in /src
#   scripts/debian-root.sh RELEASE --build-dir   where the build tree of --run is, seen from here
# Further arguments go to ctest (through scripts/test.sh). LUMORA_ROOT_SLOT=NAME
# gives a run a checkout (/src-NAME) and build trees of its own in a shared root.
#
# The root is made once with debootstrap under $LUMORA_ROOTS (default
# /var/cache/lumora/roots) and reused; packages the build needs that it lacks
# are installed at every run, and the build trees inside it are kept. The
# checkout (with uncommitted changes) and ../shared are copied in anew each
# time. Needs root, as chroot does.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

usage() { sed -n '4,15p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
[ $# -ge 1 ] || usage
release=$1
shift
case $release in
    trixie|sid|unstable|forky) ;;
    -h|--help) usage ;;
    *) echo "debian-root.sh: unknown release \"$release\" (trixie or sid)" >&2; exit 2 ;;
esac
[ "$release" = unstable ] && release=sid

mode=test
case ${1:-} in
    --shell) mode=shell; shift ;;
    --run) mode=run; shift ;;
    --build-dir) mode=build-dir; shift ;;
esac

roots=${LUMORA_ROOTS:-/var/cache/lumora/roots}
root=$roots/$release
# The archive this machine installs its own packages from: the first URI of
# its apt sources (deb822 .sources files, then sources.list) that serves the
# machine's release. LUMORA_DEBIAN_MIRROR overrides it.
host_mirror() {
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    {
        awk -v release="$codename" '
            /^[ \t]*$/ { uri = "" }
            /^URIs:/ { uri = $2 }
            /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == release && uri != "") { print uri; exit } }
        ' /etc/apt/sources.list.d/*.sources 2>/dev/null || true
        awk -v release="$codename" '
            { line = $0; sub(/\[[^]]*\]/, "", line); split(line, field) }
            field[1] == "deb" && field[3] == release { print field[2]; exit }
        ' /etc/apt/sources.list 2>/dev/null || true
    } | head -n 1
}
mirror=${LUMORA_DEBIAN_MIRROR:-$(host_mirror)}
# Several runs may share a root, each with a checkout and build trees of its
# own: LUMORA_ROOT_SLOT names them (/src and /build/main by default).
slot=${LUMORA_ROOT_SLOT:-}
src=/src${slot:+-$slot}
build_tree() { echo "/build/${slot:+$slot-}$1"; }

if [ "$mode" = build-dir ]; then
    echo "$root$(build_tree main)"
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=LUMORA_ROOTS,LUMORA_DEBIAN_MIRROR,LUMORA_ROOT_SLOT "$0" "$release" "$@"
fi

# Runs hold the root's lock shared; the one that makes the root, and the last
# one out, which unmounts, hold it alone.
mkdir -p "$roots"
exec 9>"$roots/$release.lock"
[ -e "$root/.lumora-root" ] || flock -x 9
if [ ! -e "$root/.lumora-root" ]; then
    [ -n "$mirror" ] || {
        echo "debian-root.sh: no Debian archive found in this machine's apt sources; set LUMORA_DEBIAN_MIRROR" >&2
        exit 1
    }
    command -v debootstrap >/dev/null || {
        apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap
    }
    echo "Making a Debian $release root in $root (once)" >&2
    rm -rf "$root"
    mkdir -p "$roots"
    debootstrap --variant=minbase --include=ca-certificates,git "$release" "$root.new" "$mirror" \
        >"$roots/$release.debootstrap.log" 2>&1 || {
        echo "debootstrap failed; see $roots/$release.debootstrap.log" >&2
        exit 1
    }
    # Unstable's index can be past its validity date on a mirror or snapshot.
    echo 'Acquire::Check-Valid-Until "false";' >"$root.new/etc/apt/apt.conf.d/99lumora-valid-until"
    echo 'APT::Install-Recommends "false";' >"$root.new/etc/apt/apt.conf.d/99lumora-no-recommends"
    mv "$root.new" "$root"
    touch "$root/.lumora-root"
fi
flock -s 9

mount_points=(/dev/shm /dev/pts /dev /sys /proc)
cleanup() {
    flock -xn 9 || return 0
    local target
    for target in "${mount_points[@]}"; do
        ! mountpoint -q "$root$target" || umount -l "$root$target" 2>/dev/null || true
    done
}
trap cleanup EXIT
mount_into() { # SOURCE TARGET [mount options...]
    local target=$root$2
    mkdir -p "$target"
    mountpoint -q "$target" || mount "${@:3}" "$1" "$target"
}
mount_into proc /proc -t proc
mount_into sysfs /sys -t sysfs
mount_into /dev /dev --bind
mount_into devpts /dev/pts -t devpts -o newinstance,ptmxmode=0666
mount_into tmpfs /dev/shm -t tmpfs
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

# The checkout as it is (tracked and untracked files, no build trees), and the
# shared folder beside it, as on the host.
# Only files whose content changed are written, and get the time of the
# copy: the build tree in the root then rebuilds exactly what changed, even
# where the checkout's file is older than the root's last build.
staging=$root$src.new
rm -rf "$staging"
mkdir -p "$staging" "$root$src" "$root/shared"
(cd "$top" && git ls-files -z --cached --others --exclude-standard | xargs -0 -r tar -cf - --no-recursion --ignore-failed-read) |
    tar -xf - -C "$staging"
rsync -rlc --delete "$staging/" "$root$src/"
rm -rf "$staging"
[ -d "$top/../shared" ] && cp -a "$top/../shared/." "$root/shared/"

# The host's own build (another Qt): the root's applications are given its
# plug-ins too, as after a distribution upgraded Qt under an installed Lumora.
cmake_args=
foreign=/foreign${slot:+-$slot}
rm -rf "${root:?}$foreign"
if [ -f "$top/build/lumora-qt-version" ] && [ -d "$top/build/plugins" ]; then
    mkdir -p "$root$foreign"
    cp -a "$top/build/plugins" "$top/build/lib" "$top/build/lumora-qt-version" "$root$foreign/"
    cmake_args=-DLUMORA_FOREIGN_BUILD=$foreign
fi

in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        CI="${CI:-}" LUMORA_BUILD_DIR="$(build_tree "$1")" LUMORA_CMAKE_ARGS="$cmake_args" "${@:2}"
}

case $mode in
    shell) in_root main "$src/scripts/setup.sh" && in_root main bash -c "cd $src && exec bash -i" ;;
    run) in_root main "$src/scripts/setup.sh" && in_root main bash -c "cd $src && exec \"\$@\"" bash "$@" ;;
    test)
        build=main
        [ "${1:-}" = "--sanitize" ] && build=asan
        echo "Debian $release: $(in_root main sh -c '. /etc/os-release; echo "$PRETTY_NAME"')" >&2
        in_root "$build" "$src/scripts/test.sh" "$@"
        ;;
esac
