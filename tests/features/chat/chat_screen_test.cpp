// The group chat's page under long names, long words and long messages.
#include "features/chat/chat_service.h"
#include "features/chat/screens/chat_screen.h"

#include "features/groups/groups_service.h"
#include "features/params/params_service.h"
#include "features/posts/local_store.h"
#include "features/signaling/realtime.h"
#include "ui/kit/fit_label.h"

#include "platform_fixture.h"

#include <QApplication>
#include <QFrame>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::run;

// Each test starts signed in, with the chat loaded and the page for "g1" already shown, so tests
// can feed messages and read laid-out geometry straight away.
class ChatScreenTest : public test::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        setSupportFolder(dir.filePath("support"));
        signIn("ana");
        run(session->refreshMe());
        params = std::make_unique<ParamsService>(*session);
        chat = std::make_unique<ChatService>(*session, *params);
        // No test here looks at what is queued, so the hook takes the message and drops it.
        chat->enqueueChat = [](const Json&) {};
        run(chat->load());
        hub = std::make_unique<Realtime>(*session);
        groups = std::make_unique<GroupsService>(*session, *hub);
        screen = std::make_unique<ChatScreen>(*session, *chat, groups.get(), "g1");
        screen->resize(420, 600);
        screen->show();
    }
    void TearDown() override {
        // Taken down in the reverse order of building: the page was given chat and groups, and
        // groups was given hub, so each goes before what it was built on.
        screen.reset();
        groups.reset();
        hub.reset();
        chat.reset();
        setSupportFolder({});
    }

    std::unique_ptr<ParamsService> params;
    std::unique_ptr<ChatService> chat;
    std::unique_ptr<Realtime> hub;
    std::unique_ptr<GroupsService> groups;
    std::unique_ptr<ChatScreen> screen;
};

TEST_F(ChatScreenTest, ALongNameAndAnUnbrokenWordStayInsideTheBubble) {
    ChatMessage m;
    m.id = "m1";
    m.groupId = "g1";
    m.author.uid = "u-eve";
    m.author.name = QStringLiteral("Evelina-Alexandra ").repeated(6);
    m.text = QStringLiteral("https://exemplu.ro/") + QString(120, QLatin1Char('a'));
    m.createdAt = "2026-12-27T10:00:01Z";
    run(chat->keepFromStore(m));
    // True once the label is tall enough for the lines it shows. A null label gives false, so this
    // can be polled before the bubble exists.
    auto lined = [](FitLabel* l) {
        return l && l->height() >= int(l->shownLines().size()) * l->fontMetrics().lineSpacing();
    };
    // Wrapping and the height that follows from it may need some turns of the event loop, so the
    // geometry is read only after this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lined(screen->findChild<FitLabel*>("chat-text")); }));

    auto* list = screen->findChild<QScrollArea*>("chat-list");
    ASSERT_NE(list, nullptr);
    // A maximum of 0 means there is nothing to scroll sideways.
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    auto* bubble = list->findChild<QFrame*>("chat-other");
    ASSERT_NE(bubble, nullptr);
    const int right = bubble->mapTo(list->viewport(), QPoint(bubble->width(), 0)).x();
    EXPECT_LE(right, list->viewport()->width());

    auto* name = bubble->findChild<FitLabel*>("chat-author");
    ASSERT_NE(name, nullptr);
    // The name is 18 characters repeated 6 times, 108 in all, and has to be cut with an ellipsis.
    // value(0) gives an empty string when there are no lines, so that case fails without reading
    // out of range.
    EXPECT_TRUE(name->shownLines().value(0).endsWith(QStringLiteral("…")));
    auto* text = bubble->findChild<FitLabel*>("chat-text");
    ASSERT_NE(text, nullptr);
    // The text is 139 characters without a space, so more than one line means it was broken inside
    // the word.
    EXPECT_GT(text->shownLines().size(), 1);
    EXPECT_LE(text->geometry().right(), bubble->contentsRect().right());
    EXPECT_TRUE(lined(text));
}

TEST_F(ChatScreenTest, TheInputGrowsWithItsLinesUpToFourThenScrolls) {
    auto* input = screen->findChild<QPlainTextEdit*>("chat-input");
    ASSERT_NE(input, nullptr);
    QApplication::processEvents();
    // The height of the empty box is the base for the later checks, so margins and frame need no
    // numbers of their own.
    const int one = input->height();
    const int line = input->fontMetrics().lineSpacing();

    input->setPlainText("unu\ndoi\ntrei");
    QApplication::processEvents();
    EXPECT_EQ(input->height(), one + 2 * line);
    EXPECT_EQ(input->verticalScrollBar()->maximum(), 0);

    // Ten line ends make eleven lines, the last one empty. The box stops at four, which is the
    // base plus three, and the rest has to scroll.
    input->setPlainText(QStringLiteral("rând\n").repeated(10));
    QApplication::processEvents();
    EXPECT_EQ(input->height(), one + 3 * line);
    EXPECT_GT(input->verticalScrollBar()->maximum(), 0);

    input->clear();
    QApplication::processEvents();
    EXPECT_EQ(input->height(), one);
}

} // namespace
} // namespace quorvane
