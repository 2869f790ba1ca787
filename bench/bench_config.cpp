// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Time of one configuration load: the parser and key table on bytes in
// memory (Lumora::loadFromBytes), and ConfigManager::loadFromPath, which also
// reads the file. Each is measured on the shipped example configuration and
// on an empty one (every key takes its default); the example with members
// for 30 applications is loaded for an application that none names and for
// one that the last member names by its executable, the last name tried:
// what naming applications costs each application at start and at each
// change.

#include "configkeys_p.h"
#include "configmanager.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir *files = nullptr;

QString configPath(const char *name)
{
    return files->filePath(QLatin1StringView(name));
}

QByteArray contents(const char *name)
{
    QFile file(configPath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void loadFromBytes(benchmark::State &state, const char *name)
{
    const QByteArray content = contents(name);
    if (content.isEmpty()) {
        state.SkipWithError("configuration not found");
        return;
    }
    for (auto _ : state) {
        ConfigManager record;
        Lumora::loadFromBytes(record, content);
        benchmark::DoNotOptimize(record);
    }
}

void loadFromPath(benchmark::State &state, const char *name)
{
    const QString path = configPath(name);
    for (auto _ : state) {
        ConfigManager record;
        record.loadFromPath(path);
        benchmark::DoNotOptimize(record);
    }
}

void loadForApplication(benchmark::State &state, const char *application)
{
    const QByteArray content = contents("applications.json");
    for (auto _ : state) {
        ConfigManager record;
        record.application = { QStringLiteral("org.example.app"), QStringLiteral("app"), QLatin1String(application) };
        Lumora::loadFromBytes(record, content);
        benchmark::DoNotOptimize(record);
    }
}

// The example with members for 30 applications, each with two keys; the
// last names the executable "app29".
QByteArray withApplications(const QByteArray &example)
{
    QByteArray members;
    for (int i = 0; i < 30; ++i)
        members += (i ? ",\n" : "") + QByteArray(R"(    "app)") + QByteArray::number(i)
            + R"(": {"theme": {"font": {"size": 13}}, "misc": {"singleClickActivate": false}})";
    const qsizetype end = example.lastIndexOf('}');
    return example.left(end).trimmed() + ",\n  \"applications\": {\n" + members + "\n  }\n}\n";
}

} // namespace

BENCHMARK_CAPTURE(loadFromBytes, example, "example.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(loadFromBytes, empty, "empty.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(loadFromPath, example, "example.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(loadFromPath, empty, "empty.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(loadForApplication, applications30_none_matches, "other")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(loadForApplication, applications30_last_matches, "app29")->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QTemporaryDir directory;
    files = &directory;
    QFile example(QStringLiteral(LUMORA_SOURCE_DIR "/data/config.example.json.in"));
    QFile empty(configPath("empty.json"));
    if (!directory.isValid() || !example.copy(configPath("example.json")) || !empty.open(QIODevice::WriteOnly)
        || empty.write("{}\n") != 3)
        return 1;
    empty.close();
    QFile applications(configPath("applications.json"));
    const QByteArray withMembers = withApplications(contents("example.json"));
    if (!applications.open(QIODevice::WriteOnly) || applications.write(withMembers) != withMembers.size())
        return 1;
    applications.close();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
