// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

// How the probe applications write what they see, shared with the tests
// that read it.

#include "support/qtcompat.h"

#include <QDebug>
#include <QFont>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaEnum>
#include <QPalette>
#include <QVariant>

namespace Report {

// A QVariant as QDebug prints it: type and value, e.g. QVariant(int, 1000).
inline QString variantText(const QVariant &value)
{
    if (value.userType() == QMetaType::QStringList) {
        // As Qt 6 prints it; Qt 5 leaves out the "QList".
        QStringList items;
        for (const QString &item : value.toStringList()) {
            QString quoted;
            QDebug(&quoted) << item;
            items.append(quoted.trimmed());
        }
        return QLatin1String("QVariant(QStringList, QList(") + items.join(QLatin1String(", ")) + QLatin1String("))");
    }
    QString text;
    QDebug(&text) << value;
    return text.trimmed();
}

inline QJsonValue font(const QFont *font)
{
    if (!font)
        return QJsonValue::Null;
    return QJsonObject { { QStringLiteral("family"), font->family() },
        { QStringLiteral("pointSize"), font->pointSize() }, { QStringLiteral("weight"), ProbeQtCompat::openTypeWeight(*font) },
        { QStringLiteral("italic"), font->italic() } };
}

// Every color of every group, keyed "Group:Role", as #aarrggbb. A palette
// that records which roles it sets (a color scheme's) shows only those: the
// application takes the others from its style, whose standard palette on
// Qt 6.5 and later depends on light or dark.
inline QJsonValue palette(const QPalette *palette)
{
    if (!palette)
        return QJsonValue::Null;
    const bool onlySetRoles = ProbeQtCompat::resolveMask(*palette) != 0;
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    const QMetaEnum groups = QMetaEnum::fromType<QPalette::ColorGroup>();
    QJsonObject result;
    for (int g = 0; g < QPalette::NColorGroups; ++g) {
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            if (r == QPalette::NoRole
                || (onlySetRoles && !palette->isBrushSet(QPalette::ColorGroup(g), QPalette::ColorRole(r))))
                continue;
            const QColor color = palette->color(QPalette::ColorGroup(g), QPalette::ColorRole(r));
            result.insert(QLatin1String(groups.valueToKey(g)) + QLatin1Char(':') + QLatin1String(roles.valueToKey(r)),
                color.name(QColor::HexArgb));
        }
    }
    return result;
}

} // namespace Report
