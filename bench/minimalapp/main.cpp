// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The smallest widget application: a QApplication shows one widget and quits
// at the first turn of its event loop. The start-up benchmark runs it many
// times, with and without a platform theme. Built a second time as
// lumora-minimalguiapp (MINIMAL_GUI_APP): the same with a QGuiApplication
// and a raster window, as an application without widgets (Qt Quick's kind)
// starts.
//
// LUMORA_BENCH_MAPS=FILE: at exit, writes the shared objects mapped into the
// process to FILE, one path a line, sorted.

#ifdef MINIMAL_GUI_APP
#include <QGuiApplication>
#include <QRasterWindow>
#else
#include <QApplication>
#include <QWidget>
#endif

#include <fstream>
#include <set>
#include <string>

static void writeMappedLibraries(const char *outputPath)
{
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> libraries;
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const std::string path = line.substr(slash);
        if (path.find(".so") != std::string::npos)
            libraries.insert(path);
    }
    std::ofstream output(outputPath);
    for (const std::string &library : libraries)
        output << library << '\n';
}

int main(int argc, char **argv)
{
#ifdef MINIMAL_GUI_APP
    QGuiApplication app(argc, argv);
    QRasterWindow window;
#else
    QApplication app(argc, argv);
    QWidget window;
#endif
    window.resize(320, 240);
    window.show();
    QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    const int status = app.exec();
    if (const char *mapsOutput = std::getenv("LUMORA_BENCH_MAPS"); mapsOutput && *mapsOutput)
        writeMappedLibraries(mapsOutput);
    return status;
}
