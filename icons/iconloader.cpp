// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "iconloader.h"

#include "colorscheme.h"
#include "configmanager.h"
#include "distinctfolders.h"
#include "iconthemechain.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QMutexLocker>
#include <QPalette>
#include <QStandardPaths>
#include <QThread>
#include <QWindow>

namespace {

// Unknown names are looked up again after this long, so that icons
// installed while the application runs show up.
constexpr qint64 MissRetryMs = 5000;
// Cost is in pixels: about 40 MB of ARGB pixmaps.
constexpr qsizetype CacheCostPixels = 10 * 1024 * 1024;
const QLatin1String Symbolic("-symbolic");

QString stripExtension(const QString &name)
{
    for (const char *extension : { ".png", ".xpm", ".svgz", ".svg" }) {
        if (name.endsWith(QLatin1String(extension)))
            return name.chopped(qsizetype(qstrlen(extension)));
    }
    return name;
}

bool isMediaType(const QString &name)
{
    static const QStringList types { QStringLiteral("text"), QStringLiteral("application"), QStringLiteral("image"),
        QStringLiteral("audio"), QStringLiteral("inode"), QStringLiteral("video"), QStringLiteral("message"),
        QStringLiteral("model"), QStringLiteral("multipart"), QStringLiteral("x-content"), QStringLiteral("x-epoc") };
    return types.contains(name);
}

// The names tried in each theme, in order: the name, then shorter and
// shorter prefixes at dashes (dropping a dangling "-x"), then for a bare
// MIME media type its generic icon. A -symbolic name keeps its suffix on
// every prefix, each tried before the plain prefix.
QStringList nameCandidates(const QString &name)
{
    const bool symbolic = name.endsWith(Symbolic) && name.size() > Symbolic.size();
    QString stem = symbolic ? name.chopped(Symbolic.size()) : name;
    QStringList candidates;
    auto add = [&](const QString &candidate) {
        if (symbolic)
            candidates.append(candidate + Symbolic);
        candidates.append(candidate);
    };
    while (true) {
        add(stem);
        const qsizetype dash = stem.lastIndexOf(QLatin1Char('-'));
        if (dash > 1) {
            stem.truncate(dash);
            if (stem.endsWith(QLatin1String("-x")))
                stem.chop(2);
            continue;
        }
        if (isMediaType(stem))
            add(stem + QLatin1String("-x-generic"));
        break;
    }
    candidates.removeDuplicates();
    return candidates;
}

QString findFile(const QStringList &dirs, const QString &name, std::initializer_list<const char *> extensions)
{
    for (const QString &dir : dirs) {
        for (const char *extension : extensions) {
            const QString path = dir + QLatin1Char('/') + name + QLatin1String(extension);
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return {};
}

QString modeKey(QIcon::Mode mode)
{
    switch (mode) {
    case QIcon::Normal:
        return QStringLiteral("normal");
    case QIcon::Active:
        return QStringLiteral("active");
    case QIcon::Disabled:
        return QStringLiteral("disabled");
    case QIcon::Selected:
        return QStringLiteral("selected");
    }
    return {};
}

QPixmap transparentPixmap(const QSize &size, qreal scale)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

} // namespace

IconLoader *IconLoader::global()
{
    static IconLoader *loader = new IconLoader;
    return loader;
}

IconLoader::IconLoader()
{
    m_pixmaps.setMaxCost(CacheCostPixels);
    watchApplication();
}

void IconLoader::watchApplication()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (m_watching || !app)
        return;
    m_watching = true;
    if (thread() == app->thread()) {
        app->installEventFilter(this);
        return;
    }
    // First used off the GUI thread: move to the application's thread and
    // watch from there.
    moveToThread(app->thread());
    QMetaObject::invokeMethod(
        this, [this] { QCoreApplication::instance()->installEventFilter(this); }, Qt::QueuedConnection);
}

namespace {

// The status colors the settings pass gave, for every loader of the process.
struct GivenStatusColors {
    QMutex mutex;
    std::optional<Lumora::StatusColors> colors;
};

GivenStatusColors &givenStatusColors()
{
    static GivenStatusColors given;
    return given;
}

} // namespace

void IconLoader::setStatusColors(const std::optional<Lumora::StatusColors> &status)
{
    GivenStatusColors &given = givenStatusColors();
    QMutexLocker locker(&given.mutex);
    given.colors = status;
}

void IconLoader::readStatusColors()
{
    std::optional<Lumora::StatusColors> status;
    {
        GivenStatusColors &given = givenStatusColors();
        QMutexLocker locker(&given.mutex);
        status = given.colors;
    }
    if (!status) {
        const ConfigManager *config = configManager();
        status = Lumora::loadColorSchemeLook(config->activeColorScheme, config->activeAccent).statusColors;
    }
    QMutexLocker locker(&m_mutex);
    m_status = *status;
}

void IconLoader::loadLocked()
{
    // QIcon::themeName() answers the platform theme's hint, and "hicolor"
    // when nothing is configured; hicolor from there counts as unset. Only a
    // configured "hicolor" gives hicolor alone.
    QString name = QIcon::themeName();
    if (name.isEmpty() || name == QLatin1String("hicolor"))
        name = configManager()->activeIconTheme;
    if (name.isEmpty())
        name = QStringLiteral("breeze");

    const QStringList searchPaths = QIcon::themeSearchPaths();
    m_searchPaths = searchPaths;
    m_themeName = name;
    IconThemeChain chain = IconThemeChain::load(name, searchPaths, QIcon::fallbackThemeName());
    m_chain = std::move(chain.themes);
    m_followsColorScheme = chain.followsColorScheme;
    m_fallbackFolders.known = false;
    m_legacyFolders.known = false;
    m_resolved.clear();
    m_paths.clear();
    m_pixmaps.clear();
    m_contains = QVector<QHash<QString, bool>>(m_chain.size());
    m_refreshed.start();
    m_loaded = true;
}

void IconLoader::newIconLoader()
{
    watchApplication();
    readStatusColors();
    {
        QMutexLocker locker(&m_mutex);
        ++m_generation;
        loadLocked();
    }
    Q_EMIT iconsChanged();
    requestRepaint();
}

QString IconLoader::themeName()
{
    QMutexLocker locker(&m_mutex);
    if (!m_loaded)
        loadLocked();
    return m_themeName;
}

quint64 IconLoader::generation() const
{
    QMutexLocker locker(&m_mutex);
    return m_generation;
}

QString IconLoader::findInThemesLocked(const QStringList &candidates, int *theme)
{
    for (int i = 0; i < m_chain.size(); ++i) {
        QHash<QString, bool> &known = m_contains[i];
        for (const QString &candidate : candidates) {
            auto it = known.constFind(candidate);
            if (it == known.constEnd())
                it = known.insert(candidate, m_chain.at(i).contains(candidate));
            if (*it) {
                *theme = i;
                return candidate;
            }
        }
    }
    return {};
}

IconLoader::Resolution IconLoader::lookupLocked(const QString &requested)
{
    Resolution result;
    const QString name = stripExtension(requested);
    if (name.isEmpty())
        return result;

    result.name = findInThemesLocked(nameCandidates(name), &result.theme);
    if (result.found())
        return result;

    const QStringList &fallbackPaths = m_fallbackFolders.of(QIcon::fallbackSearchPaths());
    result.path = findFile(fallbackPaths, name, { ".png", ".svg", ".svgz", ".xpm" });
    if (result.found()) {
        result.name = name;
        return result;
    }

    // An icon name of a MIME type ("application-x-foo"): its generic icon.
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    if (dash > 0) {
        QString mimeName = name;
        mimeName.replace(dash, 1, QLatin1Char('/'));
        const QMimeType mime = QMimeDatabase().mimeTypeForName(mimeName);
        const QString generic = mime.isValid() ? mime.genericIconName() : QString();
        if (!generic.isEmpty() && generic != name) {
            result.name = findInThemesLocked({ generic }, &result.theme);
            if (result.found())
                return result;
            result.path = findFile(fallbackPaths, generic, { ".png", ".svg", ".svgz", ".xpm" });
            if (result.found()) {
                result.name = generic;
                return result;
            }
        }
    }

    QStringList legacyPaths;
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        legacyPaths.append(dir + QLatin1String("/icons"));
        legacyPaths.append(dir + QLatin1String("/pixmaps"));
    }
    result.path = findFile(m_legacyFolders.of(legacyPaths), name, { ".png", ".svg", ".xpm" });
    if (result.found())
        result.name = name;
    return result;
}

