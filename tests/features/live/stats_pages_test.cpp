/*
 * Exercises the two statistics pages of a live session, P2PStatsScreen and FailoverScreen, first
 * on their own and then as opened from the live page through the router. In the first group a test
 * feeds server messages into the session with deliver, or scripts the reports of a fake connection
 * and runs collectStats, then reads the rows, log and labels back from the page. Both pages read
 * the engine that belongs to the session, so one engine change can be checked on both. The second
 * group signs in, pushes the live route and follows the controls that lead to the pages. Time
 * comes from manual timers, so rates and healing times are exact numbers, while work that finishes
 * later is awaited with waitUntil.
 */
#include "features/live/screens/live_body.h"
#include "features/live/screens/live_routes.h"
#include "features/live/screens/live_screen.h"
#include "features/live/screens/panel_frame.h"
#include "features/live/screens/stats_pages.h"
#include "live_room_fixture.h"
#include "router_fixture.h"
#include "ui/kit/big_button.h"
#include "ui/kit/info_card.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/sheet.h"
#include "ui/kit/top_bar.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <iostream>

using namespace quorvane;
using namespace quorvane::test;
using rtc::fake::FakePeerConnection;

namespace {

// An unset or empty variable falls back to a folder under the system's temporary directory. The
// folder is created here, parents included, because QWidget::grab().save() does not create missing
// directories.
QString outDir() {
    QString dir = qEnvironmentVariable("QUORVANE_TEST_OUT");
    if (dir.isEmpty()) dir = QDir::temp().filePath(QStringLiteral("quorvane-test-out"));
    QDir().mkpath(dir);
    return dir;
}

rtc::StatsReport report(const char* id, const char* type, Json values) {
    return rtc::StatsReport{id, type, std::move(values)};
}

// A selected pair between two candidates, as the transport names it.
QList<rtc::StatsReport> route(Json local, Json remote, Json pair = Json::object()) {
    // The three keys are written into the by-value copy of the pair, so a caller passes only the
    // figures it cares about, such as a round trip time. The ids must match the reports below:
    // transport "T" selects "CP", and "CP" points to "LC" and "RC". If one id differs, the chain
    // from the transport to the candidates is broken.
    pair["localCandidateId"] = "LC";
    pair["remoteCandidateId"] = "RC";
    pair["state"] = "succeeded";
    return {report("T", "transport", Json{{"selectedCandidatePairId", "CP"}}),
            report("CP", "candidate-pair", pair), report("LC", "local-candidate", local),
            report("RC", "remote-candidate", remote)};
}

// The cast is unchecked. It holds because the links in these tests get their connections from the
// fake stack.
std::shared_ptr<FakePeerConnection> pcOf(const std::shared_ptr<RtcLink>& link) {
    return std::static_pointer_cast<FakePeerConnection>(link->pc);
}

QStringList labelsOf(const QList<StatRow>& rows) {
    QStringList out;
    for (const StatRow& r : rows)
        out << r.label;
    return out;
}

QString valueOf(const QList<StatRow>& rows, const QString& label) {
    for (const StatRow& r : rows)
        if (r.label == label) return r.value;
    return QStringLiteral("<none>");
}

// These rows close the list for the source and for a viewer alike.
const QStringList kRouteLabels{QString::fromUtf8("Legături directe"),
                               QString::fromUtf8("Legături prin releu"),
                               QString::fromUtf8("Trafic prin releu")};

// Ana in "live-1", with the pages shown on their own.
class StatsPagesTest : public LiveRoomFixture {
protected:
    // The pages hold a reference to the session, so they go before the base fixture takes its own
    // state down. A page that was never opened, or is already destroyed, leaves its QPointer null,
    // and deleting null does nothing.
    void TearDown() override {
        delete stats.data();
        delete failover.data();
        LiveRoomFixture::TearDown();
    }

