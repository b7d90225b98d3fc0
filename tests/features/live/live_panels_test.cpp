// The live's panels: requests, speakers, spectators, the channel's moderators
// and bans, over a session in the fake live room.
#include "ask_dialogs.h"
#include "fake_rtc_stack.h"
#include "features/creator/screens/ban_list_body.h"
#include "features/live/screens/audience_panels.h"
#include "features/live/screens/live_panels.h"
#include "features/live/screens/panel_card.h"
#include "features/live/screens/panel_frame.h"
#include "features/live/screens/stage_panels.h"
#include "features/live/stage_layouts.h"
#include "laptop_probe.h"
#include "live/audio_recording.h"
#include "live/live_session.h"
#include "manual_timers.h"
#include "router_fixture.h"
#include "shown_toast.h"
#include "ui/kit/info_card.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/small_action.h"
#include "ui/kit/top_bar.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <gtest/gtest.h>
#include <iostream>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// What a card shows: its title, its text and the labels of its actions.
struct Card {
    QString title;
    QString text;
    // In the order in which the buttons are found under the card; hidden ones are left out.
    QStringList actions;

    // Lets a whole card be compared in one expectation.
    bool operator==(const Card&) const = default;
};

// Used by the test library to print both cards when a comparison fails; without it they would
// appear as raw bytes.
std::ostream& operator<<(std::ostream& os, const Card& c) {
    return os << '{' << c.title.toStdString() << " | " << c.text.toStdString() << " | "
              << c.actions.join(',').toStdString() << '}';
}

// Reads either of the two card kinds into one form. A null row or a widget of another kind gives
// an empty Card, so a missing row shows up as a failed comparison and not as a crash.
Card cardOf(QWidget* row) {
    Card c;
    if (auto* card = qobject_cast<PanelCard*>(row)) {
        c.title = card->titleLabel()->text();
        // isHidden tells whether the label itself was hidden; isVisible would also be false when a
        // parent is not shown, as for the panel that stands alone.
        if (!card->textLabel()->isHidden()) c.text = card->textLabel()->text();
    } else if (auto* card = qobject_cast<InfoCard*>(row)) {
        c.title = card->titleLabel()->text();
        // This kind of card may have no subtitle label at all, so the pointer is checked.
        if (card->subtitleLabel()) c.text = card->subtitleLabel()->text();
    } else {
        return c;
    }
    for (auto* a : row->findChildren<SmallAction*>())
        if (!a->isHidden()) c.actions << a->text();
    return c;
}

// The least a participant needs, in the form of the server's message. Tests add "depth", "treeId",
// "children", "chatMuted" or "guest" to the result where they matter.
Json participant(qint64 id, const char* name, const char* role = "viewer") {
    return Json{{"userId", id}, {"name", name}, {"role", role}, {"quality", "auto"}};
}

// The folder named by the environment, or else one under the system's temporary folder; it is
// created when missing, so that saving a picture does not fail for want of it.
QString outDir() {
    QString dir = qEnvironmentVariable("QUORVANE_TEST_OUT");
    if (dir.isEmpty()) dir = QDir::temp().filePath(QStringLiteral("quorvane-test-out"));
    QDir().mkpath(dir);
    return dir;
}

// Ana signed in on a shown router, in "live-1" of the fake live room: as a
// viewer, or as its creator and source when asked. The panels open over the
// home page as the live page opens them.
class LivePanelsTest : public RouterFixture {
protected:
    // readsUser is virtual and is called here, not in a constructor, so a derived fixture's answer
    // counts. Going home last gives the panels a screen to open over.
    void SetUp() override {
        RouterFixture::SetUp();
        me = &signIn("ana");
        if (readsUser()) run(session->refreshMe());
        run(StageLayouts::load());
        router->go("/home");
    }
    // From the outside in: open questions are dismissed, then the session ends, and the router
    // goes last, because panels on it still refer to the session.
    void TearDown() override {
        dismissAskDialogs();
        endLive();
        RouterFixture::TearDown();
    }
    // When false, the session has a token but its user has not been read, so the code under test
    // does not know who "you" are.
    virtual bool readsUser() const { return true; }

    // Ends any earlier session first, so a loop can join once per case. The session gets
    // references to the fixture's stack, audio, clock and probe, and the reference returned is
    // valid until the next join or endLive.
    LiveSession& join(bool creator = false) {
        endLive();
        LiveSession::Params p;
        p.liveId = "live-1";
        p.isCreator = creator;
        live = std::make_unique<LiveSession>(*session, p,
                                             LiveSession::Deps{stack, audio, clock, probe});
        run(live->start());
        EXPECT_TRUE(waitUntil([&] { return live->joined() && live->engine(); }));
        return *live;
    }
    // Does nothing without a session, so it can be called twice. The order matters: leave is run
    // to its end, dispose lets go of the rest, and the object is deleted only then; flush clears
    // what was put off.
    void endLive() {
        if (!live) return;
        run(live->leave());
        live->dispose();
        live.reset();
        flush();
    }
    // Sends the message to this node from the server, then a count of viewers
    // that marks it handled: the session takes its messages in order and
    // notifies after each.
    void feed(const Json& message) {
        // Messages are addressed to a node, so the session must have joined and been given its id.
        ASSERT_TRUE(live->nodeId().has_value());
        ASSERT_TRUE(platform.live.sendTo(*live->nodeId(), message));
        // A new number each time, 100001 for the first call, then 100002, far above any real count
        // of viewers. Reusing one would let the wait end on the mark of an earlier message.
        const qint64 mark = 100000 + ++marks;
        platform.live.sendTo(*live->nodeId(), Json{{"type", "viewers"}, {"count", mark}});
        ASSERT_TRUE(waitUntil([&] { return live->viewers() == mark; })) << message.dump();
    }
    // Waits for the server's answer to the panel's own "getParticipants",
    // so that what a test feeds afterwards is not overwritten by it.
    void awaitParticipants() {
        // The signed-in user is in the server's real answer, so finding that entry means the
        // answer has been taken in. It tells this only as long as no list containing that user was
        // fed before.
        ASSERT_TRUE(waitUntil([&] {
            for (const LiveParticipant& p : live->participants())
                if (p.userId == me->id) return true;
            return false;
        }));
    }
    void feedParticipants(const Json& items) {
        feed(Json{{"type", "participants"}, {"items", items}});
    }

