// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "configmanager.h"

#include "configkeys_p.h"
#include "configlocation.h"
#include "filelimits.h"
#include "regularfile.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>

// Keeps one settings record for the process and fills it from a JSON file. First use runs init()
// once, which fixes the path and the application's identity and then loads; reload() repeats only
// the load. The bytes go from loadFromPath() through loadFromBytes() to readKeys(), and a failure
// on the way returns before a setting is written.
ConfigManager *configManager()
{
    static ConfigManager instance;
    static std::once_flag initialised;
    std::call_once(initialised, [] { instance.init(); });
    return &instance;
}

void ConfigManager::init()
{
    configPath = findConfigFile();
    // Must precede the load, which matches this identity against the file's "applications".
    application = Lumora::ApplicationIdentity::ofThisProcess();
    loadFromPath(configPath);
}

void ConfigManager::reload()
{
    loadFromPath(configPath);
}

void ConfigManager::loadFromPath(const QString &path)
{
    const std::optional<QByteArray> content
        = Lumora::readRegularFile(path, Lumora::configFileLimit.bytes(), QIODevice::ReadOnly | QIODevice::Text);
    if (!content) {
        qCDebug(logConfigManager) << "Failed to open config file" << path;
        return;
    }
    Lumora::loadFromBytes(*this, *content);
}

void Lumora::loadFromBytes(ConfigManager &record, const QByteArray &content)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError) {
        qCDebug(logConfigManager) << "JSON parse error at offset" << error.offset << ":" << error.errorString();
        return;
    }
    if (!document.isObject()) {
        qCDebug(logConfigManager) << "Top-level JSON must be an object";
        return;
    }
    readKeys(document.object(), record);
}
