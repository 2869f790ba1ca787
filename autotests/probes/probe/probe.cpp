// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// A Qt application that reports what it sees of its platform theme, through
// Qt's own interfaces only. Used by the tests as a child process.
//
//   lumora-probe [--gui] [--not-aware] [--app-name NAME] [--desktop-file-name NAME] [--icon-theme NAME]
//                [--font FAMILY,POINTS] [--style NAME] [--style-sheet SHEET] [--report-applied]
// --app-name is set before the application object is made; --desktop-file-name,
// --icon-theme, --font, --style and --style-sheet right after it, in main(),
// as KDE applications set their desktop file name and applications with such
// options of their own make them.
//   lumora-probe --create PLUGIN_FILE KEY...
//
// Normal mode prints {"reply":"ready",...state} once the event loop runs, then
// answers commands read line by line from standard input. With
// --report-applied it also prints, unasked, {"reply":"applied",...} each time
// the window receives a theme-change event that the theme posted (one to
// every widget per settings pass): "pass" counts them, "time" is when it arrived in
// milliseconds since the epoch, and the rest is what the application shows
// then. Commands:
//   state             the state below
//   setprop VALUE     sets the application property KDE_COLOR_SCHEME_PATH
//   colorscheme Light|Dark|Unknown  QStyleHints::setColorScheme (Qt 6.8 and later)
//   contrast          QAccessibilityHints::contrastPreference (Qt 6.10 and later)
//   unsetprop         removes it
//   dialogs           asks the theme both dialog questions for every dialog type
//   icon NAME SIZE    paints QIcon::fromTheme(NAME), made on first use and kept
//                     for the process's lifetime, at SIZE pixels
//   engines NAME      asks the platform theme twice for an engine for NAME
//   fileicon PATH FLAGS  the platform theme's fileIcon() with these option flags
//   filedialog open|save DIR  opens a QFileDialog on the window (QDialog::open,
//                     so the event loop runs on) and answers at once whether
//                     it went to a native dialog; then, unasked,
//                     {"reply":"filedialog-shown","ms":...} once Qt's own
//                     dialog is exposed, and {"reply":"filedialog-finished",
//                     "result":...,"files":[...],"ms":...} when it is done,
//                     "ms" counted from the open
//   filedialog-choose PATH  selects PATH in Qt's own dialog and accepts it
//   filedialog-cancel rejects the dialog
//   show              shows the window and answers once the window system
//                     exposed it: {"exposed":true,"platform":...}
// On a platform other than offscreen the window is shown, and "ready" comes
// once it is exposed.
//   quit              leaves the event loop; the exit status is 0
// --create loads the platform theme plug-in file and calls create() for each
// key, prints the results and exits.

#include "commands.h"
#include "qtprivate_p.h"
#include "report.h"

#include <QApplication>
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
#include <QAccessibilityHints>
#endif
#include <QDebug>
#include <QDynamicPropertyChangeEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QMimeDatabase>
#include <QPainter>
#include <QPluginLoader>
#include <QPointer>
#include <QProxyStyle>
#include <QSocketNotifier>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleHints>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <dlfcn.h>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

const char schemeProperty[] = "KDE_COLOR_SCHEME_PATH";
constexpr int lastHintAsked = 50;

QJsonObject hintsJson(const QPlatformTheme *theme)
{
    QJsonObject hints;
    for (int hint = 0; hint <= lastHintAsked; ++hint)
        hints.insert(QString::number(hint), Report::variantText(theme->themeHint(QPlatformTheme::ThemeHint(hint))));
    return hints;
}

bool libraryLoaded(const QByteArray &name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("/" + name);
}