    // Builds the page over the current session, so live must be set before the call. The fixture
    // owns the page through the QPointer and deletes it in TearDown; the pointer holds one page,
    // so a test opens it once.
    P2PStatsScreen& statsPage() {
        stats = new P2PStatsScreen(*live);
        stats->resize(520, 900);
        stats->show();
        return *stats;
    }
    FailoverScreen& failoverPage() {
        failover = new FailoverScreen(*live);
        failover->resize(520, 700);
        failover->show();
        return *failover;
    }
    // As the session's queue does, a notification after each message.
    void deliver(const Json& message) {
        // The message is handled to its end before the notification goes out, so a page that
        // redraws on changed() sees the new state. Tests can therefore read the rows straight
        // after this call.
        run(live->handle(message));
        emit live->changed();
    }
    // A link of that kind, connected, whose connection answers with reports.
    std::shared_ptr<RtcLink> connectedLink(const QString& id, LinkKind kind,
                                           QList<rtc::StatsReport> reports = {}) {
        // The connection comes from the same fake stack the engine uses, and its reports are set
        // before the link is adopted, so the first collectStats already finds them. The state is
        // set directly, without firing a state change; a test that needs another state overwrites
        // it afterwards, as the source test does for "s2".
        auto pc = std::static_pointer_cast<FakePeerConnection>(run(stack.createPeerConnection({})));
        pc->scriptedStats = std::move(reports);
        auto link = std::make_shared<RtcLink>(id, "peer-" + id, kind, pc);
        link->state = rtc::PeerState::connected;
        live->engine()->adoptLink(link);
        return link;
    }
    // Assigns a parent and lets its link connect, as the server and the parent would.
    void placeUnder(const char* linkId, const char* parent, const char* name, const char* via) {
        // Goes through the real path: the assign message creates a pending link, firing
        // "connected" on its connection lets the engine promote it, and the wait ends once that
        // link is the upstream and the status is live. Both conditions matter, since after a
        // failover an older upstream may still be there. The function returns void because the
        // ASSERT macros need that. The via text is kept and shows up later in the "Stare" row.
        deliver(Json{{"type", "assign"},
                     {"linkId", linkId},
                     {"parent", parent},
                     {"parentName", name},
                     {"treeId", "t2"},
                     {"depth", 2},
                     {"via", via}});
        P2PEngine& e = *live->engine();
        ASSERT_TRUE(e.pending());
        pcOf(e.pending())->fireState(rtc::PeerState::connected);
        ASSERT_TRUE(waitUntil([&] {
            return e.upstream() && e.upstream()->linkId == linkId && e.status() == NodeStatus::live;
        }));
    }
    QAbstractButton* button(QWidget& page, const char* key) const {
        return page.findChild<QAbstractButton*>(key);
    }

    QPointer<P2PStatsScreen> stats;
    QPointer<FailoverScreen> failover;
};

} // namespace

TEST_F(StatsPagesTest, BeforeTheEngineOneCardThenTheStatisticsOnceItComes) {
    // The session is built but not started, so it has no engine yet. This is the state in which
    // the statistics page shows its single card and the failover page shows nothing.
    LiveSession::Params p;
    p.liveId = "live-1";
    live =
        std::make_unique<LiveSession>(*session, p, LiveSession::Deps{stack, audio, clock, probe});
    P2PStatsScreen& page = statsPage();
    FailoverScreen& other = failoverPage();
    EXPECT_EQ(page.scaffold()->rows()->keys(), QStringList{"stats-offline"});
    auto* card = page.findChild<InfoCard*>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->titleLabel()->text(), "Inca nu esti conectat");
    EXPECT_TRUE(page.shownRows().isEmpty());
    EXPECT_EQ(page.scaffold()->bottom(), nullptr);
    EXPECT_EQ(other.scaffold()->rows()->count(), 0) << "the failover page is empty";
    EXPECT_EQ(other.scaffold()->bottom(), nullptr);

    // Both pages were opened before the engine existed, so the checks below show that they build
    // their contents when it arrives, without being reopened.
    run(live->start());
    ASSERT_TRUE(waitUntil([&] { return live->joined() && live->engine(); }));
    ASSERT_TRUE(waitUntil([&] { return !page.shownRows().isEmpty(); }));
    EXPECT_EQ(page.engine(), live->engine());
    EXPECT_EQ(page.scaffold()->rows()->keys(),
              (QStringList{"stats-note", "stats-box", "stats-log-heading", "stats-log"}));
    EXPECT_NE(button(page, "force-reattach"), nullptr);
    EXPECT_NE(other.statusBox(), nullptr);
    EXPECT_NE(button(other, "retry-now"), nullptr);

    // A new node id gives the session a new engine, which the pages take up.
    QPointer<P2PEngine> first = live->engine();
    deliver(Json{{"type", "joined"}, {"nodeId", "n99"}});
    ASSERT_TRUE(waitUntil([&] { return live->engine() && live->engine() != first.data(); }));
    EXPECT_EQ(page.engine(), live->engine());
    EXPECT_EQ(other.engine(), live->engine());
    // The status is set on the new engine only. The row can change only if the page also listens
    // to that engine, not merely returns it from engine().
    live->engine()->setStatus(NodeStatus::waiting);
    EXPECT_TRUE(waitUntil([&] { return valueOf(page.shownRows(), "Stare") == "waiting"; }));
}