    // Returns the panel once it can be found under the router, or null when the wait runs out.
    // Panel has to match the kind asked for, or the search finds nothing.
    template <class Panel> Panel* open(LivePanel which) {
        openLivePanel(router->topScreen(), *live, which);
        Panel* found = nullptr;
        waitUntil([&] { return (found = router->findChild<Panel*>()) != nullptr; });
        return found;
    }
    // Pops the page and flushes, so that the panel is really deleted and a later search does not
    // find it.
    void closeTop() {
        router->pop();
        flush();
    }

    // Panels with a scaffold are tried first, then the ban list, which keeps its rows in a body of
    // its own. Null when neither is open; keys and card turn that into empty results.
    KeyedRows* rows() const {
        if (auto* p = router->findChild<PanelScaffold*>()) return p->rows();
        if (auto* b = router->findChild<BanListBody*>()) return b->rows();
        return nullptr;
    }
    QStringList keys() const { return rows() ? rows()->keys() : QStringList(); }
    Card card(const QString& key) const { return rows() ? cardOf(rows()->row(key)) : Card{}; }
    QAbstractButton* button(const QString& key) const {
        return router->findChild<QAbstractButton*>(key);
    }
    // Fails the test when the button is missing or disabled, since a click on a disabled one would
    // do nothing and the failure would show up much later. Being void, it can use the fatal
    // assertions.
    void press(const QString& key) {
        QAbstractButton* b = button(key);
        ASSERT_NE(b, nullptr) << key.toStdString();
        ASSERT_TRUE(b->isEnabled()) << key.toStdString();
        b->click();
        settle();
    }
    QList<Json> sent(const char* type) const { return platform.server.receivedOfType(type); }
    // Counts from the start of the test, not from the call, so a second message of the same type
    // needs a count of 2.
    bool waitSent(const char* type, qsizetype count = 1) {
        return waitUntil([&] { return sent(type).size() >= count; });
    }
    // The number of reads so far. Tests compare it before and after an action to see whether a
    // list was loaded again.
    qsizetype gets(const char* path) const {
        return platform.server.requestsTo("GET", path).size();
    }
    QString toast() const { return test::shownToast(router->window()); }
    // The name serves as login and as display name. The reference is to the server's own account
    // record.
    fake::FakeUser& user(const char* name) {
        fake::FakeUser& u =
            platform.accounts.addUser(name, QString(name) + "@quorvane.test", "parola123");
        u.displayName = QString(name);
        return u;
    }

    // The session further down refers to these members, so it is declared after them and is
    // destroyed before them.
    rtc::fake::FakeRtcStack stack;
    AudioRecording audio{stack};
    ManualTimers clock;
    LaptopProbe probe;
    fake::FakeUser* me = nullptr;
    std::unique_ptr<LiveSession> live;
    qint64 marks = 0;
};

class LivePanelsWithoutUserTest : public LivePanelsTest {
protected:
    bool readsUser() const override { return false; }
};

const Json kTwoRequests =
    Json{{"type", "requests"},
         {"items",
          Json::array({{{"userId", 7}, {"name", "Ioana"}}, {{"userId", 8}, {"name", "Mihai"}}})}};

// An answer to a request is only sent; the cards change when the server's next list says so. That
// keeps the panel equal to the server when an answer is lost or refused.
TEST_F(LivePanelsTest, RequestCardsSendTheirAnswerAndStayUntilTheRequestsChange) {
    join();
    open<RequestsPanel>(LivePanel::requests);
    EXPECT_EQ(keys(), QStringList{"none"});
    EXPECT_EQ(card("none"), (Card{"Nicio cerere", "Cererile de urcare pe scena apar aici.", {}}));

    feed(kTwoRequests);
    ASSERT_EQ(keys(), (QStringList{"req-7", "req-8"}));
    EXPECT_EQ(card("req-7"), (Card{"Ioana", "Request to join as speaker", {"Accept", "Reject"}}));
    // Kept to show at the end that a person who is still waiting keeps the same widget when the
    // list shrinks.
    QWidget* kept = rows()->row("req-8");

    struct Press {
        const char* key;
        const char* type;
        qint64 userId;
    };
    const Press presses[] = {
        {"accept-7", "acceptRequest", 7},
        {"reject-8", "rejectRequest", 8},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.key);
        press(p.key);
        ASSERT_TRUE(waitSent(p.type));
        // Compares the entire message, so an extra or missing field fails too.
        EXPECT_EQ(sent(p.type).last(), (Json{{"type", p.type}, {"userId", p.userId}}));
    }
    // The server has not answered: both cards stand.
    EXPECT_EQ(keys(), (QStringList{"req-7", "req-8"}));

    feed(Json{{"type", "requests"}, {"items", Json::array({{{"userId", 8}, {"name", "Mihai"}}})}});
    EXPECT_EQ(keys(), QStringList{"req-8"});
    EXPECT_EQ(rows()->row("req-8"), kept);
}

struct SpeakersCase {
    const char* name;
    bool creator;          // joins as the live's creator (and source)
    // The role comes in a message after the join, so it replaces whatever the join gave.
    const char* role;      // then given this role, unless empty
    bool toggleMic;        // this user mutes their own microphone
    QString creatorText;   // the creator's card
    // Names cards by "me" or by user id, since the signed-in user's real id is known only at run
    // time.
    QStringList removable; // the cards with "Remove"
};

