# SPDX-FileCopyrightText: 2026 Lumora developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# The virtual package by which Debian's Qt Core announces the exact Qt
# version that private API users need: qt6-base-abi up to Debian 12,
# qt6-base-private-abi since. The Debian package depends on it.
set(LUMORA_QT_ABI_PACKAGE qt6-base-abi)
find_program(DPKG_QUERY dpkg-query)
if(DPKG_QUERY)
    execute_process(COMMAND ${DPKG_QUERY} -W "-f=\${Provides}\\n" "libqt6core6*"
        OUTPUT_VARIABLE qt_core_provides ERROR_QUIET)
    if(qt_core_provides MATCHES "(qt6-base(-private)?-abi) \\(= ${Qt6_VERSION}\\)")
        set(LUMORA_QT_ABI_PACKAGE ${CMAKE_MATCH_1})
    endif()
endif()
