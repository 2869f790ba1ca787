// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QStringList>

namespace ConfigEdit {

// Changes one member of a JSON text the way a person would: only the bytes
// of that member change, everything else (order, spacing, line breaks,
// unknown members) stays as written. New members go after the last member
// of their object, laid out like their neighbours; missing objects on the
// way are created.
class ConfigEditor {
public:
    // text must be a valid JSON document with an object at the top, or
    // empty (then it starts as an empty object).
    explicit ConfigEditor(const QByteArray &text);

    // path: the member names from the top ("theme", "font", "size");
    // literal: the new value as JSON text.
    void setValue(const QStringList &path, const QByteArray &literal);
    // Removes every member at path (duplicates too) and objects that this
    // leaves empty. Returns false if there was none.
    bool unsetValue(const QStringList &path);

    const QByteArray &text() const { return content; }

private:
    QByteArray content;
};

} // namespace ConfigEdit
