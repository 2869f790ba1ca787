// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "commands.h"

#include "checker.h"
#include "cli.h"
#include "configlocation.h"
#include "filetoolarge.h"
#include "regularfile.h"
#include "sourcetext.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>

namespace Lumoractl {

namespace {

// Runs the check command: picks a configuration file, reads it under a size limit, prints each
// problem found in it and turns the counts into an exit status. The file is the one given as
// argument, or else the one findConfigFile() returns, in which case a skipped LUMORA_CONFIG is
// reported first. Findings go to out(), while the note on LUMORA_CONFIG goes to err(). The helpers
// before check() only word messages and tell a path with nothing at it from one that is there but
// unusable.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Looks at the path afresh to explain a read that failed. error is the errno of that read, or 0 if
// there is none to pass on; it counts only when the path turns out to be a regular file.
QString unreadableReason(const QString &path, int error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::stat(name.constData(), &info) != 0) {
        // Saved at once, because the lstat() below may overwrite errno.
        const int statError = errno;
        if (statError == ENOENT)
            return ::lstat(name.constData(), &info) == 0 ? QStringLiteral("a symbolic link to a file that does not exist")
                                                          : QStringLiteral("no such file");
        // A loop of symbolic links, a name too long, a directory not searchable.
        return QString::fromLocal8Bit(std::strerror(statError)).toLower();
    }
    // stat() follows links, so a link to a directory ends here too. This test precedes the next
    // one, which would also catch directories but say less.
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("a directory, not a file");
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("not a regular file");
    // With error 0 the reason given is that of EACCES, since strerror(0) would describe a success.
    return QString::fromLocal8Bit(std::strerror(error ? error : EACCES)).toLower();
}

// Whether nothing at all is at path, not even a dangling link: the one case
// in which Lumora passing over a LUMORA_CONFIG is no mistake of the user's.
bool nothingAt(const QString &path)
{
    struct stat info;
    // Only ENOENT counts as nothing there; after any other failure, such as a directory that
    // cannot be searched, the path is treated as present.
    return ::lstat(QFile::encodeName(path).constData(), &info) != 0 && errno == ENOENT;
}

int printUsage()
{
    out() << "Usage: lumoractl check [--quiet] [FILE]\n\n"
             "Reports every problem Lumora would quietly replace by a default, as\n"
             "FILE:LINE:COLUMN: error|warning: message lines that editors can follow,\n"
             "each with the line and a caret under the spot. Without FILE it checks the\n"
             "file Lumora uses here (see 'lumoractl status').\n\n"
             "Errors: the file is not valid JSON, or a value cannot take effect (wrong\n"
             "type, a fraction, outside the key's range, a missing color scheme).\n"
             "Warnings: unknown or duplicate keys, null values, and names of icon\n"
             "themes, styles, dialog themes or fonts that are not installed here.\n\n"
          << QStringLiteral("Lumora reads a configuration file of at most %1 MiB, a color scheme file\n"
                            "of at most %2 MiB and an icon theme's index.theme of at most %3 MiB. A\n"
                            "larger one is an error on a line of its own, named by its own path:\n"
                            "FILE: error: file is N MiB, larger than the L MiB Lumora reads\n\n")
                 .arg(Lumora::configFileLimit.mebibytes)
                 .arg(Lumora::colorSchemeFileLimit.mebibytes)
                 .arg(Lumora::iconThemeIndexLimit.mebibytes)
          << "  -q, --quiet   print no summary line\n\n"
             "Exit status: 0 without errors (warnings allowed), 1 with errors, 2 when\n"
             "the file cannot be read or is larger than Lumora reads, or when\n"
             "LUMORA_CONFIG names something that cannot be read (Lumora skips it).\n";
    return 0;
}

} // namespace

int check(const QStringList &arguments)
{
    if (wantsHelp(arguments))
        return printUsage();
    QStringList rest = arguments;
    // Added rather than joined with ||, which would stop after the first match and leave a -q in
    // rest to be refused below as an unknown option.
    const bool quiet = rest.removeAll(QStringLiteral("--quiet")) + rest.removeAll(QStringLiteral("-q")) > 0;
    if (rest.size() > 1 || (!rest.isEmpty() && rest.first().startsWith(QLatin1Char('-'))))
        return fail(QStringLiteral("usage: lumoractl check [--quiet] [FILE]"), 2);

    QString path;
    // Lumora skips a LUMORA_CONFIG that it cannot use; one that is there but
    // cannot be read is a mistake to fix, not a file that was never made.
    bool namedFileUnreadable = false;
    if (!rest.isEmpty()) {
        path = rest.first();
    } else {
        path = findConfigFile();
        const QString named = qEnvironmentVariable("LUMORA_CONFIG");
        // A path other than the one named means the search passed over LUMORA_CONFIG. With a FILE
        // argument the variable is not looked at.
        if (qEnvironmentVariableIsSet("LUMORA_CONFIG") && path != named) {
            namedFileUnreadable = !nothingAt(named);
            err() << "lumoractl: " << (namedFileUnreadable ? "error" : "warning") << ": LUMORA_CONFIG names "
                  << quoted(named)
                  << (namedFileUnreadable ? QStringLiteral(", which cannot be read: ") + unreadableReason(named, 0)
                                          : QStringLiteral(", which does not exist"))
                  << "; it is skipped" << Qt::endl;
        }
        if (path.isEmpty()) {
            out()
                << "No configuration file found: every setting has its default (run 'lumoractl init' to write one).\n";
            return namedFileUnreadable ? 2 : 0;
        }
    }

    // Cleared so that a read refused without a system error does not report a stale errno.
    errno = 0;
    qint64 size = -1;
    const std::optional<QByteArray> content
        = Lumora::readRegularFile(path, Lumora::configFileLimit.bytes(), QIODevice::ReadOnly, &size);
    // size stays -1 unless the read fills it in, so a file that could not be opened falls through
    // to the next test.
    if (!content && size > Lumora::configFileLimit.bytes()) {
        // Lumora reads none of it, as of a file it cannot open.
        out() << path << ": error: " << ConfigEdit::fileTooLarge(size, Lumora::configFileLimit) << '\n';
        if (!quiet)
            out() << path << ": 1 error, 0 warnings\n";
        return 2;
    }
    if (!content)
        return fail(QStringLiteral("%1: cannot read: %2").arg(path, unreadableReason(path, errno)), 2);

    ConfigEdit::Checker checker(*content);
    const QList<ConfigEdit::Diagnostic> diagnostics = checker.run();
    int errors = 0;
    int warnings = 0;
    for (const ConfigEdit::Diagnostic &diagnostic : diagnostics) {
        (diagnostic.error ? errors : warnings) += 1;
        out() << checker.format(path, diagnostic);
    }
    if (!quiet) {
        if (errors + warnings == 0)
            out() << path << ": no problems found\n";
        else
            out() << path << ": " << errors << (errors == 1 ? " error, " : " errors, ") << warnings
                  << (warnings == 1 ? " warning\n" : " warnings\n");
    }
    // Outranks the result for the file checked instead: even with 0 errors there the status is 2.
    if (namedFileUnreadable)
        return 2;
    // Warnings do not count: 0 errors and 3 warnings give 0.
    return errors > 0 ? 1 : 0;
}

} // namespace Lumoractl
