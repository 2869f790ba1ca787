// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QIcon>
#include <QMutex>
#include <QObject>
#include <QPixmap>

#include <optional>

#include "colorscheme.h"
#include "iconrenderer_p.h"
#include "icontheme_p.h"

/*
 * The process-wide icon loader behind every IconEngine: the theme chain of
 * the configured icon theme, the names resolved in it, and a cache of
 * finished pixmaps.
 *
 * Icons of a theme whose index.theme says FollowsColorScheme=true are drawn
 * in the application palette's colors and the color scheme's status colors,
 * so they follow every palette change without being reloaded.
 *
 * resolvedName() and pixmap() may be called from any thread. newIconLoader()
 * and the change handling run on the application's GUI thread; the object
 * lives there once an application object exists.
 */
class IconLoader : public QObject {
    Q_OBJECT

public:
    // The loader every engine of the process shares; created on first use.
    static IconLoader *global();

    // Takes up the current icon theme: QIcon::themeName() (which Qt's icon
    // loader refreshes from the platform theme in updateSystemTheme()), the
    // search paths and the status colors. Forgets every resolved name and
    // pixmap, bumps the generation, so icons already handed out re-resolve,
    // emits iconsChanged() and asks the visible windows to repaint.
    void newIconLoader();

    // The theme the user configured: the root of the chain, and the one whose
    // FollowsColorScheme decides about recoloring.
    QString themeName();
    // Bumped by every newIconLoader().
    quint64 generation() const;

    // The name of the icon that name resolves to after the fallbacks
    // (shorter names, -symbolic kept, the generic MIME icon), or empty.
    QString resolvedName(const QString &name);

    // The finished icon: exactly deviceSize pixels with device pixel ratio
    // scale, recolored and with the effect of mode applied. A name that
    // resolves to nothing gives the theme's "unknown" icon; an empty name a
    // transparent pixmap.
    QPixmap pixmap(const QString &name, const QSize &deviceSize, qreal scale, QIcon::Mode mode);

    // The colors the next recolored icon gets.
    IconColors colors();

    // The color scheme's status colors, as the platform theme's settings
    // pass read them, for every loader of the process; where none are given,
    // a loader reads them from the scheme the settings record names. Taken
    // up at the next newIconLoader() or palette change.
    static void setStatusColors(const std::optional<Lumora::StatusColors> &status);

Q_SIGNALS:
    // After newIconLoader() and after the application palette changed.
    void iconsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    IconLoader();

    struct Resolution {
        QString name; // icon name found in the theme chain
        int theme = -1; // index into m_chain, or -1 for a file outside themes
        QString path; // for files outside themes
        QElapsedTimer checked;
        bool found() const { return theme >= 0 || !path.isEmpty(); }
    };

    void watchApplication();
    void loadLocked();
    void readStatusColors();
    Resolution resolveLocked(const QString &name);
    Resolution lookupLocked(const QString &name);
    QString findInThemesLocked(const QStringList &candidates, int *theme);
    void refreshLocked();
    void requestRepaint();

    mutable QMutex m_mutex;
    bool m_loaded = false;
    bool m_watching = false;
    quint64 m_generation = 0;
    QString m_themeName;
    QStringList m_searchPaths;
    QList<IconTheme> m_chain;
    // Whether each theme of the chain has a name, as far as asked; kept
    // until the next retry of a miss.
    QVector<QHash<QString, bool>> m_contains;
    QElapsedTimer m_refreshed;
    bool m_followsColorScheme = false;
    // Read or given, once needed.
    std::optional<Lumora::StatusColors> m_status;
    // Folders searched for files outside themes: the paths as last given,
    // and their folders, each once however many paths name it (worked out
    // again when the paths change, and after a refresh).
    struct Folders {
        QStringList paths;
        QStringList distinct;
        bool known = false;
        const QStringList &of(const QStringList &given);
    };
    Folders m_fallbackFolders;
    Folders m_legacyFolders;
    QHash<QString, Resolution> m_resolved;
    // The file of each theme, name, size and scale looked up so far.
    QHash<QString, QString> m_paths;
    QCache<QString, QPixmap> m_pixmaps;
};
