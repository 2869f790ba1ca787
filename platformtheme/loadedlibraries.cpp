// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "loadedlibraries.h"

#include <cstring>
#include <string>

#include <dlfcn.h>
#include <link.h>

namespace Lumora {

namespace {

// The path of a loaded library, found by its file name among the loaded
// objects; empty when it is not loaded.
std::string loadedLibraryPath(const char *fileName)
{
    struct Search {
        const char *fileName;
        std::string path;
    } search { fileName, {} };
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *wanted = static_cast<Search *>(data);
            const char *name = info->dlpi_name;
            const char *slash = name ? std::strrchr(name, '/') : nullptr;
            if (!slash || std::strcmp(slash + 1, wanted->fileName) != 0)
                return 0;
            wanted->path = name;
            return 1;
        },
        &search);
    return search.path;
}

} // namespace

bool isLibraryLoaded(const char *fileName)
{
    return !loadedLibraryPath(fileName).empty();
}

void *openLoadedLibrary(const char *fileName)
{
    const std::string path = loadedLibraryPath(fileName);
    return path.empty() ? nullptr : dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
}

} // namespace Lumora