TEST_F(StatsPagesTest, TheSourceShowsItsRowsAndTheRoutesButNoReattach) {
    join(false, true);
    ASSERT_TRUE(live->engine()->isSource());
    deliver(Json{{"type", "nodeInfo"}, {"maxChildren", 4}});
    P2PStatsScreen& page = statsPage();
    // The values before any link or statistics round: unknown figures read "-", counts read 0. The
    // 4 in "0 / 4" comes from the nodeInfo message just delivered.
    EXPECT_EQ(page.shownRows(), (QList<StatRow>{
                                    {"Rol", "SURSA (creator)"},
                                    {"Arbori (copii directi)", "0 / 4"},
                                    {"Vorbitori conectati", "0"},
                                    {"Upload disponibil", "-"},
                                    {"Limitare calitate", "none"},
                                    {QString::fromUtf8("Legături directe"), "-"},
                                    {QString::fromUtf8("Legături prin releu"), "0"},
                                    {QString::fromUtf8("Trafic prin releu"),
                                     QString::fromUtf8("0 kbps acum · 0.0 MB în total")},
                                }));
    EXPECT_EQ(button(page, "force-reattach"), nullptr);
    EXPECT_NE(button(page, "copy-logs"), nullptr);
    // Kept to compare with the first row after the update. The same pointer at the end shows that
    // the box changed its rows without building them again.
    QWidget* roleRow = page.findChild<StatRowsBox*>()->findChild<QWidget*>("stat-row");

    // Two children (one on a guessed port, one through a relay) and a speaker
    // whose link is up, then a statistics round.
    auto guessed = connectedLink(
        "c1", LinkKind::downstream,
        route(Json{{"candidateType", "srflx"}},
              Json{{"candidateType", "prflx"}, {"address", "203.0.113.7"}, {"port", 40000}},
              Json{{"availableOutgoingBitrate", 2'500'400}}));
    // The entry has the form address:port and matches the remote candidate above. That match is
    // what adds "(1 pe port ghicit)" to the count of direct links.
    guessed->guessedAddresses.insert("203.0.113.7:40000");
    // The relay sits on the local side here, while the placed viewer's test has it on the remote
    // side; either one makes the link count as relayed. The traffic adds both directions:
    // 2,000,000 + 1,260,000 bytes = 3.26 million, shown as 3.3 MB.
    auto relayed = route(Json{{"candidateType", "relay"}}, Json{{"candidateType", "host"}},
                         Json{{"bytesSent", 2'000'000}, {"bytesReceived", 1'260'000}});
    relayed << report("O", "outbound-rtp",
                      Json{{"kind", "video"}, {"qualityLimitationReason", "bandwidth"}});
    connectedLink("c2", LinkKind::downstream, relayed);
    connectedLink("s1", LinkKind::stageDown);
    auto quiet = connectedLink("s2", LinkKind::stageDown);
    // Still connecting, so this speaker must be left out: two stageDown links exist and the row
    // reads 1. The two stage links carry no reports, so they do not change the route counts
    // either.
    quiet->state = rtc::PeerState::connecting;
    // Rows are read right after the round, so collecting must also refresh the page. The outgoing
    // estimate of 2,500,400 bits per second becomes 2500 kbps.
    run(live->engine()->collectStats());
    const QList<StatRow> rows = page.shownRows();
    EXPECT_EQ(labelsOf(rows), (QStringList{"Rol", "Arbori (copii directi)", "Vorbitori conectati",
                                           "Upload disponibil", "Limitare calitate"} +
                               kRouteLabels));
    EXPECT_EQ(valueOf(rows, "Arbori (copii directi)"), "2 / 4");
    EXPECT_EQ(valueOf(rows, "Vorbitori conectati"), "1");
    EXPECT_EQ(valueOf(rows, "Upload disponibil"), "2500 kbps");
    EXPECT_EQ(valueOf(rows, "Limitare calitate"), "bandwidth");
    EXPECT_EQ(valueOf(rows, QString::fromUtf8("Legături directe")), "1 (1 pe port ghicit)");
    EXPECT_EQ(valueOf(rows, QString::fromUtf8("Legături prin releu")), "1");
    // A relayed pair seen the first time: all of its traffic, no rate yet.
    EXPECT_EQ(valueOf(rows, QString::fromUtf8("Trafic prin releu")),
              QString::fromUtf8("0 kbps acum · 3.3 MB în total"));
    EXPECT_EQ(page.findChild<StatRowsBox*>()->findChild<QWidget*>("stat-row"), roleRow)
        << "redrawn in place";
}

