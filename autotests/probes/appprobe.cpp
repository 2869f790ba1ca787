// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// A Qt Widgets application that tells which style and theme hints it got
// and which Lumora libraries it loaded, for the installation test.
#include "support/qtcompat.h"

#include <QApplication>
#include <QFile>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleHints>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::printf("style %s\n", qPrintable(ProbeQtCompat::styleName(QApplication::style())));
    if (const auto *proxy = qobject_cast<QProxyStyle *>(QApplication::style()))
        std::printf("base style %s\n", qPrintable(ProbeQtCompat::styleName(proxy->baseStyle())));
    std::printf("cursorFlashTime %d\n", QGuiApplication::styleHints()->cursorFlashTime());
    std::printf("KDE_COLOR_SCHEME_PATH %s\n", qPrintable(app.property("KDE_COLOR_SCHEME_PATH").toString()));
    QFile maps(QStringLiteral("/proc/self/maps"));
    QStringList libraries;
    if (maps.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : maps.readAll().split('\n')) {
            const qsizetype slash = line.indexOf('/');
            const QString path = slash < 0 ? QString() : QString::fromLocal8Bit(line.mid(slash));
            if (path.contains(QLatin1String("lumora")) && !libraries.contains(path))
                libraries << path;
        }
    }
    for (const QString &library : std::as_const(libraries))
        std::printf("loaded %s\n", qPrintable(library));
    return 0;
}
