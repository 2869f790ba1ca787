# SPDX-FileCopyrightText: 2026 Lumora developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Installation of the library and the plug-ins, and the Debian package.

install(TARGETS lumora-common LIBRARY DESTINATION ${LUMORA_INSTALL_PRIVATE_LIBDIR} NAMELINK_SKIP)
if(TARGET lumora-svgrenderer)
    install(TARGETS lumora-svgrenderer LIBRARY DESTINATION ${LUMORA_INSTALL_PRIVATE_LIBDIR})
endif()

# The platform theme plug-in, into the directory where Qt's factory looks
# for it (the style installs itself, from style/).
if(TARGET lumora-platformtheme)
    install(TARGETS lumora-platformtheme LIBRARY DESTINATION ${LUMORA_INSTALL_QTPLUGINDIR}/platformthemes)
endif()

set(CPACK_PACKAGE_NAME lumora${LUMORA_QT_SUFFIX})
set(CPACK_PACKAGE_VENDOR "Lumora")
set(CPACK_PACKAGE_CONTACT "Lumora developers <lumora@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "One look and feel for all Qt ${LUMORA_QT_MAJOR} applications, from one JSON file")
# Lines of at most 80 characters, as Debian's control files want them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Lumora is a Qt ${LUMORA_QT_MAJOR} platform theme and widget style for desktops without a\n"
    "desktop environment of their own (Sway, Hyprland, i3, ...). One JSON file\n"
    "chooses the color scheme, icon theme, widget style, fonts and behaviour\n"
    "hints of every Qt application; edits reach running applications at once.\n"
    "Set QT_QPA_PLATFORMTHEME=lumora in the session's environment to use it.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
# Dependencies come from the binaries themselves; Debian's symbols files of
# Qt add the exact Qt version (qt6-base-abi, qt6-base-private-abi,
# qtbase-abi-5-15-8) for the private API the platform theme uses.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries are private: no shlibs file, no ldconfig.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# Every example names breeze.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS breeze-icon-theme)
if(LUMORA_QT_MAJOR EQUAL 5)
    # The plug-ins for Qt 5 applications; lumoractl, the settings window and
    # the color schemes come with the Qt 6 package.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "lumora, breeze-icon-theme")
endif()
# One version per Debian release (0.1.0-1~deb12): the packages of two
# releases differ in their dependencies.
file(STRINGS /etc/os-release lumora_os_version REGEX "^VERSION_ID=")
if(lumora_os_version MATCHES "\"([0-9]+)\"")
    set(CPACK_DEBIAN_PACKAGE_RELEASE "1~deb${CMAKE_MATCH_1}")
else()
    set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
endif()
set(LUMORA_PACKAGE_VERSION "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")

# What Debian asks of every package: the copyright file and a changelog
# (debhelper installs its own for the source package of debian/).
option(LUMORA_DEBIAN_DOCS "Install the copyright file and the changelog of the cpack package" ON)
set(LUMORA_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/lumora${LUMORA_QT_SUFFIX})
if(LUMORA_DEBIAN_DOCS)
    install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright DESTINATION ${LUMORA_DOCDIR})
    string(TIMESTAMP lumora_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
    file(WRITE ${PROJECT_BINARY_DIR}/changelog.Debian
        "lumora${LUMORA_QT_SUFFIX} (${LUMORA_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
        "  * Built from the Lumora source tree.\n\n"
        " -- ${CPACK_PACKAGE_CONTACT}  ${lumora_changelog_date}\n")
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.Debian.gz
        COMMAND gzip -n -9 -f -k ${PROJECT_BINARY_DIR}/changelog.Debian
        DEPENDS ${PROJECT_BINARY_DIR}/changelog.Debian VERBATIM)
    add_custom_target(lumora-changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.Debian.gz)
    install(FILES ${PROJECT_BINARY_DIR}/changelog.Debian.gz DESTINATION ${LUMORA_DOCDIR})
endif()
include(CPack)
