// The group chat kept on the device, and its page.
#include "features/chat/chat_service.h"
#include "features/chat/screens/chat_screen.h"

#include "features/groups/groups_service.h"
#include "features/params/params_service.h"
#include "features/posts/local_store.h"
#include "features/signaling/realtime.h"
#include "ui/kit/top_bar.h"

#include "platform_fixture.h"
#include "small_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::run;

// The time is taken as plain text and nothing is checked, so tests can also build messages with
// empty fields or with times such as "t1".
ChatMessage message(const QString& id, const QString& group, const QString& text, const QString& at,
                    const QString& uid = "u-eve") {
    ChatMessage m;
    m.id = id;
    m.groupId = group;
    m.author.uid = uid;
    m.author.name = "Eva";
    m.text = text;
    m.createdAt = at;
    return m;
}

// The two hooks stand in for the outbox: queued holds what is waiting, and order notes at each
// hook call whether the message was already in the file. That makes the sequence of queueing and
// writing something a test can compare.
class ChatServiceTest : public test::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        setSupportFolder(dir.filePath("support"));
        ana = &signIn("ana");
        run(session->refreshMe());
        params = std::make_unique<ParamsService>(*session);
        make();
    }
    void TearDown() override {
        chat.reset();
        setSupportFolder({});
    }
    // Replaces the service with a new one over the same folder, which acts as a restart: what was
    // in memory is gone and the file stays. The caller has to run load() again. queued and order
    // are not reset.
    void make() {
        chat = std::make_unique<ChatService>(*session, *params);
        // As the outbox does: queued, then released written or taken out again.
        chat->enqueueChat = [this](const Json& m) {
            queued.push_back(m);
            order << QString("queued, %1").arg(inFile(m) ? "in the file" : "not in the file");
        };
        chat->releaseQueued = [this](const QStringList& ids, bool written) {
            for (const QString& id : ids) {
                // Ids that are not in the queue are skipped. A written message stays in queued, so
                // tests can count it afterwards; one that was not written is taken out.
                const auto at = std::find_if(queued.begin(), queued.end(),
                                             [&](const Json& m) { return qs(m["id"]) == id; });
                if (at == queued.end()) continue;
                order
                    << QString("released, %1").arg(inFile(*at) ? "in the file" : "not in the file");
                // Erasing makes the iterator invalid, so the note in order, which reads through
                // it, has to come first.
                if (!written) queued.erase(at);
            }
        };
    }
    // Searches the raw bytes for the id, so it works without parsing. A file that does not exist
    // yet or cannot be opened counts as not holding the message.
    bool inFile(const Json& m) const {
        QFile f(chatFile());
        return f.open(QIODevice::ReadOnly) &&
               f.readAll().contains(m["id"].get<std::string>().c_str());
    }
    QString chatFile() const {
        // The path contains the user's uid, so ana has to be set before this is called.
        return dir.filePath("support") + "/content/" + ana->uid + "/chat.json";
    }

    fake::FakeUser* ana = nullptr;
    std::unique_ptr<ParamsService> params;
    std::unique_ptr<ChatService> chat;
    std::vector<Json> queued;
    QStringList order;
};

TEST_F(ChatServiceTest, SendKeepsThenQueuesAndCutsLongTexts) {
    run(chat->load());
    // Spaces alone are no message: nothing is kept and nothing is queued.
    run(chat->send("g1", "   "));
    EXPECT_TRUE(chat->messages("g1").empty());
    EXPECT_TRUE(queued.empty());

    // The outer spaces go first, leaving 2001 characters, and the cut then takes one more to reach
    // 2000.
    run(chat->send("g1", "  " + QString(2001, 'a') + "  "));
    ASSERT_EQ(chat->messages("g1").size(), 1u);
    const ChatMessage sent = chat->messages("g1")[0];
    EXPECT_EQ(sent.text.size(), 2000);
    EXPECT_TRUE(sent.id.startsWith("msg_"));
    EXPECT_EQ(sent.author.uid, ana->uid);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(qs(queued[0]["id"].get<std::string>()), sent.id);
    // Queued first: a kill between the writes cannot leave it written and unqueued.
    EXPECT_EQ(order.join(" / ").toStdString(), "queued, not in the file / released, in the file");

    // The new limit applies once params is loaded again, without making a new chat service: 80
    // characters come out as 50.
    platform.params["groups.chatTextMaxChars"] = 50;
    run(params->load());
    run(chat->send("g2", QString(80, 'b')));
    EXPECT_EQ(chat->messages("g2")[0].text.size(), 50);
    EXPECT_EQ(chat->messages("g1").size(), 1u); // groups stay apart
}

