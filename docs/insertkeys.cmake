# cmake -DINPUT=page.in -DKEYS=keys.roff -DOUTPUT=page -P insertkeys.cmake
file(READ "${KEYS}" LUMORA_KEYS)
configure_file("${INPUT}" "${OUTPUT}" @ONLY)
