#pragma once

#include <QStringList>

// Each command takes its own arguments (without the command name) and
// returns the process exit status.
namespace Lumoractl {

struct Command {
    const char *name;
    const char *summary;
    int (*run)(const QStringList &arguments);
};

int show(const QStringList &arguments);
int watch(const QStringList &arguments);

} // namespace Lumoractl
