// The sync store between two members' devices, through the fake storage nodes.
#include "features/storage/store_sync.h"

#include "features/chat/chat_service.h"
#include "features/groups/groups_service.h"
#include "features/params/params_service.h"
#include "features/posts/local_store.h"
#include "features/posts/posts_service.h"
#include "features/signaling/realtime.h"
#include "features/storage/store_client.h"

#include "platform_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::run;

// One member's device: a session and the services the sync store works with.
struct Device {
    Device(AppConfig& config, const QString& token, Timers& timers = Timers::system()) {
        session = std::make_unique<Session>(config, timers);
        session->api().setToken(token);
        run(session->refreshMe());
        hub = std::make_unique<Realtime>(*session, timers);
        params = std::make_unique<ParamsService>(*session);
        groups = std::make_unique<GroupsService>(*session, *hub);
        client = std::make_unique<StoreClient>(*session);
        make();
    }
    // The services anew over the same files, as after a restart.
    void make() {
        sync.reset();
        chat.reset();
        posts.reset();
        posts = std::make_unique<PostsService>(*session, *groups, *client);
        chat = std::make_unique<ChatService>(*session, *params);
        sync =
            std::make_unique<StoreSync>(*session, *hub, *groups, *posts, *chat, *params, *client);
        StoreSync* s = sync.get();
        posts->enqueuePost = [s](const Json& post) { s->enqueuePost(post); };
        posts->enqueueGone = [s](const std::vector<Json>& gone) { s->enqueueGone(gone); };
        posts->requestBlob = [s](QString hash) { return s->needBlob(std::move(hash)); };
        chat->enqueueChat = [s](const Json& message) { s->enqueueChat(message); };
    }
    void begin() {
        run(groups->refresh());
        run(posts->load());
        run(chat->load());
        run(sync->start());
        settle();
    }
    // Lets the flushes and downloads started in the background end.
    void settle(int rounds = 50) {
        for (int i = 0; i < rounds; ++i) {
            QTest::qWait(5);
            run(sync->flush());
        }
    }
    QString uid() const { return session->user()->uid; }

    std::unique_ptr<Session> session;
    std::unique_ptr<Realtime> hub;
    std::unique_ptr<ParamsService> params;
    std::unique_ptr<GroupsService> groups;
    std::unique_ptr<StoreClient> client;
    std::unique_ptr<PostsService> posts;
    std::unique_ptr<ChatService> chat;
    std::unique_ptr<StoreSync> sync;
};

Json groupPost(const QString& id, const QString& authorUid, const QString& hash) {
    Json post{{"id", ss(id)},
              {"author", {{"uid", ss(authorUid)}, {"name", "Ana"}}},
              {"createdAt", "2026-12-27T10:00:00Z"},
              {"visibility", {{"type", "group"}, {"groupId", "g1"}}},
              {"blocks", Json::array()}};
    if (!hash.isEmpty())
        post["blocks"].push_back(
            {{"type", "image"}, {"media", {{"hash", ss(hash)}, {"mime", "image/png"}}}});
    return post;
}

// Copies a folder's files, replacing what the target held.
void copyTree(const QString& from, const QString& to) {
    QDir(to).removeRecursively();
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(path, target);
    }
}

int countOf(const std::vector<ChatMessage>& messages, const QString& text) {
    return int(std::count_if(messages.begin(), messages.end(),
                             [&](const ChatMessage& m) { return m.text == text; }));
}

class StoreSyncTest : public test::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        setSupportFolder(dir.filePath("support"));
        fake::FakeUser& a = signIn("ana");
        anaToken = token;
        fake::FakeUser& d = platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
        danToken = platform.accounts.issueToken(d.id);
        platform.groups.addGroup("g1", "Vecinii", a.uid);
        platform.groups.addMember("g1", d.uid);
        ana = std::make_unique<Device>(*config, anaToken);
        dan = std::make_unique<Device>(*config, danToken);
    }
    void TearDown() override {
        ana.reset();
        dan.reset();
        setSupportFolder({});
    }
    QString content(const Device& d) const {
        return dir.filePath("support") + "/content/" + d.uid();
    }
    // The node's items with this id: a delivery twice over would show here.
    int onNode(const QString& id) const {
        int n = 0;
        for (const Json& item : platform.storage.store.items)
            n += item.value("id", std::string()) == ss(id);
        return n;
    }

    test::ManualTimers clock; // outlives the devices that run on it
    QString anaToken, danToken;
    std::unique_ptr<Device> ana, dan;
};

