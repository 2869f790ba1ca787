// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "keylookup.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <vector>

namespace ConfigEdit {

using Lumora::ConfigKey;

// Answers questions about the key table and turns JSON values and key rules into text for literals
// and messages. The lookups walk Lumora::configKeys() on each call and cache nothing. Objects are
// not listed in that table: containerPaths derives them from the dots in the key names, and
// isContainer and suggestKey build on its result. jsonLiteral writes a value as JSON, describeType
// names what a value is, and expectedType, with choicesText, names what a key accepts.
const ConfigKey *findKey(const QString &name)
{
    for (const ConfigKey &key : Lumora::configKeys()) {
        if (name == QLatin1String(key.key))
            return &key;
    }
    return nullptr;
}

// Cuts each key at its last dot until none is left: a key a.b.c yields a.b, then a. A container
// shared by several keys is listed once.
QStringList containerPaths()
{
    QStringList paths;
    for (const ConfigKey &key : Lumora::configKeys()) {
        QString path = QString::fromLatin1(key.key);
        while (true) {
            const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
            if (dot < 0)
                break;
            path.truncate(dot);
            if (!paths.contains(path))
                paths << path;
        }
    }
    return paths;
}

bool isContainer(const QString &path)
{
    return containerPaths().contains(path);
}

// Counts the single-character insertions, deletions and replacements that turn a into b. Two rows
// are enough: previous[j] is the distance from the first i - 1 characters of a to the first j of
// b.
static int editDistance(const QString &a, const QString &b)
{
    std::vector<int> previous(b.size() + 1);
    std::vector<int> current(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        previous[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int substitution = previous[j - 1] + (a.at(i - 1) == b.at(j - 1) ? 0 : 1);
            current[j] = std::min({ previous[j] + 1, current[j - 1] + 1, substitution });
        }
        std::swap(previous, current);
    }
    // The swap after each row leaves the finished one in previous; for an empty a this is still
    // the starting row, giving b.size().
    return previous[b.size()];
}

QString suggestKey(const QString &name)
{
    QStringList candidates = containerPaths();
    for (const ConfigKey &key : Lumora::configKeys())
        candidates << QString::fromLatin1(key.key);

    // Only names at the same depth: "misc.x" is no slip for "misc".
    const qsizetype depth = name.count(QLatin1Char('.'));
    // Longer names may differ more: up to 11 characters allow 2 edits, 12 allow 3.
    const int limit = std::max(2, int(name.size() / 4));
    QString best;
    // Starting one above the limit makes the strict comparison below accept a distance equal to
    // the limit. On a tie the earlier candidate stays, and with no match the result is empty.
    int bestDistance = limit + 1;
    for (const QString &candidate : std::as_const(candidates)) {
        if (candidate.count(QLatin1Char('.')) != depth)
            continue;
        const int distance = editDistance(name.toLower(), candidate.toLower());
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

QString jsonLiteral(const QJsonValue &value)
{
    // Whole numbers go through an integer and come out as plain digits: 12.0 gives 12.
    if (value.isDouble() && value.toDouble() == double(qint64(value.toDouble())))
        return QString::number(qint64(value.toDouble()));
    // QJsonDocument writes only arrays and objects: write [value] and unwrap it.
    const QByteArray array = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString describeType(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

QString choicesText(const ConfigKey &key)
{
    QStringList words;
    for (const QString &choice : key.choiceList())
        words << QLatin1Char('"') + choice + QLatin1Char('"');
    // One choice stands alone and none gives an empty string; three read as "a", "b" or "c".
    if (words.size() < 2)
        return words.join(QString());
    const QString last = words.takeLast();
    return words.join(QLatin1String(", ")) + QLatin1String(" or ") + last;
}

QString expectedType(const ConfigKey &key)
{
    // Choices come before the type, since "a string" would hide that only certain words are
    // accepted.
    if (key.choices)
        return choicesText(key);
    switch (key.type) {
    case ConfigKey::Type::Int:
        return QStringLiteral("a whole number");
    case ConfigKey::Type::Bool:
        return QStringLiteral("true or false");
    case ConfigKey::Type::Path:
        return QStringLiteral("a path (a string)");
    case ConfigKey::Type::String:
        break;
    }
    return QStringLiteral("a string");
}

} // namespace ConfigEdit
