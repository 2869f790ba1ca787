# SPDX-FileCopyrightText: 2026 Lumora developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# cmake -DINPUT=page.in -DKEYS=keys.roff -DLIMITS=filelimits.h -DOUTPUT=page -P insertkeys.cmake
# Fills in @LUMORA_KEYS@ and, from each "inline constexpr FileLimit NAME { N };"
# line of the header, @NAME@ with N (mebibytes).
file(READ "${KEYS}" LUMORA_KEYS)
file(STRINGS "${LIMITS}" limits REGEX "^inline constexpr FileLimit [A-Za-z]+ { [0-9]+ };")
if(NOT limits)
    message(FATAL_ERROR "no file limits found in ${LIMITS}")
endif()
foreach(line IN LISTS limits)
    string(REGEX REPLACE "^inline constexpr FileLimit ([A-Za-z]+) { ([0-9]+) };.*" "\\1;\\2" limit "${line}")
    list(GET limit 0 name)
    list(GET limit 1 mebibytes)
    set(${name} ${mebibytes})
endforeach()
configure_file("${INPUT}" "${OUTPUT}" @ONLY)