TEST_F(StatsPagesTest, AViewerNotYetPlacedShowsTheStartValues) {
    join(false);
    P2PEngine& e = *live->engine();
    ASSERT_FALSE(e.isSource());
    P2PStatsScreen& page = statsPage();
    // Before a parent is assigned the depth is -1, not 0. The child limit and the status are taken
    // from the engine, so this list does not depend on their start values.
    EXPECT_EQ(page.shownRows(), (QList<StatRow>{
                                    {"Parent activ", "-"},
                                    {QString::fromUtf8("Rezervă"), "-"},
                                    {"Backup bunic", "-"},
                                    {"Backup strabunic", "-"},
                                    {"Backup lateral", "-"},
                                    {"Tree ID", "-"},
                                    {"Depth", "-1"},
                                    {QString::fromUtf8("Latență estimată"),
                                     QString::fromUtf8("0 ms (rețea 0 + buffer 0 + decodare 0)")},
                                    {"RTT", "0 ms"},
                                    {"Loss", "0.0 %"},
                                    {"Jitter", "0 ms"},
                                    {"Children", QStringLiteral("0 / %1").arg(e.maxChildren())},
                                    {"Conexiune", "-"},
                                    {"Video", "-"},
                                    {"Stare", nodeStatusName(e.status())},
                                    {"Failover-uri", "0"},
                                    {QString::fromUtf8("Legături directe"), "-"},
                                    {QString::fromUtf8("Legături prin releu"), "0"},
                                    {QString::fromUtf8("Trafic prin releu"),
                                     QString::fromUtf8("0 kbps acum · 0.0 MB în total")},
                                }));
    // A viewer has a parent to leave, so the button is offered here, while the source's page has
    // none.
    EXPECT_NE(button(page, "force-reattach"), nullptr);
}

TEST_F(StatsPagesTest, APlacedViewerShowsItsPlaceBackupsStandbyAndMedia) {
    join(false);
    P2PEngine& e = *live->engine();
    P2PStatsScreen& page = statsPage();
    placeUnder("L1", "p9", "Bea", "join");
    // Leaves parentName out on purpose, so the parent row falls back to the id "p9" although the
    // assign message gave a name. The lateral backup is an object here and is shown as its JSON
    // text, while a plain string such as "n7" is shown as it is. The relayBroken flag adds "(releu
    // dezactivat)" to the children row.
    deliver(Json{{"type", "nodeInfo"},
                 {"parent", "p9"},
                 {"treeId", "t2"},
                 {"depth", 2},
                 {"maxChildren", 3},
                 {"relayBroken", true},
                 {"backups", {{"grandparent", "n7"}, {"lateral", {{"node", "n8"}}}}}});
    deliver(Json{{"type", "standbyAssign"}, {"linkId", "S1"}, {"parent", "n5"}});
    ASSERT_TRUE(e.standbyLink());

    // Two rounds: rates and averages come from the difference.
    auto pc = pcOf(e.upstream());
    // Builds one round of reports. The counters passed in change between rounds, while jitter,
    // frame size and round trip time stay fixed. The video argument is merged last, so it adds the
    // buffer and decode totals to the common fields.
    const auto reports = [](qint64 bytes, qint64 lost, qint64 received, Json video) {
        Json v{{"kind", "video"},     {"bytesReceived", bytes},
               {"packetsLost", lost}, {"packetsReceived", received},
               {"jitter", 0.0126},    {"frameWidth", 1280},
               {"frameHeight", 720},  {"framesPerSecond", 29.6}};
        v.update(video);
        auto r = route(Json{{"candidateType", "srflx"}}, Json{{"candidateType", "relay"}},
                       Json{{"currentRoundTripTime", 0.046}});
        r << report("V", "inbound-rtp", v);
        return r;
    };
    // The first round is all zeros and serves as the baseline that the second round is subtracted
    // from.
    pc->scriptedStats = reports(0, 0, 0,
                                Json{{"jitterBufferDelay", 0.0},
                                     {"jitterBufferEmittedCount", 0},
                                     {"framesDecoded", 0},
                                     {"totalDecodeTime", 0.0}});
    run(e.collectStats());
    // The clock must move between the rounds, because the bit rate is divided by the time passed:
    // 250,000 bytes x 8 over 2000 ms gives 1000 kbps.
    clock.moveClock(2000);
    pc->scriptedStats = reports(250'000, 3, 197,
                                Json{{"jitterBufferDelay", 0.1},
                                     {"jitterBufferEmittedCount", 2},
                                     {"framesDecoded", 2},
                                     {"totalDecodeTime", 0.02}});
    run(e.collectStats());

    // Worked figures: half of the 46 ms round trip is 23 ms of network, 0.1 s of buffer delay over
    // 2 emitted frames is 50 ms, and 0.02 s of decoding over 2 frames is 10 ms, together 83 ms.
    // Loss is 3 lost out of 3 + 197 packets, so 1.5 %. Jitter of 0.0126 s rounds to 13 ms, and
    // 29.6 frames per second to 30.
    const QList<StatRow> rows = page.shownRows();
    EXPECT_EQ(valueOf(rows, "Parent activ"), "p9") << "nodeInfo without a name leaves the id";
    EXPECT_EQ(valueOf(rows, QString::fromUtf8("Rezervă")), QString::fromUtf8("n5 (se leagă)"));
    EXPECT_EQ(valueOf(rows, "Backup bunic"), "n7");
    EXPECT_EQ(valueOf(rows, "Backup strabunic"), "-");
    EXPECT_EQ(valueOf(rows, "Backup lateral"), R"({"node":"n8"})");
    EXPECT_EQ(valueOf(rows, "Tree ID"), "t2");
    EXPECT_EQ(valueOf(rows, "Depth"), "2");
    EXPECT_EQ(valueOf(rows, QString::fromUtf8("Latență estimată")),
              QString::fromUtf8("83 ms (rețea 23 + buffer 50 + decodare 10)"));
    EXPECT_EQ(valueOf(rows, "RTT"), "46 ms");
    EXPECT_EQ(valueOf(rows, "Loss"), "1.5 %");
    EXPECT_EQ(valueOf(rows, "Jitter"), "13 ms");
    EXPECT_EQ(valueOf(rows, "Children"), "0 / 3 (releu dezactivat)");
    EXPECT_EQ(valueOf(rows, "Conexiune"), "prin releu (TURN)");
    EXPECT_EQ(valueOf(rows, "Video"), QString::fromUtf8("1280x720 @ 30 fps · 1000 kbps"));
    EXPECT_EQ(valueOf(rows, "Stare"), "live (via join)");
    EXPECT_EQ(valueOf(rows, "Failover-uri"), "0");
    // The upstream goes through a relay: no direct link, which reads 0, not "-".
    EXPECT_EQ(valueOf(rows, QString::fromUtf8("Legături directe")), "0");
    EXPECT_EQ(valueOf(rows, QString::fromUtf8("Legături prin releu")), "1");

    // The standby parent connects; a name given later is used.
    pcOf(e.standbyLink())->fireState(rtc::PeerState::connected);
    ASSERT_TRUE(waitUntil([&] {
        return valueOf(page.shownRows(), QString::fromUtf8("Rezervă")) ==
               QString::fromUtf8("n5 (conectată)");
    }));
    // A second assignment replaces the first standby while that one is already connected, so the
    // row goes back to the linking text, now with the name in place of the id.
    deliver(Json{
        {"type", "standbyAssign"}, {"linkId", "S2"}, {"parent", "n6"}, {"parentName", "Cezar"}});
    EXPECT_EQ(valueOf(page.shownRows(), QString::fromUtf8("Rezervă")),
              QString::fromUtf8("Cezar (se leagă)"));
}

