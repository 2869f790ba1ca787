# SPDX-FileCopyrightText: 2026 Lumora developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# The virtual package by which Debian's Qt Core announces the exact Qt
# version that private API users need, as a dependency of the Debian
# package: qt6-base-abi (= 6.4.2) up to Debian 12, qt6-base-private-abi since;
# qtbase-abi-5-15-8 for Qt 5, whose version is in the name.
if(LUMORA_QT_MAJOR EQUAL 5)
    string(REPLACE "." "-" qt_abi_version "${LUMORA_QT_VERSION}")
    set(LUMORA_QT_ABI_DEPENDENCY "qtbase-abi-${qt_abi_version}")
    return()
endif()
set(LUMORA_QT_ABI_PACKAGE qt6-base-abi)
find_program(DPKG_QUERY dpkg-query)
if(DPKG_QUERY)
    execute_process(COMMAND ${DPKG_QUERY} -W "-f=\${Provides}\\n" "libqt6core6*"
        OUTPUT_VARIABLE qt_core_provides ERROR_QUIET)
    if(qt_core_provides MATCHES "(qt6-base(-private)?-abi) \\(= ${LUMORA_QT_VERSION}\\)")
        set(LUMORA_QT_ABI_PACKAGE ${CMAKE_MATCH_1})
    endif()
endif()
set(LUMORA_QT_ABI_DEPENDENCY "${LUMORA_QT_ABI_PACKAGE} (= ${LUMORA_QT_VERSION})")
