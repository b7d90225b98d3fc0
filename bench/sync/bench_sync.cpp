// Pulls 10,000 chat items in pages of 200 from a local fake node through the
// sync store into the chat service and compares the time with parsing the same
// pages with the JSON library alone; drains an outbox of 1,000 queued messages
// to the node and compares the time with writing that outbox once; then what
// writing one more message costs as the chat grows (the stored format rewrites
// "chat.json" whole).
#include "features/chat/chat_service.h"
#include "features/groups/groups_service.h"
#include "features/params/params_service.h"
#include "features/posts/local_store.h"
#include "features/posts/posts_service.h"
#include "features/signaling/realtime.h"
#include "features/storage/store_client.h"
#include "features/storage/store_sync.h"

#include "core/app_config.h"
#include "core/secret_store.h"
#include "core/session.h"

#include "fake_platform.h"
#include "run_task.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace quorvane;
using test::run;

namespace {

// Has to stay a multiple of kPage: the pass that only reads the node's pages expects exactly kPage
// items in each, here 10,000 / 200 = 50 full pages.
constexpr int kItems = 10000;
constexpr int kPage = 200;

// The same i gives the same message in each round. Ids are padded to six digits and times rise by
// a second, so i = 75 makes msg_bench_000075, stamped 75 s after the base time, and ids and times
// sort alike.
ChatMessage message(int i, const QString& authorUid) {
    ChatMessage m;
    m.id = QStringLiteral("msg_bench_%1").arg(i, 6, 10, QLatin1Char('0'));
    m.groupId = QStringLiteral("g1");
    m.author.uid = authorUid;
    m.author.name = QStringLiteral("Ana Popescu");
    m.text = QStringLiteral("Mesajul %1: ne vedem la ședința de joi, la școală, ora 18.").arg(i);
    m.createdAt =
        QDateTime(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC).addSecs(i).toString(Qt::ISODateWithMs);
    return m;
}

// Sorts its own copy, so the caller's samples keep their order. The vector must not be empty; the
// callers here pass 3, 5 or 15 samples, an odd count with a true middle.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Works from nanoseconds, because a single small file write can take less than a millisecond and
// would otherwise round to 0.
double msSince(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

// One member's services, anew over an empty folder.
struct Device {
    // Builds the three services and ties chat to sync, so that what the chat queues goes into the
    // store's outbox. The callback holds this, so a Device must stay where it was built; main
    // keeps each one behind a unique_ptr.
    Device(Session& session, Realtime& hub, GroupsService& groups, ParamsService& params,
           StoreClient& client)
        : posts(session, groups, client), chat(session, params),
          sync(session, hub, groups, posts, chat, params, client) {
        chat.enqueueChat = [this](const Json& m) { sync.enqueueChat(m); };
    }
    // The order of these members matters: sync is built from posts and chat, so it comes after
    // them and is destroyed before them.
    PostsService posts;
    ChatService chat;
    StoreSync sync;
};

} // namespace

// Sets up one fake node and one signed-in member, then measures the pull, its parts, the outbox
// drain and single sends in turn. A check that fails returns a code of its own at once, so no
// median is printed for work that was not completed.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    setSupportFolder(dir.path());

    fake::FakePlatform platform;
    if (!platform.listen()) return 1;
    fake::FakeUser& ana = platform.accounts.addUser("ana", "ana@quorvane.test", "parola123");
    fake::FakeUser& dan = platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
    platform.groups.addGroup("g1", "Vecinii", ana.uid);
    platform.groups.addMember("g1", dan.uid);

    // The node's pages, made once: the node's own work is not what is measured.
    std::vector<QByteArray> pages;
    // Item i carries seq i + 1, and a page's next is the seq of its last item. The page that
    // starts at 200 holds seq 201 to 400 and says next = 400.
    for (int first = 0; first < kItems; first += kPage) {
        Json items = Json::array();
        for (int i = first; i < std::min(kItems, first + kPage); ++i) {
            const ChatMessage m = message(i, ana.uid);
            items.push_back(Json{{"id", ss(m.id)},
                                 {"kind", "chat"},
                                 {"groupId", "g1"},
                                 {"to", {ss(dan.uid)}},
                                 {"author", ss(ana.uid)},
                                 {"createdAt", ss(m.createdAt)},
                                 {"seq", i + 1},
                                 {"body", m.toJson()},
                                 {"blobs", Json::array()}});
        }
        pages.push_back(dumpJson(Json{{"items", items}, {"next", first + int(items.size())}}));
    }
    qint64 pageBytes = 0;
    for (const QByteArray& p : pages)
        pageBytes += p.size();
    // The switch that the handler below reads: while it is false the node's list looks empty,
    // whatever pages are ready.
    bool serving = false;
    // Answers the item list from the ready-made pages and leaves other routes alone. The cursor
    // picks the page: after = 400 gives index 2, which starts at seq 401. After 10,000 the index
    // is 50, past the last page, so the reply is empty and hands the same cursor back.
    platform.storage.store.knob = [&](const QString& route, int,
                                      const fake::Request& r) -> std::optional<fake::Reply> {
        if (route != QLatin1String("GET /api/store/items")) return std::nullopt;
        const qint64 after = r.queryValue(QStringLiteral("after")).value_or("0").toLongLong();
        const std::size_t at = std::size_t(after / kPage);
        if (!serving || at >= pages.size())
            return fake::Reply::json(Json{{"items", Json::array()}, {"next", after}});
        return fake::Reply::raw(200, pages[at], "application/json");
    };

