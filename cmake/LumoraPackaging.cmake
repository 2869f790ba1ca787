# SPDX-FileCopyrightText: 2026 Lumora developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Installation of the library and the plug-ins, and the Debian package.

install(TARGETS lumora-common LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP)
if(TARGET lumora-svgrenderer)
    install(TARGETS lumora-svgrenderer LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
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
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Lumora is a Qt ${LUMORA_QT_MAJOR} platform theme and widget style for desktops without a desktop environment of their own "
    "(Sway, Hyprland, i3, ...). One JSON file chooses the color scheme, icon theme, widget style, fonts and "
    "behaviour hints of every Qt application; edits reach running applications at once. "
    "Set QT_QPA_PLATFORMTHEME=lumora in the session's environment to use it.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/lumora")
# Dependencies on the Qt runtime libraries come from the binaries themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
if(TARGET lumora-platformtheme)
    # The platform theme uses Qt's private API: it works with the exact Qt it
    # was built against (LumoraQtAbi.cmake).
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${LUMORA_QT_ABI_DEPENDENCY}")
endif()
if(LUMORA_QT_MAJOR EQUAL 5)
    # The plug-ins for Qt 5 applications; lumoractl, the settings window and
    # the color schemes come with the Qt 6 package.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS lumora)
endif()
include(CPack)