TEST_F(StoreSyncTest, TwoMembersExchangeThroughOneThenTwoNodes) {
    ana->begin();
    dan->begin();
    const QByteArray photo = "poza de la ana";
    const QString hash = fake::FakeStorage::hashOf(photo);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "one node" : "two nodes, the first failing");
        const QString n = QString::number(round);
        if (round == 1) {
            platform.storage.urls =
                QStringList{platform.storage.node.url(), platform.storage.node2.url()};
            platform.storage.store.knob = [](const QString& route, int,
                                             const fake::Request&) -> std::optional<fake::Reply> {
                if (route == "POST /api/store/items") return fake::Reply::raw(500, "jos");
                return std::nullopt;
            };
            ana->client->reset();
            dan->client->reset();
        }
        run(ana->chat->send("g1", "Salut " + n));
        ASSERT_TRUE(run(ana->posts->acceptBlob(hash, photo)));
        const Json post = groupPost("p" + n, ana->uid(), hash);
        ASSERT_TRUE(run(ana->posts->keep(post)));
        ana->sync->enqueuePost(post);
        Json secret = groupPost("s" + n, ana->uid(), {});
        secret["visibility"] = {{"type", "private"}, {"to", {ss(dan->uid()), ss(ana->uid())}}};
        ASSERT_TRUE(run(ana->posts->keep(secret)));
        ana->sync->enqueuePost(secret);
        ana->settle();
        EXPECT_EQ(ana->sync->pending(), 0);

        run(dan->sync->pull());
        dan->settle();
        const auto got = dan->chat->messages("g1");
        ASSERT_EQ(got.size(), std::size_t(round + 1));
        EXPECT_EQ(got.back().text, "Salut " + n);
        EXPECT_EQ(got.back().author.uid, ana->uid());
        EXPECT_TRUE(dan->posts->hasPost("p" + n));
        EXPECT_TRUE(dan->posts->hasPost("s" + n));
        EXPECT_TRUE(run(dan->posts->hasBlob(hash)));

        ana->sync->enqueueGone({post});
        ana->settle();
        EXPECT_EQ(ana->sync->pending(), 0);
        run(dan->sync->pull());
        dan->settle();
        EXPECT_FALSE(dan->posts->hasPost("p" + n));
        EXPECT_TRUE(dan->posts->hasPost("s" + n));
    }
    // Everything dan took was acknowledged to the node that held it.
    const QStringList acked = platform.storage.store.acks.value(dan->uid()) +
                              platform.storage.store2.acks.value(dan->uid());
    EXPECT_TRUE(acked.contains("p0"));
    EXPECT_TRUE(acked.contains("p1"));
    EXPECT_TRUE(acked.contains(hash));
}

TEST_F(StoreSyncTest, TheWritersHintMakesOnlyItsRecipientsPull) {
    fake::FakeUser& e = platform.accounts.addUser("eve", "eve@quorvane.test", "parola123");
    auto eve = std::make_unique<Device>(*config, platform.accounts.issueToken(e.id));
    for (Device* d : {ana.get(), dan.get(), eve.get()})
        run(d->hub->start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return platform.server.socketCount() == 3; }, 5000));
    ana->begin();
    dan->begin();
    eve->begin();
    QSignalSpy toAna(ana->groups.get(), &GroupsService::storeChanges);
    QSignalSpy toDan(dan->groups.get(), &GroupsService::storeChanges);
    QSignalSpy toEve(eve->groups.get(), &GroupsService::storeChanges);

    run(ana->chat->send("g1", "Vă aud?"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dan->chat->messages("g1").empty(); }, 5000));
    Json secret = groupPost("s1", ana->uid(), {});
    secret["visibility"] = {{"type", "private"}, {"to", {ss(dan->uid())}}};
    ASSERT_TRUE(run(ana->posts->keep(secret)));
    ana->sync->enqueuePost(secret);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dan->posts->hasPost("s1"); }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(toDan.count(), 2);
    EXPECT_EQ(toAna.count(), 0); // the writer is not told of its own item
    EXPECT_EQ(toEve.count(), 0); // nor is a user outside the group
    eve.reset();
}