    AppConfig config(std::make_unique<QSettings>(dir.filePath("prefs.ini"), QSettings::IniFormat),
                     std::make_shared<MemorySecretStore>());
    run(config.load());
    config.setServerUrl(platform.url());
    Session session(config);
    // The session belongs to dan, to whom the items are addressed, while ana wrote them: the pull
    // brings in another member's messages.
    session.api().setToken(platform.accounts.issueToken(dan.id));
    run(session.refreshMe());
    Realtime hub(session);
    ParamsService params(session);
    GroupsService groups(session, hub);
    StoreClient client(session);
    run(groups.refresh());
    const QString root = dir.path() + "/content/" + dan.uid;

    // Runs alternate between the reference and the pull, so a busy machine
    // weighs on both alike.
    std::vector<double> parseMs, pullMs;
    // Both counts are set afresh in each round, so the printed figures are those of the last round
    // and not a sum over the five.
    int chatWrites = 0;
    int requests = 0;
    for (int round = 0; round < 5; ++round) {
        {
            QElapsedTimer t;
            t.start();
            std::size_t n = 0;
            for (const QByteArray& p : pages) {
                const Json doc = Json::parse(p.constData(), p.constData() + p.size());
                n += doc["items"].size();
            }
            parseMs.push_back(msSince(t));
            // Counting the items proves that the reference read all of them, and it makes the loop
            // use the documents it parsed.
            if (n != std::size_t(kItems)) return 2;
        }
        // The folder goes before the new device loads, so that a round can't start from the chat
        // file and cursor of the one before.
        QDir(root).removeRecursively();
        // The node's list stays empty while the sync starts. Otherwise the start could fetch
        // items, and the timed pull would find less to do.
        serving = false;
        auto device = std::make_unique<Device>(session, hub, groups, params, client);
        run(device->posts.load());
        run(device->chat.load());
        run(device->sync.start());
        serving = true;
        chatWrites = 0;
        // Hooked up only after loading and starting, so the counter holds the writes of the pull
        // alone.
        device->chat.onWrite = [&] { ++chatWrites; };
        const auto calls = [&] {
            const auto& c = platform.storage.store.calls;
            return c.value("GET /api/store/items") + c.value("POST /api/store/acks");
        };
        // Taken just before the pull and subtracted after it, which leaves out the list and ack
        // requests made earlier.
        const int before = calls();
        QElapsedTimer t;
        t.start();
        run(device->sync.pull());
        pullMs.push_back(msSince(t));
        requests = calls() - before;
        // A pull that stopped early would look fast, so its time counts only if every message
        // arrived.
        if (device->chat.all().size() != std::size_t(kItems)) {
            std::fprintf(stderr, "pulled %zu of %d\n", device->chat.all().size(), kItems);
            return 3;
        }
    }

