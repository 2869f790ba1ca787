#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumora developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Installs every Debian package that building, testing and the demo need.
# Idempotent: does nothing when everything is present.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config ccache
    qt6-base-dev qt6-base-private-dev qt6-declarative-dev qt6-svg-dev
    qt6-qpa-plugins libqt6svg6 zlib1g-dev
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
    qml6-module-qtquick-window qml6-module-qtqml-workerscript qml6-module-qtquick-layouts
    dbus dbus-bin
    breeze-icon-theme fonts-dejavu-core
    gtk-update-icon-cache  # the tests write icon theme caches as GTK does
    xvfb xauth
    # Wayland: Qt's Wayland client, the compositor the tests run applications
    # on (its screenshot client too), xdotool to move Xvfb's pointer over
    # Weston's window, and real cursor themes
    qt6-wayland weston xdotool breeze-cursor-theme dmz-cursor-theme
    qt6-gtk-platformtheme  # the GTK dialogs that the dialog theme "gtk3" gives
    qt6-xdgdesktopportal-platformtheme  # the dialog theme "xdgdesktopportal": the portal's file dialog
    # The desktop's light or dark: the settings portal with its GTK backend,
    # set with gsettings through dconf, as a user sets it.
    xdg-desktop-portal xdg-desktop-portal-gtk dconf-service dconf-gsettings-backend
    gsettings-desktop-schemas libglib2.0-bin
    libbenchmark-dev
    valgrind  # scripts/bench.sh: instruction counts and profiles
    dpkg-dev file  # cpack -G DEB: dpkg-shlibdeps finds the package's dependencies
    debootstrap rsync  # scripts/debian-root.sh
)

# What differs between Debian releases. The fuzz targets are built with the
# host's clang (Debian 12), and the licence headers are checked with its
# reuse. Since Debian 13 Qt Svg's plug-ins, which Qt's own icon loader needs
# for SVG icons, are a package of their own; in the roots of
# newer releases that scripts/debian-root.sh makes, KDE Frameworks 6 is the
# tests' reference for palettes and icons (never linked by Lumora itself), and
# Dolphin and Kate are real KDE applications for them to run.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
case $codename in
    # Qt 5.15, for the plug-ins that Qt 5 applications load (build-qt5) and
    # the -qt5 tests: the same tests with Qt 5 applications.
    bookworm) packages+=(clang-14 libclang-rt-14-dev reuse
        qtbase5-dev qtbase5-private-dev libqt5svg5-dev qtdeclarative5-dev qtquickcontrols2-5-dev
        qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtquick-controls2
        qml-module-qtquick-templates2 qml-module-qtquick-layouts
        qt5-gtk-platformtheme qt5-xdgdesktopportal-platformtheme qtwayland5) ;;
    *) packages+=(qt6-svg-plugins libkf6colorscheme-dev libkf6iconthemes-dev libkf6config-dev
        libkf6configwidgets-dev
        dolphin kate kde-style-breeze) ;;  # real KDE applications for tst_kdeapps
esac

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
run_as_root=()
[ "$(id -u)" -eq 0 ] || run_as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${run_as_root[@]}" apt-get update -qq
"${run_as_root[@]}" apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