TEST_F(StatsPagesTest, TheCandidateTypeInWords) {
    // The three known kinds of route get Romanian words, with srflx and prflx sharing one text. A
    // type outside the table, such as "mdns", comes back unchanged rather than being hidden.
    const std::pair<const char*, const char*> cases[] = {
        {"host", "directa (LAN)"},
        {"srflx", "directa prin NAT"},
        {"prflx", "directa prin NAT"},
        {"relay", "prin releu (TURN)"},
        {"-", "-"},
        {"mdns", "mdns"},
        {"", ""},
    };
    for (const auto& [type, text] : cases)
        EXPECT_EQ(candidateText(type), QString::fromUtf8(text)) << type;
}

TEST_F(StatsPagesTest, TheLogShowsTheNewestThirtyAndTheCopyHoldsAllEighty) {
    join(false);
    P2PEngine& e = *live->engine();
    // A hundred lines overflow the log, which keeps 80, so "linia 21" to "linia 100" remain. The
    // page shows the newest 30 with the newest first, from 100 down to 71. The page is opened
    // afterwards, so it must draw lines logged before it existed.
    for (int i = 1; i <= 100; ++i)
        e.log(QStringLiteral("linia %1").arg(i));
    ASSERT_EQ(e.logLines().size(), P2PEngine::kLogLines);
    P2PStatsScreen& page = statsPage();
    const QStringList shown = page.shownLog();
    ASSERT_EQ(shown.size(), 30);
    // Only the ending is compared, because the log puts text of its own in front of each message.
    EXPECT_TRUE(shown.first().endsWith(" linia 100")) << shown.first().toStdString();
    EXPECT_TRUE(shown.last().endsWith(" linia 71")) << shown.last().toStdString();
    auto* line = page.findChild<LogLines*>()->findChild<QLabel*>();
    ASSERT_NE(line, nullptr);
    // Plain text keeps Qt from reading angle brackets in a log line as markup. The font check
    // accepts either the requested fixed pitch or the pitch of the font really found, as that
    // depends on the fonts installed.
    EXPECT_EQ(line->textFormat(), Qt::PlainText);
    EXPECT_TRUE(line->font().fixedPitch() || QFontInfo(line->font()).fixedPitch());

    // Emptied first, so the text found afterwards can only come from the click.
    QGuiApplication::clipboard()->clear();
    button(page, "copy-logs")->click();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied, e.logLines().join('\n'));
    EXPECT_EQ(copied.split('\n').size(), 80);
    auto* toast = page.window()->findChild<QLabel*>(QStringLiteral("toast"));
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text(), "Log copiat");
}