const QStringList &IconLoader::Folders::of(const QStringList &given)
{
    if (!known || given != paths) {
        paths = given;
        distinct = Lumora::distinctFolders(given);
        known = true;
    }
    return distinct;
}

IconLoader::Resolution IconLoader::resolveLocked(const QString &name)
{
    if (!m_loaded)
        loadLocked();
    auto it = m_resolved.find(name);
    if (it != m_resolved.end() && (it->found() || !it->checked.hasExpired(MissRetryMs)))
        return *it;
    if (it != m_resolved.end())
        refreshLocked();
    Resolution resolution = lookupLocked(name);
    resolution.checked.start();
    m_resolved.insert(name, resolution);
    return resolution;
}

// Before a miss is looked up again: forget what the themes were found to
// hold and which folders outside them there are, and load again a theme
// whose icon cache no longer speaks for its directories (an icon was
// installed since), so that the name is looked for as it is now.
void IconLoader::refreshLocked()
{
    if (!m_refreshed.hasExpired(MissRetryMs))
        return;
    m_refreshed.start();
    m_fallbackFolders.known = false;
    m_legacyFolders.known = false;
    for (qsizetype i = 0; i < m_chain.size(); ++i) {
        if (!m_chain.at(i).cachesCurrent()) {
            m_chain[i] = IconTheme::load(m_chain.at(i).name(), m_searchPaths);
            m_paths.clear();
        }
        m_contains[i].clear();
    }
}

