// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "iconrenderer_p.h"

#include "qtcompat.h"

#include "configmanager.h"
#include "filelimits.h"
#include "openbeside.h"
#include "regularfile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QXmlStreamReader>

#include <dlfcn.h>
#include <zlib.h>

#include <array>
#include <cmath>
#include <optional>

namespace {

QString rule(QLatin1String cssClass, const QColor &color)
{
    return QLatin1String(".ColorScheme-") + cssClass + QLatin1String(" { color:") + color.name(QColor::HexRgb)
        + QLatin1String("; }\n");
}

QColor mix(const QColor &a, const QColor &b, double bias)
{
    return QColor(qRound(a.red() * (1 - bias) + b.red() * bias), qRound(a.green() * (1 - bias) + b.green() * bias),
        qRound(a.blue() * (1 - bias) + b.blue() * bias));
}

// The inflated bytes, or a null array for data that is no complete gzip
// stream or inflates to more than maxSize bytes.
QByteArray gunzip(const QByteArray &data, qint64 maxSize)
{
    z_stream stream = {};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return {};
    QByteArray out;
    std::array<char, 16384> buffer;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
        stream.avail_out = uInt(buffer.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        const qsizetype produced = qsizetype(buffer.size() - stream.avail_out);
        if (out.size() + produced > maxSize) {
            inflateEnd(&stream);
            return {};
        }
        out.append(buffer.data(), produced);
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

// Qt Svg is loaded with the SVG renderer module on the first SVG icon, not
// with the platform theme: most applications start without showing one. The
// module is built and installed beside liblumora-common.
QImage renderSvg(const QByteArray &data, const QSize &size)
{
    using RenderSvg = void (*)(const QByteArray *, const QSize *, QImage *);
    static const RenderSvg renderer = []() -> RenderSvg {
        void *module = Lumora::openBeside(reinterpret_cast<const void *>(&configManager),
            QLatin1String(LUMORA_SVG_RENDERER_FILE), RTLD_NOW | RTLD_LOCAL);
        return module ? reinterpret_cast<RenderSvg>(dlsym(module, "lumoraRenderSvg")) : nullptr;
    }();
    QImage image;
    if (renderer)
        renderer(&data, &size, &image);
    return image;
}

QImage readRaster(const QString &path, const QSize &size)
{
    // Read here rather than by QImageReader, whose plain open waits for ever
    // on a FIFO left in an icon folder.
    std::optional<QByteArray> data = Lumora::readRegularFile(path, Lumora::rasterIconLimit.bytes());
    if (!data)
        return {};
    QBuffer buffer(&*data);
    QImageReader reader(&buffer, QFileInfo(path).suffix().toLatin1());
    const QSize natural = reader.size();
    if (natural.isValid() && !natural.isEmpty())
        reader.setScaledSize(natural.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Formats that cannot scale while reading (XPM) are scaled here.
    const QSize wanted = image.size().scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (image.size() != wanted)
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

IconColors IconColors::from(const QPalette &palette, const Lumora::StatusColors &status)
{
    IconColors colors;
    colors.text = palette.color(QPalette::WindowText);
    colors.background = palette.color(QPalette::Window);
    colors.highlight = palette.color(QPalette::Highlight);
    colors.highlightedText = palette.color(QPalette::HighlightedText);
    colors.accent = Lumora::QtCompat::accentColor(palette);
    colors.positive = status.positive.isValid() ? status.positive : QColor(0x27, 0xae, 0x60);
    colors.neutral = status.neutral.isValid() ? status.neutral : QColor(0xf6, 0x74, 0x00);
    colors.negative = status.negative.isValid() ? status.negative : QColor(0xda, 0x44, 0x53);
    return colors;
}

QString IconColors::styleSheet(bool selected) const
{
    // Each class with its color for an icon that is not selected, and for
    // one that is.
    const struct {
        QLatin1String cssClass;
        QColor normal;
        QColor selected;
    } classes[] = {
        { QLatin1String("Text"), text, highlightedText },
        { QLatin1String("Background"), background, highlight },
        { QLatin1String("Highlight"), highlight, highlightedText },
        { QLatin1String("HighlightedText"), highlightedText, highlight },
        { QLatin1String("PositiveText"), positive, highlightedText },
        { QLatin1String("NeutralText"), neutral, highlightedText },
        { QLatin1String("NegativeText"), negative, highlightedText },
        { QLatin1String("Accent"), accent, selected ? mix(accent, highlightedText, 0.15) : accent },
    };
    QString css;
    for (const auto &entry : classes)
        css += rule(entry.cssClass, selected ? entry.selected : entry.normal);
    return css;
}

QString IconColors::key() const
{
    QString key;
    for (const QColor &color : { text, background, highlight, highlightedText, accent, positive, neutral, negative })
        key += color.name(QColor::HexRgb);
    return key;
}

namespace IconRenderer {

bool isSvg(const QString &path)
{
    return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".svgz"), Qt::CaseInsensitive);
}

QByteArray injectStyleSheet(const QByteArray &svg, const QString &css)
{
    // Decoding would replace bytes that are no UTF-8, and the rewritten
    // document would then say something else.
    if (!Lumora::QtCompat::isValidUtf8(svg))
        return svg;
    QString document = QString::fromUtf8(svg);
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The document is rewritten decoded as UTF-8, and written back so:
        // one that says it is in another encoding is left as it is.
        if (token == QXmlStreamReader::StartDocument && !reader.documentEncoding().isEmpty()
            && reader.documentEncoding().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
            return svg;
        if (token != QXmlStreamReader::StartElement || reader.name() != QLatin1String("style")
            || reader.attributes().value(QLatin1String("id")) != QLatin1String("current-color-scheme"))
            continue;
        // Offsets count the characters of the decoded document.
        const qsizetype afterStartTag = reader.characterOffset();
        const QString closeTag = QLatin1String("</") + reader.qualifiedName().toString() + QLatin1Char('>');
        if (afterStartTag < 2 || afterStartTag > document.size() || document.at(afterStartTag - 1) != QLatin1Char('>'))
            return svg;
        if (document.at(afterStartTag - 2) == QLatin1Char('/')) {
            document.replace(afterStartTag - 2, 2, QLatin1Char('>') + css + closeTag);
            return document.toUtf8();
        }
        // QtSvg reads each text chunk of a style element as a sheet of its
        // own and lets the first sheet win, so original rules (CDATA,
        // comments) and ours must become one chunk.
        const QString original = reader.readElementText(QXmlStreamReader::SkipChildElements);
        if (reader.hasError())
            return svg;
        const qsizetype afterEndTag = reader.characterOffset();
        const qsizetype closeAt = document.lastIndexOf(QLatin1String("</"), afterEndTag - 1);
        if (closeAt < afterStartTag)
            return svg;
        QString content = original + QLatin1Char('\n') + css;
        // "]]>" may stand neither in text nor in a CDATA section.
        if (content.contains(QLatin1String("]]>")))
            return svg;
        if (content.contains(QLatin1Char('<')) || content.contains(QLatin1Char('&')))
            content = QLatin1String("<![CDATA[") + content + QLatin1String("]]>");
        document.replace(afterStartTag, closeAt - afterStartTag, content);
        return document.toUtf8();
    }
    return svg;
}

std::optional<QByteArray> svgDocument(const QByteArray &file, const QString &styleSheet, qint64 maxSize)
{
    QByteArray document = file;
    if (document.startsWith("\x1f\x8b")) {
        document = gunzip(document, maxSize);
        if (document.isNull())
            return std::nullopt;
    }
    if (!styleSheet.isEmpty())
        document = injectStyleSheet(document, styleSheet);
    return document;
}

QImage render(const QString &path, const QSize &size, const QString &styleSheet)
{
    if (size.isEmpty())
        return {};
    QImage image;
    if (isSvg(path)) {
        // Rewriting the style works on a decoded copy of the whole document,
        // several times its size: a recolored icon has the lower bound.
        const qint64 maxSize = styleSheet.isEmpty() ? Lumora::svgIconLimit.bytes() : Lumora::recoloredIconLimit.bytes();
        std::optional<QByteArray> data = Lumora::readRegularFile(path, maxSize);
        if (data)
            data = svgDocument(*data, styleSheet, maxSize);
        if (!data)
            return {};
        image = renderSvg(*data, size);
    } else {
        image = readRaster(path, size);
    }
    if (image.isNull())
        return {};
    if (image.size() == size)
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawImage(QPoint((size.width() - image.width()) / 2, (size.height() - image.height()) / 2), image);
    return canvas;
}

void applyEffect(QImage &image, QIcon::Mode mode)
{
    if (mode != QIcon::Active && mode != QIcon::Disabled)
        return;
    static const std::array<uchar, 256> gamma = [] {
        std::array<uchar, 256> table;
        for (int c = 0; c < 256; ++c)
            table[c] = uchar(255.0 * std::pow(c / 255.0, 1.0 / 1.9));
        return table;
    }();

    image.convertTo(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            if (mode == QIcon::Active) {
                line[x] = qRgba(gamma[qRed(pixel)], gamma[qGreen(pixel)], gamma[qBlue(pixel)], qAlpha(pixel));
            } else {
                const int gray = qGray(pixel);
                line[x] = qRgba(gray, gray, gray, qAlpha(pixel) >> 1);
            }
        }
    }
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
}

} // namespace IconRenderer
