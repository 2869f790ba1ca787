// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "configreaders_p.h"

#include "configmanager.h"

#include <QDebug>

#include <cmath>
#include <limits>

// The member of value named part; null where value is no object, and so
// at every part after one that is not.
static QJsonValue member(const QJsonValue &value, QStringView part)
{
    // An absent member of a real object comes back as Undefined rather than Null; isMissing()
    // takes both for missing, so the difference does not reach the readers.
    return value.isObject() ? value.toObject().value(part) : QJsonValue(QJsonValue::Null);
}

// Empty parts are skipped: "a..b" and ".a.b" lead to the same value as "a.b", and an empty key
// yields the root object itself. A name that holds a dot is split here, so it needs the overload
// that takes a list.
QJsonValue valueAtPath(const QJsonObject &root, const QString &key)
{
    // Every key of every load comes here: its parts are looked up where they
    // stand in the key, without a list of copies.
    QJsonValue current(root);
    const QStringView path(key);
    for (qsizetype start = 0; start < path.size();) {
        qsizetype end = path.indexOf(QLatin1Char('.'), start);
        if (end < 0)
            end = path.size();
        if (end > start)
            current = member(current, path.mid(start, end - start));
        // For the last part end is path.size(), so start lands one past it and the loop ends: in
        // "a.bc" it goes from 0 to 2 to 5.
        start = end + 1;
    }
    return current;
}

// Each name is looked up as it stands, an empty one too, unlike in the dotted form; an empty list
// yields the root object.
QJsonValue valueAtPath(const QJsonObject &root, const QStringList &path)
{
    QJsonValue current(root);
    for (const QString &part : path)
        current = member(current, part);
    return current;
}

static bool isMissing(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// The order of the tests decides the verdict: 2.5 is a Fraction, 3.0 is Usable, and 1e10 is whole
// and so gets as far as the range test. The key's own range is not known here, so OutsideKeyRange
// is not returned.
ValueVerdict intVerdict(const QJsonValue &value)
{
    if (isMissing(value))
        return ValueVerdict::Missing;
    if (!value.isDouble())
        return ValueVerdict::WrongType;
    const double number = value.toDouble();
    if (number != std::floor(number))
        return ValueVerdict::Fraction;
    // A whole number the int cannot hold is refused like a fraction, rather
    // than being clamped to something the user never wrote.
    if (number < double(std::numeric_limits<int>::min()) || number > double(std::numeric_limits<int>::max()))
        return ValueVerdict::OutOfRange;
    return ValueVerdict::Usable;
}

ValueVerdict stringVerdict(const QJsonValue &value)
{
    if (isMissing(value))
        return ValueVerdict::Missing;
    return value.isString() ? ValueVerdict::Usable : ValueVerdict::WrongType;
}

ValueVerdict boolVerdict(const QJsonValue &value)
{
    if (isMissing(value))
        return ValueVerdict::Missing;
    return value.isBool() || value.isDouble() ? ValueVerdict::Usable : ValueVerdict::WrongType;
}

int readInt(const QJsonObject &root, const QString &key, int defaultValue)
{
    const QJsonValue value = valueAtPath(root, key);
    switch (intVerdict(value)) {
    case ValueVerdict::Usable:
        // The cast loses nothing: intVerdict() has already refused fractions and numbers beyond
        // int.
        return int(value.toDouble());
    case ValueVerdict::Missing:
        qCDebug(logConfigManager) << "Config: key missing or null for" << key << "- using default:" << defaultValue;
        break;
    case ValueVerdict::WrongType:
        qCDebug(logConfigManager) << "Config: expected number at" << key << "but got" << int(value.type());
        break;
    case ValueVerdict::Fraction:
        qCDebug(logConfigManager) << "Config: expected integer at" << key << "but got non-integer number" << value.toDouble();
        break;
    case ValueVerdict::OutOfRange:
        qCDebug(logConfigManager) << "Config: expected integer at" << key << "but got out-of-range number" << value.toDouble();
        break;
    case ValueVerdict::OutsideKeyRange: // the key's range is applied by the caller
        break;
    }
    return defaultValue;
}

QString readString(const QJsonObject &root, const QString &key, const QString &defaultValue)
{
    const QJsonValue value = valueAtPath(root, key);
    switch (stringVerdict(value)) {
    case ValueVerdict::Usable:
        return value.toString();
    case ValueVerdict::Missing:
        qCDebug(logConfigManager) << "Config: key missing or null for" << key << "- using default:" << defaultValue;
        break;
    default:
        qDebug() << "Config: expected string at" << key << "but got" << int(value.type());
        break;
    }
    return defaultValue;
}

// Expects a value that boolVerdict() found usable: a string or null would come out as false here,
// since toInt() falls back to 0 for them.
bool boolValue(const QJsonValue &value)
{
    return value.isBool() ? value.toBool() : value.toInt(0) != 0;
}

// There is no default to pass: a switch that is missing, null or of another type, such as the
// string "false", counts as on.
bool readBool(const QJsonObject &root, const QString &key)
{
    const QJsonValue value = valueAtPath(root, key);
    switch (boolVerdict(value)) {
    case ValueVerdict::Usable:
        return boolValue(value);
    case ValueVerdict::Missing:
        qCDebug(logConfigManager) << "Config: key missing or null for" << key << "- using default:" << true;
        return true;
    default:
        break;
    }
    qCDebug(logConfigManager) << "Config: expected bool or numeric (0/1) at" << key << "but got" << int(value.type());
    return true;
}
