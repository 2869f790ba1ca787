// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QPalette>
#include <QPixmap>
#include <QString>
#include <QStringList>

// What the settings window offers, beyond what lumoractl lists: names and
// pictures for the lists.
namespace Catalog {

// The Name in the [General] group of a color scheme file; the file's base
// name when it has none or cannot be read.
QString schemeName(const QString &path);
// The scheme's palette; the application's standard one for no scheme.
QPalette schemePalette(const QString &path);
// A row of swatches of the palette's main colors, height pixels high.
QPixmap swatches(const QPalette &palette, int height);

// The Qt Quick Controls styles installed with Qt.
QStringList quickStyles();

// The sample icons of an icon theme in a row, as Lumora's icon engine draws
// them: recolored with palette and the scheme's status colors where the
// theme follows the color scheme.
QPixmap iconSamples(const QString &theme, const QPalette &palette, const QString &schemePath, int size);
// The names iconSamples() draws.
QStringList sampleIconNames();

} // namespace Catalog