// Each case joins, takes a role, may mute itself and then gets the same stage, so the differences
// come from role and microphone. Creator and moderator may remove anyone; a viewer or an unknown
// role such as "guest" may remove only itself.
TEST_F(LivePanelsTest, SpeakerCardsByRoleAndMicrophone) {
    const SpeakersCase cases[] = {
        {"a viewer removes only itself", false, "", false, "On stage · mic active", {"me"}},
        {"a moderator removes anyone",
         false,
         "moderator",
         false,
         "On stage · mic active",
         {"me", "7", "8"}},
        {"the muted source", true, "", true, "On stage · muted", {"me", "7", "8"}},
        {"a viewer's own mute is not the creator's",
         false,
         "",
         true,
         "On stage · mic active",
         {"me"}},
        {"another role removes only itself",
         false,
         "guest",
         false,
         "On stage · mic active",
         {"me"}},
    };
    for (const SpeakersCase& c : cases) {
        SCOPED_TRACE(c.name);
        join(c.creator);
        if (*c.role) feed(Json{{"type", "role"}, {"role", c.role}});
        // Turns off the local microphone. This reaches the creator's card only when this session
        // is the source: "muted" in the third case, but "mic active" in the fourth, where a viewer
        // does the same.
        if (c.toggleMic) live->toggleMic();
        feed(Json{{"type", "stage"},
                  {"speakers", Json::array({
                                   {{"userId", me->id},
                                    {"name", "ana"},
                                    {"slot", 1},
                                    {"muted", false},
                                    {"connected", true}},
                                   {{"userId", 7},
                                    {"name", "Ioana"},
                                    {"slot", 2},
                                    {"muted", true},
                                    {"connected", false}},
                                   {{"userId", 8}, {"name", "Mihai"}, {"slot", 3}},
                               })}});
        open<SpeakersPanel>(LivePanel::speakers);
        const QString mine = QString::number(me->id);
        // The creator comes first although the stage message does not list one; the speakers
        // follow in slot order.
        ASSERT_EQ(keys(), (QStringList{"creator", mine, "7", "8"}));
        EXPECT_EQ(card("creator"), (Card{"Creator", c.creatorText, {}}));
        const auto remove = [&](const char* who) {
            return c.removable.contains(who) ? QStringList{"Remove"} : QStringList{};
        };
        // The own card reads the "muted" field of the stage message, not the local switch, so it
        // says "mic active" in the cases with toggleMic too.
        EXPECT_EQ(card(mine), (Card{"You", "On stage · mic active · slot 1", remove("me")}));
        // Muted wins over a link still connecting.
        EXPECT_EQ(card("7"), (Card{"Ioana", "On stage · muted · slot 2", remove("7")}));
        // The third speaker has neither "muted" nor "connected": a missing link state counts as
        // still connecting, and a missing mute as not muted.
        EXPECT_EQ(card("8"), (Card{"Mihai", "On stage · connecting · slot 3", remove("8")}));
        closeTop();
    }
}

// The role is moderator on purpose, so both cards have the button and only the id decides: the own
// id sends "leaveStage", another one "removeSpeaker" with that id.
TEST_F(LivePanelsTest, RemoveOnOnesOwnCardLeavesTheStage) {
    join();
    feed(Json{{"type", "role"}, {"role", "moderator"}});
    feed(Json{{"type", "stage"},
              {"speakers", Json::array({{{"userId", me->id}, {"name", "ana"}, {"slot", 1}},
                                        {{"userId", 7}, {"name", "Ioana"}, {"slot", 2}}})}});
    open<SpeakersPanel>(LivePanel::speakers);
    press(QStringLiteral("remove-%1").arg(me->id));
    ASSERT_TRUE(waitSent("leaveStage"));
    press("remove-7");
    ASSERT_TRUE(waitSent("removeSpeaker"));
    // The full list is compared, so a "removeSpeaker" for the own id would fail here even with the
    // right message also sent.
    EXPECT_EQ(sent("removeSpeaker"), (QList<Json>{{{"type", "removeSpeaker"}, {"userId", 7}}}));
    EXPECT_EQ(sent("leaveStage").size(), 1);
}

// The router shows no page without a user, so the panel stands alone here.
TEST_F(LivePanelsWithoutUserTest, NoCardReadsYouAndAViewerRemovesNobody) {
    join();
    feed(Json{{"type", "stage"},
              {"speakers", Json::array({{{"userId", me->id}, {"name", "ana"}, {"slot", 1}},
                                        {{"userId", -1}, {"name", "Nimeni"}, {"slot", 2}}})}});
    // Lives on the stack and ends with the test body, before TearDown ends the session it reads
    // from.
    SpeakersPanel panel(*live);
    KeyedRows* list = panel.scaffold()->rows();
    const QString mine = QString::number(me->id);
    // Id -1 is there because an unknown user could be mistaken for it: neither that card nor the
    // real user's own may read "You" or offer "Remove".
    ASSERT_EQ(list->keys(), (QStringList{"creator", mine, "-1"}));
    EXPECT_EQ(cardOf(list->row(mine)), (Card{"ana", "On stage · connecting · slot 1", {}}));
    EXPECT_EQ(cardOf(list->row("-1")), (Card{"Nimeni", "On stage · connecting · slot 2", {}}));
}