// What an icon looks like painted at size x size pixels: the pixel at the
// centre, the most frequent fully opaque color ("ink") and the count of
// pixels that are not fully transparent.
QJsonObject paintedJson(const QIcon &icon, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        icon.paint(&painter, image.rect());
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> opaque;
    int visible = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) > 0)
                ++visible;
            if (qAlpha(pixel) == 255)
                ++opaque[pixel];
        }
    }
    QJsonValue ink = QJsonValue::Null;
    int inkCount = 0;
    for (auto it = opaque.cbegin(); it != opaque.cend(); ++it) {
        if (it.value() > inkCount) {
            inkCount = it.value();
            ink = QColor::fromRgba(it.key()).name(QColor::HexArgb);
        }
    }
    return QJsonObject { { QStringLiteral("center"), image.pixelColor(size / 2, size / 2).name(QColor::HexArgb) },
        { QStringLiteral("ink"), ink }, { QStringLiteral("visible"), visible } };
}

QJsonObject iconJson(const QIcon &icon, int size)
{
    QJsonObject result = paintedJson(icon, size);
    result.insert(QStringLiteral("name"), icon.name());
    result.insert(QStringLiteral("isNull"), icon.isNull());
    result.insert(QStringLiteral("cacheKey"), QString::number(icon.cacheKey()));
    result.insert(QStringLiteral("themeName"), QIcon::themeName());
    return result;
}

double millisecondsSinceEpoch()
{
    using namespace std::chrono;
    return double(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) / 1000.0;
}

