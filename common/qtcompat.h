// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

// What differs between the Qt versions Lumora is built against, for the
// shared library and the code linked with it (icons, settings window). Public
// API only; the platform theme's private and QPA differences are in
// platformtheme/qtcompat_p.h. Everything else is written once for every Qt.

#include <QByteArray>
#include <QColor>
#include <QDBusMetaType>
#include <QLoggingCategory>
#include <QPalette>
#include <QSize>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QByteArrayView>
#include <QHashSeed>
#include <QUtf8StringView>
#else
#include <QTextCodec>
#endif

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
// Qt 5 has no QByteArrayView. This one has what Lumora uses of Qt 6's, with
// the same meaning, so that the code reads the same for both majors.
class QByteArrayView {
public:
    constexpr QByteArrayView() noexcept = default;
    constexpr QByteArrayView(const char *data, qsizetype size) noexcept : m_data(data), m_size(size) { }
    constexpr QByteArrayView(const char *begin, const char *end) noexcept : m_data(begin), m_size(end - begin) { }
    QByteArrayView(const char *text) noexcept : m_data(text), m_size(text ? qsizetype(std::strlen(text)) : 0) { }
    QByteArrayView(const QByteArray &bytes) noexcept : m_data(bytes.constData()), m_size(bytes.size()) { }

    constexpr const char *data() const noexcept { return m_data; }
    constexpr const char *constData() const noexcept { return m_data; }
    constexpr qsizetype size() const noexcept { return m_size; }
    constexpr qsizetype length() const noexcept { return m_size; }
    constexpr bool isEmpty() const noexcept { return m_size == 0; }
    constexpr bool isNull() const noexcept { return !m_data; }
    constexpr const char *begin() const noexcept { return m_data; }
    constexpr const char *end() const noexcept { return m_data + m_size; }
    constexpr char at(qsizetype i) const { return m_data[i]; }
    constexpr char operator[](qsizetype i) const { return m_data[i]; }
    constexpr char front() const { return m_data[0]; }
    constexpr char back() const { return m_data[m_size - 1]; }

    constexpr QByteArrayView first(qsizetype n) const { return { m_data, n }; }
    constexpr QByteArrayView last(qsizetype n) const { return { m_data + m_size - n, n }; }
    constexpr QByteArrayView sliced(qsizetype pos) const { return { m_data + pos, m_size - pos }; }
    constexpr QByteArrayView sliced(qsizetype pos, qsizetype n) const { return { m_data + pos, n }; }
    constexpr QByteArrayView chopped(qsizetype n) const { return { m_data, m_size - n }; }
    constexpr void chop(qsizetype n) { m_size -= n; }
    QByteArrayView trimmed() const noexcept
    {
        const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        QByteArrayView result = *this;
        while (!result.isEmpty() && blank(result.front()))
            result = result.sliced(1);
        while (!result.isEmpty() && blank(result.back()))
            result.chop(1);
        return result;
    }
    int toInt(bool *ok = nullptr, int base = 10) const { return toByteArray().toInt(ok, base); }
    QByteArray toByteArray() const { return QByteArray(m_data, int(m_size)); }

    bool startsWith(QByteArrayView other) const noexcept { return view().substr(0, other.m_size) == other.view(); }
    bool startsWith(char c) const noexcept { return m_size && front() == c; }
    bool endsWith(QByteArrayView other) const noexcept
    {
        return m_size >= other.m_size && last(other.m_size).view() == other.view();
    }
    bool endsWith(char c) const noexcept { return m_size && back() == c; }
    qsizetype indexOf(char c, qsizetype from = 0) const noexcept { return found(view().find(c, size_t(from))); }
    qsizetype indexOf(QByteArrayView other, qsizetype from = 0) const noexcept
    {
        return found(view().find(other.view(), size_t(from)));
    }
    qsizetype lastIndexOf(char c) const noexcept { return found(view().rfind(c)); }
    bool contains(char c) const noexcept { return indexOf(c) >= 0; }
    bool contains(QByteArrayView other) const noexcept { return indexOf(other) >= 0; }

    friend bool operator==(QByteArrayView a, QByteArrayView b) noexcept { return a.view() == b.view(); }
    friend bool operator!=(QByteArrayView a, QByteArrayView b) noexcept { return a.view() != b.view(); }
    friend bool operator<(QByteArrayView a, QByteArrayView b) noexcept { return a.view() < b.view(); }

private:
    constexpr std::string_view view() const noexcept { return { m_data, size_t(m_size) }; }
    static constexpr qsizetype found(size_t pos) noexcept
    {
        return pos == std::string_view::npos ? -1 : qsizetype(pos);
    }

    const char *m_data = nullptr;
    qsizetype m_size = 0;
};

inline size_t qHash(QByteArrayView view, size_t seed = 0) noexcept
{
    return qHashBits(view.data(), size_t(view.size()), seed);
}
#endif

