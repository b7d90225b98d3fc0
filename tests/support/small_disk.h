#pragma once

#include "core/atomic_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <unistd.h>

namespace quorvane::test {

// A 1 MB tmpfs mounted over a temporary folder while it lives; only root may
// mount, so `mounted()` is false for everyone else (the caller skips).
class SmallDisk {
public:
    SmallDisk() {
        if (::geteuid() != 0 || !m_dir.isValid()) return;
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                            "size=1m") == 0;
    }
    ~SmallDisk() {
        if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

    // Takes every free byte with a filler file, as a full disk has none left.
    void fill() const {
        QFile filler(m_dir.filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
        const QByteArray chunk(4096, 'f');
        while (filler.write(chunk) == chunk.size()) {
        }
        for (int i = 0; i < 4096 && filler.write("f", 1) == 1; ++i) {
        }
    }
    void freeUp() const { QFile::remove(m_dir.filePath(QStringLiteral("filler"))); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// Makes writeWholeFile fail at `step` for paths ending in `suffix` while it lives.
class WriteFaultScope {
public:
    WriteFaultScope(WriteStep step, QString suffix = {}) {
        setWriteFault([step, suffix](WriteStep at, const QString& path) {
            return at == step && path.endsWith(suffix);
        });
    }
    ~WriteFaultScope() { setWriteFault({}); }
    WriteFaultScope(const WriteFaultScope&) = delete;
    WriteFaultScope& operator=(const WriteFaultScope&) = delete;
};

} // namespace quorvane::test
