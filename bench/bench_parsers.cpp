// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Parse time against input size for the readers of files that any user or
// package can write, at 64 KiB, 256 KiB and 1 MiB (the largest index.theme
// and configuration file Lumora reads), each for an ordinary input and for
// the shape that costs a reader the most:
//
//   index/groups/KIB       an index.theme of directory groups of four keys
//   index/one-group/KIB    one group with a key on every line
//   cache/ordinary/KIB     an icon-theme.cache as gtk-update-icon-cache writes
//                          it: icons with two images each, short chains
//   cache/looping/KIB      every bucket names one record, whose chain comes
//                          back to it, with an image list as long as it fits
//   cache/overlapping/KIB  image lists that each hold the rest of the one
//                          before, all of them valid
//   check/distinct/KIB     `lumoractl check` (outline, check, every message
//                          formatted) of a member on each line, all unknown
//   check/duplicate/KIB    the same with one member name written again and again
//
// Each run reports its input size as the counter KiB: the time per KiB is
// flat when the cost grows in a straight line with the input.

#include "checker.h"
#include "iconcache_p.h"
#include "icontheme_p.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int sizesKiB[] = { 64, 256, 1024 };

QByteArray indexWithGroups(qsizetype size)
{
    QByteArray groups;
    QByteArray listed;
    for (int i = 0; groups.size() + listed.size() < size; ++i) {
        const QByteArray name = "22x22/d" + QByteArray::number(i);
        listed += (i ? "," : "") + name;
        groups += "\n[" + name + "]\nSize=22\nType=Fixed\nContext=Actions\nMinSize=22\n";
    }
    return "[Icon Theme]\nName=Bench\nDirectories=" + listed + "\n" + groups;
}

QByteArray indexWithOneGroup(qsizetype size)
{
    QByteArray index = "[Icon Theme]\nName=Bench\n";
    for (int i = 0; index.size() < size; ++i)
        index += "Key" + QByteArray::number(i) + "=value\n";
    return index;
}

void put16(QByteArray &bytes, qsizetype offset, quint16 value)
{
    qToBigEndian<quint16>(value, bytes.data() + offset);
}

void put32(QByteArray &bytes, qsizetype offset, quint32 value)
{
    qToBigEndian<quint32>(value, bytes.data() + offset);
}

// A version 1.0 cache laid out as GTK's tool lays it out: header, hash table,
// then bucket by bucket each icon's record, name and image list, then the
// directory list.
QByteArray ordinaryCache(qsizetype size)
{
    // Per icon: a 12-byte record, a name of about 12 bytes, a list of two
    // images (20 bytes) and 4 bytes of hash table.
    const quint32 icons = quint32(size / 48);
    const quint32 buckets = icons / 2 + 1;
    std::vector<std::vector<QByteArray>> chains(buckets);
    for (quint32 i = 0; i < icons; ++i) {
        const QByteArray name = "icon-" + QByteArray::number(i);
        chains[IconCache::nameHash(name) % buckets].push_back(name);
    }
    QByteArray bytes(12 + 4 + buckets * 4, '\0');
    put16(bytes, 0, 1);
    put32(bytes, 4, 12);
    put32(bytes, 12, buckets);
    for (quint32 bucket = 0; bucket < buckets; ++bucket) {
        quint32 previous = 16 + bucket * 4;
        put32(bytes, previous, 0xffffffff);
        for (const QByteArray &name : chains[bucket]) {
            const quint32 record = quint32(bytes.size());
            put32(bytes, previous, record);
            previous = record;
            bytes.resize(record + 12);
            put32(bytes, record, 0xffffffff);
            put32(bytes, record + 4, record + 12);
            bytes += name + '\0';
            const quint32 images = quint32(bytes.size());
            put32(bytes, record + 8, images);
            bytes.resize(images + 20);
            put32(bytes, images, 2);
            put16(bytes, images + 4, 0);
            put16(bytes, images + 6, 0x4);
            put32(bytes, images + 8, 0);
            put16(bytes, images + 12, 1);
            put16(bytes, images + 14, 0x2);
            put32(bytes, images + 16, 0);
        }
    }
    const quint32 directoryList = quint32(bytes.size());
    bytes.resize(directoryList + 12);
    put32(bytes, 8, directoryList);
    put32(bytes, directoryList, 2);
    put32(bytes, directoryList + 4, quint32(bytes.size()));
    bytes += QByteArray("22x22/actions\0", 14);
    put32(bytes, directoryList + 8, quint32(bytes.size()));
    bytes += QByteArray("scalable/actions\0", 17);
    return bytes;
}

