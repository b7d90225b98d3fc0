/*
 * Checks reading picked files from disk into memory under a byte limit, and the size and refusal
 * texts derived from them. The fixture writes real files into a temporary folder and hands their
 * paths to readPickedFiles. The tests separate two outcomes: a file over the limit is left out and
 * listed by name, while a path that cannot be read makes the whole call throw.
 */
#include "features/decisions/picked_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvane;

namespace {

class PickedFileTest : public ::testing::Test {
protected:
    // The file is closed, and its buffer flushed, when f goes out of scope, so the returned path
    // can be read at once.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Built anew for each test and deleted with its contents afterwards, so names may repeat
    // between tests.
    QTemporaryDir dir;
};

} // namespace

TEST_F(PickedFileTest, ReadsInOrderAndLeavesOutWhatIsOverTheLimit) {
    const QString cv = write("cv.pdf", "%PDF-1.4 cv");
    const QString big = write("film.mp4", QByteArray(101, 'x'));
    // Exactly 100 bytes at a limit of 100 is kept and 101 is refused: the limit is inclusive.
    const QString exact = write("note.txt", QByteArray(100, 'n'));
    const QString empty = write("gol.txt", {});
    const PickedFiles picked = readPickedFiles({cv, big, exact, empty}, 100);
    ASSERT_EQ(picked.files.size(), 3u);
    EXPECT_EQ(picked.files[0].name, "cv.pdf");
    EXPECT_EQ(picked.files[0].bytes, "%PDF-1.4 cv");
    EXPECT_FALSE(picked.files[0].uploaded.has_value());
    EXPECT_EQ(picked.files[1].name, "note.txt");
    EXPECT_EQ(picked.files[1].bytes.size(), 100);
    EXPECT_EQ(picked.files[2].name, "gol.txt");
    EXPECT_EQ(picked.tooBig, QStringList{"film.mp4"});
    // The size here serves the text alone and is unrelated to the 100 used for reading. One name
    // gives the singular sentence, two the plural.
    EXPECT_EQ(tooBigText(picked.tooBig, 50LL * 1024 * 1024),
              "Fișierul „film.mp4” depășește 50 MiB și nu a fost adăugat.");
    EXPECT_EQ(tooBigText({"a.mp4", "b.iso"}, 50LL * 1024 * 1024),
              "Fișierele „a.mp4”, „b.iso” depășesc 50 MiB și nu au fost adăugate.");
}

TEST_F(PickedFileTest, AnUnreadableFileFailsTheWholePick) {
    const QString cv = write("cv.pdf", "cv");
    const QString missing = dir.filePath("lipsa.pdf");
    try {
        // The readable cv.pdf comes first, yet nothing is returned for it.
        readPickedFiles({cv, missing});
        FAIL() << "no failure";
    } catch (const PickError& e) {
        EXPECT_EQ(e.message(), "Fișierul „lipsa.pdf” nu se poate citi.");
    }
    // A folder chosen as a file cannot be read either.
    EXPECT_THROW(readPickedFiles({dir.path()}), PickError);
}

TEST_F(PickedFileTest, SizeShownInKilobytesRoundedUp) {
    struct Row {
        const char* name;
        qsizetype bytes;
        qint64 kb;
    };
    // A started kilobyte counts as a whole one: 1025 bytes is 1 KB plus one byte, so 2, while 0
    // stays 0.
    for (const Row& row : std::vector<Row>{{"empty", 0, 0},
                                           {"one byte", 1, 1},
                                           {"exactly 1 KB", 1024, 1},
                                           {"one past", 1025, 2}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ((PickedFile{"f", QByteArray(row.bytes, 'a'), {}}.sizeKb()), row.kb);
    }
}
