#include "atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

WriteFault& writeFault() {
    static WriteFault fault;
    return fault;
}

// True when the test seam fails this step; errno then says why.
bool injected(WriteStep step, const QString& path) {
    if (!writeFault() || !writeFault()(step, path)) return false;
    errno = ENOSPC;
    return true;
}

QString failureOf(const QString& path, int error) {
    return QStringLiteral("Nu pot scrie fișierul %1: %2")
        .arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

// A new file beside `target` that nobody else uses; -1 with errno set.
int createTemporary(const QByteArray& target, QByteArray& temp) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp =
            target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".tmp";
        // Never through a link planted under that name.
        const int fd =
            ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

} // namespace

void setWriteFault(WriteFault fault) {
    writeFault() = std::move(fault);
}

std::optional<QString> writeWholeFile(const QString& path, const QByteArray& bytes,
                                      const QString& previous) {
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp;
    int fd = -1;
    const auto fail = [&](int error) -> std::optional<QString> {
        if (fd >= 0) ::close(fd);
        if (!temp.isEmpty()) ::unlink(temp.constData());
        return failureOf(path, error);
    };

    if (injected(WriteStep::create, path)) return fail(errno);
    fd = createTemporary(target, temp);
    if (fd < 0) {
        const int error = errno;
        temp.clear(); // nothing of ours to remove
        return fail(error);
    }
    // The replacement keeps the old file's permissions.
    struct stat old {};
    if (::stat(target.constData(), &old) != 0) old.st_mode = 0;
    if (S_ISREG(old.st_mode)) {
        [[maybe_unused]] const int kept = ::fchmod(fd, old.st_mode & 07777);
    }

    // write() itself, not a buffer: a full disk shows here or at the flush.
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (injected(WriteStep::write, path)) return fail(errno);
        const ssize_t n = ::write(fd, bytes.constData() + done,
                                  std::size_t(std::min<qsizetype>(bytes.size() - done, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        done += n;
    }
    if (bytes.isEmpty() && injected(WriteStep::write, path)) return fail(errno);
    if (injected(WriteStep::flush, path) || ::fsync(fd) != 0) return fail(errno);
    const int closing = ::close(fd);
    fd = -1;
    if (closing != 0) return fail(errno);

    if (!previous.isEmpty() && S_ISREG(old.st_mode)) {
        // Best effort: without it only the fallback is missing.
        const QByteArray prev = QFile::encodeName(previous);
        ::unlink(prev.constData());
        [[maybe_unused]] const int linked = ::link(target.constData(), prev.constData());
    }
    if (injected(WriteStep::rename, path) || ::rename(temp.constData(), target.constData()) != 0)
        return fail(errno);
    temp.clear(); // it is the file now

    // The rename itself reaches the disk only with its folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (injected(WriteStep::syncFolder, path)) return fail(errno);
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return fail(errno);
    const int synced = ::fsync(dir);
    const int error = errno;
    ::close(dir);
    // Some file systems cannot sync a folder at all; the rename stands there.
    if (synced != 0 && error != EINVAL && error != ENOTSUP) return fail(error);
    return std::nullopt;
}

} // namespace quorvane
