/*
 * Checks the geometry, the orderings and the seat lists behind a live stage, with no real video.
 * StageArrange::rect gets hand-made layouts and is compared edge by edge, while moved, callOrder
 * and pairOrders are compared as plain id lists. The StagePeople tests start from a Scripted
 * session, whose facts() is the input for stageNatural, stagePeople, screenPeople and
 * screenLayout; a test changes a few fields and compares the ids that come out. The facts hold
 * lambdas that point back into their Scripted object, so that object must outlive them.
 */
#include "features/live/stage_arrange.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using Ids = QList<qint64>;

// Cell 0 fills the stage and cells 1 to n - 1 are small pictures whose width w is a fraction of
// the area: n = 2 and w = 0.2 give one picture 200 wide on an area of 1000.
StageLayout pipLayout(int n, double w) {
    StageLayout l{QStringLiteral("n%1-pip").arg(n), n, {}, {{0, 0, 1, 1}}};
    for (int i = 1; i < n; ++i)
        l.cells.push_back({0.5, 0.5, w, 0.1}); // x, y and h of small pictures play no part
    return l;
}

// Returns void because the ASSERT macros need it. An absent rectangle ends only this helper, so
// the loop in Rect goes on with its next case.
void expectRect(const std::optional<QRectF>& r, double l, double t, double rr, double b,
                const char* name) {
    ASSERT_TRUE(r) << name;
    EXPECT_NEAR(r->left(), l, 0.01) << name;
    EXPECT_NEAR(r->top(), t, 0.01) << name;
    EXPECT_NEAR(r->right(), rr, 0.01) << name;
    EXPECT_NEAR(r->bottom(), b, 0.01) << name;
}

TEST(StageArrange, Rect) {
    const StageLayout one{QStringLiteral("n1-full"), 1, {}, {{0, 0, 1, 1}}};
    const auto pip = pipLayout(2, 0.2);
    const QSizeF area(1000, 600);
    struct Case {
        const char* name;
        StageLayout layout;
        int index;
        PipCorner corner;
        double l, t, r, b;
    };
    // A full cell is inset by 2 on each side. A small picture of 0.2 is 200 wide and 4/3 as high,
    // 266.67, and stands 20 away from the edges of its corner: right 1000 - 20 = 980 and bottom
    // 580, hence left 780 and top 313.33. Its neighbour along the row ends at 780 - 20 = 760, and
    // the row above ends at 313.33 - 20 = 293.33.
    const std::vector<Case> cases{
        {"single cell", one, 0, PipCorner::bottomRight, 2, 2, 998, 598},
        {"big picture", pip, 0, PipCorner::topLeft, 2, 2, 998, 598},
        {"bottom right", pip, 1, PipCorner::bottomRight, 780, 313.33, 980, 580},
        {"bottom left", pip, 1, PipCorner::bottomLeft, 20, 313.33, 220, 580},
        {"top right", pip, 1, PipCorner::topRight, 780, 20, 980, 286.67},
        {"top left", pip, 1, PipCorner::topLeft, 20, 20, 220, 286.67},
        // 0.3 × 1000 = 300 wide would be 400 high: capped at 0.6 × 600.
        {"height cap", pipLayout(2, 0.3), 1, PipCorner::topLeft, 20, 20, 320, 380},
        // four per row (⌊980 ÷ 220⌋): the fifth starts a second row above the first.
        {"second row", pipLayout(6, 0.2), 5, PipCorner::bottomRight, 780, 26.67, 980, 293.33},
        {"along the row", pipLayout(6, 0.2), 2, PipCorner::bottomRight, 560, 313.33, 760, 580},
    };
    for (const auto& c : cases)
        expectRect(StageArrange::rect(c.layout, c.index, area, c.corner), c.l, c.t, c.r, c.b,
                   c.name);
    // The last argument replaces the inset of 2 by 1, so the cell spans 1 to 99.
    expectRect(StageArrange::rect(one, 0, QSizeF(100, 100), PipCorner::bottomRight, 1.0), 1, 1, 99,
               99, "thumbnail gap");
}

TEST(StageArrange, RectInAnEmptyAreaGivesNoTile) {
    const auto pip = pipLayout(3, 0.2);
    // One side at zero or below is enough to give no rectangle, for the big picture and the small
    // ones alike.
    for (QSizeF area : {QSizeF(0, 600), QSizeF(1000, 0), QSizeF(0, 0), QSizeF(-5, 600)})
        for (int i : {0, 1, 2})
            EXPECT_FALSE(StageArrange::rect(pip, i, area, PipCorner::bottomRight)) << i;
    // Three cells have indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_FALSE(StageArrange::rect(pip, 3, QSizeF(1000, 600), PipCorner::bottomRight));
    // A small picture of no width still gets a row of finite length.
    const auto r = StageArrange::rect(pipLayout(3, 0.0), 2, QSizeF(1000, 600), PipCorner::topLeft);
    ASSERT_TRUE(r);
    EXPECT_TRUE(std::isfinite(r->left()));
}