// QIconEngine's queries: virtual and non-const in Qt 6. In Qt 5 availableSizes()
// and iconName() are const, and isNull() and scaledPixmap() are reached
// through virtual_hook() only. Declared as
//     QString iconName() LUMORA_ICON_ENGINE_QUERY;
//     bool isNull() LUMORA_ICON_ENGINE_HOOKED;
// and defined with LUMORA_ICON_ENGINE_CONST after the parameter list.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#define LUMORA_ICON_ENGINE_CONST
#define LUMORA_ICON_ENGINE_QUERY override
#define LUMORA_ICON_ENGINE_HOOKED override
#else
#define LUMORA_ICON_ENGINE_CONST const
#define LUMORA_ICON_ENGINE_QUERY const override
#define LUMORA_ICON_ENGINE_HOOKED const
#endif

namespace Lumora::QtCompat {

// QHash's per-process seed, for Lumora's own hash tables.
inline size_t hashSeed() noexcept
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QHashSeed::globalSeed();
#else
    return size_t(qGlobalQHashSeed());
#endif
}

// The type of a QVariant, as QMetaType's id: metaType() is Qt 6's, userType() Qt 5's.
inline int typeId(const QVariant &value)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return value.metaType().id();
#else
    return value.userType();
#endif
}

// The D-Bus signature of a type, by QMetaType id; nullptr for a type D-Bus does not know.
inline const char *dbusSignature(int typeId)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QDBusMetaType::typeToSignature(QMetaType(typeId));
#else
    return QDBusMetaType::typeToSignature(typeId);
#endif
}

// QList::removeIf() is Qt 6's; QByteArray's too.
template<typename Container, typename Predicate> void removeIf(Container &container, Predicate predicate)
{
    const auto kept = std::remove_if(container.begin(), container.end(), predicate);
    if constexpr (std::is_same_v<Container, QByteArray>)
        container.truncate(kept - container.begin());
    else
        container.erase(kept, container.end());
}

inline bool isValidUtf8(const QByteArray &bytes)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 3, 0)
    return bytes.isValidUtf8();
#else
    QTextCodec::ConverterState state;
    QTextCodec::codecForMib(106)->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
#endif
}

inline QString fromUtf8(QByteArrayView utf8)
{
    return QString::fromUtf8(utf8.data(), int(utf8.size()));
}

// A color from its name or #hex notation; invalid if it is neither.
inline QColor colorFromString(const QString &text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 4, 0)
    return QColor::fromString(text);
#else
    return QColor(text);
#endif
}

inline QColor colorFromUtf8(QByteArrayView text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 4, 0)
    return QColor::fromString(QUtf8StringView(text.data(), text.size()));
#else
    return QColor(fromUtf8(text));
#endif
}

// QPalette::Accent exists from Qt 6.6 on; before it, the selection color is
// what Qt's styles use for accents.
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
inline constexpr std::optional<QPalette::ColorRole> accentRole = QPalette::Accent;
#else
inline constexpr std::optional<QPalette::ColorRole> accentRole;
#endif

inline QColor accentColor(const QPalette &palette, QPalette::ColorGroup group = QPalette::Active)
{
    return palette.color(group, accentRole.value_or(QPalette::Highlight));
}

// The size an icon engine's scaledPixmap() is asked for, in device pixels:
// from Qt 6.8 on the size is logical, up to 6.7 it is in device pixels already.
inline QSize iconDeviceSize(const QSize &requested, qreal scale)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    return requested * scale;
#else
    Q_UNUSED(scale)
    return requested;
#endif
}

// Plug-ins built on Qt's private classes, which keep no binary compatibility
// between any two Qt releases (patch releases included), work only with the
// Qt they were built against. With another Qt, warns in category that Qt's
// own (what Qt uses instead: "theme", "style") is used. Inline, so that it
// names the Qt of the plug-in that calls it.
inline bool runsWithBuildQt(const QLoggingCategory &category, const char *qtsOwn)
{
    if (std::strcmp(qVersion(), QT_VERSION_STR) == 0)
        return true;
    qCWarning(category,
        "Lumora was built for Qt %s, but this application runs with Qt %s: rebuild or reinstall "
        "Lumora for Qt %s. Using Qt's own %s instead.",
        QT_VERSION_STR, qVersion(), qVersion(), qtsOwn);
    return false;
}

// Shared libraries of the running Qt's major version, by file name, for
// finding out what an application has loaded without loading it.
#define LUMORA_QT_MAJOR_STRING QT_STRINGIFY(QT_VERSION_MAJOR)
inline constexpr const char *qmlLibrary = "libQt" LUMORA_QT_MAJOR_STRING "Qml.so." LUMORA_QT_MAJOR_STRING;
inline constexpr const char *quickLibrary = "libQt" LUMORA_QT_MAJOR_STRING "Quick.so." LUMORA_QT_MAJOR_STRING;
inline constexpr const char *quickControlsLibrary
    = "libQt" LUMORA_QT_MAJOR_STRING "QuickControls2.so." LUMORA_QT_MAJOR_STRING;
// KDE Frameworks built for this Qt: its presence says the application uses them.
inline constexpr const char *kdeConfigLibrary = "libKF" LUMORA_QT_MAJOR_STRING "ConfigCore.so." LUMORA_QT_MAJOR_STRING;

// Qt Quick Controls' style of plain controls is "Basic" from Qt 6 on and
// "Default" in Qt 5: one name in the configuration serves both.
inline QString quickControlsStyle(const QString &configured)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    if (configured == QLatin1String("Basic"))
        return QStringLiteral("Default");
#endif
    return configured;
}

} // namespace Lumora::QtCompat