class Probe : public QObject {
public:
    Probe(QWidget *watchedWidget, bool reportApplied)
        : window(watchedWidget)
    {
        QCoreApplication::instance()->installEventFilter(this);
        // Counted by a filter on the window itself: an application-wide
        // filter may see one event more than once.
        if (window)
            window->installEventFilter(&windowEvents);
        if (reportApplied)
            windowEvents.themeChanged = [this] { queueAppliedReport(); };
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this,
            [this](Qt::ColorScheme scheme) { colorSchemeChanges.append(colorSchemeName(scheme)); });
#endif
        atConstruction = propertyJson();
        atConstruction.insert(
            QStringLiteral("attribute"), QCoreApplication::testAttribute(Qt::AA_DontShowIconsInMenus));
    }

    // A toolbar whose buttons follow the style, as many applications make
    // them: the style they get, and whether they take the room of icon-only
    // buttons.
    static QJsonObject toolBarJson()
    {
        QToolBar bar;
        bar.setToolButtonStyle(Qt::ToolButtonFollowStyle);
        QPixmap square(16, 16);
        square.fill(Qt::red);
        QAction *action = bar.addAction(QIcon(square), QStringLiteral("Zoom in"));
        auto *button = qobject_cast<QToolButton *>(bar.widgetForAction(action));
        QToolButton iconOnly;
        iconOnly.setDefaultAction(action);
        iconOnly.setIconSize(button->iconSize());
        iconOnly.setToolButtonStyle(Qt::ToolButtonIconOnly);
        return QJsonObject { { QStringLiteral("style"), button->style()->styleHint(QStyle::SH_ToolButtonStyle, nullptr, button) },
            { QStringLiteral("iconOnlySize"), button->sizeHint() == iconOnly.sizeHint() } };
    }

    QJsonObject propertyJson() const
    {
        const QVariant value = QCoreApplication::instance()->property(schemeProperty);
        return QJsonObject { { QStringLiteral("present"), value.isValid() },
            { QStringLiteral("value"), value.toString() } };
    }

    QJsonObject state()
    {
        QPlatformTheme *theme = QGuiApplicationPrivate::platformTheme();
        QJsonObject s;
        s.insert(QStringLiteral("app"), QLatin1String(QCoreApplication::instance()->metaObject()->className()));
        s.insert(QStringLiteral("desktopSettingsAware"), QGuiApplication::desktopSettingsAware());
        s.insert(QStringLiteral("atConstruction"), atConstruction);
        const QFont appFont = QGuiApplication::font();
        s.insert(QStringLiteral("font"), Report::font(&appFont));
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        s.insert(QStringLiteral("fixedFont"), Report::font(&fixed));
        QJsonObject themeFonts;
        QJsonObject unixFonts;
        const std::pair<QPlatformTheme::Font, QLatin1String> fontTypes[] = {
            { QPlatformTheme::SystemFont, QLatin1String("SystemFont") },
            { QPlatformTheme::FixedFont, QLatin1String("FixedFont") },
            { QPlatformTheme::SmallFont, QLatin1String("SmallFont") },
            { QPlatformTheme::MenuFont, QLatin1String("MenuFont") },
        };
        for (const auto &[type, name] : fontTypes) {
            themeFonts.insert(name, Report::font(theme->font(type)));
            unixFonts.insert(name, Report::font(reference.font(type)));
        }
        s.insert(QStringLiteral("themeFonts"), themeFonts);
        s.insert(QStringLiteral("unixFonts"), unixFonts);
        const QPalette appPalette = QGuiApplication::palette();
        s.insert(QStringLiteral("palette"), Report::palette(&appPalette));
        s.insert(QStringLiteral("themePalette"), Report::palette(theme->palette(QPlatformTheme::SystemPalette)));
        s.insert(QStringLiteral("unixPalette"), Report::palette(reference.palette(QPlatformTheme::SystemPalette)));
        s.insert(QStringLiteral("toolTipPalette"), Report::palette(theme->palette(QPlatformTheme::ToolTipPalette)));
        // Each palette kind after the system palette: "none", "system" (the
        // same colors as the system palette) or "other".
        QJsonObject kindPalettes;
        const QPalette *systemPalette = theme->palette(QPlatformTheme::SystemPalette);
        for (int type = QPlatformTheme::SystemPalette + 1; type < QPlatformTheme::NPalettes; ++type) {
            const QPalette *kind = theme->palette(QPlatformTheme::Palette(type));
            kindPalettes.insert(QString::number(type),
                !kind                                     ? QStringLiteral("none")
                    : systemPalette && *kind == *systemPalette ? QStringLiteral("system")
                                                               : QStringLiteral("other"));
        }
        s.insert(QStringLiteral("kindPalettes"), kindPalettes);
        s.insert(QStringLiteral("hints"), hintsJson(theme));
        s.insert(QStringLiteral("unixHints"), hintsJson(&reference));
        const QStyleHints *hints = QGuiApplication::styleHints();
        s.insert(QStringLiteral("styleHints"),
            QJsonObject { { QStringLiteral("cursorFlashTime"), hints->cursorFlashTime() },
                { QStringLiteral("mouseDoubleClickInterval"), hints->mouseDoubleClickInterval() },
                { QStringLiteral("wheelScrollLines"), hints->wheelScrollLines() },
                { QStringLiteral("showShortcutsInContextMenus"), hints->showShortcutsInContextMenus() } });
        s.insert(QStringLiteral("attribute"), QCoreApplication::testAttribute(Qt::AA_DontShowIconsInMenus));
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        s.insert(QStringLiteral("colorScheme"), colorSchemeName(QGuiApplication::styleHints()->colorScheme()));
        s.insert(QStringLiteral("themeColorScheme"), colorSchemeName(theme->colorScheme()));
        s.insert(QStringLiteral("colorSchemeChanges"), colorSchemeChanges);
#endif
        s.insert(QStringLiteral("property"), propertyJson());
        s.insert(QStringLiteral("propertyEvents"), propertyEvents);
        s.insert(QStringLiteral("themeChangeEvents"), windowEvents.themeChange);
        s.insert(QStringLiteral("windowSystemThemeChangeEvents"), windowEvents.windowSystemThemeChange);
        s.insert(QStringLiteral("styleChangeEvents"), windowEvents.styleChange);
        s.insert(QStringLiteral("iconTheme"), QIcon::themeName());
        if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance())) {
            s.insert(QStringLiteral("styleSheet"), application->styleSheet());
            s.insert(QStringLiteral("style"), styleJson());
            s.insert(QStringLiteral("toolBar"), toolBarJson());
        }
        s.insert(QStringLiteral("libraries"),
            QJsonObject { { QStringLiteral("Qml"), libraryLoaded("libQt6Qml.so.6") },
                { QStringLiteral("Quick"), libraryLoaded("libQt6Quick.so.6") },
                { QStringLiteral("QuickControls2"), libraryLoaded("libQt6QuickControls2.so.6") } });
        s.insert(QStringLiteral("quickStyleVariable"),
            qEnvironmentVariableIsSet("QT_QUICK_CONTROLS_STYLE")
                ? QJsonValue(qEnvironmentVariable("QT_QUICK_CONTROLS_STYLE"))
                : QJsonValue(QJsonValue::Null));
        return s;
    }

    // What the application shows of the settings, kept small: every running
    // probe builds it at the same moment after an edit.
    QJsonObject appliedState()
    {
        // The theme's change notification is queued as a window system event;
        // the application palette follows once it is handled.
        QWindowSystemInterface::flushWindowSystemEvents();
        QPlatformTheme *theme = QGuiApplicationPrivate::platformTheme();
        QJsonObject s;
        const QFont appFont = QGuiApplication::font();
        s.insert(QStringLiteral("font"), Report::font(&appFont));
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        s.insert(QStringLiteral("fixedFont"), Report::font(&fixed));
        const QPalette appPalette = QGuiApplication::palette();
        s.insert(QStringLiteral("palette"), Report::palette(&appPalette));
        QJsonObject hints;
        for (auto hint : { QPlatformTheme::CursorFlashTime, QPlatformTheme::MouseDoubleClickInterval,
                 QPlatformTheme::ToolButtonStyle, QPlatformTheme::DialogButtonBoxLayout, QPlatformTheme::KeyboardScheme,
                 QPlatformTheme::UiEffects, QPlatformTheme::WheelScrollLines,
                 QPlatformTheme::ShowShortcutsInContextMenus, QPlatformTheme::ThemeHint(49) })
            hints.insert(QString::number(hint), Report::variantText(theme->themeHint(hint)));
        s.insert(QStringLiteral("hints"), hints);
        const QStyleHints *styleHints = QGuiApplication::styleHints();
        s.insert(QStringLiteral("styleHints"),
            QJsonObject { { QStringLiteral("cursorFlashTime"), styleHints->cursorFlashTime() },
                { QStringLiteral("mouseDoubleClickInterval"), styleHints->mouseDoubleClickInterval() },
                { QStringLiteral("wheelScrollLines"), styleHints->wheelScrollLines() } });
        s.insert(QStringLiteral("attribute"), QCoreApplication::testAttribute(Qt::AA_DontShowIconsInMenus));
        s.insert(QStringLiteral("property"), propertyJson());
        s.insert(QStringLiteral("iconTheme"), QIcon::themeName());
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        s.insert(QStringLiteral("colorScheme"), colorSchemeName(QGuiApplication::styleHints()->colorScheme()));
#endif
        QStyle *style = QApplication::style();
        QJsonObject styleObject { { QStringLiteral("name"), style->objectName() },
            { QStringLiteral("singleClick"), style->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick) != 0 } };
        if (auto *proxy = qobject_cast<QProxyStyle *>(style))
            styleObject.insert(
                QStringLiteral("baseClass"), QLatin1String(proxy->baseStyle()->metaObject()->className()));
        s.insert(QStringLiteral("style"), styleObject);
        return s;
    }

    void queueAppliedReport()
    {
        const double time = millisecondsSinceEpoch();
        const int pass = ++appliedPasses;
        // Reported once the events of the pass are delivered.
        QMetaObject::invokeMethod(
            this,
            [this, time, pass] {
                QJsonObject report = appliedState();
                report.insert(QStringLiteral("reply"), QStringLiteral("applied"));
                report.insert(QStringLiteral("pass"), pass);
                report.insert(QStringLiteral("time"), time);
                emitLine(report);
            },
            Qt::QueuedConnection);
    }

    QJsonObject styleJson()
    {
        QStyle *style = QApplication::style();
        if (style != currentStyle) {
            currentStyle = style;
            ++styleGeneration;
        }
        QJsonObject result { { QStringLiteral("name"), style->objectName() },
            { QStringLiteral("class"), QLatin1String(style->metaObject()->className()) },
            { QStringLiteral("generation"), styleGeneration },
            { QStringLiteral("singleClick"), style->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick) != 0 },
            { QStringLiteral("keys"), QJsonArray::fromStringList(QStyleFactory::keys()) } };
        if (auto *proxy = qobject_cast<QProxyStyle *>(style)) {
            result.insert(QStringLiteral("baseName"), proxy->baseStyle()->objectName());
            result.insert(QStringLiteral("baseClass"), QLatin1String(proxy->baseStyle()->metaObject()->className()));
        }
        return result;
    }

    QJsonObject dialogs() const
    {
        QPlatformTheme *theme = QGuiApplicationPrivate::platformTheme();
        QJsonArray use;
        QJsonArray helper;
        for (int type = QPlatformTheme::FileDialog; type <= QPlatformTheme::MessageDialog; ++type) {
            use.append(theme->usePlatformNativeDialog(QPlatformTheme::DialogType(type)));
            std::unique_ptr<QPlatformDialogHelper> created(
                theme->createPlatformDialogHelper(QPlatformTheme::DialogType(type)));
            helper.append(created != nullptr);
        }
        return QJsonObject { { QStringLiteral("use"), use }, { QStringLiteral("helper"), helper } };
    }

    // GTK's dark-variant setting, where a dialog theme loaded GTK.
    static QJsonObject gtk()
    {
        void *library = dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (!library)
            return QJsonObject { { QStringLiteral("loaded"), false } };
        using SettingsDefault = void *(*)();
        using Property = void (*)(void *, const char *, ...);
        const auto settingsDefault = reinterpret_cast<SettingsDefault>(dlsym(library, "gtk_settings_get_default"));
        const auto get = reinterpret_cast<Property>(dlsym(library, "g_object_get"));
        QJsonObject result { { QStringLiteral("loaded"), true } };
        if (void *settings = settingsDefault && get ? settingsDefault() : nullptr) {
            int preferDark = 0;
            get(settings, "gtk-application-prefer-dark-theme", &preferDark, nullptr);
            result.insert(QStringLiteral("preferDark"), preferDark != 0);
        }
        dlclose(library);
        return result;
    }

    // Two engines for one name, each wrapped in an icon of its own.
    static QJsonObject engines(const QString &name)
    {
        QPlatformTheme *theme = QGuiApplicationPrivate::platformTheme();
        QIconEngine *first = theme->createIconEngine(name);
        QIconEngine *second = theme->createIconEngine(name);
        const bool distinct = first != second;
        QJsonArray results;
        for (QIconEngine *engine : { first, second }) {
            if (!engine) {
                results.append(QJsonValue::Null);
                continue;
            }
            results.append(iconJson(QIcon(engine), 22));
            if (!distinct)
                break;
        }
        return QJsonObject { { QStringLiteral("distinct"), distinct }, { QStringLiteral("engines"), results } };
    }

    void command(const QByteArray &line)
    {
        QJsonObject reply;
        if (line == "state") {
            reply = state();
        } else if (line.startsWith("setprop ") || line == "setprop") {
            QCoreApplication::instance()->setProperty(schemeProperty, QString::fromUtf8(line.mid(8)));
            QCoreApplication::sendPostedEvents();
            reply = state();
        } else if (line == "unsetprop") {
            QCoreApplication::instance()->setProperty(schemeProperty, QVariant());
            QCoreApplication::sendPostedEvents();
            reply = state();
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
        } else if (line == "contrast") {
            const bool high = QGuiApplication::styleHints()->accessibility()->contrastPreference()
                == Qt::ContrastPreference::HighContrast;
            reply.insert(QStringLiteral("contrast"), high ? QStringLiteral("HighContrast") : QStringLiteral("NoPreference"));
#endif
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        } else if (line.startsWith("colorscheme ")) {
            const QByteArray name = line.mid(12);
            QGuiApplication::styleHints()->setColorScheme(name == "Dark" ? Qt::ColorScheme::Dark
                    : name == "Light"                                  ? Qt::ColorScheme::Light
                                                                       : Qt::ColorScheme::Unknown);
            QCoreApplication::sendPostedEvents();
            reply = state();
#endif
        } else if (line == "dialogs") {
            reply = dialogs();
        } else if (line == "gtk") {
            reply = gtk();
        } else if (line.startsWith("icon ")) {
            // The name may be empty: "icon  22".
            const QList<QByteArray> words = line.split(' ');
            const QString name = QString::fromUtf8(words.value(1));
            auto found = icons.find(name);
            if (found == icons.end())
                found = icons.emplace(name, QIcon::fromTheme(name)).first;
            reply = iconJson(found->second, words.value(2).toInt());
            // A second icon for the same name, as another part of an application would get it.
            reply.insert(QStringLiteral("againCacheKey"), QString::number(QIcon::fromTheme(name).cacheKey()));
        } else if (line.startsWith("engines ")) {
            reply = engines(QString::fromUtf8(line.mid(8)));
        } else if (line.startsWith("fileicon ")) {
            const qsizetype space = line.lastIndexOf(' ');
            const QFileInfo file(QString::fromUtf8(line.mid(9, space - 9)));
            const auto options = QPlatformTheme::IconOptions(line.mid(space + 1).toInt());
            reply = iconJson(QGuiApplicationPrivate::platformTheme()->fileIcon(file, options), 22);
            const QString mimeIcon = QMimeDatabase().mimeTypeForFile(file).iconName();
            reply.insert(QStringLiteral("mimeIconName"), mimeIcon);
            reply.insert(QStringLiteral("fromTheme"), iconJson(QIcon::fromTheme(mimeIcon), 22));
        } else if (line.startsWith("filedialog ")) {
            reply = openFileDialog(line.split(' ').value(1) == "save", QString::fromUtf8(line).section(u' ', 2));
        } else if (line.startsWith("filedialog-choose ") && fileDialog) {
            fileDialog->selectFile(QString::fromUtf8(line.mid(18)));
            // QFileDialog's own accept(), which takes the selection as Qt's
            // dialog has it, is protected there.
            static_cast<QDialog *>(fileDialog.data())->accept();
        } else if (line == "filedialog-cancel" && fileDialog) {
            fileDialog->reject();
        } else if (line == "show") {
            if (!window) {
                reply.insert(QStringLiteral("exposed"), false);
            } else {
                showWindow([] {
                    emitLine(QJsonObject { { QStringLiteral("reply"), QStringLiteral("show") },
                        { QStringLiteral("exposed"), true },
                        { QStringLiteral("platform"), QGuiApplication::platformName() } });
                });
                return;
            }
        } else if (line == "quit") {
            QCoreApplication::quit();
            return;
        } else {
            reply.insert(QStringLiteral("error"), QString::fromUtf8(line));
        }
        reply.insert(QStringLiteral("reply"), QString::fromUtf8(line.split(' ').constFirst()));
        emitLine(reply);
    }

    QJsonObject openFileDialog(bool save, const QString &directory)
    {
        QElapsedTimer timer;
        timer.start();
        delete fileDialog;
        fileDialog = new QFileDialog(window, QStringLiteral("Probe"), directory);
        fileDialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        fileDialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        fileDialog->setNameFilters({ QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)") });
        connect(fileDialog, &QDialog::finished, this, [dialog = fileDialog.data(), timer](int result) {
            QJsonArray files;
            for (const QString &file : dialog->selectedFiles())
                files.append(file);
            emitLine(QJsonObject { { QStringLiteral("reply"), QStringLiteral("filedialog-finished") },
                { QStringLiteral("result"), result }, { QStringLiteral("files"), files },
                { QStringLiteral("ms"), double(timer.nsecsElapsed()) / 1e6 } });
        });
        fileDialog->open();
        // Qt's own dialog is a window of the application; a native one is
        // not, and the QDialog stays off the screen.
        const bool native = fileDialog->testAttribute(Qt::WA_DontShowOnScreen);
        if (!native) {
            auto *poll = new QTimer(fileDialog);
            connect(poll, &QTimer::timeout, this, [dialog = fileDialog.data(), poll, timer] {
                if (!dialog->windowHandle() || !dialog->windowHandle()->isExposed())
                    return;
                poll->stop();
                emitLine(QJsonObject { { QStringLiteral("reply"), QStringLiteral("filedialog-shown") },
                    { QStringLiteral("ms"), double(timer.nsecsElapsed()) / 1e6 } });
            });
            poll->start(5);
        }
        return QJsonObject { { QStringLiteral("native"), native }, { QStringLiteral("visible"), fileDialog->isVisible() },
            { QStringLiteral("ms"), double(timer.nsecsElapsed()) / 1e6 } };
    }

    // Shows the window and calls done once the window system exposed it
    // (on Wayland: after the compositor's first configure).
    void showWindow(std::function<void()> done)
    {
        window->resize(400, 300);
        window->show();
        window->windowHandle()->installEventFilter(&windowEvents.windowThemeChanges);
        auto *poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this, poll, done] {
            if (!window->windowHandle() || !window->windowHandle()->isExposed())
                return;
            poll->deleteLater();
            done();
        });
        poll->start(10);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::DynamicPropertyChange
            && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == schemeProperty) {
            const QVariant value = QCoreApplication::instance()->property(schemeProperty);
            propertyEvents.append(value.isValid() ? QJsonValue(value.toString()) : QJsonValue(QJsonValue::Null));
        }
        return false;
    }