// The parts are joined in a fixed order: quality, place in the tree, relay, moderator. A missing
// depth or depth 0 shows no place, even with a branch. The relay part appears with children, so 3
// children give "releu (3)".
TEST(SpectatorText, ShowsTheTreePlaceRelayAndModerator) {
    struct Case {
        const char* name;
        std::optional<qint64> depth;
        std::optional<QString> treeId;
        qint64 children;
        const char* role;
        QString text;
    };
    const Case cases[] = {
        {"no depth", std::nullopt, std::nullopt, 0, "viewer", "Watching now · auto"},
        {"depth 0", 0, QString("T-a"), 0, "viewer", "Watching now · auto"},
        {"depth 1 without a branch", 1, std::nullopt, 0, "viewer",
         "Watching now · auto ·  nivel 1"},
        {"depth 2 on a branch", 2, QString("T-a"), 0, "viewer",
         "Watching now · auto · T-a nivel 2"},
        {"a relay", std::nullopt, std::nullopt, 2, "viewer", "Watching now · auto · releu (2)"},
        {"a moderator", std::nullopt, std::nullopt, 0, "moderator", "Watching now · auto · mod"},
        {"all of it", 1, QString("T-b"), 3, "moderator",
         "Watching now · auto · T-b nivel 1 · releu (3) · mod"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveParticipant p;
        p.quality = "auto";
        p.depth = c.depth;
        p.treeId = c.treeId;
        p.children = c.children;
        p.role = c.role;
        EXPECT_EQ(spectatorText(p), c.text);
    }
}

// What is offered depends on both sides. A creator may act on everyone listed, a moderator on
// viewers but not on another moderator, and viewers and speakers on nobody. A person muted in the
// chat gets "Unmute" in place of "Mute".
TEST_F(LivePanelsTest, SpectatorActionsByRoleAndNeverTheCreator) {
    const QStringList all{"Kick", "Ban", "Mute"};
    const QStringList allUnmute{"Kick", "Ban", "Unmute"};
    struct Case {
        const char* role;
        QStringList onViewer, onModerator, onMuted;
    };
    const Case cases[] = {
        {"creator", all, all, allUnmute},
        {"moderator", all, {}, allUnmute},
        {"viewer", {}, {}, {}},
        {"speaker", {}, {}, {}},
    };
    join();
    open<SpectatorsPanel>(LivePanel::spectators);
    // The panel asks for the list when it opens. If that answer came after the fed list, it would
    // replace it.
    awaitParticipants();
    Json muted = participant(9, "Gigi");
    muted["chatMuted"] = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        feed(Json{{"type", "role"}, {"role", c.role}});
        feedParticipants(Json::array({participant(100, "Dan", "creator"), participant(7, "Ioana"),
                                      participant(8, "Mara", "moderator"), muted}));
        // Four people are fed and three are shown: the one with the creator role has no card,
        // whoever is looking.
        ASSERT_EQ(keys(), (QStringList{"7", "8", "9"}));
        EXPECT_EQ(card("7"), (Card{"Ioana", "Watching now · auto", c.onViewer}));
        EXPECT_EQ(card("8"), (Card{"Mara", "Watching now · auto · mod", c.onModerator}));
        EXPECT_EQ(card("9"), (Card{"Gigi", "Watching now · auto", c.onMuted}));
    }
    feedParticipants(Json::array({participant(100, "Dan", "creator")}));
    // With only the creator in the list the panel counts as empty and shows its placeholder card.
    EXPECT_EQ(keys(), QStringList{"none"});
    EXPECT_EQ(card("none").title, "Niciun spectator inca");
}

// A refresh touches only the cards of people who changed: the others stay the
// same widgets, with the focus where it was, also when the order changes.
TEST_F(LivePanelsTest, ASpectatorsRefreshUpdatesWhoChangedAndKeepsTheRest) {
    // Joined as the creator, so that the cards have action buttons, one of which can hold the
    // focus.
    join(true);
    open<SpectatorsPanel>(LivePanel::spectators);
    awaitParticipants();
    Json ioana = participant(7, "Ioana");
    Json mara = participant(8, "Mara");
    Json gigi = participant(9, "Gigi");
    feedParticipants(Json::array({participant(100, "Dan", "creator"), ioana, mara, gigi}));
    ASSERT_EQ(keys(), (QStringList{"7", "8", "9"}));
    QWidget* const ioanaCard = rows()->row("7");
    QWidget* const maraCard = rows()->row("8");
    QAbstractButton* kick = button("kick-7");
    ASSERT_NE(kick, nullptr);
    kick->setFocus();

    gigi["chatMuted"] = true;
    gigi["depth"] = 2;
    gigi["treeId"] = "T-n3";
    // The same people in reverse order, with only one of them changed. The rows must be moved, not
    // built again, or the focused button would be lost.
    feedParticipants(Json::array({participant(100, "Dan", "creator"), gigi, mara, ioana}));
    EXPECT_EQ(keys(), (QStringList{"9", "8", "7"}));
    EXPECT_EQ(card("9"),
              (Card{"Gigi", "Watching now · auto · T-n3 nivel 2", {"Kick", "Ban", "Unmute"}}));
    EXPECT_EQ(card("7"), (Card{"Ioana", "Watching now · auto", {"Kick", "Ban", "Mute"}}));
    EXPECT_EQ(rows()->row("7"), ioanaCard);
    EXPECT_EQ(rows()->row("8"), maraCard);
    EXPECT_EQ(button("kick-7"), kick);
    // Moving a widget in a layout can cost it the focus, so this is checked apart from the pointer
    // above.
    EXPECT_TRUE(kick->hasFocus());

    // A name change on a kept card shows too.
    mara["name"] = "Mara Pop";
    feedParticipants(Json::array({participant(100, "Dan", "creator"), gigi, mara, ioana}));
    EXPECT_EQ(card("8").title, "Mara Pop");
    EXPECT_EQ(rows()->row("8"), maraCard);

    // A text that needs more lines makes its card taller, and the cards under it move down.
    flush();
    // Measured after the flush, when the layout has settled; the next list keeps the order, so the
    // lower card can only move because the middle one has grown.
    const int short_ = maraCard->height();
    const int below = ioanaCard->y();
    // 120 letters without a space cannot fit on one line of the card, nor be broken between words.
    mara["treeId"] = std::string(120, 'T');
    mara["depth"] = 3;
    feedParticipants(Json::array({participant(100, "Dan", "creator"), gigi, mara, ioana}));
    EXPECT_TRUE(waitUntil([&] {
        // The new height needs layout passes to reach the cards below, so events are handled on
        // each try.
        flush();
        return maraCard->height() > short_ && ioanaCard->y() > below;
    }));
}

