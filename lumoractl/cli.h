// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "filelimits.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

// Small pieces every command shares.
namespace Lumoractl {

QTextStream &out();
QTextStream &err();

// True if arguments ask for help; the command then prints its usage.
bool wantsHelp(const QStringList &arguments);

// Prints "lumoractl: message" on stderr and returns status.
int fail(const QString &message, int status = 1);

// Takes "--file FILE", "-f FILE" or "--file=FILE" out of arguments.
// Returns false (with a message printed) if FILE is missing.
bool takeFileOption(QStringList &arguments, QString *file);

// $XDG_CONFIG_HOME/lumora/config.json, else ~/.config/lumora/config.json:
// where a user's own configuration file belongs.
QString userConfigPath();

// The file that set and unset change: the one Lumora uses, else the user's.
QString editedConfigPath();

// The installed schema, as the "$schema" reference of new files.
QString schemaReference();

// Why a file of size bytes is not read: "file is 2.5 MiB, larger than the
// 1 MiB Lumora reads". The size is rounded up to a tenth of a mebibyte, so
// that a file just over the limit never reads as the limit itself; a whole
// number shows without ".0".
QString fileTooLarge(qint64 size, Lumora::FileLimit limit);

} // namespace Lumoractl
