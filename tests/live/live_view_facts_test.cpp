/*
 * Checks the facts shown around a live picture: the closing title and detail, the route chip, the
 * chat lines over the picture and the status chip. The functions under test take plain values and
 * return text or small structures, so no engine or window is built. Most cases sit in tables, and
 * a failing row is named by its code or label.
 */
#include "live/engine_stats.h"
#include "live/live_view_facts.h"

#include <gtest/gtest.h>

using namespace quorvane;
using liveview::RouteChip;

namespace {

QDateTime utc(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

} // namespace

TEST(LiveViewFacts, EndTitlesByCode) {
    // An unknown code, an empty one and no code at all share one fallback title, so a code the
    // function has never seen still gives readable text.
    const std::vector<std::pair<std::optional<QString>, const char*>> cases{
        {"ended", "Live-ul s-a încheiat"},
        {"kicked", "Ai fost scos din live"},
        {"banned", "Esti banat pe acest canal"},
        {"replaced", "Ai intrat din alta fereastra"},
        {"live_not_started", "Live-ul nu a inceput"},
        {"live_not_found", "Live inexistent"},
        {"live_ended", "Live-ul s-a încheiat"},
        {"callEnded", "Apel încheiat"},
        {"private_live", "Live privat: intră doar cei chemați"},
        {"something_new", "Live inchis"},
        {"", "Live inchis"},
        {std::nullopt, "Live inchis"},
    };
    for (const auto& [code, title] : cases)
        EXPECT_EQ(liveview::endTitle(code), QString::fromUtf8(title))
            << code.value_or("none").toStdString();
}

TEST(LiveViewFacts, EndedDetailHoldsTheDayAndSpanOnlyWithAStart) {
    const QTimeZone zone("Europe/Bucharest");
    ASSERT_TRUE(zone.isValid());
    const QDateTime now = utc("2026-12-27T12:00:00Z");
    LiveInfo live;
    // The tags in the title must come out character for character, between the Romanian quotes.
    live.title = QStringLiteral("Ședința <b>de</b> cartier");
    EXPECT_EQ(liveview::endedDetail(live, now, zone),
              QString::fromUtf8("Live-ul „Ședința <b>de</b> cartier” s-a încheiat."));
    // With a start set, the brackets appear. 09:20:30 minus 08:00:00 is 80 min 30 s, shown as 1 h
    // 20 min, and the clock times are the zone's.
    live.startedAt = utc("2026-12-27T08:00:00Z");
    live.endedAt = utc("2026-12-27T09:20:30Z");
    EXPECT_EQ(liveview::endedDetail(live, now, zone),
              QString::fromUtf8("Live-ul „Ședința <b>de</b> cartier” s-a încheiat "
                                "(azi 10:00–11:20 · 1 h 20 min)."));
}

TEST(LiveViewFacts, RouteChipFollowsTheLinkCounters) {
    struct Case {
        const char* name;
        int direct, relay, guessed;
        double kbps;
        qint64 bytes;
        RouteChip expected;
    };
    // The total after the slash is direct plus relay links, without the guessed ones: 2 direct and
    // 1 relay give 1/3, while 0 direct, 2 relay and 1 guessed give 2/2. A single relay link is
    // enough to turn the chip red. Rates round to whole kbps (99.5 gives 100), and a megabyte is a
    // million bytes, so 49'999 shows as 0.0.
    const std::vector<Case> cases{
        {"no links", 0, 0, 0, 0, 0, {QString::fromUtf8("fără legături"), RouteChip::Tone::dark}},
        {"one relay of three",
         2,
         1,
         0,
         250.4,
         1'500'000,
         {QString::fromUtf8("RELEU 1/3 · 250 kbps · 1.5 MB"), RouteChip::Tone::red}},
        {"relay wins over a guessed port",
         0,
         2,
         1,
         99.5,
         49'999,
         {QString::fromUtf8("RELEU 2/2 · 100 kbps · 0.0 MB"), RouteChip::Tone::red}},
        {"direct", 3, 0, 0, 0, 0, {QStringLiteral("DIRECT"), RouteChip::Tone::green}},
        {"direct on a guessed port",
         2,
         0,
         1,
         0,
         0,
         {QString::fromUtf8("DIRECT · port ghicit"), RouteChip::Tone::green}},
    };
    for (const auto& c : cases) {
        EngineMetrics m;
        m.directLinks = c.direct;
        m.relayLinks = c.relay;
        m.guessedLinks = c.guessed;
        m.relayKbps = c.kbps;
        m.relayBytes = c.bytes;
        EXPECT_EQ(liveview::routeChip(m), c.expected) << c.name;
    }
}

TEST(LiveViewFacts, ChatOverThePictureKeepsTheLastFourOldestFirst) {
    QList<ChatMsg> chat;
    EXPECT_TRUE(liveview::chatShown(chat).isEmpty());
    for (int i = 1; i <= 6; ++i) {
        ChatMsg m;
        m.id = i;
        chat << m;
        // The window slides as messages arrive: with 3 messages ids 1 to 3 are shown, with 6
        // messages ids 3 to 6.
        const auto shown = liveview::chatShown(chat);
        ASSERT_EQ(shown.size(), std::min(i, 4));
        EXPECT_EQ(shown.first().id, std::max(1, i - 3));
        EXPECT_EQ(shown.last().id, i);
    }
}

TEST(LiveViewFacts, StatusChipSaysWaitingOnlyOnHold) {
    EXPECT_EQ(liveview::statusChipText(NodeStatus::hold), "in asteptare");
    for (const NodeStatus s :
         {NodeStatus::connecting, NodeStatus::waiting, NodeStatus::failover, NodeStatus::idle})
        EXPECT_EQ(liveview::statusChipText(s), "reconectare");
}
