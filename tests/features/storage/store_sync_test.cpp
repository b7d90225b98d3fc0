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
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <signal.h>

namespace quorvane {
namespace {

using test::run;

// One member's device: a session and the services the sync store works with.
struct Device {
    // The session comes first because the other services are built over it, and the token is set
    // before refreshMe so that the user is known by the time uid() looks at it. The timers are
    // handed to both the session and the hub; a test that passes its manual clock must keep it
    // alive longer than the device.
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
        // The old services go in the reverse order of their making: the sync is built over posts
        // and chat, so it must be gone before they are. The session, hub, groups, params and
        // client live on, and a test that also wants the client to start afresh calls
        // client->reset() itself.
        sync.reset();
        chat.reset();
        posts.reset();
        posts = std::make_unique<PostsService>(*session, *groups, *client);
        chat = std::make_unique<ChatService>(*session, *params);
        sync =
            std::make_unique<StoreSync>(*session, *hub, *groups, *posts, *chat, *params, *client);
        // The callbacks below hold this bare pointer, so posts and chat are made anew together
        // with the sync; keeping an older service would leave it calling a sync that no longer
        // exists.
        StoreSync* s = sync.get();
        const auto release = [s](const QStringList& ids, bool written) {
            s->release(ids, written);
        };
        // The true queues the entry as held: it is on the outbox before the service has written
        // its own file, and a flush passes over it until releaseQueued says whether the writing
        // succeeded. Tests that call enqueuePost or enqueueGone without it queue an entry that may
        // leave at once.
        posts->enqueuePost = [s](const Json& post) { s->enqueuePost(post, true); };
        posts->enqueueGone = [s](const std::vector<Json>& gone) { s->enqueueGone(gone, true); };
        posts->releaseQueued = release;
        posts->requestBlob = [s](QString hash) { return s->needBlob(std::move(hash)); };
        chat->enqueueChat = [s](const Json& message) { s->enqueueChat(message, true); };
        chat->releaseQueued = release;
    }
    // The group list and the posts and messages on disk are loaded before the sync starts, so that
    // it starts over known groups and filled lists. The closing settle means that work left in the
    // outbox by an earlier run has had its chance to go out when begin returns.
    void begin() {
        run(groups->refresh());
        run(posts->load());
        run(chat->load());
        run(sync->start());
        settle();
    }
    // Lets the flushes and downloads started in the background end.
    void settle(int rounds = 50) {
        // Each round lets the event loop run for 5 ms and then flushes, so the default of 50
        // rounds takes at least a quarter of a second. One flush would not do: downloads end
        // between rounds, and a flush may leave entries for a later one.
        for (int i = 0; i < rounds; ++i) {
            QTest::qWait(5);
            run(sync->flush());
        }
    }
    QString uid() const { return session->user()->uid; }

    // The order of the members matters. Each service stands after the ones it was built over, so
    // the destructor takes them down from the sync back to the session.
    std::unique_ptr<Session> session;
    std::unique_ptr<Realtime> hub;
    std::unique_ptr<ParamsService> params;
    std::unique_ptr<GroupsService> groups;
    std::unique_ptr<StoreClient> client;
    std::unique_ptr<PostsService> posts;
    std::unique_ptr<ChatService> chat;
    std::unique_ptr<StoreSync> sync;
};

// A post in group g1 with the least a test needs. The author's name is Ana whatever the uid, and
// tests that want another audience overwrite "visibility" afterwards.
Json groupPost(const QString& id, const QString& authorUid, const QString& hash) {
    Json post{{"id", ss(id)},
              {"author", {{"uid", ss(authorUid)}, {"name", "Ana"}}},
              {"createdAt", "2026-12-27T10:00:00Z"},
              {"visibility", {{"type", "group"}, {"groupId", "g1"}}},
              {"blocks", Json::array()}};
    // With a hash the post names one image. The bytes do not come along: the test hands them over
    // with acceptBlob. An empty hash leaves the post without blocks.
    if (!hash.isEmpty())
        post["blocks"].push_back(
            {{"type", "image"}, {"media", {{"hash", ss(hash)}, {"mime", "image/png"}}}});
    return post;
}

// Copies a folder's files, replacing what the target held.
void copyTree(const QString& from, const QString& to) {
    // The target is emptied first for two reasons: files made there after the snapshot must not
    // survive it, and QFile::copy does not overwrite a file that exists. Folders without files are
    // not carried over.
    QDir(to).removeRecursively();
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The part of the path after the source folder keeps its slash, so neither folder may be
        // given with one at its end: from "/s/a", the file "/s/a/x.json" gives "/x.json", which is
        // put behind the target.
        const QString target = to + path.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(path, target);
    }
}

// A post without an id is listed as "?", so that it spoils a comparison instead of vanishing from
// it.
QStringList idsOf(const std::vector<Json>& posts) {
    QStringList out;
    for (const Json& p : posts)
        out << qs(p.value("id", std::string("?")));
    return out;
}

// Messages are counted by their text because send makes the id itself and the tests do not know it
// beforehand.
int countOf(const std::vector<ChatMessage>& messages, const QString& text) {
    return int(std::count_if(messages.begin(), messages.end(),
                             [&](const ChatMessage& m) { return m.text == text; }));
}

