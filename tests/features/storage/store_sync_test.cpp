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
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::run;

// One member's device: a session and the services the sync store works with.
struct Device {
    Device(AppConfig& config, const QString& token) {
        session = std::make_unique<Session>(config, Timers::system());
        session->api().setToken(token);
        run(session->refreshMe());
        hub = std::make_unique<Realtime>(*session);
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
    void settle() {
        for (int i = 0; i < 50; ++i) {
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

TEST_F(StoreSyncTest, TheWritersHintMakesTheOtherMemberPull) {
    run(ana->hub->start());
    run(dan->hub->start());
    ana->begin();
    dan->begin();
    run(ana->chat->send("g1", "Vă aud?"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dan->chat->messages("g1").empty(); }, 5000));
}

TEST_F(StoreSyncTest, FlushOutcomesByNodeAnswer) {
    struct Case {
        const char* name;
        const char* kind; // "chat" or "gone"
        int status;       // the node's answer to the store or delete request
        int left;         // entries in the outbox after the flush
        bool hinted;
    };
    const std::vector<Case> cases = {
        {"chat_stored", "chat", 0, 0, true},         {"chat_refused", "chat", 400, 0, true},
        {"chat_server_down", "chat", 503, 1, false}, {"chat_too_many", "chat", 429, 1, false},
        {"gone_done", "gone", 0, 0, true},           {"gone_never_there", "gone", 404, 0, true},
        {"gone_not_yet", "gone", 405, 1, false},     {"gone_server_down", "gone", 500, 1, false},
    };
    run(ana->hub->start());
    ana->begin();
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString route =
            QString(c.kind) == "chat" ? "POST /api/store/items" : "DELETE /api/store/items";
        platform.storage.store.knob = [&](const QString& r, int,
                                          const fake::Request&) -> std::optional<fake::Reply> {
            if (r == route && c.status) return fake::Reply::error(c.status, "nu");
            return std::nullopt;
        };
        const QString id = QStringLiteral("c%1").arg(++serial);
        if (QString(c.kind) == "chat") {
            run(ana->chat->send("g1", id));
        } else {
            // The post is on the node first, so a plain deletion finds it.
            platform.storage.store.knob = nullptr;
            const Json post = groupPost(id, ana->uid(), {});
            ASSERT_TRUE(run(ana->posts->keep(post)));
            ana->sync->enqueuePost(post);
            ana->settle();
            platform.storage.store.knob = [&](const QString& r, int,
                                              const fake::Request&) -> std::optional<fake::Reply> {
                if (r == route && c.status) return fake::Reply::error(c.status, "nu");
                return std::nullopt;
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
    auto chatItem = [&](const QString& id, const QString& author, const QString& bodyAuthor,
                        const QString& group) {
        ChatMessage m;
        m.id = id;
        m.groupId = group;
        m.author.uid = bodyAuthor;
        m.author.name = "X";
        m.text = "t " + id;
        m.createdAt = "2026-12-27T10:00:0" + id.right(1) + "Z";
        Json item{{"id", ss(id)},           {"kind", "chat"},     {"groupId", "g1"},
                  {"to", {ss(dan->uid())}}, {"body", m.toJson()}, {"blobs", Json::array()}};
        if (!author.isEmpty()) item["author"] = ss(author);
        return item;
    };
    struct Case {
        const char* name;
        Json item;
        bool kept;
        bool acked;
    };
    const QString a = "u-ana";
    std::vector<Case> cases;
    cases.push_back({"good", chatItem("m1", a, a, "g1"), true, true});
    cases.push_back({"body_by_someone_else", chatItem("m2", a, "u-eve", "g1"), false, true});
    cases.push_back({"no_author_stamped", chatItem("m3", {}, a, "g1"), false, true});
    cases.push_back({"other_group_in_body", chatItem("m4", a, a, "g9"), false, true});
    Json notObject = chatItem("m5", a, a, "g1");
    notObject["body"] = "text";
    cases.push_back({"body_not_an_object", notObject, false, false});
    cases.push_back({"own_item", chatItem("m6", dan->uid(), dan->uid(), "g1"), true, false});

    for (const Case& c : cases) {
        Json item = c.item;
        item["seq"] = ++platform.storage.store.seq;
        platform.storage.store.items.push_back(item);
    }
    run(dan->sync->pull());
    for (const Case& c : cases) {
        const QString id = qs(c.item["id"].get<std::string>());
        EXPECT_EQ(dan->chat->byId(id).has_value(), c.kept) << c.name;
        EXPECT_EQ(platform.storage.store.acks.value(dan->uid()).contains(id), c.acked) << c.name;
    }
    EXPECT_EQ(dan->sync->cursors().value(platform.storage.node.url()), platform.storage.store.seq);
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

} // namespace
} // namespace quorvane
