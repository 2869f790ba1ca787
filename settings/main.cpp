// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "configpaths.h"
#include "settingswindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>

// Each page of the window as a PNG file in dir: settings-colors.png, ...
static bool saveScreenshots(SettingsWindow &window, const QString &dir)
{
    // mkpath() also succeeds when the directory is already there. Its result is not looked at,
    // since a directory that could not be made shows up as a failed save of the first page.
    QDir().mkpath(dir);
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("pages"));
    for (int i = 0; i < pages->count(); ++i) {
        // grab() draws the window as it stands, so the page has to be current before its picture
        // is taken. The window sets each page's accessible name to its tab title without the
        // ampersand: "&Colors" gives settings-colors.png.
        pages->setCurrentIndex(i);
        const QString name = pages->widget(i)->accessibleName().toLower();
        const QString path = QDir(dir).filePath(QStringLiteral("settings-%1.png").arg(name));
        if (!window.grab().save(path, "PNG")) {
            QTextStream(stderr) << "lumora-settings: cannot write " << path << Qt::endl;
            return false;
        }
    }
    return true;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lumora-settings"));
    QApplication::setApplicationDisplayName(QStringLiteral("Lumora Settings"));
    QApplication::setDesktopFileName(QStringLiteral("lumora-settings"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Chooses the look of every Qt application under Lumora."));
    parser.addHelpOption();
    const QCommandLineOption fileOption({ QStringLiteral("f"), QStringLiteral("file") },
        QStringLiteral("Edit FILE instead of the configuration file Lumora uses."), QStringLiteral("FILE"));
    parser.addOption(fileOption);
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
        QStringLiteral("Write a picture of each page to DIR and quit."), QStringLiteral("DIR"));
    parser.addOption(screenshotOption);
    parser.process(app);

    const QString path = parser.isSet(fileOption) ? parser.value(fileOption) : ConfigEdit::editedConfigPath();
    SettingsWindow window(path);
    window.resize(960, 640);
    window.show();
    if (parser.isSet(screenshotOption)) {
        const QString dir = parser.value(screenshotOption);
        // The delay leaves the event loop time to lay out and paint the window first. The callback
        // can only run inside app.exec(), which then returns the 0 or 1 given to exit() as the
        // status of the process. With the window as context, it is not called once the window is
        // gone.
        QTimer::singleShot(
            500, &window, [&window, dir] { QCoreApplication::exit(saveScreenshots(window, dir) ? 0 : 1); });
    }
    return app.exec();
}