TEST_F(StoreSyncTest, FlushOutcomesByNodeAnswer) {
    struct Case {
        const char* name;
        const char* kind; // "chat" or "gone"
        int status;       // the node's answer to the store or delete request; -1: a reset
        int left;         // entries in the outbox after the flush
        bool hinted;
    };
    const std::vector<Case> cases = {
        {"chat_stored", "chat", 0, 0, true},
        {"chat_refused", "chat", 400, 0, true},
        {"chat_server_down", "chat", 503, 1, false},
        {"chat_too_many", "chat", 429, 1, false},
        {"chat_forbidden_twice", "chat", 403, 0, true},
        {"chat_connection_reset", "chat", -1, 1, false},
        {"post_stored", "post", 0, 0, true},
        {"post_refused", "post", 404, 0, true},
        {"post_server_down", "post", 502, 1, false},
        {"post_ticket_refused", "post", 401, 1, false},
        {"gone_done", "gone", 0, 0, true},
        {"gone_never_there", "gone", 404, 0, true},
        {"gone_not_yet", "gone", 405, 1, false},
        {"gone_server_down", "gone", 500, 1, false},
        {"gone_connection_reset", "gone", -1, 1, false},
    };
    run(ana->hub->start());
    ana->begin();
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString kind = c.kind;
        const QString route = kind == "gone" ? "DELETE /api/store/items" : "POST /api/store/items";
        const auto answer = [&c]() -> std::optional<fake::Reply> {
            if (c.status < 0) return fake::Reply::reset();
            if (c.status) return fake::Reply::error(c.status, "nu");
            return std::nullopt;
        };
        platform.storage.store.knob = [&](const QString& r, int,
                                          const fake::Request&) -> std::optional<fake::Reply> {
            return r == route ? answer() : std::nullopt;
        };
        const QString id = QStringLiteral("c%1").arg(++serial);
        if (kind == "chat") {
            run(ana->chat->send("g1", id));
        } else if (kind == "post") {
            const Json post = groupPost(id, ana->uid(), {});
            ASSERT_TRUE(run(ana->posts->keep(post)));
            ana->sync->enqueuePost(post);
        } else {
            // The post is on the node first, so a plain deletion finds it.
            platform.storage.store.knob = nullptr;
            const Json post = groupPost(id, ana->uid(), {});
            ASSERT_TRUE(run(ana->posts->keep(post)));
            ana->sync->enqueuePost(post);
            ana->settle();
            platform.storage.store.knob = [&](const QString& r, int,
                                              const fake::Request&) -> std::optional<fake::Reply> {
                return r == route ? answer() : std::nullopt;
            };
            ana->sync->enqueueGone({post});
        }
        platform.server.clearReceived();
        ana->settle();
        QTest::qWait(20);
        EXPECT_EQ(ana->sync->pending(), c.left);
        const bool hinted = !platform.server.receivedOfType("groupNotify").isEmpty();
        EXPECT_EQ(hinted, c.hinted);
        // What stayed is sent once the node answers again.
        platform.storage.store.knob = nullptr;
        ana->settle();
        EXPECT_EQ(ana->sync->pending(), 0);
    }
}

TEST_F(StoreSyncTest, QueuedWorkSurvivesARestartAndIsDeliveredOnce) {
    ana->begin();
    dan->begin();
    platform.storage.urls = QStringList{}; // nowhere to send yet
    run(ana->chat->send("g1", "Pierdut?"));
    // On disk before anything was sent.
    QFile file(dir.filePath("support") + "/content/" + ana->uid() + "/outbox.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\"kind\":\"chat\""));
    file.close();

    ana->sync->reset();
    ana->client->reset();
    platform.storage.urls.reset();
    ana->make();
    ana->begin();
    EXPECT_EQ(ana->sync->pending(), 0);

    // A second restart sends nothing again; dan sees the message once.
    ana->sync->reset();
    ana->make();
    ana->begin();
    run(dan->sync->pull());
    run(dan->sync->pull());
    const auto got = dan->chat->messages("g1");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text, "Pierdut?");
    int stored = 0;
    for (const Json& item : platform.storage.store.items)
        stored += item.value("kind", std::string()) == "chat";
    EXPECT_EQ(stored, 1);
}