// Two members of group g1, each with a device on the same fake platform: Ana, who made the group
// and counts as its leader, and Dan, a plain member. No device is started here, so a test can
// prepare files, nodes or parameters before it calls begin.
class StoreSyncTest : public test::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // This must come before the devices, since a service keeps the folder it opened first.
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
        // The devices go while the platform and the support folder they use still stand; the
        // folder setting is cleared after them.
        ana.reset();
        dan.reset();
        setSupportFolder({});
    }
    // The content folder is named after the user, so the two devices share one support folder
    // without touching each other's files.
    QString content(const Device& d) const {
        return dir.filePath("support") + "/content/" + d.uid();
    }
    // The node's items with this id: a delivery twice over would show here.
    int onNode(const QString& id) const {
        // Counts on the first node alone. Items that went to the second node, as in the test with
        // two nodes, are not seen here.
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

    // The second round runs over what the first left behind, with the same photo and the same
    // devices, so it also covers a move from one node to two with positions and messages already
    // in place.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "one node" : "two nodes, the first failing");
        const QString n = QString::number(round);
        if (round == 1) {
            platform.storage.urls =
                QStringList{platform.storage.node.url(), platform.storage.node2.url()};
            // A knob is asked before the node answers: a reply replaces the node's own, and
            // nullopt lets the node answer as usual. Here storing an item fails on the first node,
            // while listing, deleting and receipts there still work.
            platform.storage.store.knob = [](const QString& route, int,
                                             const fake::Request&) -> std::optional<fake::Reply> {
                if (route == "POST /api/store/items") return fake::Reply::raw(500, "jos");
                return std::nullopt;
            };
            // The clients are reset after the list of nodes has changed, so that they work from
            // the new list and not from what they learned in the first round.
            ana->client->reset();
            dan->client->reset();
        }
        run(ana->chat->send("g1", "Salut " + n));
        // The bytes are given to the device before the post that names them, so they are at hand
        // when the post is uploaded.
        ASSERT_TRUE(run(ana->posts->acceptBlob(hash, photo)));
        const Json post = groupPost("p" + n, ana->uid(), hash);
        ASSERT_TRUE(run(ana->posts->keep(post)));
        ana->sync->enqueuePost(post);
        Json secret = groupPost("s" + n, ana->uid(), {});
        // The list names the writer as well as Dan. The group is gone from the visibility, so this
        // post reaches him as one of its named recipients.
        secret["visibility"] = {{"type", "private"}, {"to", {ss(dan->uid()), ss(ana->uid())}}};
        ASSERT_TRUE(run(ana->posts->keep(secret)));
        ana->sync->enqueuePost(secret);
        ana->settle();
        EXPECT_EQ(ana->sync->pending(), 0);

        run(dan->sync->pull());
        dan->settle();
        const auto got = dan->chat->messages("g1");
        // The chat adds up over the rounds, one message in the first and two after the second, so
        // a message delivered twice would fail here as well.
        ASSERT_EQ(got.size(), std::size_t(round + 1));
        EXPECT_EQ(got.back().text, "Salut " + n);
        EXPECT_EQ(got.back().author.uid, ana->uid());
        EXPECT_TRUE(dan->posts->hasPost("p" + n));
        EXPECT_TRUE(dan->posts->hasPost("s" + n));
        EXPECT_TRUE(run(dan->posts->hasBlob(hash)));

        // Only the group post is deleted. The private one must still be on Dan's device
        // afterwards, which shows that a deletion takes nothing but the post it names.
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
    // The devices start their work once all three sockets are open. A hint sent before a socket is
    // there would not reach its device, and the counts below would be short.
    ASSERT_TRUE(QTest::qWaitFor([&] { return platform.server.socketCount() == 3; }, 5000));
    ana->begin();
    dan->begin();
    eve->begin();
    // The spies are set after begin, so signals from the start of the devices are not counted.
    QSignalSpy toAna(ana->groups.get(), &GroupsService::storeChanges);
    QSignalSpy toDan(dan->groups.get(), &GroupsService::storeChanges);
    QSignalSpy toEve(eve->groups.get(), &GroupsService::storeChanges);

    run(ana->chat->send("g1", "Vă aud?"));
    // Nobody calls pull on Dan's device from here on, so what arrives there comes from the pull
    // that the hint sets off.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dan->chat->messages("g1").empty(); }, 5000));
    Json secret = groupPost("s1", ana->uid(), {});
    secret["visibility"] = {{"type", "private"}, {"to", {ss(dan->uid())}}};
    ASSERT_TRUE(run(ana->posts->keep(secret)));
    ana->sync->enqueuePost(secret);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dan->posts->hasPost("s1"); }, 5000));
    // The wait gives a hint that should not have been sent time to arrive, as the counts of 0
    // would otherwise be checked too early.
    QTest::qWait(50);
    // One signal for the chat message and one for the private post.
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
    // An entry leaves the outbox when the node took it or refused it for good (400, 404, and 403
    // when it comes again), and it stays after a reset, a server error, 429 or 401. For a deletion
    // 404 counts as done, as there is nothing left to delete, while 405 is tried again later. In
    // these rows the hint goes out exactly when the entry has left, also after a refusal.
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
    // The hint travels over the socket, so the hub has to run for the last column to mean
    // anything.
    run(ana->hub->start());
    ana->begin();
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString kind = c.kind;
        const QString route = kind == "gone" ? "DELETE /api/store/items" : "POST /api/store/items";
        // The knob refers to this lambda and to the row, which live as long as one turn of the
        // loop. That is why it is cleared before the turn ends.
        const auto answer = [&c]() -> std::optional<fake::Reply> {
            if (c.status < 0) return fake::Reply::reset();
            if (c.status) return fake::Reply::error(c.status, "nu");
            return std::nullopt;
        };
        platform.storage.store.knob = [&](const QString& r, int,
                                          const fake::Request&) -> std::optional<fake::Reply> {
            return r == route ? answer() : std::nullopt;
        };
        // A fresh id per row keeps the rows apart on the node and in the outbox. For a chat row it
        // serves as the text, since send makes the id.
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
            // The fault is set again once the post is on the node, so it meets the deletion and
            // not the upload.
            platform.storage.store.knob = [&](const QString& r, int,
                                              const fake::Request&) -> std::optional<fake::Reply> {
                return r == route ? answer() : std::nullopt;
            };
            ana->sync->enqueueGone({post});
        }
        // What the server received up to now is forgotten, above all the hint for the upload made
        // in the deletion rows; it would make a failed deletion look as if it had been hinted.
        platform.server.clearReceived();
        ana->settle();
        // The hint crosses a socket after the flush has ended, so it gets a moment before the list
        // of received messages is read.
        QTest::qWait(20);
        EXPECT_EQ(ana->sync->pending(), c.left);
        const bool hinted = !platform.server.receivedOfType("groupNotify").isEmpty();
        EXPECT_EQ(hinted, c.hinted);
        // What stayed is sent once the node answers again.
        platform.storage.store.knob = nullptr;
        ana->settle();
        // An entry that stayed must also be fit to send: a row that expects 1 above ends with 0
        // here, without any new call to enqueue.
        EXPECT_EQ(ana->sync->pending(), 0);
    }
}

