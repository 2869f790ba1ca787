// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "colorscheme.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

#include <optional>

// The colors an icon of a theme that follows the color scheme is drawn in.
struct IconColors {
    // The palette's colors and the scheme's status colors (KDE's own where
    // one is missing).
    static IconColors from(const QPalette &palette, const Lumora::StatusColors &status);

    QColor text;
    QColor background;
    QColor highlight;
    QColor highlightedText;
    QColor accent;
    QColor positive;
    QColor neutral;
    QColor negative;

    // CSS rules for the ColorScheme-* classes; Selected icons swap text and
    // highlight colors so that they stand out on a selection.
    QString styleSheet(bool selected) const;
    // Every color above, for cache keys.
    QString key() const;
};

// Rendering of one icon file into a finished image. Reentrant.
namespace IconRenderer {

// The svg document with css appended to the content of its first <style>
// element whose id is "current-color-scheme" (a self-closing one is filled).
// The original rules stay, so classes css does not name keep their colors;
// css comes later and wins for the classes it names. A document without
// such an element, one that is not well-formed, one that is not UTF-8 or
// says it is in another encoding, and one whose style would hold "]]>", are
// returned unchanged.
QByteArray injectStyleSheet(const QByteArray &svg, const QString &css);

// The document an .svg or .svgz icon file holds, from the file's bytes:
// inflated when they are gzip-compressed, with a non-empty styleSheet
// injected. Nothing for compressed bytes that are no complete gzip stream
// or inflate to more than maxSize bytes. render()'s core, which reads the
// file no larger than maxSize.
std::optional<QByteArray> svgDocument(const QByteArray &file, const QString &styleSheet, qint64 maxSize);

// The file drawn into exactly size device pixels, scaled to fit with its
// aspect ratio kept and centred on a transparent canvas; small raster images
// are scaled up. For SVG files a non-empty styleSheet is injected first.
// A file that cannot be read gives a null image, and so does an SVG file
// larger than its limit (filelimits.h: Lumora::recoloredIconLimit for one to
// be recolored, Lumora::svgIconLimit for others) or, compressed, inflating
// to more.
QImage render(const QString &path, const QSize &size, const QString &styleSheet);

// Active brightens with a gamma curve; Disabled turns gray and half
// transparent; Normal and Selected are left alone.
void applyEffect(QImage &image, QIcon::Mode mode);

bool isSvg(const QString &path);

} // namespace IconRenderer
