// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "configtext.h"

#include <QJsonDocument>
#include <QStringList>

namespace {

// Nested objects are values in Qt's JSON: each level is rebuilt.
QJsonObject inserted(QJsonObject object, const QStringList &path, qsizetype level, const QJsonValue &value)
{
    const QString &name = path.at(level);
    // For "theme.font.size" levels 0 and 1 descend and level 2 stores the value. A member that is
    // absent or no object reads as an empty object on the way down.
    if (level == path.size() - 1)
        object.insert(name, value);
    else
        object.insert(name, inserted(object.value(name).toObject(), path, level + 1, value));
    return object;
}

} // namespace

QJsonObject configObject(const QVariantMap &dotted)
{
    QJsonObject root;
    // The map iterates in key order: "theme" comes before "theme.font", whose object then replaces
    // the plain value.
    for (auto it = dotted.cbegin(); it != dotted.cend(); ++it)
        root = inserted(root, it.key().split(QLatin1Char('.')), 0, QJsonValue::fromVariant(it.value()));
    return root;
}

QByteArray configText(const QVariantMap &dotted)
{
    return QJsonDocument(configObject(dotted)).toJson();
}