// Records of their own buckets whose image lists all end at one place, each
// starting an entry after the one before: every list holds the rest of the
// one before it (a list's count is the data field of the entry before it).
QByteArray overlappingCache(qsizetype size)
{
    const quint32 records = quint32(size / 40);
    const quint32 entries = records + 1;
    QByteArray bytes(16 + records * 4 + records * 12, '\0');
    put16(bytes, 0, 1);
    put32(bytes, 4, 12);
    put32(bytes, 12, records);
    const quint32 name = quint32(bytes.size());
    bytes += QByteArray("icon\0", 5);
    const quint32 list = quint32(bytes.size());
    bytes.resize(list + 4 + entries * 8);
    put32(bytes, list, entries);
    for (quint32 i = 0; i < entries; ++i) {
        put16(bytes, list + 4 + i * 8, 0);
        put16(bytes, list + 6 + i * 8, 0x4);
        put32(bytes, list + 8 + i * 8, entries - 1 - i);
    }
    for (quint32 i = 0; i < records; ++i) {
        const quint32 record = 16 + records * 4 + i * 12;
        put32(bytes, 16 + i * 4, record);
        put32(bytes, record, 0xffffffff);
        put32(bytes, record + 4, name);
        put32(bytes, record + 8, list + i * 8);
    }
    const quint32 directoryList = quint32(bytes.size());
    put32(bytes, 8, directoryList);
    bytes.resize(directoryList + 8);
    put32(bytes, directoryList, 1);
    put32(bytes, directoryList + 4, quint32(bytes.size()));
    bytes += QByteArray("scalable\0", 9);
    return bytes;
}

// Half the bytes are buckets that all name the one record, whose next record
// is itself; the other half is its image list.
QByteArray loopingCache(qsizetype size)
{
    const quint32 buckets = quint32(size / 8);
    const quint32 record = 16 + buckets * 4;
    const quint32 images = quint32((size - record - 12 - 32) / 8);
    QByteArray bytes(record + 12 + 4 + images * 8, '\0');
    put16(bytes, 0, 1);
    put32(bytes, 4, 12);
    put32(bytes, 12, buckets);
    for (quint32 bucket = 0; bucket < buckets; ++bucket)
        put32(bytes, 16 + bucket * 4, record);
    put32(bytes, record, record);
    put32(bytes, record + 8, record + 12);
    put32(bytes, record + 12, images);
    const quint32 directoryList = quint32(bytes.size());
    put32(bytes, 8, directoryList);
    bytes.resize(directoryList + 8);
    put32(bytes, directoryList, 1);
    put32(bytes, directoryList + 4, quint32(bytes.size()));
    put32(bytes, record + 4, quint32(bytes.size()));
    bytes += QByteArray("loop\0", 5);
    return bytes;
}

QByteArray configMembers(qsizetype size, bool duplicate)
{
    QByteArray text = "{\n";
    for (int i = 0; text.size() < size; ++i)
        text += "    \"" + (duplicate ? QByteArray("x-note") : "x-note-" + QByteArray::number(i)) + "\": true,\n";
    return text + "    \"end\": 0\n}\n";
}

void parseIndex(benchmark::State &state, QByteArray (*make)(qsizetype))
{
    const QByteArray index = make(state.range(0) * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(IconTheme::parse(QStringLiteral("bench"), index));
    state.counters["KiB"] = double(index.size()) / 1024;
}

void parseCache(benchmark::State &state, QByteArray (*make)(qsizetype))
{
    const QByteArray cache = make(state.range(0) * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(IconCache::parse(cache));
    state.counters["KiB"] = double(cache.size()) / 1024;
}

void check(benchmark::State &state, bool duplicate)
{
    const QByteArray text = configMembers(state.range(0) * 1024, duplicate);
    const QString path = QStringLiteral("lumora.json");
    for (auto _ : state) {
        ConfigEdit::Checker checker(text);
        qsizetype printed = 0;
        for (const ConfigEdit::Diagnostic &diagnostic : checker.run())
            printed += checker.format(path, diagnostic).size();
        benchmark::DoNotOptimize(printed);
    }
    state.counters["KiB"] = double(text.size()) / 1024;
}

void sizes(benchmark::internal::Benchmark *benchmark)
{
    for (const int kib : sizesKiB)
        benchmark->Arg(kib);
    benchmark->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RegisterBenchmark("index/groups", parseIndex, indexWithGroups)->Apply(sizes);
    benchmark::RegisterBenchmark("index/one-group", parseIndex, indexWithOneGroup)->Apply(sizes);
    benchmark::RegisterBenchmark("cache/ordinary", parseCache, ordinaryCache)->Apply(sizes);
    benchmark::RegisterBenchmark("cache/looping", parseCache, loopingCache)->Apply(sizes);
    benchmark::RegisterBenchmark("cache/overlapping", parseCache, overlappingCache)->Apply(sizes);
    benchmark::RegisterBenchmark("check/distinct", check, false)->Apply(sizes);
    benchmark::RegisterBenchmark("check/duplicate", check, true)->Apply(sizes);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