private:
    QGenericUnixTheme reference;
    QPointer<QWidget> window;
    int appliedPasses = 0;
    QJsonObject atConstruction;
    QJsonArray propertyEvents;
    QJsonArray colorSchemeChanges;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    static QString colorSchemeName(Qt::ColorScheme scheme)
    {
        return QLatin1String(QMetaEnum::fromType<Qt::ColorScheme>().valueToKey(int(scheme)));
    }
#endif
    struct EventCounter : QObject {
        bool eventFilter(QObject *, QEvent *event) override
        {
            // A mapped window also gets Qt's own theme-change event, which
            // Qt sends to every window (QWindow) when the theme announces a
            // change, and which the window passes on to its widget at once.
            if (event->type() == QEvent::ThemeChange && windowThemeChanges.arrived > windowSystemThemeChange) {
                ++windowSystemThemeChange;
            } else if (event->type() == QEvent::ThemeChange) {
                ++themeChange;
                if (themeChanged)
                    themeChanged();
            } else if (event->type() == QEvent::StyleChange)
                ++styleChange;
            return false;
        }
        int themeChange = 0;
        int windowSystemThemeChange = 0;
        int styleChange = 0;
        std::function<void()> themeChanged;
        // Counts the theme-change events of the widget's QWindow, once it has one.
        struct : QObject {
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::ThemeChange)
                    ++arrived;
                return false;
            }
            int arrived = 0;
        } windowThemeChanges;
    } windowEvents;
    QPointer<QStyle> currentStyle;
    int styleGeneration = 0;
    std::map<QString, QIcon> icons;
    QPointer<QFileDialog> fileDialog;
};