// Each button sends one message with the user's id. Mute carries the new state, not a toggle: true
// for the person who can write, false for the one already muted.
TEST_F(LivePanelsTest, SpectatorActionsSendKickBanAndMute) {
    join();
    feed(Json{{"type", "role"}, {"role", "creator"}});
    open<SpectatorsPanel>(LivePanel::spectators);
    awaitParticipants();
    Json muted = participant(9, "Gigi");
    muted["chatMuted"] = true;
    feedParticipants(Json::array({participant(7, "Ioana"), muted}));

    press("kick-7");
    ASSERT_TRUE(waitSent("kick"));
    EXPECT_EQ(sent("kick").last(), (Json{{"type", "kick"}, {"userId", 7}}));
    press("mute-7");
    press("mute-9");
    ASSERT_TRUE(waitSent("muteChat", 2));
    EXPECT_EQ(sent("muteChat"),
              (QList<Json>{{{"type", "muteChat"}, {"userId", 7}, {"muted", true}},
                           {{"type", "muteChat"}, {"userId", 9}, {"muted", false}}}));

    struct BanCase {
        qint64 userId;
        const char* choice; // none: dismissed
        const char* duration;
    };
    const BanCase bans[] = {
        {7, nullptr, nullptr},
        {7, "ban-24h", "24h"},
        {9, "ban-permanent", "permanent"},
    };
    // Grows only for answered questions, so the dismissed one is not waited for and the third case
    // waits for the second message.
    qsizetype count = 0;
    for (const BanCase& b : bans) {
        SCOPED_TRACE(b.choice ? b.choice : "dismissed");
        press(QStringLiteral("ban-%1").arg(b.userId));
        AskDialog* d = waitAskDialog("ban-dialog");
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->isModal());
        if (!b.choice) {
            // Dismissing is not a choice of length, so nothing may be sent; the total of two after
            // the loop confirms it.
            dismissAskDialogs();
            settle();
            continue;
        }
        answerAskDialog("ban-dialog", b.choice);
        ASSERT_TRUE(waitSent("ban", ++count));
        EXPECT_EQ(sent("ban").last(),
                  (Json{{"type", "ban"}, {"userId", b.userId}, {"duration", b.duration}}));
    }
    EXPECT_EQ(sent("ban").size(), 2);
}

// Opening sends the first request and each full interval on the clock one more. The clock is moved
// one step at a time, with a wait between, so that the next interval has begun before it is
// advanced again.
TEST_F(LivePanelsTest, SpectatorsPollEveryThreeSecondsOnlyWhileOpen) {
    join();
    open<SpectatorsPanel>(LivePanel::spectators);
    ASSERT_TRUE(waitSent("getParticipants", 1));
    clock.advance(SpectatorsPanel::kPollMs);
    ASSERT_TRUE(waitSent("getParticipants", 2));
    clock.advance(SpectatorsPanel::kPollMs);
    ASSERT_TRUE(waitSent("getParticipants", 3));
    closeTop();
    // Four intervals pass after closing, enough for several polls if the timer had outlived the
    // panel; the count must stay at 3.
    clock.advance(4 * SpectatorsPanel::kPollMs);
    settle(50);
    EXPECT_EQ(sent("getParticipants").size(), 3);
}

// A removal goes out as a message with no direct answer, so the panel waits kSettleMs and then
// reads the list again. Until then the button stays disabled, which stops a second removal of the
// same person.
TEST_F(LivePanelsTest, ModeratorsLoadOnOpenAndReloadAfterARemoveOnTheClock) {
    fake::FakeUser& ioana = user("ioana");
    fake::FakeUser& mara = user("mara");
    join(true);
    platform.channels.addModerator(me->id, ioana.id);
    platform.channels.addModerator(me->id, mara.id);
    open<LiveModeratorsPanel>(LivePanel::moderators);
    ASSERT_TRUE(waitSent("getParticipants"));
    const QString i = QString::number(ioana.id), m = QString::number(mara.id);
    ASSERT_TRUE(waitUntil([&] { return keys() == QStringList{i, m}; }));
    EXPECT_EQ(card(i), (Card{"ioana", "Can manage requests · kick · ban", {"Remove"}}));
    ASSERT_NE(button("add-moderator"), nullptr);

    // Taken before the removal, so the checks below count only the reloads that this test causes.
    const qsizetype loads = gets("/api/channel/moderators");
    press("remove-" + i);
    ASSERT_TRUE(waitSent("removeModerator"));
    EXPECT_EQ(sent("removeModerator").last(),
              (Json{{"type", "removeModerator"}, {"userId", ioana.id}}));
    // The list is read again only once the pause has passed on the clock.
    settle(50);
    EXPECT_EQ(gets("/api/channel/moderators"), loads);
    EXPECT_FALSE(button("remove-" + i)->isEnabled());
    clock.advance(LiveModeratorsPanel::kSettleMs);
    ASSERT_TRUE(waitUntil([&] { return keys() == QStringList{m}; }));

    // A failed reload keeps the list shown.
    platform.server.setReply("GET", "/api/channel/moderators", fake::Reply::error(500, "Cădere"));
    press("remove-" + m);
    ASSERT_TRUE(waitSent("removeModerator", 2));
    clock.advance(LiveModeratorsPanel::kSettleMs);
    // One reload came after the first removal and one after the second, which makes two more than
    // at the start, the failed one included.
    ASSERT_TRUE(waitUntil([&] { return gets("/api/channel/moderators") == loads + 2; }));
    // The button works again after a failed reload, so the removal can be tried once more.
    ASSERT_TRUE(waitUntil([&] { return button("remove-" + m)->isEnabled(); }));
    EXPECT_EQ(keys(), QStringList{m});
}

TEST_F(LivePanelsTest, OnlyTheCreatorAddsAndRemovesModerators) {
    fake::FakeUser& ioana = user("ioana");
    join();
    feed(Json{{"type", "role"}, {"role", "moderator"}});
    // The reply is fixed by hand, since the server's own list would not hold an entry with the
    // text "x1" as its user id.
    platform.server.setReply(
        "GET", "/api/channel/moderators",
        fake::Reply::json(Json::array({{{"userId", ioana.id}, {"username", "ioana"}},
                                       {{"userId", "x1"}, {"username", "fara-id"}}})));
    open<LiveModeratorsPanel>(LivePanel::moderators);
    const QString i = QString::number(ioana.id);
    ASSERT_TRUE(waitUntil([&] { return keys().size() == 2; }));
    EXPECT_EQ(card(i).actions, QStringList{});
    EXPECT_EQ(button("add-moderator"), nullptr);

    // As the creator: "Remove" only where the user id is a whole number.
    feed(Json{{"type", "role"}, {"role", "creator"}});
    EXPECT_EQ(card(i).actions, QStringList{"Remove"});
    // Found by its position, because a row without a usable id has no key that the test could
    // spell.
    EXPECT_EQ(card(keys().last()), (Card{"fara-id", "Can manage requests · kick · ban", {}}));
    EXPECT_NE(button("add-moderator"), nullptr);
}