    // The node's pages of the same pull alone, asked for and read into records.
    std::vector<double> wireMs;
    // Walks the same 50 pages with the client alone, without sync or chat. Set against the pull,
    // this shows how much of its time goes to requests and reading.
    serving = true;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        for (int first = 0; first < kItems; first += kPage)
            if (run(client.list(platform.storage.node.url(), first)).items.size() !=
                std::size_t(kPage))
                return 5;
        wireMs.push_back(msSince(t));
    }

    // The same messages handed to the chat service alone, then one write of the file.
    std::vector<double> keepMs, saveMs;
    // Made before the timer starts, since building the messages is no part of keeping them.
    std::vector<ChatMessage> messages;
    for (int i = 0; i < kItems; ++i)
        messages.push_back(message(i, ana.uid));
    for (int round = 0; round < 3; ++round) {
        QDir(root).removeRecursively();
        ChatService chat(session, params);
        run(chat.load());
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kItems; ++i)
            run(chat.keepFromStore(messages[std::size_t(i)], true));
        keepMs.push_back(msSince(t));
        // A second timer, so the cost of keeping 10,000 messages and that of writing the file once
        // are reported apart.
        QElapsedTimer s;
        s.start();
        run(chat.saveKept());
        saveMs.push_back(msSince(s));
    }

    const double parse = median(parseMs), pull = median(pullMs), wire = median(wireMs);
    std::printf("pages: %d chat items in %zu pages of %d, %.1f MB\n", kItems, pages.size(), kPage,
                double(pageBytes) / 1048576.0);
    // The times are in milliseconds, hence the factor 1000: 10,000 items in 50 ms are 200,000
    // items/s. A pull of 80 ms would then print as 1.60x.
    std::printf("parse alone (reference): %.1f ms = %.0f items/s\n", parse, kItems / parse * 1000);
    std::printf("pull into the chat service: %.1f ms = %.0f items/s = %.2fx the reference "
                "(goal: within 2x); chat.json written %d time(s), %d node requests\n",
                pull, kItems / pull * 1000, pull / parse, chatWrites, requests);
    std::printf("of which the node's %zu pages alone, asked for and read: %.1f ms\n", pages.size(),
                wire);
    std::printf("keeping the messages in the chat service alone: %.1f ms, then one write of "
                "chat.json: %.1f ms\n",
                median(keepMs), median(saveMs));

    // An outbox of queued messages of the user's own, drained to the node in
    // one flush, against writing that outbox once.
    constexpr int kQueued = 1000;
    std::vector<double> drainMs, outboxMs;
    int outboxWrites = 0;
    serving = false;
    // Each round lays down the files of a member who has written 1,000 messages but sent none,
    // lets a new device load them, and times one flush.
    for (int round = 0; round < 3; ++round) {
        QDir(root).removeRecursively();
        QDir().mkpath(root + "/blobs");
        Json kept = Json::array();
        Json queued = Json::array();
        for (int i = 0; i < kQueued; ++i) {
            ChatMessage m = message(i, dan.uid);
            m.id = QStringLiteral("msg_queued_%1").arg(i, 6, 10, QLatin1Char('0'));
            kept.push_back(m.toJson());
            // An outbox entry names only the id and kind. The message itself is in chat.json under
            // the same id, so both files must be written from the same list.
            queued.push_back(Json{{"id", ss(m.id)}, {"kind", "chat"}});
        }
        writeFileAtomic(root + "/chat.json", dumpJson(Json{{"items", kept}}));
        writeFileAtomic(root + "/reinit.json", dumpJson(Json{{"v", 1}}));
        const QByteArray outbox = dumpJson(Json{{"items", queued}});
        {
            // The JSON is ready before the timer starts, so this times the write alone. The file
            // it leaves is also the outbox that the device loads below.
            QElapsedTimer t;
            t.start();
            writeFileAtomic(root + "/outbox.json", outbox);
            outboxMs.push_back(msSince(t));
        }
        // The check after the flush counts the node's items, so those of the previous round have
        // to be gone.
        platform.storage.store.items.clear();
        platform.storage.urls = QStringList{}; // nowhere to send while starting
        client.reset();
        auto device = std::make_unique<Device>(session, hub, groups, params, client);
        run(device->posts.load());
        run(device->chat.load());
        run(device->sync.start());
        // All 1,000 must still be waiting here; if the start had already sent some, the flush
        // would be timed on a shorter outbox.
        if (device->sync.pending() != kQueued) return 6;
        // Takes the empty address list away again, right before the timed flush and after the
        // start has finished.
        platform.storage.urls.reset();
        outboxWrites = 0;
        device->sync.onStep = [&](StoreSync::Step at, const QString&) {
            // The comparison adds 1 for a saved outbox and 0 for any other step.
            outboxWrites += at == StoreSync::Step::outboxSaved;
        };
        QElapsedTimer t;
        t.start();
        run(device->sync.flush());
        drainMs.push_back(msSince(t));
        // Checks both ends: nothing is left in the outbox, and the node holds each message. An
        // outbox emptied without delivery would fail here.
        if (device->sync.pending() != 0 ||
            platform.storage.store.items.size() != std::size_t(kQueued)) {
            std::fprintf(stderr, "drained %zu of %d\n", platform.storage.store.items.size(),
                         kQueued);
            return 7;
        }
    }
    const double drain = median(drainMs), outboxOnce = median(outboxMs);
    std::printf("drain of %d queued messages: %.1f ms = %.0fx writing the outbox once (%.2f ms); "
                "outbox.json written %d time(s)\n",
                kQueued, drain, drain / outboxOnce, outboxOnce, outboxWrites);

    // One more message of the user's own, with the chat already holding n.
    serving = false;
    // Three sizes of the same chat show how the cost of one send grows with what is already kept.
    for (const int n : {1000, 10000, 50000}) {
        QDir(root).removeRecursively();
        QDir().mkpath(root + "/blobs");
        Json items = Json::array();
        for (int i = 0; i < n; ++i)
            items.push_back(message(i, ana.uid).toJson());
        writeFileAtomic(root + "/chat.json", dumpJson(Json{{"items", items}}));
        // The chat service stands alone here, with no sync attached, so the time doesn't include
        // queuing for the store.
        ChatService chat(session, params);
        run(chat.load());
        if (chat.all().size() != std::size_t(n)) return 4;
        std::vector<double> sendMs;
        // Each send adds a message, so the chat grows from n to n + 15 during the samples, too
        // little to matter beside n. The file size printed below is the one after the last send.
        for (int i = 0; i < 15; ++i) {
            QElapsedTimer t;
            t.start();
            run(chat.send(QStringLiteral("g1"), QStringLiteral("Încă un mesaj %1").arg(i)));
            sendMs.push_back(msSince(t));
        }
        std::printf("one more message with %d kept: %.2f ms (chat.json %.1f MB, rewritten whole)\n",
                    n, median(sendMs), double(QFile(root + "/chat.json").size()) / 1048576.0);
    }
    return 0;
}