TEST_F(StoreSyncTest, PulledPagesKeepAckAndMoveTheCursor) {
    dan->begin();
    const QString me = dan->uid();
    const auto chatItem = [&](const QString& id, const QString& author, const QString& bodyAuthor,
                              const QString& group) {
        ChatMessage m;
        m.id = id;
        m.groupId = group;
        m.author.uid = bodyAuthor;
        m.author.name = "X";
        m.text = "t " + id;
        m.createdAt = "2026-12-27T10:00:0" + id.right(1) + "Z";
        Json item{{"id", ss(id)},   {"kind", "chat"},     {"groupId", "g1"},
                  {"to", {ss(me)}}, {"body", m.toJson()}, {"blobs", Json::array()}};
        if (!author.isEmpty()) item["author"] = ss(author);
        return item;
    };
    const auto postItem = [&](const QString& id, const QString& author, const QString& bodyAuthor) {
        Json item{{"id", ss(id)},
                  {"kind", "post"},
                  {"groupId", "g1"},
                  {"to", {ss(me)}},
                  {"body", groupPost(id, bodyAuthor, {})},
                  {"blobs", Json::array()}};
        if (!author.isEmpty()) item["author"] = ss(author);
        return item;
    };
    const auto goneItem = [&](const QString& id, const QString& author) {
        Json item{{"id", ss(id)},   {"kind", "gone"},           {"groupId", "g1"},
                  {"to", {ss(me)}}, {"body", {{"id", ss(id)}}}, {"blobs", Json::array()}};
        if (!author.isEmpty()) item["author"] = ss(author);
        return item;
    };
    const QString a = "u-ana"; // the posts' author in these rows
    struct Case {
        const char* name;
        std::vector<Json> items; // listed in this order
        QString id;              // the chat message or post looked at
        bool kept;
        bool acked;
    };
    Json notObject = chatItem("m5", a, a, "g1");
    notObject["body"] = "text";
    Json badField = chatItem("m7", a, a, "g1");
    badField["body"]["text"] = 7;
    const std::vector<Case> cases = {
        {"chat", {chatItem("m1", a, a, "g1")}, "m1", true, true},
        {"chat_body_by_someone_else", {chatItem("m2", a, "u-eve", "g1")}, "m2", false, true},
        {"chat_no_author_stamped", {chatItem("m3", {}, a, "g1")}, "m3", false, true},
        {"chat_other_group_in_body", {chatItem("m4", a, a, "g9")}, "m4", false, true},
        {"chat_body_not_an_object", {notObject}, "m5", false, false},
        {"chat_own_item", {chatItem("m6", me, me, "g1")}, "m6", true, false},
        {"chat_field_of_the_wrong_kind", {badField}, "m7", false, false},
        {"chat_same_id_twice",
         {chatItem("m8", a, a, "g1"), chatItem("m8", a, a, "g1")},
         "m8",
         true,
         true},
        {"post", {postItem("p1", a, a)}, "p1", true, true},
        {"post_body_by_someone_else", {postItem("p2", a, "u-eve")}, "p2", false, true},
        {"post_no_author_stamped", {postItem("p3", {}, a)}, "p3", false, true},
        {"gone_of_a_plain_member_before_the_post",
         {goneItem("p4", "u-eve"), postItem("p4", a, a)},
         "p4",
         true,
         true},
        {"gone_of_the_author_before_the_post",
         {goneItem("p5", a), postItem("p5", a, a)},
         "p5",
         false,
         true},
        {"gone_of_the_leader_before_the_post",
         {goneItem("p6", ana->uid()), postItem("p6", a, a)},
         "p6",
         false,
         true},
        {"gone_without_author_changes_nothing",
         {postItem("p7", a, a), goneItem("p7", {})},
         "p7",
         true,
         true},
        {"gone_of_the_author_after_the_post",
         {postItem("p8", a, a), goneItem("p8", a)},
         "p8",
         false,
         true},
    };
    for (const Case& c : cases)
        for (Json item : c.items) {
            item["seq"] = ++platform.storage.store.seq;
            platform.storage.store.items.push_back(item);
        }
    platform.storage.store.pageSize = 5; // the rows run over several pages
    run(dan->sync->pull());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool kept =
            c.id.startsWith('m') ? dan->chat->byId(c.id).has_value() : dan->posts->hasPost(c.id);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(platform.storage.store.acks.value(me).contains(c.id), c.acked);
    }
    EXPECT_EQ(dan->chat->messages("g1").size(), 3u); // m1, m6, m8 once
    EXPECT_EQ(dan->sync->cursors().value(platform.storage.node.url()), platform.storage.store.seq);
    // Read again from its cursor, the node gives nothing twice.
    const int asked = platform.storage.store.calls.value("GET /api/store/items");
    run(dan->sync->pull());
    EXPECT_EQ(platform.storage.store.calls.value("GET /api/store/items"), asked + 1);
}