TEST_F(StatsPagesTest, ForceReattachAsksTheServerAndTurnsTheFailoverPageAmber) {
    join(false);
    P2PEngine& e = *live->engine();
    P2PStatsScreen& page = statsPage();
    FailoverScreen& heal = failoverPage();
    // Both pages are open before the parent is assigned, so the checks also cover their live
    // updates. With no healing measured yet, the failover line ends after the separator.
    placeUnder("L1", "p9", "Bea", "join");
    EXPECT_EQ(heal.statusBox()->property("connected"), true);
    EXPECT_EQ(heal.findChild<QLabel*>("failover-heading")->text(), "Conectat.");
    EXPECT_EQ(heal.findChild<QLabel*>("failover-line")->text(),
              QString::fromUtf8("Parinte: Bea · "));

    button(page, "force-reattach")->click();
    // The status changes within the click itself, while the message to the server arrives later
    // and has to be awaited. A field missing from the message would read as an empty string and
    // fail the comparison.
    EXPECT_EQ(e.status(), NodeStatus::failover);
    ASSERT_TRUE(waitUntil([&] { return !platform.server.receivedOfType("reattach").isEmpty(); }));
    const Json sent = platform.server.receivedOfType("reattach").at(0);
    EXPECT_EQ(sent.value("reason", std::string()), "manual");
    EXPECT_EQ(sent.value("linkId", std::string()), "L1");
    EXPECT_EQ(valueOf(page.shownRows(), "Stare"), "failover (via join)");
    EXPECT_EQ(heal.statusBox()->property("connected"), false);
    EXPECT_EQ(heal.findChild<QLabel*>("failover-heading")->text(), "Parent activ indisponibil.");
    EXPECT_EQ(heal.findChild<QLabel*>("failover-line")->text(),
              QString::fromUtf8("Se încearcă bunic → lateral → reattach"));

    // The server finds a sibling; once it delivers, the healing is measured.
    clock.moveClock(1500);
    placeUnder("L2", "p4", "Cip", "lateral");
    EXPECT_EQ(heal.statusBox()->property("connected"), true);
    EXPECT_EQ(heal.findChild<QLabel*>("failover-line")->text(),
              QString::fromUtf8("Parinte: Cip · vindecat in 1500 ms"));
    EXPECT_EQ(valueOf(page.shownRows(), "Failover-uri"), QString::fromUtf8("1 · ultimul 1500 ms"));
    // The new parent came via "lateral", which is step 2, so that label alone is bold and in the
    // normal text colour, while steps 1 and 3 stay muted.
    for (int step = 1; step <= 3; ++step) {
        QLabel* label = heal.stepLabel(step);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->font().bold(), step == 2) << step;
        EXPECT_EQ(label->palette().color(QPalette::WindowText),
                  Palette::of(step == 2 ? Palette::text : Palette::muted))
            << step;
    }

    // "Retry now" does the same as "Force reattach".
    platform.server.clearReceived();
    button(heal, "retry-now")->click();
    EXPECT_EQ(e.status(), NodeStatus::failover);
    EXPECT_EQ(heal.statusBox()->property("connected"), false);
    ASSERT_TRUE(waitUntil([&] { return !platform.server.receivedOfType("reattach").isEmpty(); }));
    EXPECT_EQ(platform.server.receivedOfType("reattach").at(0).value("linkId", std::string()),
              "L2");
}

TEST_F(StatsPagesTest, TheViaTextMarksTheHealingStep) {
    // An empty step means that no step is marked. This holds for "join" and "standby", for a
    // missing via, and for "Server", since the comparison is case-sensitive. The promotion flag
    // changes only the wording of step 1; it does not add a step.
    struct Case {
        std::optional<QString> via;
        std::optional<int> step;
        bool promotion;
    };
    const Case cases[] = {
        {"grandparent", 1, false}, {"greatGrandparent", 1, false},
        {"promotion", 1, true},    {"lateral", 2, false},
        {"sibling", 2, false},     {"server", 3, false},
        {"standby", {}, false},    {"join", {}, false},
        {std::nullopt, {}, false}, {"Server", {}, false},
    };
    for (const Case& c : cases) {
        const std::string name = c.via ? c.via->toStdString() : "none";
        EXPECT_EQ(failoverStep(c.via), c.step) << name;
        const QStringList texts = failoverStepTexts(c.via);
        EXPECT_EQ(texts, (QStringList{c.promotion ? "1. connect bunic (promovare: iei locul "
                                                    "parintelui)"
                                                  : "1. connect bunic",
                                      QString::fromUtf8("2. dacă eșuează, connect lateral"),
                                      "3. server assign nou parent"}))
            << name;
    }
}

