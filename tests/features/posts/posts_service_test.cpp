// The posts service against a temporary support folder and the fake platform.
#include "features/posts/posts_service.h"

#include "features/groups/groups_service.h"
#include "features/signaling/realtime.h"
#include "features/storage/store_client.h"

#include "platform_fixture.h"
#include "small_disk.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::run;

// Hashes carry the "sha256:" prefix in posts and in calls; hexOf strips it for the names of the
// files under blobs.
QString sha(const QByteArray& bytes) {
    return PostsService::hashOf(bytes);
}

// A raw local post with media blocks for the given files.
Json localPost(const QString& id, const QString& author, const QString& createdAt,
               const QList<QByteArray>& files = {}, const QString& groupId = "g1",
               const std::optional<QString>& topicId = std::nullopt) {
    // Each block names its file by hash and size, and both matter: loading compares the size with
    // the file on disk, and accepting a blob compares the hash with its bytes.
    Json blocks = Json::array();
    for (const QByteArray& f : files)
        blocks.push_back(
            Json{{"type", "image"},
                 {"media", {{"hash", ss(sha(f))}, {"mime", "image/jpeg"}, {"size", f.size()}}}});
    Json vis{{"type", "group"}, {"groupId", ss(groupId)}};
    if (topicId) vis["topicId"] = ss(*topicId);
    return Json{{"schema", 1},
                {"id", ss(id)},
                {"format", "image"},
                {"author", {{"uid", ss(author)}, {"name", ss(author)}}},
                {"createdAt", ss(createdAt)},
                {"visibility", vis},
                {"blocks", blocks},
                {"extra", {{"kept", true}}}};
}

QStringList idsOf(const std::vector<Post>& posts) {
    QStringList out;
    for (const Post& p : posts)
        out << p.id;
    return out;
}

QStringList idsOf(const std::vector<Json>& posts) {
    QStringList out;
    for (const Json& p : posts)
        out << qs(p.value("id", std::string("?")));
    return out;
}

