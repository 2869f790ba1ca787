// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The gallery window as a test application: it prints {"reply":"ready",...}
// once the event loop runs and {"reply":"applied",...} each time the window
// gets a theme-change event, both with what the application shows of its
// settings (see shownSettings()), and answers commands on standard input:
//   grab DIR   saves a picture of the window with each enabled page shown,
//              DIR/page-N.png, and answers {"reply":"grabbed","pages":[...]}
//              with the titles of the pages saved, in order
//   quit       leaves the event loop; the exit status is 0

#include "gallerywindow.h"
#include "probe/commands.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QJsonArray>
#include <QProxyStyle>
#include <QStyle>
#include <QQuickWindow>
#include <QTabWidget>

namespace {

// What the application shows of its settings: enough to tell one set of
// settings from another.
QJsonObject shownSettings()
{
    QStyle *style = QApplication::style();
    // Under the application's style sheet, the style it wraps.
    if (style->inherits("QStyleSheetStyle"))
        style = style->findChild<QStyle *>(QString(), Qt::FindDirectChildrenOnly);
    const auto *proxy = qobject_cast<QProxyStyle *>(style);
    const QStyle *baseStyle = proxy ? proxy->baseStyle() : nullptr;
    return { { QStringLiteral("window"), QGuiApplication::palette().color(QPalette::Window).name() },
        { QStringLiteral("font"), QGuiApplication::font().toString() },
        { QStringLiteral("fixedFont"), QFontDatabase::systemFont(QFontDatabase::FixedFont).toString() },
        { QStringLiteral("style"), style ? style->name() : QString() },
        { QStringLiteral("baseStyle"), baseStyle ? baseStyle->name() : QString() },
        { QStringLiteral("iconTheme"), QIcon::themeName() } };
}

QJsonObject report(const QString &reply)
{
    QJsonObject line = shownSettings();
    line.insert(QStringLiteral("reply"), reply);
    return line;
}

class ThemeChangeReporter : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Once the events of the pass are delivered.
        if (event->type() == QEvent::ThemeChange)
            QMetaObject::invokeMethod(
                this, [] { emitLine(report(QStringLiteral("applied"))); }, Qt::QueuedConnection);
        return false;
    }
};

// Qt Quick renders on a timer of its own: let it catch up before a picture.
void settle()
{
    const QDeadlineTimer deadline(150);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QJsonArray grabPages(GalleryWindow &window, const QString &dirPath)
{
    QDir dir(dirPath);
    dir.mkpath(QStringLiteral("."));
    QTabWidget *pages = window.pages();
    const int current = pages->currentIndex();
    QJsonArray saved;
    for (int i = 0; i < pages->count(); ++i) {
        if (!pages->isTabEnabled(i))
            continue;
        pages->setCurrentIndex(i);
        settle();
        if (window.grab().save(dir.filePath(QStringLiteral("page-%1.png").arg(i)), "PNG"))
            saved.append(pages->tabText(i).remove(QLatin1Char('&')));
    }
    pages->setCurrentIndex(current);
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    // A style sheet for the whole application too, as some applications have.
    app.setStyleSheet(QStringLiteral("QStatusBar { background: palette(alternate-base); color: palette(link); }"));
    GalleryWindow window;
    ThemeChangeReporter reporter;
    window.installEventFilter(&reporter);
    window.resize(1400, 860);
    window.show();
    // Every page made before any change, as after a person looked at each.
    for (int i = window.pages()->count() - 1; i >= 0; --i)
        window.pages()->setCurrentIndex(i);

    readCommands(&window, [&window](const QByteArray &line) {
        if (line.startsWith("grab ")) {
            const QJsonArray pages = grabPages(window, QString::fromLocal8Bit(line.mid(5)));
            emitLine(QJsonObject { { QStringLiteral("reply"), QStringLiteral("grabbed") },
                { QStringLiteral("pages"), pages } });
        } else if (line == "quit") {
            QCoreApplication::quit();
        } else {
            emitLine(QJsonObject { { QStringLiteral("reply"), QStringLiteral("unknown") } });
        }
    });

    // After the calls the theme queued while the application was built.
    QMetaObject::invokeMethod(
        &window,
        [] {
            QCoreApplication::sendPostedEvents();
            emitLine(report(QStringLiteral("ready")));
        },
        Qt::QueuedConnection);
    return app.exec();
}