// The three stored lists, each of 20 entries, damaged the same way: every
// entry that reads is kept (with the previous copy's where there is one), the
// damaged file is set aside as it was, and what was kept is on disk again.
TEST_F(StoreSyncTest, DamagedFilesKeepWhatReadsAndAreSetAside) {
    // What the test needs to know of one stored list: the names of the file and of its previous
    // copy, how to build entry n, and how to read from a started device which ids it kept.
    struct Kind {
        const char* file;
        const char* prev;
        QString prefix;
        std::function<Json(const QString& id, int n)> entry;
        std::function<QStringList(Device&)> kept;
    };
    // The services list their entries in orders of their own. Sorting leaves just the question of
    // which ones were kept.
    const auto sorted = [](QStringList ids) {
        ids.sort();
        return ids;
    };
    const std::vector<Kind> kinds = {
        {"chat.json", "chat.prev.json", "m",
         [](const QString& id, int n) {
             ChatMessage m;
             m.id = id;
             m.groupId = "g1";
             m.author.uid = "u-eve";
             m.author.name = "Eva";
             m.text = "mesaj " + id;
             m.createdAt = QString("2026-12-27T10:00:%1Z").arg(n, 2, 10, QChar('0'));
             return m.toJson();
         },
         [&](Device& d) {
             QStringList ids;
             for (const ChatMessage& m : d.chat->all())
                 ids << m.id;
             return sorted(ids);
         }},
        {"outbox.json", "outbox.prev.json", "o",
         [](const QString& id, int) {
             return Json{{"id", ss(id)}, {"kind", "gone"}};
         },
         [&](Device& d) {
             QStringList ids;
             for (const Json& e : d.sync->outbox())
                 ids << qs(e["id"]);
             return sorted(ids);
         }},
        {"posts.json", "posts.prev.json", "p",
         [](const QString& id, int n) {
             Json post = groupPost(id, "u-eve", {});
             post["createdAt"] = ss(QString("2026-12-27T10:00:%1Z").arg(n, 2, 10, QChar('0')));
             return post;
         },
         [&](Device& d) { return sorted(idsOf(d.posts->localPosts())); }},
    };
    // Lists ids from spans that include both ends, with two digits so that sorting as text keeps
    // them in order: prefix "m", span {1, 20} and the exception 7 give m01 to m20 without m07.
    const auto idsFrom = [](const QString& prefix, std::initializer_list<std::pair<int, int>> spans,
                            QList<int> except = {}) {
        QStringList ids;
        for (const auto& [from, to] : spans)
            for (int n = from; n <= to; ++n)
                if (!except.contains(n)) ids << prefix + QString("%1").arg(n, 2, 10, QChar('0'));
        return ids;
    };
    // The file of entries 1 … `last`, and where entry `at` starts in it.
    const auto listFile = [](const Kind& k, int last, int at = 0, qsizetype* start = nullptr) {
        QByteArray bytes = "{\"items\":[";
        for (int n = 1; n <= last; ++n) {
            if (n > 1) bytes += ',';
            // The position is taken after the comma, so it points at the first byte of the entry
            // itself. Two of the damages below rely on that.
            if (n == at && start) *start = bytes.size();
            bytes += dumpJson(k.entry(k.prefix + QString("%1").arg(n, 2, 10, QChar('0')), n));
        }
        return bytes + "]}";
    };
    struct Case {
        const char* name;
        std::function<QByteArray(const Kind&)> damage;
        bool withPrev; // the previous copy holds entries 1 … 19
        std::function<QStringList(const QString& prefix)> kept;
    };
    // Rows without a previous copy keep what the damaged file alone still gives. With one, which
    // holds entries 1 to 19, the two are put together: a file cut inside the 12th gives 1 to 11,
    // the copy adds 12 to 19, and entry 20, readable in neither, is lost.
    const std::vector<Case> cases = {
        {"truncated_by_one_byte", [&](const Kind& k) { return listFile(k, 20).chopped(1); }, false,
         [&](const QString& p) {
             return idsFrom(p, {{1, 20}});
         }},
        {"an_invalid_utf8_byte_in_the_7th",
         [&](const Kind& k) {
             QByteArray bytes = listFile(k, 20);
             // The id m07 becomes m0 followed by the byte 0xff, which no valid UTF-8 text
             // contains. The quotes around the pattern keep it to the id, so the same letters
             // within a message's text stay as they were.
             return bytes.replace(QByteArray("\"" + k.prefix.toUtf8() + "07\""),
                                  QByteArray("\"" + k.prefix.toUtf8() + "0\xff\""));
         },
         false,
         [&](const QString& p) {
             return idsFrom(p, {{1, 20}}, {7});
         }},
        {"a_bad_5th_entry",
         [&](const Kind& k) {
             qsizetype fifth = 0, sixth = 0;
             const QByteArray bytes = listFile(k, 20, 5, &fifth);
             // This call is made for the position alone. The byte before the sixth entry is its
             // comma, so the text becomes entry 4, a comma, the number 5, a comma, entry 6: valid
             // JSON with one entry that is no object.
             listFile(k, 20, 6, &sixth);
             return bytes.left(fifth) + "5" + bytes.mid(sixth - 1);
         },
         false,
         [&](const QString& p) {
             return idsFrom(p, {{1, 20}}, {5});
         }},
        {"cut_inside_the_12th",
         [&](const Kind& k) {
             qsizetype at = 0;
             const QByteArray bytes = listFile(k, 20, 12, &at);
             // Ten bytes of the 12th entry stay, enough to open it and too few to close it.
             return bytes.left(at + 10);
         },
         false,
         [&](const QString& p) {
             return idsFrom(p, {{1, 11}});
         }},
        {"cut_inside_the_12th_with_a_previous_copy",
         [&](const Kind& k) {
             qsizetype at = 0;
             const QByteArray bytes = listFile(k, 20, 12, &at);
             return bytes.left(at + 10);
         },
         true,
         [&](const QString& p) {
             return idsFrom(p, {{1, 19}});
         }},
        {"not_json_with_a_previous_copy", [](const Kind&) { return QByteArray("\x01\xfe nu"); },
         true,
         [&](const QString& p) {
             return idsFrom(p, {{1, 19}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row begins with fresh services and an emptied folder, so neither entries in memory
        // nor files set aside by the row before can be taken for this row's.
        ana->sync->reset();
        ana->client->reset();
        ana->make();
        QDir(content(*ana)).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(content(*ana)));
        const auto put = [&](const QString& name, const QByteArray& bytes) {
            QFile f(content(*ana) + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        // The mark that the reinitialisation has been done. Without it the start would carry one
        // out, and the test would no longer be about the damaged files alone.
        put("reinit.json", "{\"v\":1}");
        std::map<std::string, QByteArray> damaged;
        for (const Kind& k : kinds) {
            damaged[k.file] = c.damage(k);
            put(k.file, damaged[k.file]);
            if (c.withPrev) put(k.prev, listFile(k, 19));
        }
        platform.storage.urls = QStringList{}; // the outbox stays as read
        // The spy is set on the chat service made for this row and before begin, since the signal
        // comes while the file is being read.
        QSignalSpy chatTold(ana->chat.get(), &ChatService::damagedFile);
        ana->begin();
        for (const Kind& k : kinds) {
            SCOPED_TRACE(k.file);
            EXPECT_EQ(k.kept(*ana), c.kept(k.prefix));
            const QStringList aside =
                QDir(content(*ana)).entryList({QString(k.file) + ".damaged-*"}, QDir::Files);
            EXPECT_EQ(aside.size(), 1) << QDir(content(*ana)).entryList().join(' ').toStdString();
            // Without exactly one file there is nothing to compare, and taking the first of an
            // empty list would end the test program.
            if (aside.size() != 1) continue;
            EXPECT_TRUE(
                QRegularExpression(
                    QString("^%1\\.damaged-\\d{8}-\\d{6}$").arg(QRegularExpression::escape(k.file)))
                    .match(aside[0])
                    .hasMatch());
            QFile kept(content(*ana) + "/" + aside[0]);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            // The set-aside file is compared byte by byte with what was put there, so nothing of
            // the user's data is lost even where it could not be read.
            EXPECT_EQ(kept.readAll(), damaged[k.file]) << "set aside as it was";
        }
        EXPECT_EQ(chatTold.size(), 1);
        // What was kept is on disk again: a restart reads it whole.
        ana->sync->reset();
        ana->client->reset();
        ana->make();
        ana->begin();
        for (const Kind& k : kinds) {
            SCOPED_TRACE(k.file);
            // The second start must find the same entries and still a single file set aside: had
            // the kept entries not been written back in good form, the file would be found damaged
            // once more.
            EXPECT_EQ(k.kept(*ana), c.kept(k.prefix));
            EXPECT_EQ(
                QDir(content(*ana)).entryList({QString(k.file) + ".damaged-*"}, QDir::Files).size(),
                1);
        }
        platform.storage.urls.reset();
    }
}

// A cursors file cut short: the positions that read are kept (a lost one
// only reads its node again from the start) and the file is set aside.
TEST_F(StoreSyncTest, ADamagedCursorsFileKeepsWhatReads) {
    ASSERT_TRUE(QDir().mkpath(content(*ana)));
    // The closing brace is missing. The position of b is a text and is dropped. The 1 of d stands
    // right at the cut and may be the beginning of a longer number, so it is not used; 5 and 7 are
    // followed by a comma and are kept.
    const QByteArray damaged = R"({"http://a/":5,"http://b/":"x","http://c/":7,"http://d/":1)";
    for (const auto& [name, bytes] : {std::pair<QString, QByteArray>{"reinit.json", "{\"v\":1}"},
                                      {"store_cursors.json", damaged}}) {
        QFile f(content(*ana) + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    platform.storage.urls = QStringList{}; // nothing moves them
    ana->begin();
    // The whole map is compared, so a position made up for b or d would fail as well as a lost
    // one.
    EXPECT_EQ(ana->sync->cursors(), (QHash<QString, qint64>{{"http://a/", 5}, {"http://c/", 7}}));
    const QStringList aside =
        QDir(content(*ana)).entryList({"store_cursors.json.damaged-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(content(*ana) + "/" + aside[0]);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
}

TEST_F(StoreSyncTest, QueuedWorkSurvivesARestartAndIsDeliveredOnce) {
    ana->begin();
    dan->begin();
    // An empty list means that there are no nodes, while reset() further down brings back the
    // platform's own list.
    platform.storage.urls = QStringList{}; // nowhere to send yet
    run(ana->chat->send("g1", "Pierdut?"));
    // On disk before anything was sent.
    QFile file(dir.filePath("support") + "/content/" + ana->uid() + "/outbox.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is read while the device is still running, so this shows that the entry is written
    // when it is queued and not when the device closes.
    EXPECT_TRUE(file.readAll().contains("\"kind\":\"chat\""));
    file.close();

    ana->sync->reset();
    ana->client->reset();
    platform.storage.urls.reset();
    ana->make();
    ana->begin();
    // begin alone has sent it: the new services read the entry from the file, and no test code
    // queues it again.
    EXPECT_EQ(ana->sync->pending(), 0);

    // A second restart sends nothing again; dan sees the message once.
    ana->sync->reset();
    ana->make();
    ana->begin();
    // The second pull would show a message listed twice or a position that did not move.
    run(dan->sync->pull());
    run(dan->sync->pull());
    const auto got = dan->chat->messages("g1");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text, "Pierdut?");
    int stored = 0;
    // Dan's device would hide a second copy with the same id, so the items on the node are counted
    // too.
    for (const Json& item : platform.storage.store.items)
        stored += item.value("kind", std::string()) == "chat";
    EXPECT_EQ(stored, 1);
}

TEST_F(StoreSyncTest, PulledPagesKeepAckAndMoveTheCursor) {
    dan->begin();
    const QString me = dan->uid();
    // An item carries its author and group twice: once in the envelope, as the node states them,
    // and once in the body, as the writer does. The arguments let the two disagree. The envelope's
    // group is g1 throughout, and an empty author leaves that member out.
    const auto chatItem = [&](const QString& id, const QString& author, const QString& bodyAuthor,
                              const QString& group) {
        ChatMessage m;
        m.id = id;
        m.groupId = group;
        m.author.uid = bodyAuthor;
        m.author.name = "X";
        m.text = "t " + id;
        // The last character of the id becomes the second, so m1 is written at 10:00:01. Ids must
        // therefore end in a digit.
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
    // A deletion names the post by its id and nothing more. Who asks for it is known from the
    // envelope's author alone.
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
    // Two bodies that cannot be read as a message: one is a plain text, the other has a number
    // where the text belongs. They are neither kept nor acknowledged, and the position still moves
    // past them.
    notObject["body"] = "text";
    Json badField = chatItem("m7", a, a, "g1");
    badField["body"]["text"] = 7;
    // A message or post is kept when the author in its body is the one the node states. A deletion
    // counts when it comes from the post's author or the group's leader, and it also holds when it
    // is listed before the post: the post of p5 and p6 arrives later and is not stored. One from
    // another member or without an author changes nothing, so p4 and p7 stay.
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
            // The item is a copy, so the number can be added without changing the row. Numbers
            // rise in the order of the listing, which is what the positions rely on.
            item["seq"] = ++platform.storage.store.seq;
            platform.storage.store.items.push_back(item);
        }
    // The rows make 22 items, in pages of 5, 5, 5, 5 and 2. The deletion of p5 is the 15th and its
    // post the 16th, so the first ends one page and the second opens the next: an early deletion
    // has to be remembered from page to page.
    platform.storage.store.pageSize = 5; // the rows run over several pages
    run(dan->sync->pull());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool kept =
            c.id.startsWith('m') ? dan->chat->byId(c.id).has_value() : dan->posts->hasPost(c.id);
        EXPECT_EQ(kept, c.kept);
        // The receipts are looked up by id, so in a row with two items under one id either of them
        // satisfies the column.
        EXPECT_EQ(platform.storage.store.acks.value(me).contains(c.id), c.acked);
    }
    EXPECT_EQ(dan->chat->messages("g1").size(), 3u); // m1, m6, m8 once
    // The position reaches the last number even though m5 and m7 could not be read and m6 was not
    // acknowledged.
    EXPECT_EQ(dan->sync->cursors().value(platform.storage.node.url()), platform.storage.store.seq);
    // Read again from its cursor, the node gives nothing twice.
    const int asked = platform.storage.store.calls.value("GET /api/store/items");
    run(dan->sync->pull());
    // One request, answered with an empty page, ends the pull.
    EXPECT_EQ(platform.storage.store.calls.value("GET /api/store/items"), asked + 1);
}

TEST_F(StoreSyncTest, APullOfManyPagesWritesOnceAndAcknowledgesInShortRequests) {
    dan->begin();
    auto& store = platform.storage.store;
    // Puts messages straight on the node as if Ana had sent them. The numbers in the ids go on
    // from call to call, so no id comes twice and the receipts can be counted.
    const auto add = [&](int from, int count, const QString& prefix = "m") {
        for (int i = from; i < from + count; ++i) {
            ChatMessage m;
            m.id = prefix + QString::number(i);
            m.groupId = "g1";
            m.author.uid = "u-ana";
            m.author.name = "Ana";
            m.text = "pagina " + QString::number(i);
            m.createdAt = "2026-12-27T10:00:" + QString::number(10 + i) + "Z";
            store.items.push_back(Json{{"id", ss(m.id)},
                                       {"kind", "chat"},
                                       {"groupId", "g1"},
                                       {"to", {ss(dan->uid())}},
                                       {"author", "u-ana"},
                                       {"seq", ++store.seq},
                                       {"body", m.toJson()},
                                       {"blobs", Json::array()}});
        }
    };
    add(0, 12);
    store.pageSize = 5; // three pages
    int chatWrites = 0;
    int cursorWrites = 0;
    dan->chat->onWrite = [&] { ++chatWrites; };
    dan->sync->onStep = [&](StoreSync::Step at, const QString&) {
        cursorWrites += at == StoreSync::Step::cursorSaved;
    };
    const int lists = store.calls.value("GET /api/store/items");
    const int acks = store.calls.value("POST /api/store/acks");
    run(dan->sync->pull());
    // Twelve messages make pages of 5, 5 and 2, and a fourth request finds nothing more.
    EXPECT_EQ(store.calls.value("GET /api/store/items") - lists, 4); // the last one empty
    // The file is written once for the whole pull and not once per page, and the same holds for
    // the position and the receipts below. Saving per page would give 3 here.
    EXPECT_EQ(chatWrites, 1);
    EXPECT_EQ(cursorWrites, 1);
    EXPECT_EQ(store.calls.value("POST /api/store/acks") - acks, 1);
    EXPECT_EQ(store.acks.value(dan->uid()).size(), 12);
    EXPECT_EQ(dan->sync->cursors().value(platform.storage.node.url()), store.seq);

    // A node that finds the receipts too many in one request gets them in parts.
    add(12, 8);
    // More than three receipts in one request are refused with 413. The eight new ones have to be
    // split until the parts are small enough, and the total of 20 shows that none was dropped on
    // the way.
    store.knob = [](const QString& route, int,
                    const fake::Request& r) -> std::optional<fake::Reply> {
        if (route != "POST /api/store/acks" || read::texts(r.json(), "items").size() <= 3)
            return std::nullopt;
        return fake::Reply::error(413, "prea mare");
    };
    run(dan->sync->pull());
    EXPECT_EQ(store.acks.value(dan->uid()).size(), 20);
    EXPECT_EQ(dan->sync->cursors().value(platform.storage.node.url()), store.seq);

    // Receipts of a long read go in requests short enough to leave the socket
    // in one write, each receipt in exactly one of them.
    std::vector<qsizetype> bodies;
    store.knob = [&](const QString& route, int,
                     const fake::Request& r) -> std::optional<fake::Reply> {
        if (route == "POST /api/store/acks") bodies.push_back(r.body.size());
        return std::nullopt;
    };
    store.pageSize = 400;
    // The ids are 28 to 30 characters long. With quotes and commas 1200 of them take about 38 kB,
    // which cannot fit in two bodies of 16 kB, hence more than two requests.
    add(20, 1200, "msg_20261227_a1b2c3d4e5f6_");
    run(dan->sync->pull());
    EXPECT_GT(bodies.size(), 2u);
    for (const qsizetype size : bodies)
        EXPECT_LE(size, 16 * 1024);
    const QStringList acked = store.acks.value(dan->uid());
    EXPECT_EQ(acked.size(), 1220);
    // Put in a set the receipts are still 1220, that is 12, 8 and 1200, so none was sent in two
    // requests.
    EXPECT_EQ(QSet<QString>(acked.begin(), acked.end()).size(), 1220);
    EXPECT_EQ(dan->sync->cursors().value(platform.storage.node.url()), store.seq);
    store.knob = nullptr;
    dan->make();
    run(dan->chat->load());
    EXPECT_EQ(dan->chat->messages("g1").size(), 1220u); // in the file, not only in memory
}

TEST_F(StoreSyncTest, ReceivedChatTextIsCutToTheSendingLimit) {
    dan->begin();
    ChatMessage m;
    m.id = "long";
    m.groupId = "g1";
    m.author.uid = ana->uid();
    m.author.name = "Ana";
    // Three times the limit, in letters that take one character each, so the cut is a plain matter
    // of length.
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

// A pulled body that is already the stored form is written as it came; any
// other (extra or reordered keys, a real number, a null, a leading byte order
// mark, a text past the limit) is stored as the message read from it writes.
TEST_F(StoreSyncTest, PulledChatIsStoredAsTheMessageReadFromItWrites) {
    dan->begin();
    const std::string uid = ss(ana->uid());
    // The limit counts the characters of a QString, not bytes. The first text has exactly as many
    // characters as allowed and must stay whole, though its bytes are twice as many; the second
    // has twice as many characters as allowed and is cut.
    std::string wide, emoji;
    for (int i = 0; i < ChatService::kMaxChars; ++i) {
        wide += "ș";  // twice as many bytes as characters: within the limit
        emoji += "😀"; // two characters each: past the limit
    }
    using Change = std::function<void(Json&)>;
    // A change is applied to a plain body that is otherwise the same for all the rows, so a
    // difference in the stored file points to one cause.
    const auto text = [](std::string t) { return Change([t](Json& b) { b["text"] = t; }); };
    const auto author = [](const char* key, Json value) {
        return Change([key, value](Json& b) { b["author"][key] = value; });
    };
    const std::vector<Change> changes{
        text("simplu"),
        text("cu \"ghilimele\", \\, \n, \u0001, / și ședință"),
        [](Json& b) { b["author"]["legacyId"] = 7, b["author"]["avatar"] = "a.png"; },
        author("legacyId", 7.0),
        author("avatar", nullptr),
        author("rol", "x"),
        [uid](Json& b) {
            b["author"] = {{"name", "Ana"}, {"uid", uid}};
        },
        [](Json& b) { b["reactii"] = Json::array(); },
        [](Json& b) { // the text after the time
            // Erased and added again, the text becomes the last member. The value is the same and
            // the order is not, which is enough to make the bytes differ from the stored form.
            const Json t = b["text"];
            b.erase("text");
            b["text"] = t;
        },
        text("\xEF\xBB\xBFmarcaj"),
        text(std::string(std::size_t(ChatService::kMaxChars) + 5, 'a')),
        text(wide),
        text(emoji),
    };
    Json expected = Json::array();
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const std::string id = "m" + std::to_string(i);
        // The members stand in the order in which a message writes them, so the first two changes
        // leave a body that can be stored as it came.
        Json body = {{"id", id},
                     {"groupId", "g1"},
                     {"author", {{"uid", uid}, {"name", "Ana"}}},
                     {"text", "mesaj"},
                     {"createdAt", "2026-12-27T10:00:" + std::to_string(10 + i) + "Z"}};
        changes[i](body);
        platform.storage.store.items.push_back(Json{{"id", id},
                                                    {"kind", "chat"},
                                                    {"groupId", "g1"},
                                                    {"to", {ss(dan->uid())}},
                                                    {"author", uid},
                                                    {"seq", ++platform.storage.store.seq},
                                                    {"body", body},
                                                    {"blobs", Json::array()}});
        // What the file should hold is worked out by reading the same body as a message, cutting
        // its text and writing it again, so the test need not spell out the stored form.
        ChatMessage m = ChatMessage::fromJson(body);
        m.text.truncate(ChatService::kMaxChars);
        expected.push_back(m.toJson());
    }
    run(dan->sync->pull());
    ASSERT_EQ(dan->chat->all().size(), changes.size());
    QFile file(dir.filePath("support") + "/content/" + dan->uid() + "/chat.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The files are compared as bytes: a body copied as it came must not be told apart from one
    // written anew, and the messages stand in the order of their arrival.
    EXPECT_EQ(file.readAll(), dumpJson(Json{{"items", expected}}));
}

TEST_F(StoreSyncTest, ABlobOfTheWrongDigestIsNotFetchedWholeAgainAtOnce) {
    dan->begin();
    const QByteArray photo = "poza";
    const QString hash = fake::FakeStorage::hashOf(photo);
    // The node keeps its blobs under the bare digest, so the seven characters of "sha256:" are
    // taken off. The bytes stored there belong to another text, so their digest cannot match the
    // name.
    platform.storage.store.blobs.insert(hash.mid(7), "alta poza");
    run(dan->sync->needBlob(hash));
    run(dan->sync->needBlob(hash));
    EXPECT_FALSE(run(dan->posts->hasBlob(hash)));
    // The second call asks for nothing. Without that memory every call for the blob would download
    // the same wrong bytes again.
    EXPECT_EQ(platform.storage.store.calls.value("GET /api/store/blobs"), 1);
}

TEST_F(StoreSyncTest, CursorsOnlyMoveForwardAndOutOfRangeOnesAreRefused) {
    // Positions kept by an earlier run, some no node could have given.
    const QString root = dir.filePath("support") + "/content/" + dan->uid();
    ASSERT_TRUE(QDir().mkpath(root));
    QFile kept(root + "/store_cursors.json");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    // 9.223372036854776e18 is 2 to the 63rd, one more than a qint64 can hold, and 1e30 is far
    // beyond it. The largest qint64, the negative position and the one given as text are refused
    // as well. 12.7 is in range and loses its fraction.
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

    // An item of unknown kind has nothing to store, yet it moves the position, and that gives the
    // test a real one to defend.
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
    // These are positions a node could send by mistake. Taking an earlier one would read old items
    // again, and taking one too large would skip items still to come.
    for (const Row& row :
         {Row{"zero", 0}, Row{"earlier", reached - 1}, Row{"negative", -3},
          Row{"beyond_a_double", std::numeric_limits<qint64>::max()}, Row{"huge_real", 1e30}}) {
        SCOPED_TRACE(row.name);
        // The knob keeps a copy of the number, since it is called while the pull runs and should
        // not depend on the row.
        const Json next = row.next;
        platform.storage.store.knob = [next](const QString& route, int,
                                             const fake::Request&) -> std::optional<fake::Reply> {
            if (route != "GET /api/store/items") return std::nullopt;
            return fake::Reply::json(
                {{"items", {{{"id", "x"}, {"kind", "unknown"}, {"body", Json::object()}}}},
                 {"next", next}});
        };
        run(dan->sync->pull());
        // The item in the page does not matter: what counts is that the position neither falls
        // back nor jumps ahead.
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
    // The device is built again on the manual clock, so that an hour passes in one step.
    dan = std::make_unique<Device>(*config, danToken, clock);
    platform.params["storage.pullSec"] = std::numeric_limits<qint64>::max();
    // The parameter is read before the sync starts, so that the pull period is set from it.
    run(dan->params->load());
    dan->begin();
    const int before = platform.storage.store.calls.value("GET /api/store/items");
    // The clock counts in milliseconds. If the period were taken as sent, no pull would come
    // within this time and the wait below would fail.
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
    // A position that does not advance would give the same page for ever, so the pull ends after
    // the first one.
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
    // A folder by that name makes the write fail in the same way each time, whatever rights the
    // test runs with.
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
    // Each pull counts as one try. After the last one the item is given up and the position moves
    // past it; until then it holds the node back, so that a disk that is full for a while loses
    // nothing.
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
    // The message has the lower number, so it is read before the post that fails. It must be
    // written although the pull that brought it did not get to the end of the page.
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
    // New services hold nothing in memory, so what they find after load was in the file.
    dan->make();
    run(dan->chat->load());
    EXPECT_TRUE(dan->chat->byId("m1")); // in the file, not only in memory
}

TEST_F(StoreSyncTest, ADrainWritesTheOutboxOnceAndDeliversEachEntryOnce) {
    ana->begin();
    dan->begin();
    // The node is down while the messages are written.
    bool down = true;
    // The knob looks at the flag on each call, so setting it to false brings the node back without
    // touching the knob.
    platform.storage.store.knob = [&](const QString& route, int,
                                      const fake::Request&) -> std::optional<fake::Reply> {
        if (!down || route != "POST /api/store/items") return std::nullopt;
        return fake::Reply::error(503, "jos");
    };
    for (int i = 0; i < 6; ++i)
        run(ana->chat->send("g1", "din coadă " + QString::number(i)));
    // A few rounds while the node is down show that failed tries neither lose an entry nor add
    // one.
    ana->settle(5);
    ASSERT_EQ(ana->sync->pending(), 6);
    down = false;
    int saves = 0;
    // The steps are counted from here on, when the six entries are already on disk, so the saves
    // made while queueing are left out.
    ana->sync->onStep = [&](StoreSync::Step at, const QString&) {
        saves += at == StoreSync::Step::outboxSaved;
    };
    ana->settle();
    ASSERT_EQ(ana->sync->pending(), 0);
    // Six entries leave with a single save. A save after each one would give 6 here.
    EXPECT_EQ(saves, 1);
    QFile file(content(*ana) + "/outbox.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The outbox is empty on disk too; otherwise a restart would send the messages again.
    EXPECT_EQ(parseJson(file.readAll())["items"].size(), 0u);
    run(dan->sync->pull());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(countOf(dan->chat->messages("g1"), "din coadă " + QString::number(i)), 1);
}

TEST_F(StoreSyncTest, ACrashBetweenAnyTwoStepsDeliversEverythingOnce) {
    using Step = StoreSync::Step;
    // The writer's item a row's crash waits for.
    enum class Watch { none, post, chat, publishing, deletion };
    struct Case {
        const char* name;
        Step step;
        bool reader; // the receiving device crashes, else the writing one
        Watch watch;
    };
    // For the writer the rows stop before and after each of the two files that must agree, the
    // outbox and the content, and between the uploads. For the reader they stop between saving the
    // position and sending the receipts, and in the middle of a reinitialisation.
    const std::vector<Case> cases = {
        {"after_queueing", Step::queued, false, Watch::post},
        {"after_the_item_before_its_blob", Step::itemStored, false, Watch::post},
        {"after_the_blob_before_the_outbox_save", Step::blobsStored, false, Watch::post},
        {"after_the_cursor_before_the_ack", Step::cursorSaved, true, Watch::none},
        {"during_the_reinitialisation", Step::reinitCursorsCleared, true, Watch::none},
        {"chat_queued_before_its_file", Step::queued, false, Watch::chat},
        {"chat_in_its_file_before_the_flush", Step::contentWritten, false, Watch::chat},
        {"publishing_queued_before_its_file", Step::queued, false, Watch::publishing},
        {"publishing_in_its_file_before_the_flush", Step::contentWritten, false, Watch::publishing},
        {"deletion_queued_before_its_files", Step::queued, false, Watch::deletion},
        {"deletion_in_its_files_before_the_flush", Step::contentWritten, false, Watch::deletion},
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
        const QString published = "publicat " + n + ".";
        Device& crashing = c.reader ? *dan : *ana;
        // The name given with a step starts with the item's id. The test chooses the ids of the
        // post and of the one to delete; for a sent message and a published post it knows just the
        // prefix. With nothing to watch the prefix is empty, and any name matches.
        const QString prefix = c.watch == Watch::post         ? "p" + n
                               : c.watch == Watch::chat       ? "msg"
                               : c.watch == Watch::publishing ? "pst"
                               : c.watch == Watch::deletion   ? "e" + n
                                                              : QString();

        // Delivered before the crash, deleted by the writer after it.
        Json earlier = groupPost("e" + n, ana->uid(), {});
        earlier["createdAt"] = "2026-12-26T10:00:00Z";
        ASSERT_TRUE(run(ana->posts->keep(earlier)));
        ana->sync->enqueuePost(earlier);
        ana->settle(10);
        run(dan->sync->pull());
        ASSERT_TRUE(dan->posts->hasPost("e" + n));

        // What the files and the node hold at the crash.
        const QString saved = dir.filePath("crash" + n);
        // The node is set back along with the files, so that both show the same moment; otherwise
        // it would already know of requests made after the crash.
        fake::FakeStorage::Store nodeThen;
        bool crashed = false;
        const auto arm = [&] {
            // The hook sits on the sync, which make() replaces, so it has to be set after the
            // services are made and is gone after the restart.
            crashing.sync->onStep = [&, want = c.step, prefix](Step at, const QString& name) {
                // The first match alone is taken. Later ones would overwrite the snapshot with a
                // state from after the crash.
                if (crashed || at != want || !name.startsWith(prefix)) return;
                crashed = true;
                // Nothing is killed: the process runs on, and only what the files and the node
                // held at this point is kept. restart() then throws the rest away.
                copyTree(content(crashing), saved);
                nodeThen = platform.storage.store;
            };
        };
        const auto restart = [&] {
            QTest::qWait(50); // what the dying process had under way ends
            // The old services are destroyed before the files are put back, so they cannot write
            // over them, and the new ones read nothing until begin.
            crashing.make();
            crashing.client->reset();
            copyTree(saved, content(crashing));
            platform.storage.store.items = nodeThen.items;
            platform.storage.store.blobs = nodeThen.blobs;
            platform.storage.store.acks = nodeThen.acks;
            platform.storage.store.seq = nodeThen.seq;
            crashing.begin();
        };
        const auto publishedOn = [&](const Device& d) {
            // The text is searched for with its quotes, as the dump writes it, so that it matches
            // as a whole and not as part of a longer one.
            const std::string quoted = Json(ss(published)).dump();
            return int(std::count_if(
                d.posts->localItems().begin(), d.posts->localItems().end(),
                [&](const Json& p) { return p.dump().find(quoted) != std::string::npos; }));
        };
        // The writer's actions, each done again after a restart whose files lack it.
        PostDraft draft;
        draft.visibility = VisibilityType::group;
        draft.groupId = "g1";
        draft.text = published;
        // Run with false, it does everything. After a restart it runs with true and does only what
        // the files no longer show, as a user would who sees that something is missing. Doing it
        // all again would create the very duplicates the test looks for.
        const auto write = [&](bool again) {
            if (!again || countOf(ana->chat->messages("g1"), "m" + n) == 0)
                run(ana->chat->send("g1", "m" + n));
            if (!again || !ana->posts->hasPost("p" + n)) {
                ASSERT_TRUE(run(ana->posts->acceptBlob(hash, photo)));
                ASSERT_TRUE(run(ana->posts->keep(post)));
                ana->sync->enqueuePost(post);
            }
            if (!again || publishedOn(*ana) == 0) run(ana->posts->publish(draft));
            // The condition is the same both times: the deletion is asked for while the post is
            // still there, so one that survived the crash is not repeated.
            if (const auto e = ana->posts->localPost("e" + n))
                run(ana->posts->deletePost(Post::fromJson(*e), true));
        };

        if (c.step == Step::reinitCursorsCleared) {
            // Dan's own message is on the node before his reinitialisation, so the check at Ana's
            // end shows whether it was sent a second time.
            run(dan->chat->send("g1", own));
            dan->settle();
        }
        if (!c.reader) arm();
        write(false);
        ana->settle();
        if (c.step == Step::cursorSaved) {
            arm();
            run(dan->sync->pull());
        } else if (c.step == Step::reinitCursorsCleared) {
            // Dan has everything before the mark is removed. His next start then clears the
            // positions, and the crash falls before the mark is written again, so the work has to
            // be taken up once more.
            run(dan->sync->pull());
            QFile::remove(content(*dan) + "/reinit.json");
            dan->make();
            arm();
            dan->begin();
        }
        // If the step never came, the row would pass without having tested anything.
        ASSERT_TRUE(crashed);
        restart();
        // A deletion queued before the crash is finished at the start.
        if (c.watch == Watch::deletion) {
            EXPECT_FALSE(ana->posts->hasPost("e" + n));
        }
        if (!c.reader) write(true); // what the user sees missing is done again

        ana->settle();
        run(dan->sync->pull());
        dan->settle();
        run(dan->posts->needBlob(hash)); // as the post's screen asks for a missing file
        EXPECT_EQ(ana->sync->pending(), 0);
        EXPECT_EQ(countOf(dan->chat->messages("g1"), "m" + n), 1);
        EXPECT_TRUE(dan->posts->hasPost("p" + n));
        EXPECT_TRUE(run(dan->posts->hasBlob(hash)));
        // Counted on the node as well, since the reader would hide a post that was uploaded twice
        // under one id.
        EXPECT_EQ(onNode("p" + n), 1);
        EXPECT_EQ(publishedOn(*ana), 1);
        EXPECT_EQ(publishedOn(*dan), 1);
        EXPECT_FALSE(ana->posts->hasPost("e" + n));
        EXPECT_FALSE(dan->posts->hasPost("e" + n));
        if (c.step == Step::reinitCursorsCleared) {
            EXPECT_EQ(dan->sync->pending(), 0);
            run(ana->sync->pull());
            EXPECT_EQ(countOf(ana->chat->messages("g1"), own), 1);
            // The mark is back, so the interrupted work was finished and will not run at each
            // start.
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
    // A cutAfter of -1 leaves the reply whole. The wrong bytes are as many as the right ones, so
    // the length does not give them away and the digest has to.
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
    // Twelve bytes end the page inside its first item, though the reply announces success.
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
    // A pull period at a time: two seconds per step, so what the nodes answer
    // at once comes in time, and a wait after the last row's failure is over.
    const auto nextPeriod = [&] {
        // 31 steps of 2 seconds make 62 seconds on the virtual clock and about 62 ms of real
        // waiting. One jump of a minute would make requests time out that the node is about to
        // answer.
        for (int step = 0; step < 31; ++step) {
            clock.advance(2000);
            QTest::qWait(2);
        }
        exchange();
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString n = QString::number(++serial);
        // The number at the end gives each row a photo, and so a hash, of its own; a blob that
        // arrived in an earlier row cannot stand in for this one. The size leaves room for the cut
        // after 100 bytes.
        const QByteArray photo = QByteArray(4000, 'f') + n.toUtf8();
        const QString hash = fake::FakeStorage::hashOf(photo);
        ASSERT_TRUE(run(ana->posts->acceptBlob(hash, photo)));
        const fake::Reply fault = c.reply(photo);
        const Json earlier = groupPost("e" + n, ana->uid(), {});
        ASSERT_TRUE(run(ana->posts->keep(earlier)));
        ana->sync->enqueuePost(earlier);
        exchange();
        // A busy machine may need more than one round.
        for (int period = 0; period < 6 && !dan->posts->hasPost("e" + n); ++period)
            nextPeriod();
        // This post is there to be deleted under the fault. Its arrival also shows that the row
        // before left both devices working.
        ASSERT_TRUE(dan->posts->hasPost("e" + n));

        // The next call of the route from the device the row names meets the
        // fault; a dropped connection twice, since the network layer repeats a
        // request once by itself.
        int met = 0;
        const int times = fault.resetConnection ? 2 : 1;
        const QString target = c.atReader ? dan->uid() : ana->uid();
        // Both devices use some of the same routes, so the user of the request's ticket decides
        // which one meets the fault. After the set number of times the node answers as usual.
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
        for (int period = 0; period < 6 && !(period >= 1 && delivered()); ++period)
            nextPeriod();
        // The fault has to have been met, and as often as planned, or the row proves nothing.
        EXPECT_EQ(met, times);
        EXPECT_EQ(ana->sync->pending(), 0);
        EXPECT_EQ(countOf(dan->chat->messages("g1"), "m" + n), 1);
        EXPECT_TRUE(dan->posts->hasPost("p" + n));
        EXPECT_TRUE(run(dan->posts->hasBlob(hash)));
        EXPECT_FALSE(dan->posts->hasPost("e" + n));
        // The id is known from the writer's own list. After a dropped connection the message was
        // sent again, and the node must still hold one copy.
        for (const ChatMessage& m : ana->chat->messages("g1"))
            if (m.text == "m" + n) {
                EXPECT_EQ(onNode(m.id), 1);
            }
        // The knob refers to locals of this turn, so it is removed before they go.
        platform.storage.store.knob = nullptr;
    }
}

TEST_F(StoreSyncTest, HeldEntriesWaitForTheirFilesAndLeaveWhenNotWritten) {
    ana->begin();
    // Flushes until the condition holds, as the pull timer would.
    const auto until = [&](const std::function<bool()>& done) {
        // The flush is started and not waited for, as the condition may come true while it is
        // under way. The wait gives up after 20 seconds.
        return QTest::qWaitFor(
            [&] {
                ana->sync->flush();
                return done();
            },
            20000);
    };
    const Json held = groupPost("p1", ana->uid(), {});
    const Json behind = groupPost("p0", ana->uid(), {});
    // This entry is held and the one queued after it is free. If a flush stopped at the first
    // entry it cannot send, p0 would never reach the node.
    ana->sync->enqueuePost(held, true);
    ASSERT_TRUE(run(ana->posts->keep(held)));
    ASSERT_TRUE(run(ana->posts->keep(behind)));
    ana->sync->enqueuePost(behind);
    ASSERT_TRUE(until([&] { return onNode("p0") == 1; }));
    EXPECT_EQ(onNode("p1"), 0); // passed over: its file was still being written
    ana->sync->release({"p1"}, true);
    ASSERT_TRUE(until([&] { return onNode("p1") == 1 && ana->sync->pending() == 0; }));

    // A deletion that was not written gives back the upload it took the place of.
    const Json later = groupPost("p2", ana->uid(), {});
    ASSERT_TRUE(run(ana->posts->keep(later)));
    auto& store = platform.storage.store;
    fake::FakeStorage::fault(store, "POST /api/store/items", 0, fake::Reply::error(503, "jos"));
    const int tried = store.calls.value("POST /api/store/items");
    ana->sync->enqueuePost(later);
    // The upload has been tried and refused by the time the deletion is queued, so there is a
    // waiting entry for the deletion to replace.
    ASSERT_TRUE(until([&] { return store.calls.value("POST /api/store/items") > tried; }));
    ana->sync->enqueueGone({later}, true);
    // False means that the deletion was not written: the post is still in the user's files, so its
    // upload has to come back. Leaving the outbox empty would keep the post from the others for
    // good.
    ana->sync->release({"p2"}, false);
    ASSERT_EQ(ana->sync->pending(), 1);
    EXPECT_EQ(ana->sync->outbox()[0]["kind"], "post");
    store.faults.clear();
    ASSERT_TRUE(until([&] { return onNode("p2") == 1 && ana->sync->pending() == 0; }));
}

TEST_F(StoreSyncTest, ItemsOfAGroupTheUserIsNotInAreDropped) {
    platform.groups.addGroup("g2", "Alții", ana->uid()); // Dan is not in it
    // Dan starts before g3 exists, so the list of groups his device has read knows g1 alone.
    dan->begin();
    // Joined after Dan's list of groups was read.
    platform.groups.addGroup("g3", "Noii", ana->uid());
    platform.groups.addMember("g3", dan->uid());
    auto& store = platform.storage.store;
    // The group in the envelope is given apart from the body, so that a row can name one group
    // there and show the post in another.
    const auto put = [&](const QString& id, const char* kind, const QString& group,
                         const Json& body) {
        store.items.push_back(Json{{"id", ss(id)},
                                   {"kind", kind},
                                   {"groupId", ss(group)},
                                   {"to", {ss(dan->uid())}},
                                   {"author", ss(ana->uid())},
                                   {"seq", ++store.seq},
                                   {"body", body},
                                   {"blobs", Json::array()}});
    };
    const auto message = [&](const QString& id, const QString& group) {
        ChatMessage m;
        m.id = id;
        m.groupId = group;
        m.author.uid = ana->uid();
        m.text = "text " + id;
        m.createdAt = "2026-12-27T10:00:00Z";
        return m.toJson();
    };
    const auto post = [&](const QString& id, const QString& group) {
        Json p = groupPost(id, ana->uid(), {});
        p["visibility"]["groupId"] = ss(group);
        return p;
    };
    struct Case {
        const char* id;
        const char* kind;
        const char* itemGroup; // what the node's item names
        const char* shownIn;   // what its body names
        bool kept;
    };
    // An item is kept when Dan is in the group of the envelope and in the one of the body. Rows
    // with g3 are kept although his list was read too early, so an unknown group is not a reason
    // to drop at once. x4 names g1 outside and g2 inside, and is dropped.
    const std::vector<Case> cases = {
        {"c1", "chat", "g1", "g1", true},  {"c2", "chat", "g2", "g2", false},
        {"c3", "chat", "g3", "g3", true},  {"x1", "post", "g1", "g1", true},
        {"x2", "post", "g2", "g2", false}, {"x3", "post", "g3", "g3", true},
        {"x4", "post", "g1", "g2", false}, // a member's item, shown in another group
    };
    for (const Case& c : cases)
        put(c.id, c.kind, c.itemGroup,
            QString(c.kind) == "chat" ? message(c.id, c.shownIn) : post(c.id, c.shownIn));
    run(dan->sync->pull());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const bool here =
            QString(c.kind) == "chat" ? bool(dan->chat->byId(c.id)) : dan->posts->hasPost(c.id);
        EXPECT_EQ(here, c.kept);
    }
    // Dropped for good: the node's position moves past them.
    EXPECT_EQ(dan->sync->cursors().value(platform.storage.node.url()), store.seq);
}

TEST_F(StoreSyncTest, APostWhoseAuthorIsNoTextIsPassedOverAtOnce) {
    dan->begin();
    auto& store = platform.storage.store;
    const auto put = [&](const QString& id, const char* kind, const Json& body) {
        store.items.push_back(Json{{"id", ss(id)},
                                   {"kind", kind},
                                   {"groupId", "g1"},
                                   {"to", {ss(dan->uid())}},
                                   {"author", ss(ana->uid())},
                                   {"seq", ++store.seq},
                                   {"body", body},
                                   {"blobs", Json::array()}});
    };
    Json byNumber = groupPost("x1", ana->uid(), {});
    // The number cannot become an author on a later try either, so unlike a file that cannot be
    // written, this is not tried kMaxItemTries times.
    byNumber["author"]["uid"] = 5;
    put("x1", "post", byNumber);
    ChatMessage m;
    m.id = "c1";
    m.groupId = "g1";
    m.author.uid = ana->uid();
    m.text = "după ele";
    m.createdAt = "2026-12-27T10:00:00Z";
    // The message stands behind the bad post, and finding it after a single pull shows that the
    // post did not hold it up.
    put("c1", "chat", m.toJson());
    // One pull: it does not hold the node back, and what follows it is kept.
    run(dan->sync->pull());
    EXPECT_FALSE(dan->posts->hasPost("x1"));
    EXPECT_TRUE(dan->chat->byId("c1"));
    EXPECT_EQ(dan->sync->cursors().value(platform.storage.node.url()), store.seq);
}

TEST_F(StoreSyncTest, TheWritersOtherDeviceGetsWhatItWrote) {
    ana->begin();
    dan->begin();
    // Ana's second device, with files of its own: each service keeps the
    // folder it opened first.
    setSupportFolder(dir.filePath("second"));
    // Another token for the same user, so the two devices differ in their files and not in who
    // they are.
    Device second(*config, platform.accounts.issueToken(platform.accounts.byUid(ana->uid())->id));
    second.begin();
    // The folder is set back once the second device has opened its files; it goes on in "second",
    // while Ana's first device, started before, stays in "support".
    setSupportFolder(dir.filePath("support"));

    const QByteArray photo = "poza de pe primul";
    const QString hash = fake::FakeStorage::hashOf(photo);
    run(ana->chat->send("g1", "de pe primul"));
    ASSERT_TRUE(run(ana->posts->acceptBlob(hash, photo)));
    ASSERT_TRUE(run(ana->posts->keep(groupPost("p1", ana->uid(), hash))));
    ana->sync->enqueuePost(groupPost("p1", ana->uid(), hash));
    Json secret = groupPost("s1", ana->uid(), {});
    // The list names Dan alone. The second device must get the post all the same, because the
    // writer's own devices receive what she wrote.
    secret["visibility"] = {{"type", "private"}, {"to", {ss(dan->uid())}}};
    ASSERT_TRUE(run(ana->posts->keep(secret)));
    ana->sync->enqueuePost(secret);
    ana->settle();
    EXPECT_EQ(ana->sync->pending(), 0);

    run(second.sync->pull());
    second.settle();
    EXPECT_EQ(countOf(second.chat->messages("g1"), "de pe primul"), 1);
    EXPECT_TRUE(second.posts->hasPost("p1"));
    EXPECT_TRUE(run(second.posts->hasBlob(hash)));
    EXPECT_TRUE(second.posts->hasPost("s1"));
    run(dan->sync->pull());
    EXPECT_EQ(countOf(dan->chat->messages("g1"), "de pe primul"), 1);
    EXPECT_TRUE(dan->posts->hasPost("s1"));

    // The device that wrote them passes over its own copies.
    run(ana->sync->pull());
    ana->settle();
    EXPECT_EQ(countOf(ana->chat->messages("g1"), "de pe primul"), 1);
    EXPECT_EQ(std::count_if(ana->posts->localItems().begin(), ana->posts->localItems().end(),
                            [](const Json& p) { return p["id"] == "p1"; }),
              1);
    ana->make();
    ana->begin();
    EXPECT_EQ(countOf(ana->chat->messages("g1"), "de pe primul"), 1);

    // A deletion on one device and a message from the other cross over too.
    run(ana->posts->deletePost(Post::fromJson(*ana->posts->localPost("p1")), true));
    ana->settle();
    run(second.chat->send("g1", "de pe al doilea"));
    second.settle();
    run(second.sync->pull());
    run(ana->sync->pull());
    EXPECT_FALSE(second.posts->hasPost("p1"));
    EXPECT_EQ(countOf(ana->chat->messages("g1"), "de pe al doilea"), 1);
    EXPECT_EQ(countOf(second.chat->messages("g1"), "de pe al doilea"), 1);
}

TEST_F(StoreSyncTest, AWriterKilledAtRandomPointsLosesNothingItShowsAsSent) {
    // The writer is a process of its own over Ana's files, killed at each run
    // after a delay drawn from a fixed seed; each next run starts over its files.
    constexpr int kKills = 10;
    // The seed makes the generator give the same numbers in each run. How the distribution turns
    // them into delays is left to the standard library, so another library may kill at other
    // moments.
    std::mt19937 random(29);
    std::uniform_int_distribution<int> delayMs(0, 250);
    dan->begin();
    int lines = 0;
    for (int k = 0; k < kKills; ++k) {
        SCOPED_TRACE(k);
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The prefix changes with the run, r0 to r9, so texts from different runs can be told
        // apart, while the support folder is the same for all of them.
        writer.start(QUORVANE_STORE_WRITER, {platform.url(), anaToken, dir.filePath("support"),
                                             "g1", "r" + QString::number(k), "60"});
        QByteArray said;
        // The output comes in pieces, so it is gathered in "said" and searched as a whole; "ready"
        // and its line end may arrive apart.
        const auto hasSaid = [&](const QByteArray& what) {
            said += writer.readAllStandardOutput();
            return said.contains(what);
        };
        // The platform answers the writer only while this loop runs.
        ASSERT_TRUE(QTest::qWaitFor([&] { return hasSaid("ready\n"); }, 60000)) << said.data();
        // The clock starts after "ready", so the kill falls into the writing and not into the
        // start of the process. SIGKILL cannot be caught: no destructor runs and nothing is saved
        // on the way out.
        QTest::qWait(delayMs(random));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(QTest::qWaitFor([&] { return writer.state() == QProcess::NotRunning; }, 10000));
        // Called for its side effect: it takes what the process still said before it ended.
        hasSaid({});
        EXPECT_FALSE(said.contains("failed")) << said.data();
        lines += int(said.count('\n'));
    }
    // Each run says "ready" once, which makes ten lines. One more is the least that shows a run
    // got further.
    EXPECT_GT(lines, kKills); // the writer got to writing, not only to starting

    // Ana's device starts again over what the last kill left, and sends it.
    ana->begin();
    // There is no count of what the kills left behind, so the flushes go on until the outbox is
    // empty.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            ana->sync->flush();
            return ana->sync->pending() == 0;
        },
        60000));
    run(dan->sync->pull());

    // Every message and post Ana's files show is on Dan's device once; none that they do not.
    QStringList shown, arrived;
    // Ana's own list is the measure: what it shows must have arrived, and what it does not show
    // must not have been sent.
    for (const ChatMessage& m : ana->chat->by(ana->uid()))
        shown << m.text;
    for (const ChatMessage& m : dan->chat->by(ana->uid()))
        arrived << m.text;
    shown.sort();
    arrived.sort();
    // Two empty lists would be equal too, and the comparison below would say nothing.
    EXPECT_FALSE(shown.isEmpty());
    // The sorted lists are compared whole, so a message missing, one too many and one delivered
    // twice all show.
    EXPECT_EQ(arrived.join(' ').toStdString(), shown.join(' ').toStdString());
    const auto postIds = [&](const Device& d) {
        QStringList ids;
        for (const Json& p : d.posts->localItems())
            if (read::object(p, "author").value("uid", std::string()) == ss(ana->uid()))
                ids << read::text(p, "id");
        ids.sort();
        return ids;
    };
    EXPECT_EQ(postIds(*dan).join(' ').toStdString(), postIds(*ana).join(' ').toStdString());
    // An upload cut off by a kill is sent again at the next start, so the node is checked for a
    // second copy that Dan's device would not show.
    for (const QString& id : postIds(*ana))
        EXPECT_EQ(onNode(id), 1) << id.toStdString();
}

} // namespace
} // namespace quorvane