QString IconLoader::resolvedName(const QString &name)
{
    QMutexLocker locker(&m_mutex);
    const Resolution resolution = resolveLocked(name);
    return resolution.found() ? resolution.name : QString();
}

IconColors IconLoader::colors()
{
    QMutexLocker locker(&m_mutex);
    if (!m_status) {
        locker.unlock();
        readStatusColors();
        locker.relock();
    }
    return IconColors::from(QGuiApplication::palette(), *m_status);
}

QPixmap IconLoader::pixmap(const QString &name, const QSize &deviceSize, qreal scale, QIcon::Mode mode)
{
    if (deviceSize.isEmpty())
        return {};
    scale = qMax(qreal(1), scale);
    if (name.isEmpty())
        return transparentPixmap(deviceSize, scale);

    const IconColors iconColors = colors();
    QMutexLocker locker(&m_mutex);
    Resolution resolution = resolveLocked(name);
    if (!resolution.found()) {
        resolution = resolveLocked(QStringLiteral("unknown"));
        if (!resolution.found())
            return transparentPixmap(deviceSize, scale);
    }

    QString path = resolution.path;
    if (resolution.theme >= 0) {
        // Themes are searched at the logical size and the scale. A lookup
        // probes the theme's directories on disk, a few hundred for a large
        // theme: its answer holds until the theme changes.
        const int logicalSize = qMax(1, qRound(qMin(deviceSize.width(), deviceSize.height()) / scale));
        const QString lookupKey = QString::number(resolution.theme) + QLatin1Char('|') + resolution.name
            + QLatin1Char('|') + QString::number(logicalSize) + QLatin1Char('@') + QString::number(scale);
        const auto known = m_paths.constFind(lookupKey);
        if (known != m_paths.constEnd()) {
            path = *known;
        } else {
            path = m_chain.at(resolution.theme).lookup(resolution.name, logicalSize, scale);
            m_paths.insert(lookupKey, path);
        }
    }
    if (path.isEmpty())
        return transparentPixmap(deviceSize, scale);

    const bool recolor = m_followsColorScheme && IconRenderer::isSvg(path);
    const QString styleSheet = recolor ? iconColors.styleSheet(mode == QIcon::Selected) : QString();
    QString key = path + QLatin1Char('|') + QString::number(deviceSize.width()) + QLatin1Char('x')
        + QString::number(deviceSize.height()) + QLatin1Char('@') + QString::number(scale) + QLatin1Char('|')
        + modeKey(recolor || mode != QIcon::Selected ? mode : QIcon::Normal) + QLatin1Char('|')
        + QString::number(m_generation);
    if (recolor)
        key += QLatin1Char('|') + iconColors.key();
    if (const QPixmap *cached = m_pixmaps.object(key))
        return *cached;
    const quint64 generation = m_generation;
    locker.unlock();

    QImage image = IconRenderer::render(path, deviceSize, styleSheet);
    if (image.isNull())
        return transparentPixmap(deviceSize, scale);
    IconRenderer::applyEffect(image, mode);
    QPixmap result = QPixmap::fromImage(std::move(image));
    result.setDevicePixelRatio(scale);

    locker.relock();
    // A pixmap rendered while the theme changed belongs to the old theme.
    if (generation == m_generation)
        m_pixmaps.insert(key, new QPixmap(result), deviceSize.width() * deviceSize.height() + 1);
    return result;
}

bool IconLoader::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance()) {
        // The scheme's status colors change with its palette; palette colors
        // are part of every cache key, so nothing needs flushing.
        readStatusColors();
        Q_EMIT iconsChanged();
        requestRepaint();
    }
    return QObject::eventFilter(watched, event);
}

void IconLoader::requestRepaint()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // A widget window repaints its whole widget tree on an update request;
    // other windows render their next frame. Qt Widgets stays out of here.
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        if (window->isVisible())
            window->requestUpdate();
    }
}
