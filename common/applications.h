// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

// Settings of one application: the members of the file's "applications"
// object, and which of them names the running application.

#include "lumora_common_export.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace Lumora {

// The object of per-application members, and a member's own keys besides
// "theme" and "misc".
inline constexpr QLatin1String applicationsKey("applications");
inline constexpr QLatin1String leaveAloneKey("leaveAlone");

struct LUMORA_COMMON_EXPORT ApplicationMatch {
    // In the order they are tried: a member naming the desktop file name wins
    // over one naming the application name, which wins over one naming the
    // executable.
    enum class By { DesktopFileName, ApplicationName, ExecutableName };

    QString member; // the member's name as the file writes it
    By by;
};

// The names an application goes by, each of which a member may use.
struct LUMORA_COMMON_EXPORT ApplicationIdentity {
    QString desktopFileName; // QGuiApplication::desktopFileName(), without ".desktop"
    QString applicationName; // QCoreApplication::applicationName()
    QString executableName;  // the file name of the running program

    // This process's names as they are now. An application may set its
    // desktop file name after Qt loaded the platform theme (KDE applications
    // do, right after making the application object).
    static ApplicationIdentity ofThisProcess();
    // One name for all three: what `lumoractl --app NAME` asks about.
    static ApplicationIdentity named(const QString &name);

    // The names it has, each with its kind, in the order members are tried.
    QList<std::pair<QString, ApplicationMatch::By>> names() const;

    friend bool operator==(const ApplicationIdentity &, const ApplicationIdentity &) = default;
};

// What `lumoractl` and the log call a kind of name.
LUMORA_COMMON_EXPORT QString matchedByName(ApplicationMatch::By by);

// The member of members written as name, else one written as name in
// another case; empty when there is none.
LUMORA_COMMON_EXPORT QString memberNaming(const QStringList &members, const QString &name);

// The member of applications that names the application, if any. Names are
// compared without regard to case; where two members differ only in case,
// the one written exactly as the application's name wins.
LUMORA_COMMON_EXPORT std::optional<ApplicationMatch> matchApplication(
    const QJsonObject &applications, const ApplicationIdentity &identity);

} // namespace Lumora