// Of the four people fed, only one may be offered: the creator runs the live, the guest has no
// account and the last is a moderator already.
TEST_F(LivePanelsTest, TheAddDialogOffersViewersWithAnAccountAndAddsThePickedOne) {
    fake::FakeUser& ioana = user("ioana");
    join(true);
    open<LiveModeratorsPanel>(LivePanel::moderators);
    awaitParticipants();
    ASSERT_TRUE(waitUntil([&] { return keys() == QStringList{"none"}; }));
    EXPECT_EQ(card("none").title, "Niciun moderator");

    Json guest = participant(8, "Oaspete");
    guest["guest"] = true;
    feedParticipants(
        Json::array({participant(me->id, "ana", "creator"), participant(ioana.id, "Ioana"), guest,
                     participant(9, "Mara", "moderator")}));
    // Dismissed: nothing is sent.
    press("add-moderator");
    AskDialog* d = waitAskDialog("moderator-candidates");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isModal());
    QStringList offered;
    for (auto* b : d->findChildren<SmallAction*>())
        offered << b->objectName() + "=" + b->text();
    EXPECT_EQ(offered, QStringList{QStringLiteral("candidate-%1=Ioana").arg(ioana.id)});
    dismissAskDialogs();
    // The add button is disabled while its question is open, so its return shows that the
    // dismissal has been handled.
    ASSERT_TRUE(waitUntil([&] { return button("add-moderator")->isEnabled(); }));
    EXPECT_TRUE(sent("addModerator").isEmpty());

    const qsizetype loads = gets("/api/channel/moderators");
    press("add-moderator");
    answerAskDialog("moderator-candidates", QStringLiteral("candidate-%1").arg(ioana.id));
    ASSERT_TRUE(waitSent("addModerator"));
    EXPECT_EQ(sent("addModerator").last(), (Json{{"type", "addModerator"}, {"userId", ioana.id}}));
    clock.advance(LiveModeratorsPanel::kSettleMs);
    ASSERT_TRUE(waitUntil([&] { return keys() == QStringList{QString::number(ioana.id)}; }));
    // Exactly one more read: the addition causes a reload, the dismissal before it caused none.
    EXPECT_EQ(gets("/api/channel/moderators"), loads + 1);

    // Nobody left to offer.
    feedParticipants(Json::array({guest}));
    press("add-moderator");
    d = waitAskDialog("moderator-candidates");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->text(), "Niciun spectator cu cont");
    EXPECT_TRUE(d->findChildren<SmallAction*>().isEmpty());
    dismissAskDialogs();

    // A long audience is offered as a column that scrolls, one name under another.
    Json many = Json::array();
    for (int i = 0; i < 6; ++i)
        many.push_back(participant(200 + i, ("Spectator " + std::to_string(i)).c_str()));
    // Six viewers with ids 200 to 205, so the last one's button is "candidate-205".
    feedParticipants(many);
    ASSERT_TRUE(waitUntil([&] { return button("add-moderator")->isEnabled(); }));
    press("add-moderator");
    d = waitAskDialog("moderator-candidates");
    ASSERT_NE(d, nullptr);
    auto* list = d->findChild<QScrollArea*>("moderator-candidates-list");
    ASSERT_NE(list, nullptr);
    const auto names = list->widget()->findChildren<SmallAction*>();
    ASSERT_EQ(names.size(), 6);
    // Each name lies lower than the one before it, so they are stacked and not side by side, where
    // a long list would widen the dialog.
    for (qsizetype i = 1; i < names.size(); ++i)
        EXPECT_GT(names[i]->y(), names[i - 1]->y());
    answerAskDialog("moderator-candidates", "candidate-205");
    ASSERT_TRUE(waitSent("addModerator", 2));
    EXPECT_EQ(sent("addModerator").last(), (Json{{"type", "addModerator"}, {"userId", 205}}));
}

// Two reloads run at the same time and the older one ends last. Its list is out of date, so it
// must be dropped when it arrives: the order in which the reads were started decides, not the
// order of the replies.
TEST_F(LivePanelsTest, OfOverlappingModeratorLoadsTheNewestReplyWins) {
    fake::FakeUser& ioana = user("ioana");
    fake::FakeUser& mara = user("mara");
    fake::FakeUser& nou = user("nou");
    join(true);
    platform.channels.addModerator(me->id, ioana.id);
    platform.channels.addModerator(me->id, mara.id);
    open<LiveModeratorsPanel>(LivePanel::moderators);
    awaitParticipants();
    const QString i = QString::number(ioana.id), m = QString::number(mara.id),
                  n = QString::number(nou.id);
    ASSERT_TRUE(waitUntil([&] { return keys() == QStringList{i, m}; }));
    feedParticipants(Json::array({participant(nou.id, "Nou")}));
    const auto listOf = [](std::initializer_list<std::pair<qint64, const char*>> people) {
        Json list = Json::array();
        for (const auto& [id, name] : people)
            list.push_back({{"userId", id}, {"username", name}});
        return list;
    };

    // The reload after a removal is slow and, when it comes, out of date.
    fake::Reply stale = fake::Reply::json(listOf({{ioana.id, "ioana"}, {mara.id, "mara"}}));
    // Long enough for the second reload to start and finish while this one is still on its way.
    stale.delayMs = 800;
    platform.server.setReply("GET", "/api/channel/moderators", stale);
    press("remove-" + i);
    ASSERT_TRUE(waitSent("removeModerator"));
    clock.advance(LiveModeratorsPanel::kSettleMs);
    // The read at opening and the one after the removal. The slow reply has to be in use by now,
    // because the next lines replace it for later requests.
    ASSERT_TRUE(waitUntil([&] { return gets("/api/channel/moderators") == 2; }));

    // The reload after an addition starts later and answers at once.
    platform.server.setReply("GET", "/api/channel/moderators",
                             fake::Reply::json(listOf({{ioana.id, "ioana"}, {nou.id, "nou"}})));
    press("add-moderator");
    answerAskDialog("moderator-candidates", "candidate-" + n);
    ASSERT_TRUE(waitSent("addModerator"));
    clock.advance(LiveModeratorsPanel::kSettleMs);
    // The quick reply holds the first and the new moderator, so its arrival can be told from the
    // old list.
    ASSERT_TRUE(waitUntil([&] { return keys() == QStringList{i, n}; }));
    // The removal's slow reload is still out; once it is back, it is dropped.
    ASSERT_FALSE(button("remove-" + i)->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return button("remove-" + i)->isEnabled(); }));
    ASSERT_TRUE(waitUntil([&] { return button("add-moderator")->isEnabled(); }));
    // Both actions are over by now, and the list is still that of the newer reload. Had the older
    // one been used, the second moderator would be back and the new one gone.
    EXPECT_EQ(keys(), (QStringList{i, n}));
}