TEST_F(StoreSyncTest, ReceivedChatTextIsCutToTheSendingLimit) {
    dan->begin();
    ChatMessage m;
    m.id = "long";
    m.groupId = "g1";
    m.author.uid = ana->uid();
    m.author.name = "Ana";
    m.text = QString(ChatService::kMaxChars * 3, 'a');
    m.createdAt = "2026-12-27T10:00:00Z";
    platform.storage.store.items.push_back(Json{{"id", "long"},
                                                {"kind", "chat"},
                                                {"groupId", "g1"},
                                                {"to", {ss(dan->uid())}},
                                                {"author", ss(ana->uid())},
                                                {"seq", ++platform.storage.store.seq},
                                                {"body", m.toJson()},
                                                {"blobs", Json::array()}});
    run(dan->sync->pull());
    const auto kept = dan->chat->byId("long");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->text.size(), ChatService::kMaxChars);
    // Cut in the file too, so a restart reads the same.
    dan->make();
    run(dan->chat->load());
    ASSERT_TRUE(dan->chat->byId("long"));
    EXPECT_EQ(dan->chat->byId("long")->text.size(), ChatService::kMaxChars);
}

TEST_F(StoreSyncTest, ABlobOfTheWrongDigestIsNotFetchedWholeAgainAtOnce) {
    dan->begin();
    const QByteArray photo = "poza";
    const QString hash = fake::FakeStorage::hashOf(photo);
    platform.storage.store.blobs.insert(hash.mid(7), "alta poza");
    run(dan->sync->needBlob(hash));
    run(dan->sync->needBlob(hash));
    EXPECT_FALSE(run(dan->posts->hasBlob(hash)));
    EXPECT_EQ(platform.storage.store.calls.value("GET /api/store/blobs"), 1);
}

