// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

// What the application has loaded, asked without loading anything: the
// plug-in serves Qt Quick, GTK's dialogs and KDE Frameworks where the
// application uses them, and never pulls them into one that does not.

namespace Lumora {

// Whether a library of that file name (e.g. "libQt6Qml.so.6") is loaded.
// Unlike a bare dlopen(RTLD_NOLOAD) of the name, this never searches the
// library path: in a widget application that search costs dozens of failed
// opens at every start.
bool isLibraryLoaded(const char *fileName);

// A handle of a loaded library, for dlsym(), that the caller closes with
// dlclose(); null when it is not loaded.
void *openLoadedLibrary(const char *fileName);

} // namespace Lumora
