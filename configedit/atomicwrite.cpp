// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "atomicwrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ConfigEdit {

// Reads errno, so it has to be called before anything else can overwrite the error of the failed
// call.
static QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString resolveLinks(const QString &path)
{
    // Only the last part of the path is resolved here; links among its directories are left to the
    // system.
    QString current = QFileInfo(path).absoluteFilePath();
    // The limit ends a loop of links. A chain of 39 links is still resolved, while one of 40
    // counts as a loop.
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        const QByteArray encoded = QFile::encodeName(current);
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(encoded.constData(), target.data(), target.size());
        if (length < 0)
            return current;
        // readlink() writes no terminating zero; its result alone says where the target ends.
        target.truncate(length);
        const QString targetPath = QFile::decodeName(target);
        // A link /a/link to ../c gives /a/../c, cleaned to /c.
        current = QDir::cleanPath(
            QDir::isAbsolutePath(targetPath) ? targetPath : info.absolutePath() + QLatin1Char('/') + targetPath);
    }
    return QString();
}

namespace {

// A temporary file beside target, removed again unless released.
class TemporaryFile {
public:
    explicit TemporaryFile(const QString &target)
    {
        const QFileInfo info(target);
        // In the directory of the target, since neither rename() nor link() works across file
        // systems. For /a/app.conf the template is /a/.app.conf.XXXXXX.
        name
            = QFile::encodeName(info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1String(".XXXXXX"));
        // Writes the final name into the buffer in place of the X's, and creates the file readable
        // and writable by its owner only.
        fd = ::mkostemp(name.data(), O_CLOEXEC);
    }
    // Runs on every way out of the two functions below, so their error returns need no cleaning
    // up.
    ~TemporaryFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!released)
            ::unlink(name.constData());
    }

    bool isOpen() const { return fd >= 0; }

    // write() may take only part of the content, so the loop goes on from where it stopped. The
    // fsync() belongs to success: without it a crash after the rename could leave the new name
    // with incomplete content.
    bool write(const QByteArray &content)
    {
        qsizetype written = 0;
        while (written < content.size()) {
            const ssize_t result = ::write(fd, content.constData() + written, size_t(content.size() - written));
            if (result < 0 && errno == EINTR)
                continue;
            if (result < 0)
                return false;
            written += result;
        }
        return ::fsync(fd) == 0;
    }

    int fd = -1;
    QByteArray name;
    bool released = false;
};

// Puts the changed directory entry on disk as well. A failure is not reported, because the file is
// already in place by then.
void syncDirectory(const QString &directory)
{
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

mode_t newFileMode()
{
    // The umask can only be read by setting it, so it is put back at once. With 022 a new file
    // gets 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

QString writeFileAtomically(const QString &path, const QByteArray &content)
{
    // rename() replaces a link itself and not the file it points to, so the link has to be
    // resolved first.
    const QString target = resolveLinks(path);
    if (target.isEmpty())
        return QStringLiteral("too many levels of symbolic links");
    const QString directory = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(directory))
        return QStringLiteral("cannot create the directory %1").arg(directory);

    TemporaryFile temporary(target);
    if (!temporary.isOpen())
        return QStringLiteral("cannot create a file in %1: %2").arg(directory, systemError());

    // Mode and owner are set on the temporary file before the rename, so the file never appears
    // under its final name with the narrow mode mkostemp() gave it.
    struct stat existing;
    if (::stat(QFile::encodeName(target).constData(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode))
            return QStringLiteral("%1 is not a regular file").arg(target);
        ::fchmod(temporary.fd, existing.st_mode & 07777);
        // Keeps the owner when root edits someone else's file; fails harmlessly otherwise.
        if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())
            (void)!::fchown(temporary.fd, existing.st_uid, existing.st_gid);
    } else {
        ::fchmod(temporary.fd, newFileMode());
    }

    if (!temporary.write(content))
        return QStringLiteral("cannot write %1: %2").arg(QFile::decodeName(temporary.name), systemError());
    if (::rename(temporary.name.constData(), QFile::encodeName(target).constData()) != 0)
        return QStringLiteral("cannot replace %1: %2").arg(target, systemError());
    // The temporary name is gone after the rename, and the destructor must not unlink it.
    temporary.released = true;
    syncDirectory(directory);
    return QString();
}

QString createFileExclusively(const QString &path, const QByteArray &content)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, hence the second test. This is only
    // the early answer; link() below decides.
    if (info.exists() || info.isSymLink())
        return QStringLiteral("%1 already exists").arg(path);
    const QString directory = info.absolutePath();
    if (!QDir().mkpath(directory))
        return QStringLiteral("cannot create the directory %1").arg(directory);

    TemporaryFile temporary(path);
    if (!temporary.isOpen())
        return QStringLiteral("cannot create a file in %1: %2").arg(directory, systemError());
    ::fchmod(temporary.fd, newFileMode());
    if (!temporary.write(content))
        return QStringLiteral("cannot write %1: %2").arg(QFile::decodeName(temporary.name), systemError());
    // link() fails if anything has appeared at path meanwhile: never overwrites.
    if (::link(temporary.name.constData(), QFile::encodeName(path).constData()) != 0)
        return errno == EEXIST ? QStringLiteral("%1 already exists").arg(path)
                               : QStringLiteral("cannot create %1: %2").arg(path, systemError());
    // The file now has two names. As released stays false, the destructor removes the temporary
    // one and path remains.
    syncDirectory(directory);
    return QString();
}

} // namespace ConfigEdit
