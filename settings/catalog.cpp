// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "catalog.h"

#include "available.h"
#include "colorscheme.h"
#include "iconrenderer_p.h"
#include "iconsearchpaths.h"
#include "iconthemechain.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPainter>
#include <QStyle>

namespace Catalog {

// Supplies the names and preview pictures for lists of color schemes, Qt Quick styles and icon
// themes. Each function works from its arguments and the installed files and keeps no state
// between calls. A scheme's name is read only if its file counts as usable; otherwise the file
// name without its last suffix serves. The pictures are painted on transparent pixmaps, which need
// a running QApplication.
QString schemeName(const QString &path)
{
    QString name;
    if (ConfigEdit::Available::colorSchemeState(path) == ConfigEdit::Available::ColorSchemeState::Usable)
        name = Lumora::colorSchemeName(path);
    return name.isEmpty() ? QFileInfo(path).completeBaseName() : name;
}

QPalette schemePalette(const QString &path)
{
    if (path.isEmpty())
        return QApplication::style()->standardPalette();
    return Style::loadColorScheme(path);
}

QPixmap swatches(const QPalette &palette, int height)
{
    static const QPalette::ColorRole roles[]
        = { QPalette::Window, QPalette::Button, QPalette::Base, QPalette::Text, QPalette::Highlight };
    QPixmap pixmap(height * int(std::size(roles)), height);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(palette.color(QPalette::Mid));
    for (int i = 0; i < int(std::size(roles)); ++i) {
        painter.setBrush(palette.color(roles[i]));
        // The outline adds one pixel to the width and height given. At height 16 the pixmap is 80
        // by 16, and each swatch covers 15 by 16 pixels, leaving one clear column before the next.
        painter.drawRect(i * height, 0, height - 2, height - 1);
    }
    return pixmap;
}

QStringList quickStyles()
{
    QStringList styles;
    // If the folder does not exist, entryList() is empty and so is the result.
    const QDir controls(QLibraryInfo::path(QLibraryInfo::QmlImportsPath) + QLatin1String("/QtQuick/Controls"));
    const QStringList entries = controls.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        // Styles are modules with a name of their own; impl and designer are no styles.
        if (entry.at(0).isUpper() && QFileInfo::exists(controls.filePath(entry + QLatin1String("/qmldir"))))
            styles << entry;
    }
    return styles;
}

QStringList sampleIconNames()
{
    return { QStringLiteral("document-open"), QStringLiteral("document-save"), QStringLiteral("edit-copy"),
        QStringLiteral("edit-delete"), QStringLiteral("folder"), QStringLiteral("go-next"),
        QStringLiteral("dialog-information"), QStringLiteral("user-home") };
}

QPixmap iconSamples(const QString &theme, const QPalette &palette, const QString &schemePath, int size)
{
    // The theme's chain and colors, as the icon loader would draw them.
    const IconThemeChain chain = IconThemeChain::load(theme, Lumora::iconThemeSearchPaths());
    const IconColors colors = IconColors::from(palette, Lumora::loadColorSchemeLook(schemePath).statusColors);

    const QStringList names = sampleIconNames();
    // At size 32 the gap is 8, so the eight icons take 320 pixels and the third starts at 80.
    const int gap = size / 4;
    QPixmap row(names.size() * (size + gap), size);
    row.fill(Qt::transparent);
    QPainter painter(&row);
    for (int i = 0; i < names.size(); ++i) {
        // The first theme in the chain that has the icon provides it; the break keeps later ones
        // from painting over it. An icon found in none leaves its place clear, and the others keep
        // their positions.
        for (const IconTheme &member : chain.themes) {
            const QString path = member.lookup(names.at(i), size, 1);
            if (path.isEmpty())
                continue;
            // The chain as a whole decides on recoloring, also for an icon that comes from a later
            // theme in it. Files other than SVG are drawn in their own colors.
            const bool recolor = chain.followsColorScheme && IconRenderer::isSvg(path);
            const QImage image
                = IconRenderer::render(path, QSize(size, size), recolor ? colors.styleSheet(false) : QString());
            painter.drawImage(i * (size + gap), 0, image);
            break;
        }
    }
    return row;
}

} // namespace Catalog
