// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Bytes of an icon file -> the SVG document it is drawn from, through the
// icon renderer's core: inflated when gzip-compressed, bounded, with the
// palette's style sheet injected for a normal and for a selected icon.
//
// Beyond crashes, a rewrite must keep the document what it was: a document
// that reads without error still does after the rewrite, and its first
// current-color-scheme style element then holds the original rules followed
// by ours. A document without such an element comes back unchanged.
#include "filelimits.h"
#include "iconrenderer_p.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

struct Reading {
    bool wellFormed = false;
    std::optional<QString> schemeStyle; // text of the first current-color-scheme style element
};

// The document read as the SVG renderer reads it: from its bytes.
Reading read(const QByteArray &svg)
{
    Reading reading;
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && !reading.schemeStyle
            && reader.name() == QLatin1String("style")
            && reader.attributes().value(QLatin1String("id")) == QLatin1String("current-color-scheme"))
            reading.schemeStyle = reader.readElementText(QXmlStreamReader::SkipChildElements);
    }
    reading.wellFormed = !reader.hasError();
    return reading;
}

void check(bool condition, const char *what)
{
    if (condition)
        return;
    fprintf(stderr, "svgstyle_fuzzer: %s\n", what);
    abort();
}

// svg is the document before the rewrite, rewritten the one after it.
void checkInjection(const QByteArray &svg, const QByteArray &rewritten, const QString &css)
{
    const Reading before = read(svg);
    if (!before.wellFormed)
        return;
    if (!before.schemeStyle) {
        check(rewritten == svg, "a document without the style element was changed");
        return;
    }
    if (rewritten == svg)
        return;
    const Reading after = read(rewritten);
    check(after.wellFormed, "the rewritten document is no longer well-formed");
    check(after.schemeStyle.has_value(), "the rewritten document lost its style element");
    const QString expected = *before.schemeStyle + QLatin1Char('\n') + css;
    check(*after.schemeStyle == expected || (before.schemeStyle->isEmpty() && *after.schemeStyle == css),
        "the style element does not hold the original rules followed by the injected ones");
}

// The style sheets of Breeze Dark's colors, for a normal and a selected icon.
const QString &styleSheet(bool selected)
{
    static const IconColors colors = [] {
        IconColors breezeDark;
        breezeDark.text = QColor(0xfc, 0xfc, 0xfc);
        breezeDark.background = QColor(0x20, 0x23, 0x26);
        breezeDark.highlight = QColor(0x3d, 0xae, 0xe9);
        breezeDark.highlightedText = QColor(0xfc, 0xfc, 0xfc);
        breezeDark.accent = breezeDark.highlight;
        breezeDark.positive = QColor(0x27, 0xae, 0x60);
        breezeDark.neutral = QColor(0xf6, 0x74, 0x00);
        breezeDark.negative = QColor(0xda, 0x44, 0x53);
        return breezeDark;
    }();
    static const QString normal = colors.styleSheet(false);
    static const QString forSelected = colors.styleSheet(true);
    return selected ? forSelected : normal;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const qint64 limit = Lumora::recoloredIconLimit.bytes();
    const std::optional<QByteArray> inflated = IconRenderer::svgDocument(bytes, QString(), limit);
    for (const bool selected : { false, true }) {
        const QString &css = styleSheet(selected);
        const std::optional<QByteArray> document = IconRenderer::svgDocument(bytes, css, limit);
        check(document.has_value() == inflated.has_value(), "the style sheet changed whether the file is usable");
        if (document)
            checkInjection(*inflated, *document, css);
    }
    return 0;
}
