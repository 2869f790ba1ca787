#include "configlocation_p.h"

#include <QDir>
#include <QFileInfo>

static QString environmentValue(const char *name)
{
    return QString::fromUtf8(qgetenv(name));
}

QString findConfigFile()
{
    const QString relativeName = QStringLiteral("lumora/config.json");
    QStringList candidates;
    if (qEnvironmentVariableIsSet("LUMORA_CONFIG"))
        candidates << environmentValue("LUMORA_CONFIG");
    if (qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
        candidates << QDir(environmentValue("XDG_CONFIG_HOME")).filePath(relativeName);
    if (qEnvironmentVariableIsSet("HOME"))
        candidates << QDir(environmentValue("HOME")).filePath(QStringLiteral(".config/lumora/config.json"));

    const QByteArray systemDirs = qEnvironmentVariableIsSet("XDG_CONFIG_DIRS") ? qgetenv("XDG_CONFIG_DIRS")
                                                                               : QByteArrayLiteral("/etc/xdg");
    for (const QByteArray &dir : systemDirs.split(':'))
        candidates << QDir(QString::fromUtf8(dir)).filePath(relativeName);

    for (const QString &candidate : std::as_const(candidates)) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

QString expandHomePath(const QString &path)
{
    if (path.isEmpty())
        return path;
    const QString home = environmentValue("HOME");
    if (home.isEmpty())
        return path;
    if (path == QLatin1String("~"))
        return home;
    if (path.startsWith(QLatin1String("~/")))
        return home + path.mid(1);
    return path;
}
