// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "configkeys.h"
#include "jsonoutline.h"
#include "sourcetext.h"

#include <QJsonObject>
#include <QList>

namespace ConfigEdit {

struct Diagnostic {
    bool error;
    qsizetype offset; // into the checked text; -1 for none
    QString message;
    // The file the message is about when it is not the checked one (a color
    // scheme or an index.theme that is too large); the offset is then -1.
    QString file = {};
};

// Finds what the loader would quietly replace by a default, and values
// that name things not installed here. Checking fonts needs a QGuiApplication.
class Checker {
public:
    explicit Checker(const QByteArray &content);

    // Diagnostics in the order of the text.
    QList<Diagnostic> run();
    // After run(): whether the loader takes nothing from the file at all (it
    // does not parse, or its top level is no object), so that every
    // application that starts now gets the defaults.
    bool ignoresWholeFile() const { return wholeFileIgnored; }

    const SourceText &source() const { return text; }

    // diagnostic as `lumoractl check` prints it, for the checked file at
    // path: "path:line:column: error: message", then the line and a caret
    // under the spot.
    QString format(const QString &path, const Diagnostic &diagnostic) const;

private:
    void error(qsizetype offset, const QString &message) { diagnostics.append({ true, offset, message }); }
    void warning(qsizetype offset, const QString &message) { diagnostics.append({ false, offset, message }); }

    void checkObject(const JsonNode &node, const QString &path);
    void checkUnknown(const JsonMember &member, const QString &path);
    void checkValue(const Lumora::ConfigKey &key, const JsonMember &member, const QJsonValue &value);
    void checkApplications(const JsonMember &applications);
    // Whether member is one whose later occurrence in node wins; warns if so.
    bool isOverridden(const JsonNode &node, const JsonMember &member);
    // A key's name as messages give it, with the application it is for.
    QString keyName(const QString &key) const;
    // What the loader takes instead of a refused value.
    QString fallbackText(const Lumora::ConfigKey &key) const;

    SourceText text;
    QJsonObject root;
    // The object whose keys checkObject() reads: the whole document, or a
    // member of "applications" (then application names it).
    QJsonObject scope;
    QString application;
    QList<Diagnostic> diagnostics;
    bool wholeFileIgnored = false;
};

// Problems of a usable string value that names an installed thing (color
// scheme file, icon theme, style, dialog theme, font); their offset is -1.
// A file it names that is too large to read gets a diagnostic of its own file.
QList<Diagnostic> checkInstalledValue(const Lumora::ConfigKey &key, const QString &value);

} // namespace ConfigEdit
