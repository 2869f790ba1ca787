# SPDX-FileCopyrightText: 2026 Lumora developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Where the installed parts go. The plug-ins go into Qt's plug-in directory
# as the Qt installation reports it, relative to the install prefix.
set(LUMORA_INSTALL_QTPLUGINDIR "${LUMORA_QT_INSTALL_PLUGINS}" CACHE STRING
    "Qt plug-in directory, relative to the install prefix (platformthemes/ and styles/ go below it)")
set(LUMORA_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/lumora")

if(NOT CMAKE_INSTALL_PREFIX STREQUAL LUMORA_QT_INSTALL_PREFIX AND NOT IS_ABSOLUTE "${LUMORA_INSTALL_QTPLUGINDIR}")
    message(STATUS "Plug-ins go to ${CMAKE_INSTALL_PREFIX}/${LUMORA_INSTALL_QTPLUGINDIR}, outside Qt's own "
        "plug-in directory: applications need QT_PLUGIN_PATH=${CMAKE_INSTALL_PREFIX}/${LUMORA_INSTALL_QTPLUGINDIR}")
endif()

# liblumora-common and the SVG module are Lumora's own, not for other
# programs to link: they go to a folder of their own below the library
# directory, named after the package, where the installed plug-ins and
# programs find them by RUNPATH.
set(LUMORA_INSTALL_PRIVATE_LIBDIR "${CMAKE_INSTALL_LIBDIR}/lumora${LUMORA_QT_SUFFIX}")
set(CMAKE_INSTALL_RPATH "${CMAKE_INSTALL_FULL_LIBDIR}/lumora${LUMORA_QT_SUFFIX}")
