// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "commands.h"

#include "appearance.h"
#include "applications.h"
#include "cli.h"
#include "configkeys.h"
#include "configmanager.h"
#include "configreaders.h"
#include "filetoolarge.h"
#include "settingsportal.h"
#include "keylookup.h"
#include "regularfile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace Lumoractl {

// Prints each setting as an application would get it, with the place its value comes from, and
// then the look that follows from the settings and the desktop. show() points the shared settings
// record at the application through settingsFor(), takes the values from that record, and parses
// the configuration file once more itself to work out the origins. appearanceLines() reads the
// same shared record, so settingsFor() has to run before it. The status command uses
// settingsFor(), applicationDescription() and appearanceLines() in the same order.
static QString displayValue(const QJsonValue &value)
{
    if (value.isString())
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Whatever is neither a string nor a boolean is printed as an integer; toInt() gives 0 for a
    // value that is no whole number.
    return QString::number(value.toInt());
}

// Hands out the one shared record, not a copy: a later call with another name changes what every
// reference returned before shows. An empty name stands for the default identity.
ConfigManager &settingsFor(const QString &application)
{
    ConfigManager &record = *configManager();
    const Lumora::ApplicationIdentity identity
        = application.isEmpty() ? Lumora::ApplicationIdentity() : Lumora::ApplicationIdentity::named(application);
    // The new identity goes in before reload(), so that the reload runs for that application. When
    // the identity is already right, the record is left as it is and nothing is read again.
    if (record.application != identity) {
        record.application = identity;
        record.reload();
    }
    return record;
}

// Expects a record that settingsFor() has prepared for the application. An empty applicationMember
// means that no member matched.
QString applicationDescription(const ConfigManager &record)
{
    const QString name = record.application.applicationName;
    QString line = name;
    if (record.applicationMember.isEmpty())
        return line + QStringLiteral(" (no member of \"applications\" names it: the common settings)");
    line += QStringLiteral(" (member \"%1\")").arg(record.applicationMember);
    if (record.leaveAlone)
        line += QStringLiteral(": Lumora leaves it alone, to Qt's own platform theme, from its next start");
    return line;
}

// width is the column at which the values start, so that a caller can line these rows up with its
// own. A longer label is not cut; its value then follows the colon directly. The longest label
// here takes 22 characters with its colon.
QStringList appearanceLines(int width)
{
    ConfigManager &record = *configManager();
    const Lumora::DesktopState &desktop = SettingsPortal::instance()->state();
    const Lumora::Appearance appearance = Lumora::applyAppearance(record, desktop);
    const auto line = [width](const char *label, const QString &value) {
        return (QLatin1String(label) + QLatin1Char(':')).leftJustified(width) + value;
    };
    QStringList lines;
    lines << line("Light or dark", Lumora::variantName(appearance.variant) + QLatin1String(" (") + appearance.reason
            + QLatin1Char(')'));
    QString portal = QStringLiteral("none on the session bus");
    // Each part the portal leaves open gets its own word: a scheme that is neither dark nor light
    // reads "no preference", an invalid accent reads "none". Without a portal the text set above
    // stays.
    if (desktop.portal) {
        const char *scheme = desktop.colorScheme == Lumora::DesktopState::Scheme::Dark ? "prefer dark"
            : desktop.colorScheme == Lumora::DesktopState::Scheme::Light             ? "prefer light"
                                                                                      : "no preference";
        portal = QStringLiteral("color-scheme %1, accent-color %2, contrast %3")
                     .arg(QLatin1String(scheme),
                         desktop.accent.isValid() ? desktop.accent.name() : QStringLiteral("none"),
                         desktop.highContrast ? QStringLiteral("high") : QStringLiteral("normal"));
    }
    lines << line("Settings portal", portal);
    lines << line("Color scheme in force",
        appearance.colorScheme.isEmpty() ? QStringLiteral("none (Qt's palette)") : appearance.colorScheme);
    lines << line("Icon theme in force", appearance.iconTheme.isEmpty() ? QStringLiteral("none") : appearance.iconTheme);
    QString accent = QStringLiteral("none (the scheme's own colors)");
    // The setting itself is parsed only when no accent is in force, to tell a malformed value from
    // one that merely yields no accent. With a valid accent, "auto" in the setting shows that the
    // color came from the desktop.
    if (appearance.accent.isValid())
        accent = appearance.accent.name()
            + (record.accentColor == QLatin1String("auto") ? QStringLiteral(" (the desktop's)") : QString());
    else if (Lumora::parseAccentSetting(record.accentColor).kind == Lumora::AccentSetting::Kind::Invalid)
        accent += QStringLiteral("; theme.accentColor is no color");
    lines << line("Accent color", accent);
    return lines;
}

