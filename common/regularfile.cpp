#include "regularfile_p.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Lumora {

std::optional<QByteArray> readRegularFile(const QString &path, QIODevice::OpenMode mode)
{
    if (path.isEmpty())
        return std::nullopt;
    // Opening a FIFO without O_NONBLOCK waits for a writer; the type is
    // checked on the open descriptor, so a swap after a stat() cannot slip by.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace Lumora
