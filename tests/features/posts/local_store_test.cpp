// The on-device store: whole documents, blobs by digest, one folder per user.
#include "features/posts/local_store.h"

#include "run_task.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::run;

// The form of name the store accepts for a blob: 64 lowercase hex digits. The refused names
// further down depart from it in length, in case, by a letter past f or by path characters.
const QString kHex = QString(64, 'a');

// Waits for the opening task, so callers hold a ready store. The folder comes from the last
// setSupportFolder call, which must therefore run first.
std::shared_ptr<LocalStore> open(const QString& key) {
    return run(openStore(key));
}

// Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
// show up. Folders are not, which is why blobs is missing from a listing of the root.
QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

class LocalStoreTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on with an invalid
    // folder.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        setSupportFolder(dir.path());
    }
    // Runs before the fixture's dir is destroyed, so the setting does not go on naming a deleted
    // folder. It also clears the folder that the last table case left set.
    void TearDown() override { setSupportFolder({}); }
    QTemporaryDir dir;
};

TEST_F(LocalStoreTest, NewUserGetsAnEmptyRootWithBlobs) {
    const auto store = open("u1");
    EXPECT_EQ(store->root(), dir.path() + "/content/u1");
    EXPECT_TRUE(QDir(store->root() + "/blobs").exists());
    // Something absent gives a false result instead of a throw; LocalStoreError is kept for bad
    // names, bad keys and undecodable content.
    EXPECT_FALSE(run(store->readText("posts.json")));
    EXPECT_FALSE(run(store->readBlob(kHex)));
    EXPECT_FALSE(run(store->hasBlob(kHex)));
    EXPECT_FALSE(run(store->blobPath(kHex)));
    run(store->deleteBlob(kHex)); // a missing blob is no error
    // Opening again changes nothing.
    run(store->writeText("a.json", "1"));
    // The first store is still open here, so this also shows that a second store on the same key
    // reads what the first one wrote.
    EXPECT_EQ(run(open("u1")->readText("a.json")), "1");
}