int createThemes(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int at = arguments.indexOf(QStringLiteral("--create"));
    QPluginLoader loader(arguments.value(at + 1));
    auto *plugin = qobject_cast<QPlatformThemePlugin *>(loader.instance());
    if (!plugin) {
        fprintf(stderr, "cannot load %s\n", qPrintable(loader.errorString()));
        return 1;
    }
    QJsonArray results;
    std::vector<std::unique_ptr<QPlatformTheme>> themes;
    for (const QString &key : arguments.mid(at + 2)) {
        std::unique_ptr<QPlatformTheme> theme(plugin->create(key, { QStringLiteral("parameter") }));
        results.append(QJsonObject { { QStringLiteral("key"), key }, { QStringLiteral("created"), theme != nullptr } });
        if (theme)
            themes.push_back(std::move(theme));
    }
    bool distinct = true;
    for (size_t i = 0; i < themes.size(); ++i)
        for (size_t j = i + 1; j < themes.size(); ++j)
            distinct = distinct && themes[i] != themes[j];
    emitLine(QJsonObject { { QStringLiteral("reply"), QStringLiteral("create") },
        { QStringLiteral("results"), results }, { QStringLiteral("distinct"), distinct } });
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    bool widgets = true;
    const char *appName = nullptr;
    const char *desktopFileName = nullptr;
    const char *iconTheme = nullptr;
    const char *font = nullptr;
    const char *style = nullptr;
    const char *styleSheet = nullptr;
    bool reportApplied = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--create")
            return createThemes(argc, argv);
        if (arg == "--gui")
            widgets = false;
        else if (arg == "--not-aware")
            QGuiApplication::setDesktopSettingsAware(false);
        else if (arg == "--app-name" && i + 1 < argc)
            appName = argv[++i];
        else if (arg == "--desktop-file-name" && i + 1 < argc)
            desktopFileName = argv[++i];
        else if (arg == "--icon-theme" && i + 1 < argc)
            iconTheme = argv[++i];
        else if (arg == "--font" && i + 1 < argc)
            font = argv[++i];
        else if (arg == "--style" && i + 1 < argc)
            style = argv[++i];
        else if (arg == "--style-sheet" && i + 1 < argc)
            styleSheet = argv[++i];
        else if (arg == "--report-applied")
            reportApplied = true;
    }
    if (appName)
        QCoreApplication::setApplicationName(QString::fromLocal8Bit(appName));

    std::unique_ptr<QGuiApplication> app(widgets ? new QApplication(argc, argv) : new QGuiApplication(argc, argv));
    if (desktopFileName)
        QGuiApplication::setDesktopFileName(QString::fromLocal8Bit(desktopFileName));
    if (iconTheme)
        QIcon::setThemeName(QString::fromLocal8Bit(iconTheme));
    if (font) {
        const QStringList parts = QString::fromLocal8Bit(font).split(QLatin1Char(','));
        QGuiApplication::setFont(QFont(parts.value(0), parts.value(1).toInt()));
    }
    if (style && widgets)
        QApplication::setStyle(QString::fromLocal8Bit(style));
    if (styleSheet && widgets)
        qApp->setStyleSheet(QString::fromLocal8Bit(styleSheet));

    // The window has a child so that the application has more than one
    // widget; events are counted on the window alone, since a widget passes
    // theme-change events on to its children.
    std::unique_ptr<QWidget> window;
    if (widgets) {
        window = std::make_unique<QWidget>();
        new QWidget(window.get());
    }
    Probe probe(window.get(), reportApplied && widgets);
    if (window)
        window->installEventFilter(&probe);

    readCommands(&probe, [&probe](const QByteArray &line) { probe.command(line); });

    // Runs after the calls the theme queued while the application was built.
    const auto reportReady = [&probe] {
        QCoreApplication::sendPostedEvents();
        QJsonObject ready = probe.state();
        ready.insert(QStringLiteral("reply"), QStringLiteral("ready"));
        emitLine(ready);
    };
    // On a window system, as a user's application, with its window mapped.
    if (window && QGuiApplication::platformName() != QLatin1String("offscreen"))
        QMetaObject::invokeMethod(
            &probe, [&probe, reportReady] { probe.showWindow(reportReady); }, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(&probe, reportReady, Qt::QueuedConnection);

    return app->exec();
}