TEST_F(StoreSyncTest, CursorsOnlyMoveForwardAndOutOfRangeOnesAreRefused) {
    // Positions kept by an earlier run, some no node could have given.
    const QString root = dir.filePath("support") + "/content/" + dan->uid();
    ASSERT_TRUE(QDir().mkpath(root));
    QFile kept(root + "/store_cursors.json");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write(R"({"http://a":1e30,"http://b":9223372036854775807,"http://c":9.223372036854776e18,)"
               R"("http://d":-5,"http://e":"7","http://f":12.7})");
    kept.close();
    QFile reinit(root + "/reinit.json"); // done before, so the positions stay
    ASSERT_TRUE(reinit.open(QIODevice::WriteOnly));
    reinit.write(R"({"v":1})");
    reinit.close();
    dan->begin();
    const QString node = platform.storage.node.url();
    for (const char* refused : {"http://a", "http://b", "http://c", "http://d", "http://e"})
        EXPECT_FALSE(dan->sync->cursors().contains(refused)) << refused;
    EXPECT_EQ(dan->sync->cursors().value("http://f"), 12);

    platform.storage.store.items.push_back(Json{{"id", "x1"},
                                                {"kind", "unknown"},
                                                {"to", {ss(dan->uid())}},
                                                {"seq", ++platform.storage.store.seq},
                                                {"body", Json::object()}});
    run(dan->sync->pull());
    const qint64 reached = dan->sync->cursors().value(node);
    ASSERT_GT(reached, 0);
    // A node that answers an earlier position or one out of range moves nothing back.
    struct Row {
        const char* name;
        Json next;
    };
    for (const Row& row :
         {Row{"zero", 0}, Row{"earlier", reached - 1}, Row{"negative", -3},
          Row{"beyond_a_double", std::numeric_limits<qint64>::max()}, Row{"huge_real", 1e30}}) {
        SCOPED_TRACE(row.name);
        const Json next = row.next;
        platform.storage.store.knob = [next](const QString& route, int,
                                             const fake::Request&) -> std::optional<fake::Reply> {
            if (route != "GET /api/store/items") return std::nullopt;
            return fake::Reply::json(
                {{"items", {{{"id", "x"}, {"kind", "unknown"}, {"body", Json::object()}}}},
                 {"next", next}});
        };
        run(dan->sync->pull());
        EXPECT_EQ(dan->sync->cursors().value(node), reached);
    }
    platform.storage.store.knob = nullptr;
    // And what is written reads back the same.
    dan->sync->reset();
    dan->make();
    dan->begin();
    EXPECT_EQ(dan->sync->cursors().value(node), reached);
}

TEST_F(StoreSyncTest, TheServersPullPeriodIsKeptWithinAnHour) {
    dan = std::make_unique<Device>(*config, danToken, clock);
    platform.params["storage.pullSec"] = std::numeric_limits<qint64>::max();
    run(dan->params->load());
    dan->begin();
    const int before = platform.storage.store.calls.value("GET /api/store/items");
    clock.advance(StoreSync::kMaxPullSec * 1000);
    ASSERT_TRUE(test::waitUntil(
        [&] { return platform.storage.store.calls.value("GET /api/store/items") > before; }));
}

TEST_F(StoreSyncTest, APageThatNeverEndsOrAnItemThatNeverGoesInDoesNotStopThePull) {
    dan->begin();
    const int before = platform.storage.store.calls.value("GET /api/store/items");
    // "next" that never advances: one read, then the pull stops.
    platform.storage.store.knob = [](const QString& route, int,
                                     const fake::Request&) -> std::optional<fake::Reply> {
        if (route != "GET /api/store/items") return std::nullopt;
        return fake::Reply::json(
            {{"items", {{{"id", "x"}, {"kind", "unknown"}, {"body", Json::object()}}}},
             {"next", 0}});
    };
    run(dan->sync->pull());
    EXPECT_EQ(platform.storage.store.calls.value("GET /api/store/items"), before + 1);
    platform.storage.store.knob = nullptr;

    // A chat whose file cannot be written fails every time; after a few
    // pulls it is passed over and the item behind it arrives.
    ChatMessage m;
    m.id = "bad";
    m.groupId = "g1";
    m.author.uid = "u-ana";
    m.text = "x";
    m.createdAt = "2026-12-27T10:00:00Z";
    const QString chatFile = dir.filePath("support") + "/content/" + dan->uid() + "/chat.json";
    QFile::remove(chatFile);
    ASSERT_TRUE(QDir().mkpath(chatFile)); // a folder where the file should be
    platform.storage.store.items.push_back(Json{{"id", "bad"},
                                                {"kind", "chat"},
                                                {"groupId", "g1"},
                                                {"to", {ss(dan->uid())}},
                                                {"author", "u-ana"},
                                                {"seq", ++platform.storage.store.seq},
                                                {"body", m.toJson()},
                                                {"blobs", Json::array()}});
    for (int i = 0; i < StoreSync::kMaxItemTries; ++i)
        run(dan->sync->pull());
    EXPECT_EQ(dan->sync->cursors().value(platform.storage.node.url()), platform.storage.store.seq);
}

TEST_F(StoreSyncTest, AMessageAheadOfAnItemThatNeverGoesInIsStillWritten) {
    dan->begin();
    ChatMessage m;
    m.id = "m1";
    m.groupId = "g1";
    m.author.uid = "u-ana";
    m.text = "înainte";
    m.createdAt = "2026-12-27T10:00:00Z";
    auto& store = platform.storage.store;
    store.items.push_back(Json{{"id", "m1"},
                               {"kind", "chat"},
                               {"groupId", "g1"},
                               {"to", {ss(dan->uid())}},
                               {"author", "u-ana"},
                               {"seq", ++store.seq},
                               {"body", m.toJson()},
                               {"blobs", Json::array()}});
    store.items.push_back(Json{{"id", "bad"},
                               {"kind", "post"},
                               {"groupId", "g1"},
                               {"to", {ss(dan->uid())}},
                               {"author", "u-ana"},
                               {"seq", ++store.seq},
                               {"body", groupPost("bad", "u-ana", {})},
                               {"blobs", Json::array()}});
    // The posts cannot be written: the post fails every time, the message not.
    const QString postsFile = content(*dan) + "/posts.json";
    QFile::remove(postsFile);
    ASSERT_TRUE(QDir().mkpath(postsFile));
    for (int i = 0; i < StoreSync::kMaxItemTries; ++i)
        run(dan->sync->pull());
    EXPECT_EQ(dan->sync->cursors().value(platform.storage.node.url()), store.seq);
    dan->make();
    run(dan->chat->load());
    EXPECT_TRUE(dan->chat->byId("m1")); // in the file, not only in memory
}

TEST_F(StoreSyncTest, ACrashBetweenAnyTwoStepsDeliversEverythingOnce) {
    using Step = StoreSync::Step;
    struct Case {
        const char* name;
        Step step;
        bool reader; // the receiving device crashes, else the writing one
    };
    const std::vector<Case> cases = {
        {"after_queueing", Step::queued, false},
        {"after_the_item_before_its_blob", Step::itemStored, false},
        {"after_the_blob_before_the_outbox_save", Step::blobsStored, false},
        {"after_the_cursor_before_the_ack", Step::cursorSaved, true},
        {"during_the_reinitialisation", Step::reinitCursorsCleared, true},
    };
    ana->begin();
    dan->begin();
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString n = QString::number(++serial);
        const QByteArray photo = "poza " + n.toUtf8();
        const QString hash = fake::FakeStorage::hashOf(photo);
        const Json post = groupPost("p" + n, ana->uid(), hash);
        const QString own = "de la dan " + n;
        Device& crashing = c.reader ? *dan : *ana;

        // What the files and the node hold at the crash.
        const QString saved = dir.filePath("crash" + n);
        fake::FakeStorage::Store nodeThen;
        bool crashed = false;
        const auto arm = [&] {
            crashing.sync->onStep = [&, want = c.step, watched = c.reader ? QString() : "p" + n](
                                        Step at, const QString& name) {
                if (crashed || at != want || (!watched.isEmpty() && name != watched)) return;
                crashed = true;
                copyTree(content(crashing), saved);
                nodeThen = platform.storage.store;
            };
        };
        const auto restart = [&] {
            QTest::qWait(50); // what the dying process had under way ends
            crashing.make();
            crashing.client->reset();
            copyTree(saved, content(crashing));
            platform.storage.store.items = nodeThen.items;
            platform.storage.store.blobs = nodeThen.blobs;
            platform.storage.store.acks = nodeThen.acks;
            platform.storage.store.seq = nodeThen.seq;
            crashing.begin();
        };

        if (c.step == Step::reinitCursorsCleared) {
            run(dan->chat->send("g1", own));
            dan->settle();
        }
        if (!c.reader) arm();
        run(ana->chat->send("g1", "m" + n));
        ASSERT_TRUE(run(ana->posts->acceptBlob(hash, photo)));
        ASSERT_TRUE(run(ana->posts->keep(post)));
        ana->sync->enqueuePost(post);
        ana->settle();
        if (c.step == Step::cursorSaved) {
            arm();
            run(dan->sync->pull());
        } else if (c.step == Step::reinitCursorsCleared) {
            run(dan->sync->pull());
            QFile::remove(content(*dan) + "/reinit.json");
            dan->make();
            arm();
            dan->begin();
        }
        ASSERT_TRUE(crashed);
        restart();

        ana->settle();
        run(dan->sync->pull());
        dan->settle();
        run(dan->posts->needBlob(hash)); // as the post's screen asks for a missing file
        EXPECT_EQ(ana->sync->pending(), 0);
        EXPECT_EQ(countOf(dan->chat->messages("g1"), "m" + n), 1);
        EXPECT_TRUE(dan->posts->hasPost("p" + n));
        EXPECT_TRUE(run(dan->posts->hasBlob(hash)));
        EXPECT_EQ(onNode("p" + n), 1);
        if (c.step == Step::reinitCursorsCleared) {
            EXPECT_EQ(dan->sync->pending(), 0);
            run(ana->sync->pull());
            EXPECT_EQ(countOf(ana->chat->messages("g1"), own), 1);
            EXPECT_TRUE(QFile::exists(content(*dan) + "/reinit.json"));
        }
        // Read back after one more restart, nothing is there twice.
        crashing.make();
        crashing.begin();
        EXPECT_EQ(countOf(crashing.chat->messages("g1"), "m" + n), 1);
    }
}

