// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// A platform theme plug-in for the tests ("lumoratestdialogs"): it writes
// every dialog question it is asked, and its own creation and destruction,
// to the file named by LUMORA_TEST_DIALOG_LOG. It says yes to every dialog
// type except the one numbered by LUMORA_TEST_DIALOG_REFUSE.

#include "qtprivate_p.h"

#include <QFile>

namespace {

void record(const QString &line)
{
    QFile log(qEnvironmentVariable("LUMORA_TEST_DIALOG_LOG"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(line.toUtf8() + '\n');
}

class Helper : public QPlatformDialogHelper {
public:
    void exec() override { }
    bool show(Qt::WindowFlags, Qt::WindowModality, QWindow *) override { return false; }
    void hide() override { }
};

class RecordingTheme : public QPlatformTheme {
public:
    RecordingTheme()
        : id(++count)
    {
        record(QStringLiteral("created %1").arg(id));
    }
    ~RecordingTheme() override { record(QStringLiteral("destroyed %1").arg(id)); }

    bool usePlatformNativeDialog(DialogType type) const override
    {
        record(QStringLiteral("use %1 %2").arg(id).arg(type));
        return !refused(type);
    }

    QPlatformDialogHelper *createPlatformDialogHelper(DialogType type) const override
    {
        record(QStringLiteral("create %1 %2").arg(id).arg(type));
        return refused(type) ? nullptr : new Helper;
    }

private:
    static bool refused(DialogType type)
    {
        bool ok = false;
        const int refusedType = qEnvironmentVariableIntValue("LUMORA_TEST_DIALOG_REFUSE", &ok);
        return ok && refusedType == type;
    }

    static inline int count = 0;
    const int id;
};

} // namespace

class TestDialogThemePlugin : public QPlatformThemePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QPlatformThemeFactoryInterface_iid FILE "dialogtheme.json")

public:
    QPlatformTheme *create(const QString &key, const QStringList &) override
    {
        return key.compare(QLatin1String("lumoratestdialogs"), Qt::CaseInsensitive) == 0 ? new RecordingTheme : nullptr;
    }
};

#include "main.moc"