// Ana is signed in as a plain member of g1, which dan leads; bob, eve and g9 exist as names in the
// tests alone. The folder on disk and the recorded hook calls outlive the service, so a test can
// replace it with make() and see what was saved.
class PostsServiceTest : public test::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        setSupportFolder(dir.filePath("support"));
        ana = &signIn("ana");
        run(session->refreshMe());
        fake::FakeUser& dan = platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
        danUid = dan.uid;
        platform.groups.addGroup("g1", "Vecinii", danUid);
        platform.groups.addMember("g1", ana->uid);
        hub = std::make_unique<Realtime>(*session, hubClock);
        groups = std::make_unique<GroupsService>(*session, *hub);
        // Membership and leadership come from this list, so it has to be filled before a test asks
        // for a feed or a deletion.
        run(groups->refresh());
        storeClient = std::make_unique<StoreClient>(*session);
        make();
    }
    // The service goes before the groups it holds a reference to, and the folder setting is
    // cleared last so that it does not carry over into the next test.
    void TearDown() override {
        posts.reset();
        groups.reset();
        setSupportFolder({});
    }

    // A new service, as after a restart of the application.
    void make() {
        // The new service is built before the assignment destroys the old one. Spies and
        // connections made on the old one end with it, while queued, gone, order and asked go on
        // collecting.
        posts = std::make_unique<PostsService>(*session, *groups, *storeClient);
        // As the outbox does: queued, then released written or taken out again.
        posts->enqueuePost = [this](const Json& p) {
            queued.push_back(p);
            // posts.json is read at the moment of the call, so order shows which came first, the
            // queueing or the save.
            order << "post queued, " + inFile(qs(p["id"]));
        };
        posts->enqueueGone = [this](const std::vector<Json>& ps) {
            gone.push_back(ps);
            for (const Json& p : ps)
                order << "deletion queued, " + inFile(qs(p["id"]));
        };
        posts->releaseQueued = [this](const QStringList& ids, bool written) {
            for (const QString& id : ids)
                order << "released, " + inFile(id);
            // A written post stays queued for sending; a failed save takes it out, so that a post
            // which was not kept is not sent. For deletions, one matching id removes the whole
            // batch.
            if (written) return;
            std::erase_if(queued, [&](const Json& p) { return ids.contains(qs(p["id"])); });
            std::erase_if(gone, [&](const std::vector<Json>& ps) {
                return std::any_of(ps.begin(), ps.end(),
                                   [&](const Json& p) { return ids.contains(qs(p["id"])); });
            });
        };
        // Records the request and delivers nothing, so media arrive just where a test calls
        // acceptBlob or writes the file.
        posts->requestBlob = [this](QString hash) -> QCoro::Task<> {
            asked << hash;
            co_return;
        };
    }

    // Stays on ana's folder when another user signs in, as it follows the fixture's user and not
    // the session; rootOf serves the others.
    QString root() const { return dir.filePath("support/content/" + ana->uid); }
    QString rootOf(const QString& uid) const { return dir.filePath("support/content/" + uid); }
    void writeFile(const QString& name, const QByteArray& bytes, const QString& folder = {}) {
        const QString base = folder.isEmpty() ? root() : folder;
        QDir().mkpath(QFileInfo(base + "/" + name).path());
        QFile f(base + "/" + name);
        // A failure here ends this helper alone: the calling test runs on, marked as failed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray fileText(const QString& name) const {
        QFile f(root() + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString inFile(const QString& id) const {
        // A text search of the whole file, so an id that is part of another one, p1 in p10, would
        // count as found.
        return fileText("posts.json").contains(id.toUtf8()) ? "in the file" : "not in the file";
    }
    Json postsFile(const QString& name = "posts.json") const {
        return Json::parse(fileText(name).toStdString());
    }
    QStringList blobFiles() const { return QDir(root() + "/blobs").entryList(QDir::Files); }
    void seed(const std::vector<Json>& items) {
        writeFile("posts.json", QByteArray::fromStdString(Json{{"items", items}}.dump()));
    }
    void putBlobFile(const QByteArray& bytes) {
        writeFile("blobs/" + PostsService::hexOf(sha(bytes)), bytes);
    }

    PostDraft privateDraft(const QList<QByteArray>& photos) {
        PostDraft d;
        d.visibility = VisibilityType::private_;
        d.addRecipient(danUid);
        d.text = "Poze din parc";
        // Braces evaluate from left to right, so the ++n in the id comes before the n in the file
        // name: att_1 goes with p1.jpg.
        int n = 0;
        for (const QByteArray& p : photos)
            d.files.push_back(
                DraftFile{QString("att_%1").arg(++n), QString("p%1.jpg").arg(n), "image/jpeg", p});
        return d;
    }

    fake::FakeUser* ana = nullptr;
    QString danUid;
    // The members are declared in order of need: the hub is given the clock, the groups the hub,
    // and the service the groups and the store client. Destruction in reverse leaves none of them
    // with a dead reference.
    test::ManualTimers hubClock;
    std::unique_ptr<Realtime> hub;
    std::unique_ptr<GroupsService> groups;
    std::unique_ptr<StoreClient> storeClient;
    std::unique_ptr<PostsService> posts;
    std::vector<Json> queued;
    // One entry for each call, so a bulk deletion sent as one batch differs from several single
    // ones.
    std::vector<std::vector<Json>> gone;
    QStringList order; // of the queueing and the releases
    QStringList asked;
};

TEST_F(PostsServiceTest, PrivatePostWithTwoPhotosIsKeptHandedOnAndReloaded) {
    run(posts->load());
    const QString id = run(posts->publish(privateDraft({"photo-one", "photo-two"})));
    EXPECT_TRUE(id.startsWith("pst_"));
    EXPECT_EQ(blobFiles().size(), 2);
    EXPECT_TRUE(blobFiles().contains(PostsService::hexOf(sha("photo-one"))));
    const Json file = postsFile();
    ASSERT_EQ(file["items"].size(), 1u);
    EXPECT_EQ(qs(file["items"][0]["id"]), id);
    EXPECT_EQ(file["items"][0]["blocks"][0]["media"]["hash"], ss(sha("photo-one")));
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(qs(queued[0]["id"]), id);
    EXPECT_EQ(queued[0]["visibility"]["to"][0], ss(danUid));
    EXPECT_EQ(queued[0]["author"]["uid"], ss(ana->uid));
    // Queued first: a kill between the writes cannot leave it written and unqueued.
    EXPECT_EQ(order.join(" / ").toStdString(),
              "post queued, not in the file / released, in the file");
    EXPECT_EQ(idsOf(posts->feed(FeedScope::private_)), QStringList({id}));

    // The restarted service has to find the post and both photos on disk; the queue stays at one
    // because loading does not queue a kept post again.
    make();
    run(posts->load());
    EXPECT_EQ(idsOf(posts->localPosts()), QStringList({id}));
    EXPECT_TRUE(posts->complete(posts->localPosts()[0]));
    EXPECT_EQ(idsOf(posts->feed(FeedScope::all)), QStringList({id}));
    EXPECT_EQ(queued.size(), 1u);
}

TEST_F(PostsServiceTest, SameFileTwiceIsOneBlob) {
    run(posts->load());
    // Blobs are named by the hash of their bytes, so equal bytes meet in one file while the post
    // still has two blocks pointing to it.
    PostDraft d = privateDraft({"same", "same"});
    d.visibility = VisibilityType::group;
    d.groupId = "g1";
    run(posts->publish(d));
    EXPECT_EQ(blobFiles().size(), 1);
    const Json blocks = posts->localItems()[0]["blocks"];
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0]["media"], blocks[1]["media"]);
}

TEST_F(PostsServiceTest, PublicPostGoesToTheServerOnly) {
    run(posts->load());
    PostDraft d = privateDraft({"public-photo"});
    d.visibility = VisibilityType::public_;
    const QString id = run(posts->publish(d));
    ASSERT_EQ(platform.posts.posts.size(), 1u);
    const Json& sent = platform.posts.posts[0];
    EXPECT_EQ(qs(sent["id"]), id);
    EXPECT_EQ(sent["blocks"][0]["media"]["hash"], ss(sha("public-photo")));
    EXPECT_EQ(posts->publicPosts().front().id, id);
    EXPECT_FALSE(QFile::exists(root() + "/posts.json"));
    EXPECT_TRUE(blobFiles().isEmpty());
    EXPECT_TRUE(queued.empty());
}

TEST_F(PostsServiceTest, PublishPressedTwicePublishesOnce) {
    run(posts->load());
    PostDraft d = privateDraft({"slow"});
    d.visibility = VisibilityType::public_;
    platform.storage.node.setDelay("POST", "/api/files", 150);
    // A QCoro task starts running when it is called, so the first publish is already under way,
    // held up by the delayed upload, when the second one comes and is refused.
    auto first = posts->publish(d);
    EXPECT_THROW(run(posts->publish(d)), Failure);
    run(std::move(first));
    EXPECT_EQ(platform.storage.node.requestsTo("POST", "/api/posts").size(), 1);
    EXPECT_EQ(platform.posts.posts.size(), 1u);
}

