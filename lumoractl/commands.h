// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QStringList>

struct ConfigManager;

// Each command takes its own arguments (without the command name) and
// returns the process exit status.
namespace Lumoractl {

struct Command {
    const char *name;
    const char *summary;
    int (*run)(const QStringList &arguments);
    // Runs under a QGuiApplication (offscreen unless QT_QPA_PLATFORM says
    // otherwise): fonts can only be looked up there.
    bool needsGui = false;
};

int show(const QStringList &arguments);
int watch(const QStringList &arguments);
int check(const QStringList &arguments);
int set(const QStringList &arguments);
int unset(const QStringList &arguments);
int status(const QStringList &arguments);
int list(const QStringList &arguments);
int init(const QStringList &arguments);
int keys(const QStringList &arguments);
int schema(const QStringList &arguments);

// The process's settings record, loaded for the application named
// application (empty: the file's common settings).
ConfigManager &settingsFor(const QString &application);
// The record's application and the member of "applications" that gives
// it its settings, as `show` and `status` print them.
QString applicationDescription(const ConfigManager &record);

// Light or dark in force for the record settingsFor() loaded last, why, and
// what that brings, as `show` and `status` print it: one "label: value"
// line each, labels padded to width.
QStringList appearanceLines(int width);

// What init writes: every key at its default, with the schema reference.
QByteArray starterConfiguration();
// The JSON schema of the configuration file, from the key table.
QByteArray configurationSchema();

} // namespace Lumoractl