// A file that cannot be read or parsed is reported in the output but still ends in 0; only wrong
// arguments give 2.
int show(const QStringList &arguments)
{
    QTextStream out(stdout);
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        out << "Usage: lumoractl show [--app NAME]\n\n"
               "Prints the configuration file Lumora chooses on this machine (from\n"
               "LUMORA_CONFIG, XDG_CONFIG_HOME, HOME and XDG_CONFIG_DIRS) and every\n"
               "setting as an application would get it, with its origin: 'file' when\n"
               "the file gives a usable value, 'default' otherwise; then light or dark\n"
               "as applications started now take it, and why (the file, or the\n"
               "desktop's settings portal), with the color scheme, icon theme and\n"
               "accent color that come with it.\n\n"
               "  --app NAME   the settings of the application NAME (its desktop file\n"
               "               name, application name or executable): origin\n"
               "               'application' where its member of \"applications\" gives\n"
               "               a usable value\n";
        return 0;
    }
    QStringList rest = arguments;
    QString application;
    // takeAppOption() works on the copy in rest, and anything still in there afterwards is an
    // argument this command does not know.
    if (!takeAppOption(rest, &application))
        return 2;
    if (!rest.isEmpty())
        return fail(QStringLiteral("usage: lumoractl show [--app NAME]"), 2);

    const ConfigManager &record = settingsFor(application);
    out << "Configuration file: "
        << (record.configPath.isEmpty() ? QStringLiteral("(none found; every setting has its default)")
                                        : record.configPath)
        << '\n';
    if (!application.isEmpty())
        out << "Application: " << applicationDescription(record) << '\n';

    QJsonObject root;
    // Starts below any limit, so that a read that fails before the size is known is not taken for
    // a file that is too large.
    qint64 size = -1;
    if (const auto content = Lumora::readRegularFile(
            record.configPath, Lumora::configFileLimit.bytes(), QIODevice::ReadOnly | QIODevice::Text, &size)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(*content, &error);
        if (error.error != QJsonParseError::NoError)
            out << "The file is not valid JSON (" << error.errorString() << " at offset " << error.offset
                << "): every setting has its default.\n";
        else if (!document.isObject())
            out << "The file's top level is not a JSON object: every setting has its default.\n";
        // For a document that is null or not an object this is an empty object, so every lookup
        // below misses and every origin reads "default", as the messages above say.
        root = document.object();
    } else if (size > Lumora::configFileLimit.bytes()) {
        out << "The file cannot be read (" << ConfigEdit::fileTooLarge(size, Lumora::configFileLimit)
            << "): every setting has its default.\n";
    } else if (!record.configPath.isEmpty()) {
        out << "The file cannot be read: every setting has its default.\n";
    }
    out << '\n';

    int keyWidth = 0;
    for (const Lumora::ConfigKey &key : Lumora::configKeys())
        keyWidth = std::max(keyWidth, int(qstrlen(key.key)));
    // Each toObject() turns a missing or wrongly typed value into an empty object, so the chain
    // needs no checks of its own.
    const QJsonObject member
        = root.value(Lumora::applicationsKey).toObject().value(record.applicationMember).toObject();
    for (const Lumora::ConfigKey &key : Lumora::configKeys()) {
        const QString name = QString::fromLatin1(key.key);
        // The application's member is asked first, then the top level, and a value counts only if
        // takesValue() accepts it. A key with an unusable value in the member and a usable one at
        // the top level therefore shows "file".
        const char *origin = "default";
        if (!record.applicationMember.isEmpty() && Lumora::takesValue(key, valueAtPath(member, name)))
            origin = "application";
        else if (Lumora::takesValue(key, valueAtPath(root, name)))
            origin = "file";
        // The value shown comes from the record, not from the JSON parsed here. A value longer
        // than 24 characters pushes its origin to the right, and the extra space keeps the two
        // apart.
        out << name.leftJustified(keyWidth + 2) << displayValue(Lumora::currentValue(record, key)).leftJustified(24)
            << ' ' << origin << '\n';
    }
    out << '\n';
    // The same width as the table above, so that both blocks share one value column.
    for (const QString &line : appearanceLines(keyWidth + 2))
        out << line << '\n';
    return 0;
}

} // namespace Lumoractl