TEST_F(PostsServiceTest, PublishingSignedOutFailsBeforeSending) {
    run(session->logout());
    EXPECT_THROW(run(posts->publish(privateDraft({"x"}))), Failure);
    EXPECT_TRUE(platform.storage.node.requestsTo("POST", "/api/files").isEmpty());
}

TEST_F(PostsServiceTest, AuthorsDeletionRemovesThePostAndItsUnsharedBlobs) {
    // Both posts use "shared", so deleting p1 may remove "own" but not the blob p2 still needs;
    // deleting p2 then takes the last reference away.
    seed({localPost("p1", ana->uid, "2026-12-27T10:00:00Z", {"shared", "own"}),
          localPost("p2", ana->uid, "2026-12-26T10:00:00Z", {"shared"})});
    putBlobFile("shared");
    putBlobFile("own");
    run(posts->load());
    run(posts->deletePost(Post::fromJson(posts->localPosts()[0]), true));
    // The same rule as for publishing: the deletion is queued while the post is still in the file,
    // so a stop between the two steps cannot lose the word to the other devices.
    EXPECT_EQ(order.join(" / ").toStdString(),
              "deletion queued, in the file / released, not in the file");
    EXPECT_EQ(idsOf(posts->localPosts()), QStringList({"p2"}));
    EXPECT_EQ(blobFiles(), QStringList({PostsService::hexOf(sha("shared"))}));
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0][0]["extra"]["kept"], true); // the raw object goes to the other devices
    // The record maps the post to whoever removed it, which later decides whether a copy that
    // arrives again may be kept.
    EXPECT_EQ(postsFile("gone.json")["ids"]["p1"], ss(ana->uid));

    run(posts->deletePost(Post::fromJson(posts->localPosts()[0]), true));
    EXPECT_TRUE(blobFiles().isEmpty());
    EXPECT_TRUE(posts->localPosts().empty());
    EXPECT_FALSE(posts->present().contains(sha("shared")));
}