TEST_F(LocalStoreTest, WriteAndNameCases) {
    struct Case {
        const char* name;
        // Receives the support folder, one level above content, so a case can look outside a
        // user's own root.
        std::function<void(const QString& support)> check;
    };
    const std::vector<Case> cases = {
        {"shorter_rewrite_leaves_no_tail",
         [](const QString&) {
             const auto s = open("u1");
             // The first text has 24 characters and the second 5. Writing over the old bytes in
             // place would leave the last 19 of them behind.
             run(s->writeText("posts.json", "o mie de caractere lungi"));
             run(s->writeText("posts.json", "scurt"));
             EXPECT_EQ(run(s->readText("posts.json")), "scurt");
             EXPECT_EQ(filesIn(s->root()),
                       QStringList({"posts.json"})); // no temporary file remains
         }},
        {"interrupted_write_keeps_the_old_document",
         [](const QString&) {
             const auto s = open("u1");
             run(s->writeText("posts.json", "vechi"));
             {
                 // A write that dies before it completes: the old document stays whole.
                 QSaveFile half(s->root() + "/posts.json");
                 ASSERT_TRUE(half.open(QIODevice::WriteOnly));
                 // No commit() follows, so QSaveFile discards these bytes when it goes out of
                 // scope and posts.json still holds the old text.
                 half.write("{\"items\":[{\"id\":");
             }
             // A stray file next to the document must disturb neither the read nor the next write.
             QFile leftover(s->root() + "/posts.json.tmp");
             ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
             leftover.write("garbage");
             leftover.close();
             EXPECT_EQ(run(s->readText("posts.json")), "vechi");
             run(s->writeText("posts.json", "nou"));
             EXPECT_EQ(run(s->readText("posts.json")), "nou");
         }},
        {"two_writes_without_waiting_leave_the_later_whole",
         [](const QString&) {
             const auto s = open("u1");
             // The sizes differ widely so that an overlap shows: a mix of both, or the long text
             // finishing last, would not equal the 1000 letters b.
             const QString first(200000, 'a'), second(1000, 'b');
             auto a = s->writeText("posts.json", first);
             auto b = s->writeText("posts.json", second);
             run(std::move(a));
             run(std::move(b));
             EXPECT_EQ(run(s->readText("posts.json")), second);
         }},
        {"refused_blob_names_never_touch_the_disk",
         [](const QString& support) {
             const auto s = open("u1");
             run(s->writeText("posts.json", "doc"));
             // Placed where a path would lead if names were simply joined: from u1/blobs, two
             // steps up reach content/secret and one step up reaches posts.json.
             QFile outside(support + "/content/secret");
             ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
             outside.write("x");
             outside.close();
             // Some names pass a partial check: 62 letters plus the two characters /. make 64, so
             // length alone does not refuse them, and 64 letters g have the right length but are
             // not hex.
             for (const QString& bad :
                  {QString("..\\posts.json"), QString("../posts.json"), QString("../../secret"),
                   QString(64, 'A'), QString(63, 'a'), QString(65, 'a'), QString(),
                   QString(62, 'a') + "/.", QString(64, 'g')}) {
                 EXPECT_FALSE(run(s->readBlob(bad))) << bad.toStdString();
                 EXPECT_FALSE(run(s->hasBlob(bad))) << bad.toStdString();
                 EXPECT_FALSE(run(s->blobPath(bad))) << bad.toStdString();
                 // Deleting under a refused name is silent, like deleting a missing blob; of the
                 // five calls only the write throws. The checks after the loop show that nothing
                 // was removed or created.
                 run(s->deleteBlob(bad));
                 EXPECT_THROW(run(s->writeBlob(bad, "x")), LocalStoreError) << bad.toStdString();
             }
             EXPECT_TRUE(QFile::exists(support + "/content/secret"));
             EXPECT_EQ(run(s->readText("posts.json")), "doc");
             EXPECT_TRUE(filesIn(s->root() + "/blobs").isEmpty());
             // Document names are checked as well, but a refused one throws even on reading, where
             // a refused blob name just gives a false result.
             EXPECT_THROW(run(s->readText("../secret")), LocalStoreError);
         }},
        {"blob_written_whole_and_deleted",
         [](const QString&) {
             const auto s = open("u1");
             run(s->writeBlob(kHex, QByteArray(5000, 'z')));
             EXPECT_EQ(run(s->readBlob(kHex)), QByteArray(5000, 'z'));
             EXPECT_EQ(run(s->blobPath(kHex)), s->root() + "/blobs/" + kHex);
             // The digest alone is the file name, with no extension, and no temporary file stays
             // beside it.
             EXPECT_EQ(filesIn(s->root() + "/blobs"), QStringList({kHex}));
             run(s->deleteBlob(kHex));
             EXPECT_FALSE(run(s->hasBlob(kHex)));
         }},
        {"separate_users_see_nothing_of_each_other",
         [](const QString&) {
             // The three stores are open together and use the same document and blob names, so
             // only the folder chosen by the key keeps them apart.
             const auto ana = open("ana"), dan = open("dan"), anon = open("anon");
             run(ana->writeText("posts.json", "ana"));
             run(ana->writeBlob(kHex, "a"));
             EXPECT_FALSE(run(dan->readText("posts.json")));
             EXPECT_FALSE(run(dan->hasBlob(kHex)));
             EXPECT_FALSE(run(anon->readText("posts.json")));
             EXPECT_NE(ana->root(), dan->root());
         }},
        {"unsafe_keys_are_refused",
         [](const QString& support) {
             // Joined to content, an empty key or a single dot would mean content itself, and two
             // dots the support folder above it.
             for (const QString& key : {QString(), QString("."), QString(".."), QString("a/b"),
                                        QString("a\\b"), QString("../u1"), QString("c:x")})
                 EXPECT_THROW(run(openStore(key)), LocalStoreError) << key.toStdString();
             // The key is refused before any folder is made: not even content exists afterwards.
             EXPECT_FALSE(QDir(support + "/content").exists());
             EXPECT_FALSE(QDir(support + "/b").exists());
         }},
        {"invalid_utf8_document_is_an_error",
         [](const QString&) {
             const auto s = open("u1");
             QFile f(s->root() + "/chat.json");
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // Neither byte can occur in valid UTF-8. A document that exists but can't be decoded
             // throws, so it is not mistaken for a missing one.
             f.write("\xff\xfe");
             f.close();
             EXPECT_THROW(run(s->readText("chat.json")), LocalStoreError);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir support;
        ASSERT_TRUE(support.isValid());
        // Replaces the fixture's folder with a fresh one for this case, since most cases reuse the
        // key u1 and would otherwise see each other's files.
        setSupportFolder(support.path());
        // An ASSERT that fails inside a check returns from that lambda only, so the loop still
        // goes on to the next case.
        c.check(support.path());
    }
}

} // namespace
} // namespace quorvane
