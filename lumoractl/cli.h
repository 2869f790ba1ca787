// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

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

} // namespace Lumoractl
