/*
 * Exercises the sync that keeps a group's files on the device, by changing one side and syncing
 * again. listed() puts a file into the platform's listing, sync() runs the copy to its end, and a
 * test then compares the result (bytes held, files held, files listed) with the files on disk, the
 * manifest and the requests the node saw. The manifest .copie.json maps each held path to its hash
 * and spares a download as long as the file on disk still fits it. The tests cover quota, damage,
 * hostile listings, disk failures, change of user and the adoption of an older copy.
 */
#include "docs_fixture.h"
#include "small_disk.h"

#include "features/docs/docs_copy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <limits>

using namespace quorvane;
using namespace quorvane::test;

namespace {

constexpr qint64 KB = 1024;

class DocsCopyTest : public DocsFixture {
protected:
    // The two folders are passed as functions, not as paths: first the data folder, then the older
    // documents folder. The user must be set as well, since without one sync() returns nullopt.
    void SetUp() override {
        DocsFixture::SetUp();
        ASSERT_TRUE(root.isValid());
        platform.docs.addTopic("g1", "t1", "Buget");
        copy = std::make_unique<DocsCopy>(
            *api, [this] { return root.path(); }, [this] { return oldRoot.path(); });
        copy->setUser(member->uid);
    }

    // Adds a file to topic t1 and then overwrites its listed path, which lets a test list paths
    // that no real name would give. With onStorage false the file is listed although the storage
    // no longer has its bytes.
    fake::FakeDocs::File& listed(const QString& id, const QString& path, const QByteArray& bytes,
                                 bool onStorage = true) {
        fake::FakeDocs::File& f = platform.docs.addFile("t1", id, path.section('/', -1), bytes);
        f.path = path;
        f.onStorage = onStorage;
        return f;
    }
    // The user's copies, relative to the data folder.
    QString mine() const { return "documente/" + member->uid; }
    QString folder() const { return root.path() + '/' + mine() + "/g1"; }
    QString local(const QString& path) const { return folder() + '/' + path; }
    // "<absent>" tells a missing file from an empty one.
    QByteArray read(const QString& path) const {
        QFile f(local(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }
    // A missing manifest gives a null value, which equals no object; one that isn't JSON makes
    // parse() throw and fails the test.
    Json manifest() const {
        QFile f(local(".copie.json"));
        if (!f.open(QIODevice::ReadOnly)) return Json();
        return Json::parse(f.readAll().toStdString());
    }
    // Counts the content requests for one file since the log was last cleared. An unchanged count
    // after a sync shows that the copy on disk was used.
    int downloads(const QString& id) const {
        return int(
            platform.storage.node.requestsTo("GET", "/api/docs/files/" + id + "/content").size());
    }
    std::optional<DocsCopyResult> sync(const QString& groupId = "g1") {
        return run(copy->sync(groupId));
    }
    // Every file below the temporary root, relative to it.
    QStringList everything() const {
        QStringList out;
        // Hidden files are included because the manifest's name starts with a dot. Links to
        // folders are not followed, so what lies behind one isn't listed.
        QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(root.path()).relativeFilePath(it.next());
        out.sort();
        return out;
    }

    QTemporaryDir root;    // the application data folder
    QTemporaryDir oldRoot; // the documents folder, where copies were kept before
    // Declared after the folders its callbacks read and therefore destroyed before them.
    std::unique_ptr<DocsCopy> copy;
};

} // namespace

// The quota is 1024 KB: a (400) fits, b would bring the sum to 1100 and is passed over, c makes it
// 700 and fits. A file that is too large thus doesn't end the sync for those after it.
TEST_F(DocsCopyTest, TheCopyMirrorsTheGroupWithinItsQuota) {
    platform.docs.group("g1")->quotaMb = 1;
    const QByteArray a(400 * KB, 'a'), b(700 * KB, 'b'), c(300 * KB, 'c');
    listed("f1", "Buget/draft/a.txt", a);
    listed("f2", "Buget/b.docx", b);
    listed("f3", "c.pdf", c);

    EXPECT_EQ(sync(), (DocsCopyResult{700 * KB, 2, 3}));
    EXPECT_EQ(read("Buget/draft/a.txt"), a);
    EXPECT_FALSE(QFile::exists(local("Buget/b.docx")));
    EXPECT_EQ(read("c.pdf"), c);
    EXPECT_EQ(manifest(), (Json{{"Buget/draft/a.txt", ss(fake::FakeStorage::hashOf(a))},
                                {"c.pdf", ss(fake::FakeStorage::hashOf(c))}}));

    // Held files are not fetched again.
    EXPECT_EQ(sync(), (DocsCopyResult{700 * KB, 2, 3}));
    EXPECT_EQ(downloads("f1"), 1);
    EXPECT_EQ(downloads("f3"), 1);
}

// The quota limits what is fetched, not what is already there: the 600 KB stay although nothing is
// allowed any more, while a new file of one byte is refused.
TEST_F(DocsCopyTest, HeldFilesStayWhenTheQuotaShrinks) {
    listed("f1", "a.txt", QByteArray(600 * KB, 'a'));
    ASSERT_EQ(sync(), (DocsCopyResult{600 * KB, 1, 1}));

    platform.docs.group("g1")->quotaMb = 0;
    listed("f2", "b.txt", "b");
    EXPECT_EQ(sync(), (DocsCopyResult{600 * KB, 1, 2}));
    EXPECT_EQ(read("a.txt").size(), 600 * KB);
    EXPECT_FALSE(QFile::exists(local("b.txt")));
}

// A sum of 0 bytes is within a quota of 0, so the empty file is taken and the file of one byte is
// not.
TEST_F(DocsCopyTest, AQuotaOfNothingTakesOnlyEmptyFiles) {
    platform.docs.group("g1")->quotaMb = 0;
    listed("f1", "b.txt", "b");
    listed("f2", "empty.txt", "");
    EXPECT_EQ(sync(), (DocsCopyResult{0, 1, 2}));
    EXPECT_FALSE(QFile::exists(local("b.txt")));
    EXPECT_TRUE(QFile::exists(local("empty.txt")));
}

// Both sides are put right by the next sync: a file that is listed but gone from the disk is
// fetched, and one that is no longer listed is removed.
TEST_F(DocsCopyTest, LostAndDroppedFilesAreMended) {
    listed("f1", "a.txt", "unu");
    listed("f2", "sub/b.txt", "doi");
    ASSERT_EQ(sync(), (DocsCopyResult{6, 2, 2}));

    // Deleted by hand: fetched again though the manifest lists it.
    QFile::remove(local("a.txt"));
    EXPECT_EQ(sync(), (DocsCopyResult{6, 2, 2}));
    EXPECT_EQ(read("a.txt"), "unu");
    EXPECT_EQ(downloads("f1"), 2);

    // No longer listed: deleted from the device and from the manifest.
    std::erase_if(platform.docs.files, [](const auto& f) { return f.id == "f2"; });
    EXPECT_EQ(sync(), (DocsCopyResult{3, 1, 1}));
    EXPECT_FALSE(QFile::exists(local("sub/b.txt")));
    EXPECT_FALSE(manifest().contains("sub/b.txt"));
}

// When the storage has lost a file, the device uploads its own copy, provided the bytes still
// match the listed hash. Of the three files just a.txt qualifies, hence 3 bytes and 1 of 3.
TEST_F(DocsCopyTest, FilesTheStorageLostAreGivenBackWhenUnchanged) {
    listed("f1", "a.txt", "unu");
    listed("f2", "b.txt", "doi");
    ASSERT_TRUE(sync());
    for (auto& f : platform.docs.files)
        f.onStorage = false;
    // b.txt changed on the device: it is not the storage's file any more,
    // and no longer held.
    {
        QFile changed(local("b.txt"));
        ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
        changed.write("altceva");
    }
    listed("f3", "c.txt", "trei", false); // never held: nothing to give back

    EXPECT_EQ(sync(), (DocsCopyResult{3, 1, 3}));
    // hashOf() puts "sha256:" before the digits; mid(7) drops those seven characters, as the
    // blob's path takes the bare hex.
    const QString hexA = fake::FakeStorage::hashOf("unu").mid(7);
    const QList<fake::Request> puts = node().requestsTo("PUT", "/api/docs/groups/g1/blobs/" + hexA);
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts[0].body, "unu");
    EXPECT_EQ(puts[0].header("content-type"), "application/octet-stream");
    EXPECT_EQ(platform.docs.blobs.keys(), QStringList{hexA});
    EXPECT_TRUE(platform.docs.file("f1")->onStorage);
    EXPECT_FALSE(platform.docs.file("f2")->onStorage);
    EXPECT_FALSE(QFile::exists(local("c.txt")));
}

// A manifest entry counts only while the file still fits it. The sizes are 12, 5, 5 and 5 bytes,
// as ș takes two, which makes 27; without d.txt, which the storage can't replace, 22 remain.
TEST_F(DocsCopyTest, AHeldFileCutShortOrChangedIsNoLongerHeld) {
    listed("f1", "a.txt", "unu doi trei");
    listed("f2", "b.txt", "patru");
    listed("f3", "c.txt", "cinci");
    listed("f4", "d.txt", "șase");
    ASSERT_EQ(sync(), (DocsCopyResult{27, 4, 4}));
    platform.docs.file("f4")->onStorage = false;

    // Cut short, as by a crash or a full disk.
    for (const char* path : {"a.txt", "d.txt"}) {
        QFile cut(local(path));
        ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
        ASSERT_TRUE(cut.resize(3));
    }
    // The same size, other bytes, written after the manifest.
    {
        // With the size unchanged, the later modification time is what gives this file away. It is
        // set explicitly to 60 seconds after the manifest's, so the result doesn't hang on how
        // fine the file system's clock is.
        QFile changed(local("b.txt"));
        ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
        changed.write("PATRU");
        // Flushed before the time is set, since writing the buffer out at close would change the
        // time again.
        ASSERT_TRUE(changed.flush());
        ASSERT_TRUE(changed.setFileTime(QFileInfo(local(".copie.json")).lastModified().addSecs(60),
                                        QFileDevice::FileModificationTime));
    }

    // d.txt is not the storage's file any more, so it is not given back either.
    EXPECT_EQ(sync(), (DocsCopyResult{22, 3, 4}));
    EXPECT_EQ(read("a.txt"), "unu doi trei");
    EXPECT_EQ(read("b.txt"), "patru");
    EXPECT_EQ(downloads("f1"), 2);
    EXPECT_EQ(downloads("f2"), 2);
    EXPECT_EQ(downloads("f3"), 1);
    EXPECT_TRUE(node()
                    .requestsTo("PUT", "/api/docs/groups/g1/blobs/" +
                                           fake::FakeStorage::hashOf("șase").mid(7))
                    .isEmpty());

    // Mended, they are held again without a download.
    EXPECT_EQ(sync(), (DocsCopyResult{22, 3, 4}));
    EXPECT_EQ(downloads("f1"), 2);
    EXPECT_EQ(downloads("f2"), 2);
}

// Downloaded bytes are checked against the listed hash before they replace anything. On a mismatch
// the earlier version stays on disk and in the manifest, but it doesn't count as held, hence 0 of
// 2.
TEST_F(DocsCopyTest, AContentThatDoesNotMatchItsHashIsNotKept) {
    listed("f1", "a.txt", "versiunea 1");
    ASSERT_TRUE(sync());
    const Json before = manifest();

    // A new version whose listing names other bytes than the node sends.
    fake::FakeDocs::File& f = *platform.docs.file("f1");
    f.versions.push_back({2, "versiunea 2", {}});
    f.hashOverride = fake::FakeStorage::hashOf("altceva");
    listed("f2", "b.txt", "doi").hashOverride = QStringLiteral("sha256:00");

    EXPECT_EQ(sync(), (DocsCopyResult{0, 0, 2}));
    EXPECT_EQ(read("a.txt"), "versiunea 1");
    EXPECT_FALSE(QFile::exists(local("b.txt")));
    EXPECT_EQ(manifest(), before);

    // Now the listing names the bytes the node really sends, so the 11 bytes of version 2 are
    // taken; b.txt still carries a hash that nothing matches.
    f.hashOverride.reset();
    EXPECT_EQ(sync(), (DocsCopyResult{11, 1, 2}));
    EXPECT_EQ(read("a.txt"), "versiunea 2");
}

// Covers JSON of the wrong type, text that isn't JSON and an entry whose value isn't a string.
// Each costs one more download of a.txt, although the file itself is intact, and leaves a correct
// manifest behind.
TEST_F(DocsCopyTest, ADamagedManifestReadsAsEmpty) {
    listed("f1", "a.txt", "unu");
    for (const QByteArray& damaged :
         {QByteArray("[\"a.txt\"]"), QByteArray("not json"), QByteArray("{\"a.txt\":5}")}) {
        ASSERT_TRUE(sync());
        const int before = downloads("f1");
        QFile m(local(".copie.json"));
        ASSERT_TRUE(m.open(QIODevice::WriteOnly));
        m.write(damaged);
        // Closed here so that the damaged bytes are on disk when the sync reads them.
        m.close();
        EXPECT_EQ(sync(), (DocsCopyResult{3, 1, 1})) << damaged.constData();
        EXPECT_EQ(downloads("f1"), before + 1) << damaged.constData();
        EXPECT_EQ(manifest(), (Json{{"a.txt", ss(fake::FakeStorage::hashOf("unu"))}}));
    }
}

// A full disk: no working copy is left empty or cut short under its name,
// the manifest names only what is held, and the next sync fetches the rest.
TEST_F(DocsCopyTest, AFullDiskLeavesNoEmptyCopy) {
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    // Replaces the fixture's copy with one whose data folder is on the small disk. It is a new
    // object, so the user has to be set again.
    copy = std::make_unique<DocsCopy>(
        *api, [&disk] { return disk.path(); }, [this] { return oldRoot.path(); });
    copy->setUser(member->uid);
    const QString dir = disk.path() + '/' + mine() + "/g1/";
    const auto fileText = [&](const QString& name) {
        QFile f(dir + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    };
    listed("f1", "a.txt", "unu");
    ASSERT_EQ(sync(), (DocsCopyResult{3, 1, 1}));
    listed("f2", "b.txt", "doi");
    disk.fill();
    // The result is left unchecked; what counts is the state on disk after the failed writes.
    sync();
    EXPECT_EQ(fileText("a.txt"), "unu");
    EXPECT_EQ(fileText("b.txt"), "<absent>");
    // Parsed with exceptions off: a manifest that was cut short gives a discarded value and fails
    // the comparison instead of throwing.
    const Json held = Json::parse(fileText(".copie.json").toStdString(), nullptr, false);
    EXPECT_EQ(held, (Json{{"a.txt", ss(fake::FakeStorage::hashOf("unu"))}}));
    disk.freeUp();
    EXPECT_EQ(sync(), (DocsCopyResult{6, 2, 2}));
    EXPECT_EQ(fileText("b.txt"), "doi");
    // The copy's callback refers to the local disk, while the copy itself belongs to the fixture
    // and would outlive it.
    copy.reset();
}

TEST_F(DocsCopyTest, OneSyncOfAGroupAtATime) {
    listed("f1", "a.txt", "unu");
    // The outer optional tells whether the coroutine has finished, the inner one is the result of
    // sync() itself, which may be nullopt.
    std::optional<std::optional<DocsCopyResult>> first;
    // The lambda outlives its coroutine: the coroutine reads its captures.
    auto body = [&]() -> QCoro::Task<> { first = co_await copy->sync("g1"); };
    // The coroutine starts at once and runs up to its first wait, so the group is already busy on
    // the next line. A second sync in that time returns nullopt; it is neither queued nor joined
    // to the first.
    auto drive = body();
    EXPECT_TRUE(copy->busy("g1"));
    EXPECT_EQ(sync(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }));
    EXPECT_EQ(*first, (DocsCopyResult{3, 1, 1}));
    EXPECT_FALSE(copy->busy("g1"));
}

// A refused listing must not be taken for an empty one, which would delete the held files as no
// longer listed. The busy mark has to be cleared on this way out too.
TEST_F(DocsCopyTest, AFailedListingLeavesTheCopyAlone) {
    listed("f1", "a.txt", "unu");
    ASSERT_TRUE(sync());
    node().setReply("GET", "/api/docs/groups/g1/sync", fake::Reply::error(403, "Nu ești membru."));
    EXPECT_EQ(sync(), std::nullopt);
    EXPECT_EQ(read("a.txt"), "unu");
    EXPECT_FALSE(copy->busy("g1"));
}

TEST_F(DocsCopyTest, NothingIsWrittenOrDeletedOutsideTheGroupFolder) {
    // A file beside the copies that a hostile name could reach.
    QDir(root.path()).mkpath(mine() + "/g2");
    for (const QString& bystander : {QString("outside.txt"), mine() + "/g2/secret.txt"}) {
        QFile f(root.path() + '/' + bystander);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    // Paths as a listing might send them. Names that only Windows forbids, such as CON, a trailing
    // dot or a colon, are expected to be refused on every system. The NUL row gives its length of
    // 7, because the literal would otherwise end at the NUL.
    const std::vector<std::pair<const char*, QString>> hostile{
        {"parent steps", "../../outside.txt"},
        {"a step in the middle", "a/../../g2/secret.txt"},
        {"an absolute path", "/tmp/evil.txt"},
        {"a drive letter", "C:/evil.txt"},
        {"a colon (alternate stream)", "a.txt:stream"},
        {"backslashes", "..\\..\\outside.txt"},
        {"a reserved device name", "CON"},
        {"a reserved name with an extension", "sub/nul.txt"},
        {"a trailing dot", "raport."},
        {"a trailing blank", "raport "},
        {"an empty part", "a//b.txt"},
        {"a dot part", "./a.txt"},
        {"empty", ""},
        {"a control character", "a\nb.txt"},
        {"a NUL", QString::fromUtf8("a\0b.txt", 7)},
        {"a name longer than file systems take", QString(300, 'x')},
    };
    for (const auto& [name, path] : hostile) {
        SCOPED_TRACE(name);
        platform.docs.files.clear();
        listed("ok", "ok.txt", "bine");
        listed("bad", path, "rău");
        // The bad file is counted as listed and nothing more: 4 bytes for "bine", 1 of 2 held. The
        // good file beside it shows that the sync went on.
        EXPECT_EQ(sync(), (DocsCopyResult{4, 1, 2}));
        EXPECT_FALSE(manifest().contains(ss(path)));
    }
    EXPECT_EQ(everything(), (QStringList{mine() + "/g1/.copie.json", mine() + "/g1/ok.txt",
                                         mine() + "/g2/secret.txt", "outside.txt"}));

    // A manifest key naming something outside is dropped without touching it.
    {
        QFile m(local(".copie.json"));
        ASSERT_TRUE(m.open(QIODevice::WriteOnly));
        // Paths that are in the manifest but not in the listing are normally deleted from the
        // disk. These two lead out of the group's folder, the first up three levels to the data
        // folder, so the entries must go and the files stay.
        m.write(R"({"../../../outside.txt":"sha256:00","../g2/secret.txt":"sha256:00"})");
    }
    ASSERT_TRUE(sync());
    EXPECT_EQ(read("../../../outside.txt"), "keep");
    EXPECT_EQ(read("../g2/secret.txt"), "keep");
    EXPECT_EQ(manifest(), (Json{{"ok.txt", ss(fake::FakeStorage::hashOf("bine"))}}));

    // A link planted inside the copy does not lead a write elsewhere.
    ASSERT_TRUE(QFile::link(root.path() + '/' + mine() + "/g2", local("link")));
    listed("via", "link/written.txt", "prin legătură");
    listed("deeper", "link/new/written.txt", "prin legătură");
    EXPECT_EQ(sync()->kept, 1);
    EXPECT_EQ(
        QDir(root.path() + '/' + mine() + "/g2").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList{"secret.txt"});
}

// The id becomes a folder name, so it is checked before anything else happens: no request, no busy
// mark and not even the top folder is created.
TEST_F(DocsCopyTest, AGroupIdThatIsNoFolderNameTouchesNothing) {
    for (const QString id : {"..", "../g1", "a/b", "a\\b", "C:", "", "nul"}) {
        EXPECT_EQ(sync(id), std::nullopt) << id.toStdString();
        EXPECT_FALSE(copy->busy(id));
    }
    EXPECT_TRUE(node().requests().isEmpty());
    EXPECT_TRUE(everything().isEmpty());
    EXPECT_FALSE(QDir(root.path() + "/documente").exists());
}

TEST_F(DocsCopyTest, AFileThatCannotBeWrittenIsSkippedAndTheRestFollow) {
    listed("f1", "a.txt", "unu");
    listed("f2", "blocker/b.txt", "doi");
    listed("f3", "c.txt", "trei");
    // A file where b.txt needs its folder.
    ASSERT_TRUE(QDir().mkpath(folder()));
    {
        // Opening it for writing creates an empty file, and a folder of that name can then no
        // longer be made.
        QFile blocker(local("blocker"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(sync(), (DocsCopyResult{7, 2, 3}));
    EXPECT_EQ(read("c.txt"), "trei");
    EXPECT_EQ(manifest(), (Json{{"a.txt", ss(fake::FakeStorage::hashOf("unu"))},
                                {"c.txt", ss(fake::FakeStorage::hashOf("trei"))}}));
}

// Listed sizes and quotas come from outside and may be negative, false or beyond 64 bits. Each
// case gives the result and the manifest keys that must come out, and a second sync must change
// neither.
TEST_F(DocsCopyTest, AHostileListingNeitherOverflowsNorStopsTheCopy) {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    const QByteArray big(600 * KB, 'm');
    struct Case {
        const char* name;
        // Run inside the loop, after the state of the previous case has been cleared, and not
        // while the table is built.
        std::function<void()> list;
        DocsCopyResult expected;
        QStringList held; // the manifest's keys, sorted
    };
    const std::vector<Case> cases{
        {"a quota of 2^63-1",
         [&] {
             // Turned into bytes, this quota exceeds 64 bits, and a plain product would overflow.
             // It must act as a very large quota, so both small files are taken.
             platform.docs.group("g1")->quotaMb = kMax;
             listed("f1", "a.txt", "unu");
             listed("f2", "b.txt", "doi");
         },
         {6, 2, 2},
         {"a.txt", "b.txt"}},
        {"a quota beyond 64 bits",
         [&] {
             platform.docs.group("g1")->listedQuota = Json(1e30);
             listed("f1", "a.txt", "unu");
         },
         {3, 1, 1},
         {"a.txt"}},
        {"a size of -2^63+1 under a quota of 1 MB",
         [&] {
             platform.docs.group("g1")->quotaMb = 1;
             // Added up as listed, such sizes would make the sum smaller with each file and the
             // quota would never be reached. None of the three is taken.
             for (const char* id : {"f1", "f2", "f3"})
                 listed(id, QString(id) + ".bin", big).listedSize = Json(-kMax);
         },
         {0, 0, 3},
         {}},
        {"a size of 0 for bytes beyond the quota",
         [&] {
             platform.docs.group("g1")->quotaMb = 1;
             // Each file has 600 KB although the listing says 0. Even one, which would fit within
             // 1 MB, is not kept, and the file after them is still fetched.
             for (const char* id : {"f1", "f2"})
                 listed(id, QString(id) + ".bin", big).listedSize = Json(0);
             listed("f3", "c.txt", "trei");
         },
         {4, 1, 3},
         {"c.txt"}},
        {"a size beyond 64 bits",
         [&] {
             listed("f1", "huge.bin", "mare").listedSize = Json(1e30);
             listed("f2", "a.txt", "unu");
         },
         {3, 1, 2},
         {"a.txt"}},
        {"a folder's file listed before a file of the folder's name",
         [&] {
             // Once x exists as a folder, the file x can't be written. It is passed over, the held
             // x/y.txt stays, and z.txt follows: 3 + 4 bytes.
             listed("f1", "x/y.txt", "unu");
             listed("f2", "x", "doi");
             listed("f3", "z.txt", "trei");
         },
         {7, 2, 3},
         {"x/y.txt", "z.txt"}},
        {"the manifest's own name",
         [&] {
             // A listed file must not replace the manifest. The upper-case form is refused as
             // well, since on a file system that ignores case it would name the same file.
             listed("f1", ".copie.json", R"({"a.txt":"sha256:00"})");
             listed("f2", ".COPIE.JSON", "{}");
             listed("f3", "a.txt", "unu");
         },
         {3, 1, 3},
         {"a.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.docs.files.clear();
        platform.docs.group("g1")->quotaMb = 100;
        platform.docs.group("g1")->listedQuota.reset();
        // Also succeeds on the first pass, when the folder doesn't exist yet.
        ASSERT_TRUE(QDir(folder()).removeRecursively());
        // The cases reuse the ids f1 to f3, so the download count is right only if the log starts
        // empty for each.
        node().clearRequests();
        c.list();

        EXPECT_EQ(sync(), c.expected);
        QStringList keys;
        const Json kept = manifest();
        for (const auto& [key, hash] : kept.items()) {
            keys << qs(key);
            // Ties the manifest to the disk: the bytes under each key must have the hash recorded
            // for it.
            EXPECT_EQ(fake::FakeStorage::hashOf(read(qs(key))), qs(hash.get<std::string>())) << key;
        }
        keys.sort();
        EXPECT_EQ(keys, c.held);
        // Held files stay held: they are not fetched again.
        EXPECT_EQ(sync(), c.expected);
        for (const auto& f : platform.docs.files) {
            if (c.held.contains(f.path)) {
                // One download across both syncs of this case, so the second one used the file on
                // disk.
                EXPECT_EQ(downloads(f.id), 1) << f.path.toStdString();
            }
        }
    }
}

// The copies are the signed-in user's: under the data folder, closed to
// other accounts of the machine, kept at sign-out, apart from another user's.
TEST_F(DocsCopyTest, EachUserHasTheirOwnPrivateCopy) {
    listed("f1", "a.txt", "unu");
    ASSERT_EQ(sync(), (DocsCopyResult{3, 1, 1}));
    EXPECT_EQ(everything(), (QStringList{mine() + "/g1/.copie.json", mine() + "/g1/a.txt"}));
    // The permission bits for anyone but the owner; none of them may be set on the user's folder
    // or the group's. The owner needs the execute bit to enter a folder.
    constexpr auto kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                             QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString& dir : {root.path() + '/' + mine(), folder()}) {
        const QFileDevice::Permissions p = QFileInfo(dir).permissions();
        EXPECT_TRUE(p & QFileDevice::ExeOwner) << dir.toStdString();
        EXPECT_FALSE(p & kOthers) << dir.toStdString();
    }

    copy->setUser(std::nullopt); // sign-out: the copy stays, no sync runs
    EXPECT_EQ(read("a.txt"), "unu");
    EXPECT_EQ(sync(), std::nullopt);
    EXPECT_EQ(copy->groupFolder("g1"), std::nullopt);

    copy->setUser("u-b");
    // groupFolder() works out the path without creating it, as the next check shows.
    ASSERT_EQ(copy->groupFolder("g1"), root.path() + "/documente/u-b/g1");
    EXPECT_FALSE(QFileInfo::exists(*copy->groupFolder("g1")));
    EXPECT_EQ(sync(), (DocsCopyResult{3, 1, 1}));
    EXPECT_EQ(downloads("f1"), 2); // nothing of the first user's copy is used

    // The uid becomes a folder name too, so one that can't be such a name is refused just like a
    // missing user, and nothing is downloaded.
    for (const QString uid : {"..", "a/b", "", "CON"}) {
        copy->setUser(uid);
        EXPECT_EQ(sync(), std::nullopt) << uid.toStdString();
    }
    EXPECT_EQ(downloads("f1"), 2);
}

// A sign-out while a sync waits on a download: nothing more is written.
TEST_F(DocsCopyTest, ASyncOvertakenBySignOutWritesNothing) {
    listed("f1", "a.txt", "unu");
    listed("f2", "b.txt", "doi");
    // Signs the user out at the moment the node receives the request for f1, while the sync waits
    // for the reply. The sync must notice this when it resumes: f1 is not written and f2 is not
    // requested.
    node().onRequest = [this](const fake::Request& r) {
        if (r.path.endsWith("/files/f1/content")) copy->setUser(std::nullopt);
    };
    EXPECT_EQ(sync(), std::nullopt);
    // Removed before the checks, so the hook can't act on a later request.
    node().onRequest = nullptr;
    EXPECT_EQ(downloads("f2"), 0);
    EXPECT_TRUE(everything().isEmpty());
    EXPECT_FALSE(copy->busy("g1"));
}

TEST_F(DocsCopyTest, TheFoldersOfGroupsTheUserLeftGo) {
    listed("f1", "a.txt", "unu");
    ASSERT_TRUE(sync());
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir().mkpath(root.path() + '/' + mine() + "/g2/sub"));
    // Opening the temporary QFile creates an empty file, which is closed again at the end of the
    // statement.
    QFile(root.path() + '/' + mine() + "/g2/sub/x.txt").open(QIODevice::WriteOnly);
    QFile(elsewhere.filePath("keep.txt")).open(QIODevice::WriteOnly);
    // A link in place of a group's folder. Clearing it away must remove the link itself and not
    // what it points to.
    ASSERT_TRUE(QFile::link(elsewhere.path(), root.path() + '/' + mine() + "/g3"));

    // The list names the groups to keep; g2 goes with its subfolder, and so does g3.
    copy->keepGroups({"g1"});
    EXPECT_EQ(everything(), (QStringList{mine() + "/g1/.copie.json", mine() + "/g1/a.txt"}));
    EXPECT_FALSE(QFileInfo(root.path() + '/' + mine() + "/g3").isSymLink());
    EXPECT_TRUE(QFile::exists(elsewhere.filePath("keep.txt"))); // a link's target stays

    copy->setUser(std::nullopt);
    copy->keepGroups({}); // no user: nobody's folders
    EXPECT_EQ(read("a.txt"), "unu");
}

// A user's first sync of a group takes the files of the copy kept in the
// documents folder before copies were per user, where they match the listing.
TEST_F(DocsCopyTest, AMatchingOldCopyIsAdoptedAndGivenBack) {
    // The old layout has no user level: documente/g1 instead of documente/<uid>/g1.
    const QString old = oldRoot.path() + "/documente/g1";
    ASSERT_TRUE(QDir().mkpath(old + "/sub"));
    const auto put = [&](const QString& path, const QByteArray& bytes) {
        QFile f(old + '/' + path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    put("a.txt", "unu");
    put("sub/b.txt", "doi");
    // The old manifest still records the hash of "trei" for this file, so the entry alone would
    // pass; the bytes have to be compared with the listing.
    put("c.txt", "schimbat"); // changed since: not the listed file
    put(".copie.json", QByteArray("{\"a.txt\":\"") + fake::FakeStorage::hashOf("unu").toUtf8() +
                           "\",\"sub/b.txt\":\"" + fake::FakeStorage::hashOf("doi").toUtf8() +
                           "\",\"c.txt\":\"" + fake::FakeStorage::hashOf("trei").toUtf8() + "\"}");
    listed("f1", "a.txt", "unu");
    listed("f2", "sub/b.txt", "doi", false); // the storage lost it
    listed("f3", "c.txt", "trei");
    // At 0 MB neither file could be downloaded, so the 6 bytes and 2 files held can have come from
    // the old folder alone. The adopted sub/b.txt is also uploaded in the same sync, as the
    // storage lacks it.
    platform.docs.group("g1")->quotaMb = 0; // adopted files count as held

    EXPECT_EQ(sync(), (DocsCopyResult{6, 2, 3}));
    EXPECT_EQ(downloads("f1"), 0);
    EXPECT_EQ(downloads("f2"), 0);
    EXPECT_EQ(read("a.txt"), "unu");
    EXPECT_EQ(read("sub/b.txt"), "doi");
    EXPECT_EQ(read("c.txt"), "<absent>");
    const QString hexB = fake::FakeStorage::hashOf("doi").mid(7);
    EXPECT_EQ(node().requestsTo("PUT", "/api/docs/groups/g1/blobs/" + hexB).size(), 1);
    EXPECT_TRUE(platform.docs.file("f2")->onStorage);
    EXPECT_TRUE(QFile::exists(old + "/a.txt")); // the old folder stays as it was

    // Only the first sync looks there.
    QFile::remove(local("a.txt"));
    platform.docs.group("g1")->quotaMb = 1;
    EXPECT_EQ(sync(), (DocsCopyResult{10, 3, 3}));
    EXPECT_EQ(downloads("f1"), 1);
}