// The reply is a success, but an object where a list is expected. That counts as a failed load and
// must offer "retry", not look like an empty list.
TEST_F(LivePanelsTest, AFailedFirstLoadOfModeratorsShowsTheFailureWithRetry) {
    join(true);
    platform.server.setReply("GET", "/api/channel/moderators", fake::Reply::json(Json::object()));
    open<LiveModeratorsPanel>(LivePanel::moderators);
    ASSERT_TRUE(waitUntil([&] { return button("retry") != nullptr; }));
    // Gives the path back to the server's own handling, which has no moderators, so the retry ends
    // at the placeholder card.
    platform.server.clearReply("GET", "/api/channel/moderators");
    press("retry");
    ASSERT_TRUE(waitUntil([&] { return keys() == QStringList{"none"}; }));
}

// An id sent as 12.0 is a whole number and must be written as "12" in the path and the button's
// key. "permanent" counts only as a true boolean: the text "da" gives a "24h ban".
TEST_F(LivePanelsTest, TheBanListUnbansByWholeIdAndLoadsAgain) {
    join(true);
    platform.server.setReply(
        "GET", "/api/channel/bans",
        fake::Reply::json(Json::array({{{"id", 12.0}, {"username", "gigi"}, {"permanent", true}},
                                       {{"id", 13}, {"username", "mara"}, {"permanent", "da"}}})));
    platform.server.setReply("DELETE", "/api/channel/bans/12", fake::Reply::empty());
    open<LiveBanListPanel>(LivePanel::bans);
    ASSERT_TRUE(waitUntil([&] { return keys().size() == 2; }));
    EXPECT_EQ(card(keys()[0]), (Card{"gigi", "Permanent ban", {"Unban"}}));
    EXPECT_EQ(card(keys()[1]), (Card{"mara", "24h ban", {"Unban"}}));

    // Set before the click, so the load that follows the unban gets the shorter list.
    platform.server.setReply(
        "GET", "/api/channel/bans",
        fake::Reply::json(Json::array({{{"id", 13}, {"username", "mara"}, {"permanent", false}}})));
    press("unban-12");
    ASSERT_TRUE(waitUntil([&] { return keys().size() == 1; }));
    EXPECT_EQ(card(keys()[0]).title, "mara");
    const auto deletes = platform.server.requestsTo("DELETE", "/api/channel/bans/12");
    ASSERT_EQ(deletes.size(), 1);
    // The ban is named by the path alone, so the DELETE carries no body, or an empty one.
    EXPECT_FALSE(deletes[0].hasBody && !deletes[0].body.isEmpty());
    EXPECT_EQ(gets("/api/channel/bans"), 2);
}

// The two failures are shown differently: without any list the error takes the list's place, with
// a retry; with a list on screen it comes as a toast and the list stays.
TEST_F(LivePanelsTest, TheBanListShowsAFailedFirstLoadAndAFailedUnban) {
    fake::FakeUser& gigi = user("gigi");
    join(true);
    // The server picks the id of the ban, which the button's key and the path of the DELETE both
    // use.
    const qint64 banId = platform.channels.ban(me->id, gigi.id, false).id;
    platform.server.setReply("GET", "/api/channel/bans", fake::Reply::error(500, "Serverul cade"));
    open<LiveBanListPanel>(LivePanel::bans);
    ASSERT_TRUE(waitUntil([&] { return button("retry") != nullptr; }));
    EXPECT_TRUE(card(keys().value(0)).text.contains("Serverul cade")) << card(keys().value(0));

    platform.server.clearReply("GET", "/api/channel/bans");
    press("retry");
    const QString unban = QStringLiteral("unban-%1").arg(banId);
    ASSERT_TRUE(waitUntil([&] { return button(unban) != nullptr; }));

    const QString path = QStringLiteral("/api/channel/bans/%1").arg(banId);
    platform.server.setReply("DELETE", path, fake::Reply::error(500, "Nu s-a ridicat"));
    press(unban);
    ASSERT_TRUE(waitUntil([&] { return toast().contains("Nu s-a ridicat"); }))
        << toast().toStdString();
    ASSERT_TRUE(waitUntil([&] { return button(unban)->isEnabled(); }));
    EXPECT_EQ(card(keys().value(0)).title, "gigi");
    // The failed first read and the retry; an unban that failed does not load the list again.
    EXPECT_EQ(gets("/api/channel/bans"), 2);
}

TEST_F(LivePanelsTest, AListArrivingAfterItsPageClosedIsDropped) {
    join(true);
    // Both replies are held back by 100 ms, so that each page can be closed before its list
    // arrives.
    platform.server.setDelay("GET", "/api/channel/bans", 100);
    platform.server.setDelay("GET", "/api/channel/moderators", 100);
    open<LiveBanListPanel>(LivePanel::bans);
    closeTop();
    open<LiveModeratorsPanel>(LivePanel::moderators);
    closeTop();
    // The requests must have reached the server, or there would be no late reply to test.
    ASSERT_TRUE(waitUntil(
        [&] { return gets("/api/channel/bans") == 1 && gets("/api/channel/moderators") == 1; }));
    // Three times the delay, so both replies come back while their panels are gone. Code that
    // still touched a deleted panel would fail here.
    settle(300);
    EXPECT_EQ(router->findChild<LiveBanListPanel*>(), nullptr);
    EXPECT_EQ(router->findChild<LiveModeratorsPanel*>(), nullptr);
}