TEST(StageArrange, MovedCallOrderPairOrders) {
    // The id trades places with whoever holds the target position: 9 sent to 0 puts 7 last, where
    // shifting the others along would give 9, 7, 8. An unknown id, the id's own position and a
    // position outside the list leave the order as it was.
    EXPECT_EQ(StageArrange::moved({7, 8, 9}, 9, 0), (Ids{9, 8, 7}));
    EXPECT_EQ(StageArrange::moved({7, 8, 9}, 5, 0), (Ids{7, 8, 9}));
    EXPECT_EQ(StageArrange::moved({7, 8, 9}, 8, 1), (Ids{7, 8, 9}));
    EXPECT_EQ(StageArrange::moved({7, 8, 9}, 8, 3), (Ids{7, 8, 9}));
    EXPECT_EQ(StageArrange::moved({7, 8, 9}, 8, -1), (Ids{7, 8, 9}));

    // Here the position is clamped, unlike in moved: 9 puts id 1 at the end and -4 at the front.
    // No position also means the end, and an id that is not in the list is not added.
    EXPECT_EQ(StageArrange::callOrder({3, 1, 4}, 1, 0), (Ids{1, 3, 4}));
    EXPECT_EQ(StageArrange::callOrder({3, 1, 4}, 1, std::nullopt), (Ids{3, 4, 1}));
    EXPECT_EQ(StageArrange::callOrder({3, 1, 4}, 1, 9), (Ids{3, 4, 1}));
    EXPECT_EQ(StageArrange::callOrder({3, 1, 4}, 1, -4), (Ids{1, 3, 4}));
    EXPECT_EQ(StageArrange::callOrder({3, 4}, 1, 0), (Ids{3, 4}));

    // Two people give both orders, the swapped one first; one or three people give just the list
    // they came in.
    EXPECT_EQ(StageArrange::pairOrders({5, 6}), (QList<Ids>{{6, 5}, {5, 6}}));
    EXPECT_EQ(StageArrange::pairOrders({5}), (QList<Ids>{{5}}));
    EXPECT_EQ(StageArrange::pairOrders({5, 6, 7}), (QList<Ids>{{5, 6, 7}}));
}

// A scripted session: creator 1, speakers 4 (video, slot 0), 9 (no video),
// 12 (video, slot 2 without a stream).
struct Scripted {
    // The addresses are invented and the deleters do nothing, since the tests only compare these
    // pointers. Nothing may be called through them.
    std::shared_ptr<rtc::VideoRenderer> program = std::shared_ptr<rtc::VideoRenderer>(
        reinterpret_cast<rtc::VideoRenderer*>(0x10), [](rtc::VideoRenderer*) {});
    std::shared_ptr<rtc::VideoRenderer> slot0 = std::shared_ptr<rtc::VideoRenderer>(
        reinterpret_cast<rtc::VideoRenderer*>(0x20), [](rtc::VideoRenderer*) {});
    std::shared_ptr<rtc::VideoRenderer> slot1 = std::shared_ptr<rtc::VideoRenderer>(
        reinterpret_cast<rtc::VideoRenderer*>(0x30), [](rtc::VideoRenderer*) {});
    Ids order;

    StageFacts facts() {
        StageFacts f;
        // A fractional creatorId is cut to a whole number, so the creator's id is 1.
        f.live = Json{{"creatorId", 1.7}, {"creatorName", "Ana"}};
        f.myUserId = 4;
        f.programRenderer = program;
        f.stage = {StageSpeaker{4, QStringLiteral("Bogdan"), 0, false, true, true},
                   StageSpeaker{9, QStringLiteral("Cezar"), 1, true, true, false},
                   StageSpeaker{12, QStringLiteral("Dana"), 2, false, true, true}};
        f.guestRenderer = [this](qint64 slot) {
            return slot == 0 ? slot0 : slot == 1 ? slot1 : nullptr;
        };
        // Reads order when it is called, so a change made after facts() still counts.
        f.orderFor = [this](const Ids&) { return order; };
        return f;
    }
};

Ids idsOf(const QList<StagePerson>& people) {
    Ids ids;
    for (const auto& p : people)
        ids.push_back(p.id);
    return ids;
}

TEST(StagePeople, Natural) {
    Scripted s;
    auto f = s.facts();
    f.isSource = true;
    const auto people = stageNatural(f);
    ASSERT_EQ(idsOf(people), (Ids{1, 4, 9, 12}));
    EXPECT_EQ(people[0].name, QStringLiteral("Ana"));
    EXPECT_EQ(people[0].renderer, s.program);
    EXPECT_TRUE(people[0].mirror);
    EXPECT_EQ(people[1].name, QStringLiteral("Tu"));
    EXPECT_TRUE(people[1].mirror);
    EXPECT_EQ(people[1].renderer, s.slot0);
    // Slot 1 does have a renderer, so the null comes from the speaker's missing video and not from
    // the slot.
    EXPECT_EQ(people[2].renderer, nullptr) << "no video: the initial";
    EXPECT_TRUE(people[2].muted);
    EXPECT_EQ(people[3].renderer, nullptr) << "no stream on the slot";

    // A creator without an id still gets the first seat, under the reserved id -1 that the ranking
    // below uses too.
    f.live = Json{{"creatorName", "Ana"}};
    f.myUserId = 1; // the creator keeps their own name
    const auto noId = stageNatural(f);
    EXPECT_EQ(noId[0].id, StagePerson::kUnknownCreator);
    EXPECT_EQ(noId[0].name, QStringLiteral("Ana"));
}