TEST_F(ChatServiceTest, PulledMessagesAreCheckedKeptInOrderAndReloaded) {
    run(chat->load());
    // The later message comes first on purpose. The list is expected by time, so m1 has to end up
    // ahead of m2 although it arrived second.
    EXPECT_TRUE(run(chat->keepFromStore(message("m2", "g1", "doi", "2026-12-27T10:00:02Z"))));
    EXPECT_TRUE(run(chat->keepFromStore(message("m1", "g1", "unu", "2026-12-27T10:00:01Z"))));
    // A known id is refused even with another text and time, so the first copy stands. The next
    // three lack a text, a group and an id in turn, and are refused too.
    EXPECT_FALSE(run(chat->keepFromStore(message("m1", "g1", "iar", "2026-12-27T10:00:03Z"))));
    EXPECT_FALSE(run(chat->keepFromStore(message("m3", "g1", "", "t"))));
    EXPECT_FALSE(run(chat->keepFromStore(message("m4", "", "x", "t"))));
    EXPECT_FALSE(run(chat->keepFromStore(message("", "g1", "x", "t"))));
    const auto got = chat->messages("g1");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].id, "m1");
    EXPECT_EQ(got[1].id, "m2");

    // clear() empties the memory but not the file, which is why a new service finds both messages
    // again.
    chat->clear();
    EXPECT_TRUE(chat->all().empty());
    make();
    run(chat->load());
    EXPECT_EQ(chat->messages("g1").size(), 2u);
    EXPECT_EQ(chat->by("u-eve").size(), 2u);
    EXPECT_TRUE(chat->byId("m2"));
}

TEST_F(ChatServiceTest, DamagedFileGivesWhatReadsAndAFailedWriteIsReported) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(chatFile()).path()));
    {
        QFile f(chatFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The 5 is valid JSON but not a message. It stands between good entries to show that
        // reading goes on after it: a, b and c all come back.
        f.write(QByteArray("{\"items\":[") + dumpJson(message("a", "g", "1", "t1").toJson()) + "," +
                dumpJson(message("b", "g", "2", "t2").toJson()) + ",5," +
                dumpJson(message("c", "g", "3", "t3").toJson()) + "]}");
    }
    run(chat->load());
    EXPECT_EQ(chat->messages("g").size(), 3u); // past the bad entry too
    const QStringList aside =
        QDir(QFileInfo(chatFile()).path()).entryList({"chat.json.damaged-*"}, QDir::Files);
    // The damaged original is kept beside the real file under another name, once.
    EXPECT_EQ(aside.size(), 1);

    QFile::remove(chatFile());
    // A folder cannot be opened for writing as a file, so this makes the save fail without
    // touching permissions.
    ASSERT_TRUE(QDir().mkpath(chatFile())); // a folder where the file goes
    EXPECT_THROW(run(chat->send("g", "nu se scrie")), std::exception);
    EXPECT_EQ(chat->messages("g").size(), 3u); // not kept, not queued
    // A send queues ahead of its write, so after a failed write the queue must hold nothing of it;
    // the hook erases what is released as not written.
    EXPECT_TRUE(queued.empty());
}

TEST_F(ChatServiceTest, MessagesKeptForLaterReachTheFileTogetherOrNotAtAll) {
    run(chat->load());
    // With true as the last argument the message is held in memory and the write is left for
    // later. Duplicates are still caught among the waiting ones, as the second m1 shows.
    EXPECT_TRUE(run(chat->keepFromStore(message("m2", "g1", "doi", "2026-12-27T10:00:02Z"), true)));
    EXPECT_TRUE(run(chat->keepFromStore(message("m1", "g1", "unu", "2026-12-27T10:00:01Z"), true)));
    EXPECT_FALSE(
        run(chat->keepFromStore(message("m1", "g1", "iar", "2026-12-27T10:00:03Z"), true)));
    EXPECT_FALSE(QFile(chatFile()).exists());
    run(chat->saveKept());
    // Reads the file itself and not the service, so it shows what a restart would find. A file
    // that cannot be opened gives an empty list.
    const auto fileIds = [&] {
        QFile f(chatFile());
        QStringList ids;
        if (!f.open(QIODevice::ReadOnly)) return ids;
        const Json doc = parseJson(f.readAll());
        for (const Json& m : doc["items"])
            ids << qs(m["id"].get<std::string>());
        return ids;
    };
    EXPECT_EQ(fileIds(), QStringList({"m1", "m2"})); // in time order, as the list

    // A send writes what waits with it.
    EXPECT_TRUE(
        run(chat->keepFromStore(message("m3", "g1", "trei", "2026-12-27T10:00:03Z"), true)));
    run(chat->send("g1", "al meu"));
    // The four are m1, m2, the waiting m3 and the message just sent.
    EXPECT_EQ(fileIds().size(), 4);

    // A failed write forgets them, so that the pull brings them again.
    QFile::remove(chatFile());
    ASSERT_TRUE(QDir().mkpath(chatFile()));
    EXPECT_TRUE(
        run(chat->keepFromStore(message("m4", "g1", "patru", "2026-12-27T10:00:04Z"), true)));
    EXPECT_THROW(run(chat->saveKept()), std::exception);
    // Were m4 still known, bringing it again would be refused as a duplicate and it would never
    // reach the file.
    EXPECT_FALSE(chat->byId("m4"));
    // With the folder gone writing works again, but the old file was removed above. The next write
    // must therefore hold the four earlier messages as well as m4, which gives the five counted
    // below.
    ASSERT_TRUE(QDir().rmdir(chatFile()));
    EXPECT_TRUE(run(chat->keepFromStore(message("m4", "g1", "patru", "2026-12-27T10:00:04Z"))));
    make();
    run(chat->load());
    EXPECT_EQ(chat->messages("g1").size(), 5u); // the whole list, written again
}

