// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "gallerywindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QQuickWindow>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {

const char *const defaultScreenshotDir = "lumora-gallery-screenshots";

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool rendersOffscreen()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// The window with a popup drawn over it where the popup would open.
QPixmap withPopup(const QPixmap &window, QMenu *menu, const QPoint &windowPos)
{
    menu->ensurePolished();
    menu->adjustSize();
    const QPixmap popup = menu->grab();

    // Kept inside the window, as a popup is kept on the screen.
    const QPoint pos(qMax(0, qMin(windowPos.x(), window.width() - popup.width())),
        qMax(0, qMin(windowPos.y(), window.height() - popup.height())));
    QPixmap canvas = window;
    QPainter painter(&canvas);
    painter.drawPixmap(pos, popup);
    return canvas;
}

bool saveScreenshots(GalleryWindow &window, const QString &dirPath)
{
    QDir dir(dirPath);
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "lumora-gallery: cannot create %s\n", qPrintable(QDir::toNativeSeparators(dirPath)));
        return false;
    }

    const QPixmap plain = window.grab();
    QMenuBar *menuBar = window.menuBar();
    const QRect menuTitle = menuBar->actionGeometry(window.fileMenu()->menuAction());
    const QPoint menuPos = menuBar->mapTo(&window, menuTitle.bottomLeft());
    QTreeWidget *view = window.itemView();
    const QRect itemRect = view->visualItemRect(view->topLevelItem(0)->child(1));
    const QPoint contextPos = view->viewport()->mapTo(&window, itemRect.center());

    const std::pair<QString, QPixmap> shots[] = {
        { QStringLiteral("gallery.png"), plain },
        { QStringLiteral("gallery-menu.png"), withPopup(plain, window.fileMenu(), menuPos) },
        { QStringLiteral("gallery-context-menu.png"), withPopup(plain, window.contextMenu(), contextPos) },
    };
    for (const auto &[name, pixmap] : shots) {
        const QString path = dir.filePath(name);
        if (!pixmap.save(path, "PNG")) {
            std::fprintf(stderr, "lumora-gallery: cannot write %s\n", qPrintable(QDir::toNativeSeparators(path)));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Without a display there is nothing to open a window on: draw offscreen instead.
    if (!hasDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // The Qt Quick page draws in software, so that it shows the same on every
    // platform, the offscreen one included.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lumora-gallery"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows common widgets in the current style, palette, fonts and icons.\n"
                       "Without a display, renders the window and its menus to PNG files in ./%1 and exits.")
            .arg(QLatin1String(defaultScreenshotDir)));
    parser.addHelpOption();
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
        QStringLiteral("Render the window and its menus to PNG files in <dir> "
                       "and exit."),
        QStringLiteral("dir"));
    parser.addOption(screenshotOption);
    parser.process(app);

    QString screenshotDir = parser.value(screenshotOption);
    if (screenshotDir.isEmpty() && rendersOffscreen())
        screenshotDir = QLatin1String(defaultScreenshotDir);

    GalleryWindow window;
    if (!screenshotDir.isEmpty()) {
        // After what start-up left for the first turn of the event loop (a
        // platform theme applies its settings there), as on a real screen.
        QTimer::singleShot(0, &window, [&window, screenshotDir] {
            window.ensurePolished();
            window.resize(window.sizeHint());
            QCoreApplication::exit(saveScreenshots(window, screenshotDir) ? 0 : 1);
        });
        return app.exec();
    }
    window.show();
    return app.exec();
}