TEST_F(StatsPagesTest, ScreenshotOfTheStatistics) {
    join(false);
    P2PEngine& e = *live->engine();
    P2PStatsScreen& page = statsPage();
    placeUnder("L1", "p9", "Bea", "join");
    deliver(Json{{"type", "nodeInfo"},
                 {"parent", "p9"},
                 {"parentName", "Bea"},
                 {"treeId", "t2"},
                 {"depth", 2},
                 {"maxChildren", 3},
                 {"backups", {{"grandparent", "n7"}, {"lateral", "n8"}}}});
    for (int i = 1; i <= 12; ++i)
        e.log(QStringLiteral("drum upstream p9: direct (srflx/srflx) #%1").arg(i));
    // The log is drawn with the engine's next notification.
    e.setStatus(NodeStatus::live);
    emit live->changed();
    // Made taller than in the other tests to give the rows and the log more room in the picture.
    // The pending layout and paint work is settled before the grab.
    page.resize(520, 1400);
    settle();
    const QString path = QDir(outDir()).filePath("p2p_stats.png");
    ASSERT_TRUE(page.grab().save(path));
    std::cout << "p2p stats: " << path.toStdString() << std::endl;
    EXPECT_GT(QFileInfo(path).size(), 0);
}

// ---- from the live page ----

namespace {

// The live page on a router: Ana watches Dan's "live-1", or runs her own.
class StatsFromLivePageTest : public RouterFixture {
protected:
    // Prepares two users, so that a test can choose who runs the live. The callback hands out
    // pointers to this fixture's members, so the live pages use the same fake stack, timers and
    // keeper that the tests inspect.
    void SetUp() override {
        RouterFixture::SetUp();
        me = &signIn("ana");
        run(session->refreshMe());
        dan = &platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
        dan->displayName = "Dan";
        run(StageLayouts::load());
        context.live = [this] {
            LivePlatform p;
            p.stack = &stack;
            p.audio = &audio;
            p.probe = &probe;
            p.keeper = &keeper;
            return p;
        };
        registerLiveRoutes(*router, clock);
    }
    // The live pages and whatever hangs under keeper use members of this fixture, so they must be
    // gone before those members are destroyed. Going home starts the removal, and the loop flushes
    // until no live page and no child of keeper is left.
    void TearDown() override {
        if (router) {
            router->go("/home");
            waitUntil([&] {
                flush();
                return router->findChildren<LiveScreen*>().isEmpty() && keeper.children().isEmpty();
            });
        }
        RouterFixture::TearDown();
    }

    LiveScreen* livePage() const {
        auto pages = router->findChildren<LiveScreen*>();
        return pages.isEmpty() ? nullptr : pages.first();
    }
    // Leaves exactly one live on the server, run by Ana or by Dan, and opens its page. It returns
    // once the session has joined and has an engine. Because it returns a reference it cannot use
    // ASSERT, which needs a void function, so a timeout throws instead.
    LiveSession& joined(bool mine) {
        platform.lives.lives.clear();
        Json& l = platform.lives.addLive("", "Ședința", mine ? *me : *dan, 3);
        // The id has to match the path pushed below, and the status is set before the page asks
        // for the live.
        l["id"] = "live-1";
        l["status"] = "LIVE";
        router->push("/live/live-1");
        if (!waitUntil([&] {
                auto* p = qobject_cast<LiveScreen*>(router->topScreen());
                return p && p->session() && p->session()->joined() && p->session()->engine();
            }))
            throw std::runtime_error("the live page did not join");
        LiveSession& s = *livePage()->session();
        // The body is rebuilt at once after the bar is toggled, so its widgets match the new state
        // before a test looks them up.
        s.toggleBar();
        livePage()->body()->rebuild();
        return s;
    }
    // Gives null when the top screen is not a panel, and also when the panel holds another kind of
    // page. It can therefore serve directly as the condition of a wait.
    template <class Page> Page* topPanel() const {
        auto* panel = qobject_cast<LivePanelPage*>(router->topScreen());
        return panel ? qobject_cast<Page*>(panel->content()) : nullptr;
    }
    // Looks through every sheet open over the router and takes the first button with that name.
    // Null means it is not there yet, which the callers poll on.
    QAbstractButton* sheetButton(const char* key) const {
        for (Sheet* sheet : Sheet::openOver(router.get()))
            if (auto* b = sheet->findChild<QAbstractButton*>(key)) return b;
        return nullptr;
    }
    // Also checks that the live page is on top again, since the next way in is looked up on it.
    void back() {
        router->pop();
        flush();
        ASSERT_TRUE(qobject_cast<LiveScreen*>(router->topScreen()));
    }