// A full disk: the send is refused and the messages already there stay, in
// the file and after a restart.
TEST_F(ChatServiceTest, AFullDiskRefusesTheSendAndKeepsTheFile) {
    test::SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    setSupportFolder(disk.path() + "/support");
    // SetUp built the service for the other folder, so a new one is made after the switch to the
    // small disk.
    make();
    run(chat->load());
    for (int i = 1; i <= 6; ++i)
        ASSERT_TRUE(run(chat->keepFromStore(message(QString("m%1").arg(i), "g1", "mesaj",
                                                    QString("2026-12-27T10:00:0%1Z").arg(i)))));
    disk.fill();
    EXPECT_THROW(run(chat->send("g1", "nu încape")), std::exception);
    EXPECT_TRUE(queued.empty());
    EXPECT_EQ(chat->messages("g1").size(), 6u);
    make();
    run(chat->load());
    EXPECT_EQ(chat->messages("g1").size(), 6u);
    // The disk goes away at the end of this body, before TearDown runs, so the service and the
    // support folder have to let go of it here.
    chat.reset();
    setSupportFolder({});
}

TEST_F(ChatServiceTest, ThePageShowsMessagesInOrderAsTheyArrive) {
    run(chat->load());
    Realtime hub(*session);
    GroupsService groups(*session, hub);
    ChatScreen screen(*session, *chat, &groups, "g1");
    // The page itself is never shown in this test. isHidden() asks whether the list was hidden
    // explicitly, so it still tells an empty chat apart.
    EXPECT_TRUE(screen.findChild<QWidget*>("chat-list")->isHidden());
    EXPECT_EQ(screen.findChild<TopBar*>()->title(), "Chat · Grup"); // not among the memberships

    run(chat->keepFromStore(message("m2", "g1", "al doilea", "2026-12-27T10:00:02Z")));
    run(chat->keepFromStore(message("m1", "g1", "primul", "2026-12-27T10:00:01Z")));
    run(chat->keepFromStore(message("x", "g9", "alt grup", "2026-12-27T10:00:00Z")));
    QStringList texts;
    for (QLabel* l : screen.findChildren<QLabel*>("chat-text"))
        texts << l->text();
    EXPECT_EQ(texts, (QStringList{"primul", "al doilea"}));
    // The groups' refreshes and presence leave the messages (and the place read at) alone.
    const QPointer<QLabel> first = screen.findChildren<QLabel*>("chat-text").value(0);
    emit groups.changed();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first.isNull());

    auto* input = screen.findChild<QPlainTextEdit*>("chat-input");
    // A blank text is not sent and is not wiped either: the box keeps its three spaces.
    input->setPlainText("   ");
    screen.findChild<QToolButton*>("chat-send")->click();
    EXPECT_EQ(input->toPlainText(), "   ");
    EXPECT_TRUE(queued.empty());

    input->setPlainText("al meu");
    screen.findChild<QToolButton*>("chat-send")->click();
    // The click returns before the send has finished, so the event loop gets a moment to run it.
    QTest::qWait(10);
    EXPECT_TRUE(input->toPlainText().isEmpty());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(screen.findChildren<QWidget*>("chat-mine").size(), 1);

    // A text that could not be kept goes back to the box, to be sent again.
    {
        // Writes of chat.json fail while this scope lasts, so the wait for the text to come back
        // has to happen inside it.
        test::WriteFaultScope fault(WriteStep::write, "chat.json");
        input->setPlainText("nu se scrie");
        screen.findChild<QToolButton*>("chat-send")->click();
        EXPECT_TRUE(test::waitUntil([&] { return input->toPlainText() == "nu se scrie"; }));
    }
    // Still the one message from the send that worked: the failed one left neither a queue entry
    // nor a bubble.
    EXPECT_EQ(queued.size(), 1u);
    EXPECT_EQ(screen.findChildren<QWidget*>("chat-mine").size(), 1);

    // A time that cannot be read gives an empty text. For a readable one just the presence of a
    // text is checked, not its form.
    EXPECT_EQ(ChatScreen::when("not a date"), "");
    EXPECT_FALSE(ChatScreen::when("2026-03-05T08:07:00Z").isEmpty());
}

} // namespace
} // namespace quorvane
