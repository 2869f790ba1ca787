// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The SVG side of the icon renderer, in a module of its own that the icon
// renderer loads when it renders its first SVG icon. Qt Svg comes with it:
// an application that shows no SVG icon never loads Qt Svg.

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// The image, scaled into size with the document's aspect ratio; a null
// image when data is no SVG document.
extern "C" Q_DECL_EXPORT void lumoraRenderSvg(const QByteArray *data, const QSize *size, QImage *image)
{
    QSvgRenderer renderer(*data);
    if (!renderer.isValid())
        return;
    QSizeF natural = renderer.viewBoxF().size();
    if (natural.isEmpty())
        natural = renderer.defaultSize();
    if (natural.isEmpty())
        natural = *size;
    const QSize scaled = natural.scaled(*size, Qt::KeepAspectRatio).toSize().expandedTo(QSize(1, 1));
    *image = QImage(scaled, QImage::Format_ARGB32_Premultiplied);
    image->fill(Qt::transparent);
    QPainter painter(image);
    renderer.render(&painter, QRectF(QPointF(0, 0), scaled));
}
