// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "commands.h"

#include "configmanager.h"
#include "configwatcher.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace Lumoractl {

// SIGINT and SIGTERM are turned into a byte on this pipe, so that the event
// loop, not the signal handler, ends the program and every destructor runs:
// the owner's destructor gives the bus name back.
static int signalPipe[2] = { -1, -1 };

static void onStopSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

static bool installStopHandlers()
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
}

int watch(const QStringList &arguments)
{
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        QTextStream(stdout) << "Usage: lumoractl watch\n\n"
                               "Runs this process's configuration change watcher, as every application\n"
                               "with the Lumora platform theme does, and prints one line per change\n"
                               "notification, with the local time in ISO 8601 form, until it is stopped\n"
                               "with Ctrl+C (SIGINT) or SIGTERM. The first watcher on the session bus\n"
                               "watches the files itself; later ones relay its D-Bus signal.\n\n"
                               "To see which role this process takes and which files it watches:\n"
                               "  QT_LOGGING_RULES='lumora.configwatcher.info=true' lumoractl watch\n";
        return 0;
    }
    if (!arguments.isEmpty()) {
        QTextStream(stderr) << "lumoractl watch: unexpected argument '" << arguments.first() << "'\n";
        return 2;
    }

    if (!installStopHandlers()) {
        QTextStream(stderr) << "lumoractl watch: cannot install the signal handlers\n";
        return 1;
    }
    QSocketNotifier stopNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, qApp, [] {
        char buffer[16];
        while (::read(signalPipe[0], buffer, sizeof buffer) > 0) { }
        QCoreApplication::quit();
    });

    QObject::connect(ConfigWatcher::instance(), &ConfigWatcher::configChanged, qApp, [] {
        // Follow the change as an application does: reload, then rebuild the
        // watch set (a new color scheme file, a symbolic link's new target).
        configManager()->reload();
        ConfigWatcher::instance()->setupFileWatching();
        // Local time with its UTC offset, to the millisecond.
        const QDateTime now = QDateTime::currentDateTime();
        const QByteArray line
            = now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs).toUtf8() + " configChanged\n";
        std::fputs(line.constData(), stdout);
        std::fflush(stdout);
    });

    return QCoreApplication::exec();
}

} // namespace Lumoractl
