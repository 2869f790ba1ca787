// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The smallest widget application: a QApplication shows one widget and quits
// at the first turn of its event loop. The start-up benchmark runs it many
// times, with and without a platform theme.
//
// LUMORA_BENCH_MAPS=FILE: at exit, writes the shared objects mapped into the
// process to FILE, one path a line, sorted.

#include <QApplication>
#include <QWidget>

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
    QApplication app(argc, argv);
    QWidget window;
    window.resize(320, 240);
    window.show();
    QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    const int status = app.exec();
    if (const char *mapsOutput = std::getenv("LUMORA_BENCH_MAPS"); mapsOutput && *mapsOutput)
        writeMappedLibraries(mapsOutput);
    return status;
}