    // The order matters: audio is built from stack, so stack must be declared first, and members
    // are destroyed in reverse order.
    rtc::fake::FakeRtcStack stack;
    AudioRecording audio{stack};
    LaptopProbe probe;
    ManualTimers clock;
    QObject keeper;
    fake::FakeUser* me = nullptr;
    fake::FakeUser* dan = nullptr;
};

} // namespace

TEST_F(StatsFromLivePageTest, EachWayInOpensTheStatistics) {
    // Ana has to own the live here, because the manage menu and the trees button belong to the
    // creator.
    LiveSession& s = joined(true);
    // The creator's menu in the live bar.
    livePage()->findChild<QAbstractButton*>("manage-live")->click();
    QAbstractButton* entry = nullptr;
    // The assignment inside the condition is intended: each try looks the button up again and
    // keeps the result for the click below.
    ASSERT_TRUE(waitUntil([&] { return (entry = sheetButton("manage-stats")) != nullptr; }));
    entry->click();
    ASSERT_TRUE(waitUntil([&] { return topPanel<P2PStatsScreen>() != nullptr; }));
    // The panel must show the live page's own session, not a second one made for the statistics.
    EXPECT_EQ(topPanel<P2PStatsScreen>()->session(), &s);
    EXPECT_EQ(topPanel<P2PStatsScreen>()->scaffold()->frame()->topBar()->title(), "Statistici P2P");
    back();

    // The call's "more" sheet.
    auto more = callMore(livePage(), s, {});
    ASSERT_TRUE(waitUntil([&] { return (entry = sheetButton("call-stats")) != nullptr; }));
    entry->click();
    ASSERT_TRUE(waitUntil([&] { return topPanel<P2PStatsScreen>() != nullptr; }));
    back();

    // The top overlay's button, the route chip and the creator's trees.
    for (const char* key : {"live-stats", "live-route", "live-trees"}) {
        auto* control = livePage()->findChild<QAbstractButton*>(key);
        ASSERT_NE(control, nullptr) << key;
        control->click();
        ASSERT_TRUE(waitUntil([&] { return topPanel<P2PStatsScreen>() != nullptr; })) << key;
        back();
    }
}

TEST_F(StatsFromLivePageTest, TheFailoverBannerOpensTheFailoverPage) {
    LiveSession& s = joined(false);
    // The status is set directly on the engine, without losing a real link, and the body is
    // rebuilt so that the banner appears without waiting for a notification.
    s.engine()->setStatus(NodeStatus::failover);
    livePage()->body()->rebuild();
    QWidget* banner = livePage()->body()->failoverBanner();
    // isVisibleTo asks about visibility within the live page, so the result does not depend on
    // whether the window itself is on screen. The banner is handled as a plain widget with no
    // click() of its own, hence the simulated mouse press near its corner.
    ASSERT_TRUE(banner->isVisibleTo(livePage()));
    QTest::mouseClick(banner, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(waitUntil([&] { return topPanel<FailoverScreen>() != nullptr; }));
    FailoverScreen* page = topPanel<FailoverScreen>();
    EXPECT_EQ(page->statusBox()->property("connected"), false);
    EXPECT_EQ(page->scaffold()->frame()->topBar()->title(), "Reconectare / Failover");
    EXPECT_EQ(page->findChild<QLabel*>("failover-heading")->text(), "Parent activ indisponibil.");
}

TEST_F(StatsFromLivePageTest, ThePageClosesWhenTheLivePageGoes) {
    joined(false);
    livePage()->findChild<QAbstractButton*>("live-stats")->click();
    ASSERT_TRUE(waitUntil([&] { return topPanel<P2PStatsScreen>() != nullptr; }));
    // The QPointer becomes null when the page is destroyed, so the wait below can watch for that
    // without touching freed memory.
    QPointer<P2PStatsScreen> page = topPanel<P2PStatsScreen>();
    // The live page goes from under the panel; its session goes with it.
    router->replacePage(livePage(), "/home");
    // Three things must happen: the statistics page is destroyed, no panel is left on top, and
    // keeper has lost its children. Flushing inside the loop lets deferred work run between the
    // tries.
    EXPECT_TRUE(waitUntil([&] {
        flush();
        return !page && !qobject_cast<LivePanelPage*>(router->topScreen()) &&
               keeper.children().isEmpty();
    }));
    EXPECT_EQ(router->path(), "/home");
}