TEST_F(PostsServiceTest, KeepRefusesWhatItMust) {
    // The gone record says who removed a post: an empty string means hidden by this user and
    // counts, the author's uid counts, a plain member's does not. A dropped id blocks a post that
    // arrives by publishing, but the store can bring it back, which it cannot do for a removed
    // one.
    struct Case {
        const char* name;
        QByteArray goneFile, droppedFile;
        Json post;
        bool fromStore;
        bool kept;
    };
    const QString bob = "bob";
    const std::vector<Case> cases = {
        {"number_id", {}, {}, Json{{"id", 5}}, false, false},
        {"hidden_for_me_even_from_store",
         R"({"ids":{"p":""}})",
         {},
         localPost("p", bob, "2026-12-27T10:00:00Z"),
         true,
         false},
        {"deleted_by_its_author",
         R"({"ids":{"p":"bob"}})",
         {},
         localPost("p", bob, "2026-12-27T10:00:00Z"),
         true,
         false},
        {"claimed_by_a_plain_member",
         R"({"ids":{"p":"eve"}})",
         {},
         localPost("p", bob, "2026-12-27T10:00:00Z"),
         true,
         true},
        {"dropped_from_publishing",
         {},
         R"({"ids":["p"]})",
         localPost("p", bob, "2026-12-27T10:00:00Z"),
         false,
         false},
        {"dropped_brought_back_by_store",
         {},
         R"({"ids":["p"]})",
         localPost("p", bob, "2026-12-27T10:00:00Z"),
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The records are read at load, so each case clears the folder, writes its files and
        // starts a new service; otherwise the previous case would decide the result.
        QDir(root()).removeRecursively();
        if (!c.goneFile.isEmpty()) writeFile("gone.json", c.goneFile);
        if (!c.droppedFile.isEmpty()) writeFile("dropped.json", c.droppedFile);
        make();
        run(posts->load());
        EXPECT_EQ(run(posts->keep(c.post, c.fromStore)), c.kept);
        EXPECT_EQ(posts->hasPost("p"), c.kept);
        if (c.kept) {
            EXPECT_FALSE(posts->dropped().contains("p"));
            EXPECT_FALSE(run(posts->keep(c.post, true))); // kept twice: refused
        }
        if (!c.goneFile.isEmpty()) {
            EXPECT_TRUE(posts->gone().contains("p")); // a claim stays recorded
        }
    }
}

TEST_F(PostsServiceTest, DeletionsByOthersNeedTheAuthorOrTheLeader) {
    // Bob wrote the post and dan leads its group, so eve has no right to remove it. As the post is
    // here to judge by, her claim is refused outright, with nothing recorded and no signal.
    seed({localPost("p1", "bob", "2026-12-27T10:00:00Z", {"bob-photo"})});
    putBlobFile("bob-photo");
    run(posts->load());
    QSignalSpy spy(posts.get(), &PostsService::changed);
    EXPECT_FALSE(run(posts->applyGone("p1", "eve")));
    EXPECT_TRUE(posts->hasPost("p1"));
    EXPECT_FALSE(posts->gone().contains("p1"));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(run(posts->applyGone("", danUid)));
    EXPECT_TRUE(run(posts->applyGone("p1", danUid))); // dan leads g1
    EXPECT_FALSE(posts->hasPost("p1"));
    EXPECT_TRUE(blobFiles().isEmpty());
    // A deletion of a post not here yet is recorded, and honoured on arrival.
    EXPECT_FALSE(run(posts->applyGone("p2", "bob")));
    // The false just before meant that nothing was removed, not that the claim was lost: bob is
    // the author, so his post is refused even from the store.
    EXPECT_FALSE(run(posts->keep(localPost("p2", "bob", "2026-12-27T11:00:00Z"), true)));
}

TEST_F(PostsServiceTest, DeletionsBeforeTheirPostAreJudgedWhenItArrives) {
    // Every claim is kept until the post shows whose claim counts, across a restart.
    struct Case {
        const char* name;
        QStringList removers; // in the order their deletions arrive
        bool kept;
    };
    const std::vector<Case> cases = {
        {"a_plain_member_only", {"eve"}, true},
        {"the_author_then_a_plain_member", {"bob", "eve"}, false},
        {"a_plain_member_then_the_author", {"eve", "bob"}, false},
        {"a_plain_member_then_the_leader", {"eve", danUid}, false},
        {"the_same_plain_member_twice", {"eve", "eve"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root()).removeRecursively();
        make();
        run(posts->load());
        for (const QString& by : c.removers)
            EXPECT_FALSE(run(posts->applyGone("p", by))); // nothing here to remove yet
        // The claims must now come from the file, and as a list: keeping just the latest would let
        // eve's claim replace bob's in the second case, and the deleted post would come back.
        make();
        run(posts->load());
        EXPECT_EQ(run(posts->keep(localPost("p", "bob", "2026-12-27T10:00:00Z"), true)), c.kept);
        EXPECT_EQ(posts->hasPost("p"), c.kept);
    }
}

TEST_F(PostsServiceTest, LeaderHidesOneButDeletesInBulk) {
    // Signed in as the group's leader.
    token = platform.accounts.issueToken(platform.accounts.byUid(danUid)->id);
    // Switching user takes the token, then the session's user, then the groups, since who leads g1
    // depends on who is signed in. root() still points at ana's folder, so dan's file is written
    // through rootOf.
    session->api().setToken(token);
    run(session->refreshMe());
    run(groups->refresh());
    QDir().mkpath(rootOf(danUid));
    writeFile("posts.json",
              QByteArray::fromStdString(Json{{"items",
                                              {localPost("p1", ana->uid, "2026-12-27T10:00:00Z"),
                                               localPost("p2", ana->uid, "2026-12-26T10:00:00Z")}}}
                                            .dump()),
              rootOf(danUid));
    make();
    run(posts->load());
    ASSERT_TRUE(posts->leads("g1"));
    // Ana wrote the post, so a single deletion by the leader hides it here and records an empty
    // remover. The bulk deletion further down records dan's uid and queues the post, so the other
    // devices lose it too.
    run(posts->deletePost(Post::fromJson(*posts->localPost("p1")), true));
    EXPECT_FALSE(posts->hasPost("p1"));
    EXPECT_TRUE(gone.empty()); // only hidden for the leader
    EXPECT_EQ(posts->gone().value("p1"), QStringList({""}));

    EXPECT_EQ(run(posts->deleteMany({*posts->localPost("p2")}, true)), 1);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(idsOf(gone[0]), QStringList({"p2"}));
    EXPECT_EQ(posts->gone().value("p2"), QStringList({danUid}));
}

TEST_F(PostsServiceTest, BulkDeletionOfNothingChangesNothing) {
    run(posts->load());
    QSignalSpy spy(posts.get(), &PostsService::changed);
    EXPECT_EQ(run(posts->deleteMany({}, true)), 0);
    // An id that is not text cannot name a post, so the item is not counted; with nothing left to
    // delete there is no save and no signal.
    EXPECT_EQ(run(posts->deleteMany({Json{{"id", 3}}}, false)), 0);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(QFile::exists(root() + "/gone.json"));
    EXPECT_FALSE(QFile::exists(root() + "/posts.json"));
}

TEST_F(PostsServiceTest, OlderThanSplitsWhatTheUserMayDelete) {
    seed({localPost("mine", ana->uid, "2026-01-02T00:00:00Z"),
          localPost("his", "bob", "2026-01-01T00:00:00Z"),
          localPost("new", ana->uid, "2026-12-27T00:00:00Z"), localPost("bad", ana->uid, "ieri")});
    run(posts->load());
    // The first list holds what ana may delete, the second all the older posts. "his" is bob's and
    // ana does not lead g1. "new" falls after 1 June, and "bad" has no readable date, so its age
    // is unknown and it is in neither list.
    const auto [mayDelete, all] =
        posts->olderThan("g1", QDateTime(QDate(2026, 6, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(idsOf(mayDelete), QStringList({"mine"}));
    EXPECT_EQ(idsOf(all), QStringList({"mine", "his"}));
}

TEST_F(PostsServiceTest, FeedScopesAndOrder) {
    platform.posts.addPost("pub-old", "dan", "2026-12-20T10:00:00Z");
    // The posts differ in what decides where they show: a topic, no topic, a group ana is not in,
    // an unreadable date, and a blob that is not on disk. The last is the newest, yet it stays out
    // of the feeds and counts as pending.
    seed({localPost("g-topic", ana->uid, "2026-12-25T10:00:00Z", {}, "g1", QString("t1")),
          localPost("g-plain", ana->uid, "2026-12-24T10:00:00Z"),
          localPost("other-group", ana->uid, "2026-12-26T10:00:00Z", {}, "g9"),
          localPost("undated", ana->uid, "ieri"),
          localPost("pending", ana->uid, "2026-12-27T10:00:00Z", {"missing"})});
    run(posts->load());
    EXPECT_EQ(idsOf(posts->feed(FeedScope::all)),
              QStringList({"other-group", "g-topic", "g-plain", "pub-old", "undated"}));
    EXPECT_EQ(idsOf(posts->feed(FeedScope::public_)), QStringList({"pub-old"}));
    EXPECT_EQ(idsOf(posts->feed(FeedScope::myGroups)),
              QStringList({"g-topic", "g-plain", "undated"}));
    // No topic with the last argument false means the posts without a topic, not those of every
    // topic.
    EXPECT_EQ(idsOf(posts->feed(FeedScope::group, QString("g1"), std::nullopt, false)),
              QStringList({"g-plain", "undated"}));
    EXPECT_EQ(idsOf(posts->feed(FeedScope::group, QString("g1"), QString("t1"), false)),
              QStringList({"g-topic"}));
    EXPECT_TRUE(posts->feed(FeedScope::private_).empty());
    // Undated posts sort after every dated one in the kept order too.
    EXPECT_EQ(idsOf(posts->localPosts()).last(), "undated");
    EXPECT_EQ(posts->pending("g1").size(), 1u);
}

TEST_F(PostsServiceTest, UnreadablePostsFallBackToThePreviousCopy) {
    struct Case {
        const char* name;
        std::function<void()> breakPosts;
    };
    const Json prev{{"items", {localPost("prev", ana->uid, "2026-12-20T10:00:00Z")}}};
    // The first two cases leave nothing to read, so the previous copy alone is used. The third
    // still gives "x" from the 21st, which is merged with "prev" from the 20th, newest first.
    const std::vector<Case> cases = {
        {"empty_object", [this] { writeFile("posts.json", "{}"); }},
        {"bad_json", [this] { writeFile("posts.json", "{\"items\":[{"); }},
        {"item_not_object",
         [this] {
             writeFile("posts.json",
                       "{\"items\":[" +
                           QByteArray::fromStdString(
                               localPost("x", ana->uid, "2026-12-21T10:00:00Z").dump()) +
                           ",3]}");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root()).removeRecursively();
        writeFile("posts.prev.json", QByteArray::fromStdString(prev.dump()));
        c.breakPosts();
        const QByteArray damaged = fileText("posts.json");
        const QStringList before = std::string(c.name) == "item_not_object"
                                       ? QStringList{"x", "prev"}
                                       : QStringList{"prev"};
        make();
        run(posts->load());
        EXPECT_EQ(idsOf(posts->localPosts()), before);
        // The damaged file is set aside as it was; what was kept is written
        // at once, and the readable previous copy stays.
        const QStringList aside = QDir(root()).entryList({"posts.json.damaged-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(fileText(aside[0]), damaged);
        // An ordinary save turns the current file into the previous copy; doing that with a
        // damaged one would destroy the last readable version.
        EXPECT_EQ(postsFile("posts.prev.json"), prev);
        run(posts->keep(localPost("new", ana->uid, "2026-12-27T10:00:00Z")));
        const Json saved = postsFile();
        EXPECT_EQ(idsOf(std::vector<Json>(saved["items"].begin(), saved["items"].end())),
                  QStringList{"new"} + before);
    }
}

// Cut records of removed and dropped posts: what reads of them still holds
// (a hidden post stays hidden), and each is set aside and written again.
TEST_F(PostsServiceTest, DamagedRecordsOfRemovedPostsKeepWhatReads) {
    seed({localPost("a", ana->uid, "2026-12-20T10:00:00Z"),
          localPost("b", ana->uid, "2026-12-21T10:00:00Z"),
          localPost("c", ana->uid, "2026-12-22T10:00:00Z")});
    // Both texts stop before their closing brackets, so a strict parse would fail and a and b
    // would show again. The entries before the cut are still taken, and the 5 is skipped because
    // an id has to be text.
    writeFile("gone.json", R"({"ids":{"a":"","b":"")");
    writeFile("dropped.json", R"({"ids":["x",5,"y")");
    run(posts->load());
    EXPECT_EQ(idsOf(posts->localPosts()), QStringList({"c"}));
    EXPECT_EQ(posts->dropped(), (QSet<QString>{"x", "y"}));
    for (const char* name : {"gone.json", "dropped.json"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(QDir(root()).entryList({QString(name) + ".damaged-*"}, QDir::Files).size(), 1);
    }
    EXPECT_EQ(postsFile("gone.json"), (Json{{"ids", {{"a", ""}, {"b", ""}}}}));
    make();
    run(posts->load());
    EXPECT_EQ(idsOf(posts->localPosts()), QStringList({"c"}));
}

TEST_F(PostsServiceTest, PostsFileThatCannotBeReadIsNeverWrittenOver) {
    const Json prev{{"items", {localPost("prev", ana->uid, "2026-12-20T10:00:00Z")}}};
    writeFile("posts.prev.json", QByteArray::fromStdString(prev.dump()));
    QDir().mkpath(root() + "/posts.json"); // exists, but reading it fails
    run(posts->load());
    EXPECT_TRUE(posts->loaded());
    EXPECT_EQ(idsOf(posts->localPosts()), QStringList({"prev"}));
    // A failed read differs from damaged content: the file may be whole and readable later, so a
    // save over it could lose its posts. The keep is refused, and the new post is taken out of
    // memory again so that memory does not claim what the disk lacks.
    EXPECT_THROW(run(posts->keep(localPost("new", ana->uid, "2026-12-27T10:00:00Z"))),
                 LocalStoreError);
    EXPECT_EQ(idsOf(posts->localPosts()), QStringList({"prev"}));
    EXPECT_TRUE(QFileInfo(root() + "/posts.json").isDir());
    EXPECT_EQ(postsFile("posts.prev.json"), prev);

    // It reads again: what it held comes back before anything is written.
    QDir(root() + "/posts.json").removeRecursively();
    seed({localPost("orig", ana->uid, "2026-12-25T10:00:00Z")});
    // The keep reads the file first and merges it: new from the 27th, orig from the 25th, prev
    // from the 20th. The previous copy then starts with orig, as it is the state before new was
    // added.
    EXPECT_TRUE(run(posts->keep(localPost("new", ana->uid, "2026-12-27T10:00:00Z"))));
    EXPECT_EQ(idsOf(posts->localPosts()), QStringList({"new", "orig", "prev"}));
    EXPECT_EQ(postsFile("posts.prev.json")["items"][0]["id"], "orig");
}

TEST_F(PostsServiceTest, FailedSaveRollsBackSoRepublishingMakesOnePost) {
    run(posts->load());
    // Made after the load, so the service starts normally with an empty list and the failure comes
    // at the save.
    QDir().mkpath(root() + "/posts.json");
    EXPECT_THROW(run(posts->publish(privateDraft({"photo"}))), LocalStoreError);
    EXPECT_TRUE(posts->localPosts().empty());
    // The post was queued before the save, so the failure has to release it as unwritten;
    // otherwise it would be sent although publishing had failed, and the second attempt would make
    // a twin.
    EXPECT_TRUE(queued.empty());
    QDir(root() + "/posts.json").removeRecursively();
    const QString id = run(posts->publish(privateDraft({"photo"})));
    EXPECT_EQ(idsOf(posts->localPosts()), QStringList({id}));
    EXPECT_EQ(postsFile()["items"].size(), 1u);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(qs(queued[0]["id"]), id);
}

// A full disk: the keep is refused and both stored copies stay whole.
TEST_F(PostsServiceTest, AFullDiskRefusesTheKeepAndKeepsBothCopies) {
    test::SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    setSupportFolder(disk.path() + "/support");
    make();
    run(posts->load());
    // Two saves, so that both files exist: posts.json with p2 and p1, posts.prev.json with the
    // state before p2.
    ASSERT_TRUE(run(posts->keep(localPost("p1", ana->uid, "2026-12-20T10:00:00Z"))));
    ASSERT_TRUE(run(posts->keep(localPost("p2", ana->uid, "2026-12-21T10:00:00Z"))));
    const QString base = disk.path() + "/support/content/" + ana->uid + "/";
    const auto bytesOf = [&](const QString& name) {
        QFile f(base + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    };
    const QByteArray postsBefore = bytesOf("posts.json"), prevBefore = bytesOf("posts.prev.json");
    disk.fill();
    EXPECT_THROW(run(posts->keep(localPost("p3", ana->uid, "2026-12-22T10:00:00Z"))),
                 LocalStoreError);
    EXPECT_EQ(bytesOf("posts.json"), postsBefore);
    EXPECT_EQ(bytesOf("posts.prev.json"), prevBefore);
    make();
    run(posts->load());
    EXPECT_EQ(idsOf(posts->localPosts()), QStringList({"p2", "p1"}));
    // The disk object is destroyed at the end of this body, before TearDown runs, so the service
    // and the folder setting have to let go of it here.
    posts.reset();
    setSupportFolder({});
}

TEST_F(PostsServiceTest, SignOutReleasesWaitersAndKeepsUsersApart) {
    // Nothing loaded yet: a keep waits, and sign-out releases it unkept.
    auto waiting = posts->keep(localPost("early", ana->uid, "2026-12-27T10:00:00Z"));
    // A waiter left suspended would hang its caller, and one that went on after the sign-out could
    // put ana's post into the next user's list.
    posts->clear();
    EXPECT_FALSE(run(std::move(waiting)));

    run(posts->load());
    ASSERT_TRUE(run(posts->keep(localPost("ana-post", ana->uid, "2026-12-27T10:00:00Z"))));
    posts->clear();
    token = platform.accounts.issueToken(platform.accounts.byUid(danUid)->id);
    session->api().setToken(token);
    run(session->refreshMe());
    auto loading = posts->load();
    run(std::move(loading));
    // This is the same service object that held ana's posts, so the empty list shows that her
    // posts did not pass to dan, and the save that follows has to go to his folder.
    EXPECT_TRUE(posts->localPosts().empty());
    ASSERT_TRUE(run(posts->keep(localPost("dan-post", danUid, "2026-12-27T11:00:00Z"))));
    EXPECT_EQ(postsFile()["items"].size(), 1u); // ana's file holds only ana's post
    EXPECT_EQ(postsFile()["items"][0]["id"], "ana-post");
    QFile danFile(rootOf(danUid) + "/posts.json");
    ASSERT_TRUE(danFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(Json::parse(danFile.readAll().toStdString())["items"].size(), 1u);
}

TEST_F(PostsServiceTest, AnotherSignInWithoutSignOutNeverWritesIntoTheirFolder) {
    run(posts->load());
    ASSERT_TRUE(run(posts->keep(localPost("ana-post", ana->uid, "2026-12-27T10:00:00Z"))));
    token = platform.accounts.issueToken(platform.accounts.byUid(danUid)->id);
    session->api().setToken(token);
    run(session->refreshMe());
    // The service still holds ana's posts while the session belongs to dan, so a save into the
    // session's folder would mix the two. The keep fails until a load switches the list to the new
    // user.
    EXPECT_THROW(run(posts->keep(localPost("late", ana->uid, "2026-12-27T11:00:00Z"))),
                 LocalStoreError);
    EXPECT_FALSE(QFile::exists(rootOf(danUid) + "/posts.json"));
    run(posts->load());
    EXPECT_TRUE(posts->localPosts().empty());
    EXPECT_EQ(postsFile()["items"].size(), 1u);
}

TEST_F(PostsServiceTest, TruncatedBlobIsNotCountedPresent) {
    seed({localPost("p", "bob", "2026-12-27T10:00:00Z", {"full photo bytes"})});
    // These are 8 of the 16 bytes. The size differs from the one in the post, so the load deletes
    // the file, and the post stays out of the feed until the bytes arrive.
    writeFile("blobs/" + PostsService::hexOf(sha("full photo bytes")), "full pho");
    run(posts->load());
    EXPECT_FALSE(posts->complete(posts->localPosts()[0]));
    EXPECT_TRUE(blobFiles().isEmpty());
    EXPECT_TRUE(posts->feed(FeedScope::all).empty());
    EXPECT_TRUE(run(posts->acceptBlob(sha("full photo bytes"), "full photo bytes")));
    EXPECT_EQ(idsOf(posts->feed(FeedScope::all)), QStringList({"p"}));
}

TEST_F(PostsServiceTest, StartUpJudgesMediaBySizeAndChecksTheirBytesLater) {
    seed({localPost("p", "bob", "2026-12-27T10:00:00Z", {"photo one"}),
          localPost("q", "bob", "2026-12-27T11:00:00Z", {"photo two"})});
    putBlobFile("photo one");
    // The size its post gives, other bytes: only reading the file tells.
    const QString two = PostsService::hexOf(sha("photo two"));
    writeFile("blobs/" + two, "photo TWO");
    QSet<QString> presentAtLoad;
    // Captured at the signal, before the check of the bytes has had its effect; after that check
    // present() no longer holds the damaged blob.
    QObject::connect(posts.get(), &PostsService::loadedChanged,
                     [&] { presentAtLoad = posts->present(); });
    run(posts->load());
    EXPECT_EQ(presentAtLoad, (QSet<QString>{sha("photo one"), sha("photo two")}));

    // Checked after the load: the damaged file is thrown away and asked for again.
    const QString one = PostsService::hexOf(sha("photo one"));
    ASSERT_TRUE(test::waitUntil([&] { return fileText("verified.json").contains(one.toUtf8()); }));
    EXPECT_FALSE(posts->present().contains(sha("photo two")));
    EXPECT_EQ(asked, QStringList{sha("photo two")});
    EXPECT_EQ(blobFiles(), QStringList{one});
    EXPECT_EQ(idsOf(posts->feed(FeedScope::all)), QStringList{"p"});

    // After a restart a file changed since its check is caught when it is read.
    make();
    run(posts->load());
    ASSERT_TRUE(posts->present().contains(sha("photo one")));
    writeFile("blobs/" + one, "photo ONE");
    {
        // A modification time a minute ahead shows the change whatever the resolution of the file
        // system's clock; the size is the same as before and the blob was already recorded as
        // checked. The inner block closes the file before the service reads it.
        QFile changed(root() + "/blobs/" + one);
        ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
        ASSERT_TRUE(changed.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                        QFileDevice::FileModificationTime));
    }
    // Bytes that no longer match their hash are not handed out: the read returns nothing, deletes
    // the file and asks for it again.
    EXPECT_EQ(run(posts->blob(sha("photo one"))), std::nullopt);
    EXPECT_FALSE(posts->present().contains(sha("photo one")));
    EXPECT_TRUE(blobFiles().isEmpty());
    EXPECT_EQ(asked.last(), sha("photo one"));
}

TEST_F(PostsServiceTest, MediaProgressAndRecovery) {
    seed({localPost("p", "bob", "2026-12-27T10:00:00Z", {"a", "b", "c"})});
    putBlobFile("a");
    run(posts->load());
    QSignalSpy spy(posts.get(), &PostsService::changed);

    // Progress notifies at its first report, at rises of 0.05 and at its end.
    const std::vector<std::pair<double, bool>> steps = {{0.01, true}, {0.03, false}, {0.04, false},
                                                        {0.4, true},  {0.5, true},   {1.0, true}};
    // 0.03 and 0.04 lie less than 0.05 above the 0.01 that notified, so both stay silent; 0.4 and
    // 0.5 are large enough rises, and 1.0 ends the download and takes it off the list.
    for (const auto& [fraction, notifies] : steps) {
        const int before = spy.count();
        posts->progress(sha("c"), fraction);
        EXPECT_EQ(spy.count() - before, notifies ? 1 : 0) << fraction;
    }
    EXPECT_FALSE(posts->downloads().contains(sha("c")));

    posts->progress(sha("b"), 0.5);
    ASSERT_EQ(posts->pending("g1").size(), 1u);
    EXPECT_DOUBLE_EQ(posts->pending("g1")[0].second, 0.5);
    EXPECT_TRUE(posts->pending("g2").empty());

    // The bytes are hashed on arrival, so a wrong file is not stored under b's name, and the file
    // of a stays the only one.
    EXPECT_FALSE(run(posts->acceptBlob(sha("b"), "not b")));
    EXPECT_FALSE(
        run(posts->acceptBlob(PostsService::hexOf(sha("b")), "b"))); // no prefix never matches
    EXPECT_FALSE(posts->present().contains(sha("b")));
    EXPECT_EQ(blobFiles().size(), 1);

    EXPECT_TRUE(run(posts->redownload(sha("a"))));
    EXPECT_TRUE(blobFiles().isEmpty());
    EXPECT_EQ(asked, QStringList({sha("a")}));
    // Put back without telling the service: the second redownload is refused, and it must not
    // delete a file that has come in meanwhile.
    putBlobFile("a");
    EXPECT_FALSE(run(posts->redownload(sha("a"))));
    EXPECT_EQ(blobFiles().size(), 1); // nothing deleted the second time

    EXPECT_EQ(posts->incomplete().size(), 1u);
    // Dropping removes the post on this device and notes its id, so the same publishing is not
    // kept again, while the store could still bring it back. The downloads in progress for it are
    // forgotten too.
    EXPECT_EQ(run(posts->dropIncomplete()), 1);
    EXPECT_TRUE(posts->localPosts().empty());
    EXPECT_TRUE(posts->dropped().contains("p"));
    EXPECT_TRUE(posts->downloads().isEmpty());
    EXPECT_EQ(postsFile("dropped.json")["ids"][0], "p");
}

TEST_F(PostsServiceTest, NothingIncompleteDropsNothing) {
    seed({localPost("p", "bob", "2026-12-27T10:00:00Z")});
    run(posts->load());
    const QByteArray before = fileText("posts.json");
    // A post without media is complete. The missing previous copy checked below shows that nothing
    // was saved, not even the same content again.
    EXPECT_EQ(run(posts->dropIncomplete()), 0);
    EXPECT_EQ(fileText("posts.json"), before);
    EXPECT_FALSE(QFile::exists(root() + "/posts.prev.json"));
}

TEST_F(PostsServiceTest, PublicPagesArriveAndTheCursorAdvances) {
    platform.posts.pageSize = 2;
    for (int i = 0; i < 3; ++i)
        platform.posts.addPost(QString("p%1").arg(i), "dan", "2026-12-2" + QString::number(5 - i));
    run(posts->load());
    // The load fetches the first page by itself. The cursor is the id of its last post, and having
    // none after p2 means that the end was reached.
    EXPECT_EQ(idsOf(posts->publicPosts()), QStringList({"p0", "p1"}));
    EXPECT_EQ(posts->nextCursor(), "p1");

    const auto oldList = posts->publicPosts();
    run(posts->morePublic());
    EXPECT_EQ(idsOf(posts->publicPosts()), QStringList({"p0", "p1", "p2"}));
    EXPECT_FALSE(posts->nextCursor());
    EXPECT_EQ(oldList.size(), 2u);

    QSignalSpy spy(posts.get(), &PostsService::changed);
    platform.storage.node.clearRequests();
    run(posts->morePublic()); // no cursor: nothing
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(platform.storage.node.requestsTo("GET", "/api/posts").isEmpty());
}

TEST_F(PostsServiceTest, FailingPageIsNotAskedAgainByItself) {
    platform.posts.pageSize = 1;
    platform.posts.addPost("p0", "dan", "2026-12-25");
    platform.posts.addPost("p1", "dan", "2026-12-24");
    run(posts->load());
    platform.storage.node.setReply("GET", "/api/posts", fake::Reply::error(500, "căzut"));
    platform.storage.node.clearRequests();
    // The list asks for more each time it rebuilds its last row.
    QObject::connect(posts.get(), &PostsService::changed, posts.get(), [this] {
        // Each change asks for the next page again, so a failed page that could be asked for at
        // once would loop. The cap of 5 ends such a loop and leaves a count to check. The returned
        // task is dropped, but a QCoro coroutine runs on without it.
        if (platform.storage.node.requestsTo("GET", "/api/posts").size() < 5) posts->morePublic();
    });
    run(posts->morePublic());
    test::settle(50);
    EXPECT_EQ(platform.storage.node.requestsTo("GET", "/api/posts").size(), 1);
    EXPECT_EQ(idsOf(posts->publicPosts()), QStringList({"p0"}));
    // The cursor survives the failure, so the page after p0 is not skipped.
    EXPECT_EQ(posts->nextCursor(), "p0");
    EXPECT_FALSE(posts->loadingPublic());

    platform.storage.node.clearReply("GET", "/api/posts");
    // Without this the handler would ask for pages of its own during the two calls below.
    QObject::disconnect(posts.get(), &PostsService::changed, posts.get(), nullptr);
    run(posts->refreshPublic());
    run(posts->morePublic());
    EXPECT_EQ(idsOf(posts->publicPosts()), QStringList({"p0", "p1"}));
}

TEST_F(PostsServiceTest, ViewAndTopicsFollowThePreferences) {
    // Not a view the service knows, so it falls back to full.
    config->writeValue("posts.view", "grid");
    config->writeValue("posts.topic.g1", "t1");
    run(posts->load());
    EXPECT_EQ(posts->view(), PostsView::full);
    EXPECT_EQ(posts->topicFor("g1"), "t1");
    posts->setView(PostsView::list);
    posts->setTopic("g1", std::nullopt);
    posts->setTopic("g2", QString("t2"));
    make();
    run(posts->load());
    EXPECT_EQ(posts->view(), PostsView::list);
    EXPECT_FALSE(posts->topicFor("g1"));
    EXPECT_EQ(posts->topicFor("g2"), "t2");
}

TEST_F(PostsServiceTest, PublicPostDeletionGoesToTheServer) {
    run(posts->load());
    // The visibility is left at its default, and such a draft is published to the server.
    PostDraft d;
    d.text = "Public";
    const QString id = run(posts->publish(d));
    platform.storage.node.setReply("DELETE", "/api/posts/" + id,
                                   fake::Reply::error(403, "Nu ai voie."));
    // The server decides: its refusal goes to the caller and the post stays in the list, since
    // removing it first would show it as gone here while others could still see it.
    EXPECT_THROW(run(posts->deletePost(*posts->byId(id), true)), ApiError);
    EXPECT_TRUE(posts->byId(id));
    platform.storage.node.clearReply("DELETE", "/api/posts/" + id);
    run(posts->deletePost(*posts->byId(id), true));
    EXPECT_FALSE(posts->byId(id));
    EXPECT_TRUE(platform.posts.posts.empty());
}

} // namespace
} // namespace quorvane
