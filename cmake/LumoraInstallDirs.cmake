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

# Installed plug-ins find liblumora-common by the standard search, or by
# RUNPATH when the library directory is not one the linker searches anyway.
set(LUMORA_SYSTEM_LIBDIRS ${CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES} ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES})
if(NOT "${CMAKE_INSTALL_FULL_LIBDIR}" IN_LIST LUMORA_SYSTEM_LIBDIRS)
    set(CMAKE_INSTALL_RPATH "${CMAKE_INSTALL_FULL_LIBDIR}")
endif()