TEST_F(StoreSyncTest, AFaultyNodeDelaysButLosesNothing) {
    // Both devices on a virtual clock, so time-outs and waits pass at once.
    ana = std::make_unique<Device>(*config, anaToken, clock);
    dan = std::make_unique<Device>(*config, danToken, clock);
    ana->begin();
    dan->begin();

    using Make = std::function<fake::Reply(const QByteArray& photo)>;
    struct Case {
        const char* name;
        const char* route;
        bool atReader; // the fault meets the receiving device, else the writing one
        Make reply;    // given the row's file
    };
    const auto plain = [](fake::Reply r) -> Make { return [r](const QByteArray&) { return r; }; };
    const auto file = [](int cutAfter, bool endless, bool wrong) -> Make {
        return [=](const QByteArray& photo) {
            fake::Reply r = fake::Reply::raw(200, wrong ? QByteArray(photo.size(), 'g') : photo,
                                             "application/octet-stream");
            r.cutAfter = cutAfter;
            r.endless = endless;
            return r;
        };
    };
    fake::Reply cutPage = fake::Reply::raw(200, R"({"items":[{"id":"x","kind":"chat"}],"next":9})",
                                           "application/json");
    cutPage.cutAfter = 12;
    const std::vector<Case> cases = {
        {"store_reset", "POST /api/store/items", false, plain(fake::Reply::reset())},
        {"store_past_the_time_out", "POST /api/store/items", false, plain(fake::Reply::silent())},
        {"blob_upload_reset", "PUT /api/store/blobs", false, plain(fake::Reply::reset())},
        {"delete_reset", "DELETE /api/store/items", false, plain(fake::Reply::reset())},
        {"list_reset", "GET /api/store/items", true, plain(fake::Reply::reset())},
        {"list_past_the_time_out", "GET /api/store/items", true, plain(fake::Reply::silent())},
        {"list_cut", "GET /api/store/items", true, plain(cutPage)},
        {"list_not_an_object", "GET /api/store/items", true,
         plain(fake::Reply::raw(200, "[1,2]", "application/json"))},
        {"list_server_error", "GET /api/store/items", true, plain(fake::Reply::error(503, "jos"))},
        {"ack_reset", "POST /api/store/acks", true, plain(fake::Reply::reset())},
        {"blob_reset", "GET /api/store/blobs", true, plain(fake::Reply::reset())},
        {"blob_head_past_the_time_out", "GET /api/store/blobs", true, plain(fake::Reply::silent())},
        {"blob_cut", "GET /api/store/blobs", true, file(100, false, false)},
        {"blob_endless", "GET /api/store/blobs", true, file(-1, true, false)},
        {"blob_wrong_bytes", "GET /api/store/blobs", true, file(-1, false, true)},
    };
    // The writer's round and the reader's pull, neither waited for: a request
    // that never gets its answer waits for the clock.
    const auto exchange = [&] {
        ana->settle(10);
        dan->sync->pull();
        dan->settle(10);
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString n = QString::number(++serial);
        const QByteArray photo = QByteArray(4000, 'f') + n.toUtf8();
        const QString hash = fake::FakeStorage::hashOf(photo);
        ASSERT_TRUE(run(ana->posts->acceptBlob(hash, photo)));
        const fake::Reply fault = c.reply(photo);
        const Json earlier = groupPost("e" + n, ana->uid(), {});
        ASSERT_TRUE(run(ana->posts->keep(earlier)));
        ana->sync->enqueuePost(earlier);
        exchange();
        ASSERT_TRUE(dan->posts->hasPost("e" + n));

        // The next call of the route from the device the row names meets the
        // fault; a dropped connection twice, since the network layer repeats a
        // request once by itself.
        int met = 0;
        const int times = fault.resetConnection ? 2 : 1;
        const QString target = c.atReader ? dan->uid() : ana->uid();
        platform.storage.store.knob = [&](const QString& route, int,
                                          const fake::Request& r) -> std::optional<fake::Reply> {
            if (met == times || route != c.route || platform.storage.ticketUser(r) != target)
                return std::nullopt;
            ++met;
            return fault;
        };
        run(ana->chat->send("g1", "m" + n));
        Json post = groupPost("p" + n, ana->uid(), hash);
        post["createdAt"] = ss("2026-12-27T11:00:" + n.rightJustified(2, '0') + "Z");
        ASSERT_TRUE(run(ana->posts->keep(post)));
        ana->sync->enqueuePost(post);
        ana->sync->enqueueGone({earlier});
        exchange();
        const auto delivered = [&] {
            return ana->sync->pending() == 0 && dan->posts->hasPost("p" + n) &&
                   dan->posts->present().contains(hash) && !dan->posts->hasPost("e" + n);
        };
        // Pull periods until all is there: what timed out fails in the first,
        // and the wait after a failure is over by the third; a few more spare
        // a busy machine.
        for (int period = 0; period < 6 && !(period >= 1 && delivered()); ++period) {
            // Two seconds at a time, so what the nodes answer at once comes in time.
            for (int step = 0; step < 31; ++step) {
                clock.advance(2000);
                QTest::qWait(2);
            }
            exchange();
        }
        EXPECT_EQ(met, times);
        EXPECT_EQ(ana->sync->pending(), 0);
        EXPECT_EQ(countOf(dan->chat->messages("g1"), "m" + n), 1);
        EXPECT_TRUE(dan->posts->hasPost("p" + n));
        EXPECT_TRUE(run(dan->posts->hasBlob(hash)));
        EXPECT_FALSE(dan->posts->hasPost("e" + n));
        for (const ChatMessage& m : ana->chat->messages("g1"))
            if (m.text == "m" + n) {
                EXPECT_EQ(onNode(m.id), 1);
            }
        platform.storage.store.knob = nullptr;
    }
}

} // namespace
} // namespace quorvane
