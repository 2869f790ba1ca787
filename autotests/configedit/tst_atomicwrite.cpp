// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// writeFileAtomically(), createFileExclusively() and resolveLinks() in this
// process, a row for each kind of path: a plain file, links to files that
// exist and that do not, loops, a folder still to be made.

#include "atomicwrite.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace ConfigEdit;

namespace {

// What stands at "config.json" of a folder before the write.
enum class Layout {
    Nothing,
    File, // with mode 0640
    LinkToFile, // config.json -> dotfiles/lumora.json, relative
    LinkToNothing, // config.json -> dotfiles/lumora.json, which does not exist
    LinkChain, // config.json -> link.json -> dotfiles/lumora.json
    LinkLoop, // config.json -> loop.json -> config.json
    FolderMissing, // its folder is not there yet
};

const QByteArray oldContent = "{\"old\": true}\n";
const QByteArray newContent = "{\"new\": true}\n";

// Lays the folder out; the path of "config.json" in it.
QString layOut(const QDir &folder, Layout layout)
{
    const QString path = folder.filePath(QStringLiteral("config.json"));
    const QString target = folder.filePath(QStringLiteral("dotfiles/lumora.json"));
    switch (layout) {
    case Layout::Nothing:
        break;
    case Layout::File:
        writeFile(path, oldContent);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        break;
    case Layout::LinkToFile:
        writeFile(target, oldContent);
        QFile::link(QStringLiteral("dotfiles/lumora.json"), path);
        break;
    case Layout::LinkToNothing:
        folder.mkpath(QStringLiteral("dotfiles"));
        QFile::link(QStringLiteral("dotfiles/lumora.json"), path);
        break;
    case Layout::LinkChain:
        writeFile(target, oldContent);
        QFile::link(QStringLiteral("dotfiles/lumora.json"), folder.filePath(QStringLiteral("link.json")));
        QFile::link(QStringLiteral("link.json"), path);
        break;
    case Layout::LinkLoop:
        QFile::link(QStringLiteral("config.json"), folder.filePath(QStringLiteral("loop.json")));
        QFile::link(QStringLiteral("loop.json"), path);
        break;
    case Layout::FolderMissing:
        return folder.filePath(QStringLiteral("missing/config.json"));
    }
    return path;
}

mode_t modeOf(const QString &path)
{
    struct stat status = {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

mode_t umaskNow()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

Q_DECLARE_METATYPE(Layout)

class TestAtomicWrite : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void resolveLinks_data();
    void resolveLinks();
    void writeFileAtomically_data();
    void writeFileAtomically();
    void createFileExclusively_data();
    void createFileExclusively();

private:
    // A folder of each test's own.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestAtomicWrite::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestAtomicWrite::resolveLinks_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QString>("resolved"); // relative to the folder; empty for none

    QTest::newRow("plain-file-itself") << Layout::File << "config.json";
    QTest::newRow("nothing-the-path-itself") << Layout::Nothing << "config.json";
    QTest::newRow("link-its-target") << Layout::LinkToFile << "dotfiles/lumora.json";
    QTest::newRow("link-to-nothing-its-target-to-be") << Layout::LinkToNothing << "dotfiles/lumora.json";
    QTest::newRow("chain-of-links-the-last-target") << Layout::LinkChain << "dotfiles/lumora.json";
    QTest::newRow("loop-none") << Layout::LinkLoop << QString();
}

void TestAtomicWrite::resolveLinks()
{
    QFETCH(Layout, layout);
    QFETCH(QString, resolved);

    const QString path = layOut(QDir(dir->path()), layout);
    QCOMPARE(ConfigEdit::resolveLinks(path), resolved.isEmpty() ? QString() : dir->filePath(resolved));
}

void TestAtomicWrite::writeFileAtomically_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("holder"); // the file that holds the content, relative to the folder
    QTest::addColumn<QStringList>("entries"); // everything in the folder afterwards

    const QStringList linked { QStringLiteral("config.json"), QStringLiteral("dotfiles") };
    QTest::newRow("new-file") << Layout::Nothing << true << "config.json" << QStringList { "config.json" };
    QTest::newRow("plain-file-replaced") << Layout::File << true << "config.json" << QStringList { "config.json" };
    QTest::newRow("link-kept-target-replaced") << Layout::LinkToFile << true << "dotfiles/lumora.json" << linked;
    QTest::newRow("link-kept-target-made") << Layout::LinkToNothing << true << "dotfiles/lumora.json" << linked;
    QTest::newRow("chain-kept-last-target-replaced") << Layout::LinkChain << true << "dotfiles/lumora.json"
                                                     << QStringList { "config.json", "dotfiles", "link.json" };
    QTest::newRow("loop-refused") << Layout::LinkLoop << false << QString()
                                  << QStringList { "config.json", "loop.json" };
    QTest::newRow("missing-folder-made") << Layout::FolderMissing << true << "missing/config.json"
                                         << QStringList { "missing" };
}

void TestAtomicWrite::writeFileAtomically()
{
    QFETCH(Layout, layout);
    QFETCH(bool, written);
    QFETCH(QString, holder);
    QFETCH(QStringList, entries);

    const QDir folder(dir->path());
    const QString path = layOut(folder, layout);
    const bool linked = QFileInfo(path).isSymLink();
    const bool existed = QFileInfo::exists(path);
    const mode_t modeBefore = modeOf(path);

    const QString problem = ConfigEdit::writeFileAtomically(path, newContent);
    QCOMPARE(problem.isEmpty(), written);
    // No temporary file is left behind, written or not.
    QCOMPARE(
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name), entries);
    QCOMPARE(QFileInfo(path).isSymLink(), linked);
    if (!written)
        return;
    QCOMPARE(readFile(folder.filePath(holder)), newContent);
    QCOMPARE(readFile(path), newContent);
    // An existing file keeps its permission bits; a new one gets 0666 less the umask.
    QCOMPARE(modeOf(path), existed ? modeBefore : mode_t(0666 & ~umaskNow()));
}

void TestAtomicWrite::createFileExclusively_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<bool>("created");

    QTest::newRow("nothing-there-made") << Layout::Nothing << true;
    QTest::newRow("file-there-kept") << Layout::File << false;
    QTest::newRow("link-to-file-kept") << Layout::LinkToFile << false;
    // A dangling link is something too: nothing is written through it.
    QTest::newRow("link-to-nothing-kept") << Layout::LinkToNothing << false;
    QTest::newRow("missing-folder-made") << Layout::FolderMissing << true;
}

void TestAtomicWrite::createFileExclusively()
{
    QFETCH(Layout, layout);
    QFETCH(bool, created);

    const QDir folder(dir->path());
    const QString path = layOut(folder, layout);
    const QByteArray before = readFile(path);

    const QString problem = ConfigEdit::createFileExclusively(path, newContent);
    QCOMPARE(problem.isEmpty(), created);
    QCOMPARE(readFile(path), created ? newContent : before);
    QVERIFY2(
        !QFileInfo::exists(folder.filePath(QStringLiteral("dotfiles/lumora.json"))) || layout != Layout::LinkToNothing,
        "nothing may be written through a dangling link");
}

QTEST_GUILESS_MAIN(TestAtomicWrite)
#include "tst_atomicwrite.moc"
