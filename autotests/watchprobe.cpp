// A Qt program that takes part in change watching as applications do:
// prints "ready PID BUSNAME" once its ConfigWatcher exists, then "changed"
// for every configChanged, and exits when its standard input closes.
#include "configwatcher.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ConfigWatcher *watcher = ConfigWatcher::instance();
    QObject::connect(watcher, &ConfigWatcher::configChanged, [] {
        std::printf("changed\n");
        std::fflush(stdout);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    std::printf("ready %lld %s\n", qint64(QCoreApplication::applicationPid()),
        qPrintable(QDBusConnection::sessionBus().baseService()));
    std::fflush(stdout);
    return app.exec();
}