TEST(StagePeople, Ranked) {
    Scripted s;
    // Ranked ids come first and the rest follow in natural order. In the third case 12 and 4 are
    // taken once each, 77 and -5 match nobody, and 1 and 9 are appended.
    const std::vector<std::pair<Ids, Ids>> cases{
        {{9, 4}, {9, 4, 1, 12}},
        {{}, {1, 4, 9, 12}},
        {{12, 77, 12, 4, -5, 4}, {12, 4, 1, 9}}, // unknown and repeated ids
        {{-1, 9}, {9, 1, 4, 12}},
    };
    for (const auto& [order, expected] : cases) {
        s.order = order;
        EXPECT_EQ(idsOf(stagePeople(s.facts())), expected);
    }
    s.order = {-1, 9};
    auto f = s.facts();
    f.live = Json::object(); // the creator without an id ranks like any other
    EXPECT_EQ(idsOf(stagePeople(f)), (Ids{-1, 9, 4, 12}));
}

TEST(StagePeople, ScreenPeople) {
    Scripted s;
    QObject view;
    struct Case {
        const char* name;
        bool call;
        std::optional<qint64> presenter;
        std::optional<QString> doc;
        ScreenView screen;
        Ids expected;
    };
    auto shown = [](QSet<qint64> ids, std::optional<Ids> order = std::nullopt) {
        ScreenView v;
        v.shown = ids;
        v.order = order;
        return v;
    };
    ScreenView full = shown({-2, 1, 4});
    full.full = true;
    // Id -2 is the screen itself. With no choice made, presenters see the screen and themselves,
    // others the screen alone. A saved order counts only if it holds exactly the shown ids;
    // otherwise the natural order returns. When none of the chosen ids is present the list is
    // empty, as the screen was not chosen either.
    const std::vector<Case> cases{
        {"live, another presents", false, 9, {}, shown({-2, 1, 4}), {-2}},
        {"call, another presents", true, 9, {}, shown({-2, 1, 4}), {-2, 1, 4}},
        {"own screen, defaults", false, 4, {}, {}, {-2, 4}},
        {"another's screen in a call, defaults", true, 9, {}, {}, {-2}},
        {"full", true, 4, {}, full, {-2}},
        {"order of the kept", true, 4, {}, shown({-2, 1, 4}, Ids{4, -2, 1}), {4, -2, 1}},
        {"stale order, one fewer", true, 4, {}, shown({-2, 1, 4}, Ids{4, -2}), {-2, 1, 4}},
        {"stale order, one more", true, 4, {}, shown({-2, 1, 4}, Ids{4, -2, 1, 9}), {-2, 1, 4}},
        {"shown people have left", true, 4, {}, shown({30, 31}), {}},
        {"document before the server names anyone", false, {}, QStringLiteral("d1"), {}, {-2, 4}},
    };
    for (const auto& c : cases) {
        auto f = s.facts();
        f.privateLive = c.call;
        f.screenUserId = c.presenter;
        f.presentDocId = c.doc;
        f.screenView = c.screen;
        const auto people = screenPeople(f, &view);
        EXPECT_EQ(idsOf(people), c.expected) << c.name;
        for (const auto& p : people)
            if (p.id == StagePerson::kScreenId) {
                EXPECT_EQ(p.screen, &view) << c.name;
                EXPECT_EQ(p.name, c.doc ? QStringLiteral("Document") : QStringLiteral("Ecran"))
                    << c.name;
            }
    }
    auto f = s.facts();
    f.screenUserId = 9;
    // With the third argument true the screen is followed by everyone on stage, although user 9
    // presents and not this user.
    EXPECT_EQ(idsOf(screenPeople(f, &view, true)), (Ids{-2, 1, 4, 9, 12}));
}

TEST(StagePeople, ScreenLayout) {
    // The catalogue is shared by the whole process, so layouts loaded by another test would change
    // the ids expected here.
    StageLayouts::clear();
    Scripted s;
    auto f = s.facts();
    EXPECT_EQ(screenLayout(f, 2)->id, QStringLiteral("n2-grid")); // no asset: no "n2-pip"
    f.screenView.layoutId = QStringLiteral("n3-grid");
    EXPECT_EQ(screenLayout(f, 3)->id, QStringLiteral("n3-grid"));
    EXPECT_EQ(screenLayout(f, 4)->id, QStringLiteral("n4-grid")) << "chosen for another count";
    EXPECT_FALSE(screenLayout(f, 0));
}

} // namespace
} // namespace quorvane
