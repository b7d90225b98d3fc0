#include "core/atomic_file.h"

#include "small_disk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <sys/resource.h>

using namespace quorvane;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Files may grow to `limit` bytes while it lives (a full disk for root too,
// whom folder permissions do not stop).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit now = m_old;
        now.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &now);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }

private:
    rlimit m_old{};
    void (*m_oldSignal)(int) = nullptr;
};

} // namespace

TEST(AtomicFile, WritesReplacesAndKeepsTheOldFileOnFailure) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("a.json"));
    const QByteArray big(64 * 1024, 'x');
    struct Row {
        const char* name;
        std::function<void()> before;
        QString path;
        QByteArray bytes;
        bool ok;
        QByteArray after; // what the path holds once done
    };
    const std::vector<Row> rows = {
        {"a new file", [] {}, file, "{\"a\":1}", true, "{\"a\":1}"},
        {"an existing file is replaced whole", [&] { put(file, "old and longer text"); }, file,
         "new", true, "new"},
        {"an empty file", [&] { put(file, "old"); }, file, "", true, ""},
        {"a folder that is a file: refused", [&] { put(file, "old"); },
         dir.filePath(QStringLiteral("a.json/b.json")), "x", false, "<missing>"},
        {"a missing folder: refused", [] {}, dir.filePath(QStringLiteral("nu/b.json")), "x", false,
         "<missing>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.before();
        const std::optional<QString> failure = writeWholeFile(row.path, row.bytes);
        EXPECT_EQ(!failure, row.ok) << failure.value_or(QString()).toStdString();
        if (failure) {
            EXPECT_TRUE(failure->startsWith(QStringLiteral("Nu pot scrie fișierul ")));
        }
        EXPECT_EQ(readAll(row.path), row.after);
    }
    // A write cut short (the disk full) reports it and keeps the old file whole.
    put(file, "old");
    std::optional<QString> failure;
    {
        FileSizeLimit limit(4096);
        failure = writeWholeFile(file, big);
    }
    EXPECT_TRUE(failure.has_value());
    EXPECT_EQ(readAll(file), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.json"})
        << "no temporary file is left behind";
}

// Each step of a write made to fail: the failure is reported, the old file
// stays whole and no temporary file is left. A folder that cannot be synced
// is reported too, though the new file is in place by then.
TEST(AtomicFile, EveryStepThatFailsIsReported) {
    struct Row {
        const char* name;
        WriteStep step;
        QByteArray after;
    };
    const std::vector<Row> rows = {
        {"creating the temporary file", WriteStep::create, "old"},
        {"a write", WriteStep::write, "old"},
        {"the flush to the disk", WriteStep::flush, "old"},
        {"the rename", WriteStep::rename, "old"},
        {"syncing the folder", WriteStep::syncFolder, "new"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("chat.json"));
        put(file, "old");
        std::optional<QString> failure;
        {
            test::WriteFaultScope fault(row.step);
            failure = writeWholeFile(file, "new");
        }
        ASSERT_TRUE(failure.has_value());
        EXPECT_TRUE(failure->startsWith(QStringLiteral("Nu pot scrie fișierul ")))
            << failure->toStdString();
        EXPECT_EQ(readAll(file), row.after);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"chat.json"});
        EXPECT_FALSE(writeWholeFile(file, "again")) << "the next write goes through";
        EXPECT_EQ(readAll(file), "again");
    }
}

// A real full disk: a small write is refused whole instead of leaving an
// empty file under the old name.
TEST(AtomicFile, AFullDiskKeepsTheOldFile) {
    test::SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const QString file = disk.path() + QStringLiteral("/chat.json");
    const QByteArray old(821, 'o');
    put(file, old);
    disk.fill();
    for (const QByteArray& bytes : {QByteArray(900, 'n'), QByteArray(10, 'n')}) {
        const std::optional<QString> failure = writeWholeFile(file, bytes);
        EXPECT_TRUE(failure.has_value()) << bytes.size() << " bytes";
        EXPECT_EQ(readAll(file), old);
    }
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), (QStringList{"chat.json", "filler"}));
    disk.freeUp();
    EXPECT_FALSE(writeWholeFile(file, "new"));
    EXPECT_EQ(readAll(file), "new");
}