// The panel reads from the session, so it must go when the session does, along with the page that
// holds it; nobody pops it here.
TEST_F(LivePanelsTest, APanelClosesWithItsSession) {
    join();
    open<SpectatorsPanel>(LivePanel::spectators);
    endLive();
    EXPECT_TRUE(waitUntil([&] {
        flush();
        return !router->findChild<SpectatorsPanel*>() && !router->findChild<LivePanelPage*>();
    }));
}

// Other members of the live, each with its own account, session and stack.
struct Member {
    // Signs in with a ready token and reads its user, then prepares the session without starting
    // it; tests run start themselves, as it may be refused.
    Member(AppConfig& config, ManualTimers& clock, const QString& token)
        : session(config), audio(stack) {
        session.api().setToken(token);
        run(session.refreshMe());
        LiveSession::Params p;
        p.liveId = "live-1";
        live = std::make_unique<LiveSession>(session, p,
                                             LiveSession::Deps{stack, audio, clock, probe});
    }
    // A member that was kicked or banned has already ended and has nothing to leave. The session
    // is disposed of in either case, before the members it refers to are destroyed.
    ~Member() {
        if (!live->ended()) run(live->leave());
        live->dispose();
    }

    rtc::fake::FakeRtcStack stack;
    // Comes before audio and live, following the order in which the constructor sets them up. The
    // live session refers to everything above it and is therefore destroyed first.
    Session session;
    AudioRecording audio;
    LaptopProbe probe;
    std::unique_ptr<LiveSession> live;
};

// No message is fed here: three real sessions join through the fake server, the creator acts on
// their cards, and the effect is read from the members' own sessions.
TEST_F(LivePanelsTest, TheCreatorKicksBansAndMutesRealMembers) {
    join(true);
    std::map<std::string, std::unique_ptr<Member>> members;
    for (const char* name : {"ioana", "mihai", "gigi"}) {
        fake::FakeUser& u = user(name);
        members[name] =
            std::make_unique<Member>(*config, clock, platform.accounts.issueToken(u.id));
        run(members[name]->live->start());
        ASSERT_TRUE(waitUntil([&] { return members[name]->live->joined(); })) << name;
    }
    const auto idOf = [&](const char* name) {
        return QString::number(platform.accounts.byLogin(name)->id);
    };
    open<SpectatorsPanel>(LivePanel::spectators);
    // The cards come in the server's order, which is not what this test is about, so both sides
    // are sorted before they are compared.
    const auto sortedKeys = [&] {
        QStringList k = keys();
        k.sort();
        return k;
    };
    QStringList everyone{idOf("ioana"), idOf("mihai"), idOf("gigi")};
    everyone.sort();
    ASSERT_TRUE(waitUntil([&] { return sortedKeys() == everyone; }))
        << keys().join(',').toStdString();

    press("kick-" + idOf("ioana"));
    press("ban-" + idOf("mihai"));
    answerAskDialog("ban-dialog", "ban-24h");
    press("mute-" + idOf("gigi"));

    LiveSession& ioana = *members["ioana"]->live;
    LiveSession& mihai = *members["mihai"]->live;
    LiveSession& gigi = *members["gigi"]->live;
    // The three actions are answered separately, so they are awaited together and only then is
    // each member checked for its own outcome.
    ASSERT_TRUE(waitUntil([&] { return ioana.ended() && mihai.ended() && gigi.chatMuted(); }));
    EXPECT_EQ(ioana.endCode().value_or(""), "kicked");
    EXPECT_EQ(mihai.endCode().value_or(""), "banned");
    EXPECT_FALSE(gigi.ended());

    // The ban holds: Mihai's next join is refused.
    members["mihai"] = std::make_unique<Member>(
        *config, clock, platform.accounts.issueToken(platform.accounts.byLogin("mihai")->id));
    LiveSession& again = *members["mihai"]->live;
    run(again.start());
    // start can finish before the refusal is known, so the end is awaited on the session.
    ASSERT_TRUE(waitUntil([&] { return again.ended(); }));
    EXPECT_EQ(again.endCode().value_or(""), "banned");

    // The next poll shows who is left.
    clock.advance(SpectatorsPanel::kPollMs);
    ASSERT_TRUE(waitUntil([&] { return keys() == QStringList{idOf("gigi")}; }))
        << keys().join(',').toStdString();
    EXPECT_EQ(card(idOf("gigi")).actions, (QStringList{"Kick", "Ban", "Unmute"}));
}

// Shows the different card texts in one picture: a relay with two children, a muted viewer on the
// second level and a moderator without a branch.
TEST_F(LivePanelsTest, ScreenshotOfTheSpectators) {
    join(true);
    router->resize(520, 640);
    open<SpectatorsPanel>(LivePanel::spectators);
    awaitParticipants();
    Json relay = participant(7, "Ioana Pop");
    relay["depth"] = 1;
    relay["treeId"] = "T-a";
    relay["children"] = 2;
    Json deep = participant(8, "Mihai Ene");
    deep["depth"] = 2;
    deep["treeId"] = "T-a";
    deep["chatMuted"] = true;
    Json mod = participant(9, "Mara Dinu", "moderator");
    mod["depth"] = 1;
    feedParticipants(Json::array({participant(me->id, "ana", "creator"), relay, deep, mod}));
    // Three cards from four people, as the creator's is left out; the picture is not taken before
    // they are there.
    ASSERT_EQ(keys().size(), 3);
    settle(50);
    const QString path = QDir(outDir()).filePath("live_spectators_panel.png");
    ASSERT_TRUE(router->grab().save(path));
    std::cout << "spectators panel: " << path.toStdString() << std::endl;
    // A saved file can still be empty, so its size is checked as well.
    EXPECT_TRUE(QFileInfo(path).size() > 0);
}

} // namespace
