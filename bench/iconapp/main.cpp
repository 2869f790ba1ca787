// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// An application that asks for a hundred themed icons at start, as an icon
// heavy application does: each icon made, asked whether it exists, and drawn
// at 22 px, either through Qt's own icon loader or through Lumora's icon
// engine, on the theme QIcon::setThemeName() names. Prints the CPU time of the
// two steps in microseconds: "lookup draw".
//
//   lumora-iconapp qt|lumora [THEME]

#include "iconengine.h"
#include "iconloader.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QStandardPaths>

#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Names of the freedesktop icon naming specification and of KDE's
// applications, and some that no theme has (an application's own names).
const char *const names[] = { "document-new", "document-open", "document-open-recent", "document-save",
    "document-save-as", "document-print", "document-print-preview", "document-properties", "document-close",
    "document-revert", "edit-copy", "edit-cut", "edit-paste", "edit-delete", "edit-undo", "edit-redo", "edit-find",
    "edit-find-replace", "edit-select-all", "edit-clear", "edit-rename", "format-text-bold", "format-text-italic",
    "format-text-underline", "format-justify-left", "format-justify-center", "format-justify-right",
    "format-indent-more", "format-indent-less", "go-previous", "go-next", "go-up", "go-down", "go-home", "go-first",
    "go-last", "go-jump", "view-refresh", "view-fullscreen", "view-restore", "zoom-in", "zoom-out", "zoom-original",
    "zoom-fit-best", "list-add", "list-remove", "application-exit", "help-about", "help-contents", "window-close",
    "window-new", "tab-new", "configure", "configure-shortcuts", "preferences-system", "system-run", "system-search",
    "process-stop", "media-playback-start", "media-playback-stop", "media-playback-pause", "folder", "folder-open",
    "folder-new", "user-home", "user-desktop", "user-trash", "text-x-generic", "text-html", "image-x-generic",
    "audio-x-generic", "video-x-generic", "application-pdf", "application-x-executable", "inode-directory",
    "dialog-information", "dialog-warning", "dialog-error", "dialog-question", "dialog-ok", "dialog-cancel",
    "object-rotate-left", "object-rotate-right", "object-flip-horizontal", "insert-image", "insert-link", "insert-text",
    "mail-send", "mail-attachment", "network-connect", "bookmark-new", "draw-rectangle", "layer-visible-on",
    "lumora-app-widget-box", "lumora-app-signal-slot", "lumora-app-buddy-tool", "lumora-app-tab-order",
    "lumora-app-form-layout", "lumora-app-grid-layout", "lumora-app-break-layout" };

double cpuMicroseconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const bool lumora = arguments.value(1) == QLatin1String("lumora");
    if (!lumora && arguments.value(1) != QLatin1String("qt")) {
        std::fprintf(stderr, "usage: lumora-iconapp qt|lumora [THEME]\n");
        return 2;
    }
    // The offscreen platform names no icon directories: those of the XDG
    // data directories, as a desktop's platform theme names them.
    QIcon::setThemeSearchPaths(QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory));
    QIcon::setThemeName(arguments.value(2, QStringLiteral("breeze")));

    const double started = cpuMicroseconds();
    std::vector<QIcon> icons;
    int found = 0;
    for (const char *name : names) {
        const QString iconName = QLatin1String(name);
        icons.push_back(lumora ? QIcon(new IconEngine(iconName, IconLoader::global())) : QIcon::fromTheme(iconName));
        found += icons.back().isNull() ? 0 : 1;
    }
    const double looked = cpuMicroseconds();
    qint64 drawn = 0;
    for (const QIcon &icon : icons)
        drawn += icon.pixmap(22).isNull() ? 0 : 1;
    const double done = cpuMicroseconds();
    std::printf("%.0f %.0f %d %lld\n", looked - started, done - looked, found, static_cast<long long>(drawn));
    return 0;
}
