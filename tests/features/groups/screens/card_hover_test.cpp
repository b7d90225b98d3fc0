// The cards that paint themselves shade under the pointer, as every other
// clickable row does.
#include "features/gog/screens/gog_routes.h"
#include "groups_screens_fixture.h"

#include <QImage>
#include <QTest>

using namespace quorvane;
using namespace quorvane::test;

namespace {

struct HoverRow {
    const char* name;
    const char* route;
    const char* card;
};

class CardHoverTest : public GroupsScreensFixture, public ::testing::WithParamInterface<HoverRow> {
protected:
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        registerGogRoutes(*router, clock);
        const fake::FakeUser& ana = signInAna();
        platform.groups.addGroup("g1", "Vecinii", ana.uid, "secondary");
        platform.gog.addGog("sg-a", "Cluj", 1, {"g1"});
        run(groups->refresh());
        QApplication::setActiveWindow(router->window());
    }

    // The card's own fill, beside its border and clear of what it holds.
    static QColor fillOf(QWidget* card) {
        return card->grab().toImage().pixelColor(4, card->height() / 2);
    }
};

TEST_P(CardHoverTest, ShadesUnderThePointerAndClearsWhenItLeaves) {
    const HoverRow& row = GetParam();
    router->go(QString::fromUtf8(row.route));
    const QString key = QString::fromUtf8(row.card);
    ASSERT_TRUE(waitUntil([&] {
        flush();
        return shows(key);
    }));
    QWidget* card = find(key);
    const QColor plain = fillOf(card);

    // Rows still arriving can move the card from under the pointer: point
    // again until it stays there.
    ASSERT_TRUE(waitUntil([&] {
        QTest::mouseMove(card, QPoint(card->width() / 2, card->height() / 2));
        flush();
        return card->underMouse();
    }));
    const QColor hovered = fillOf(card);
    EXPECT_LT(hovered.lightness(), plain.lightness()) << hovered.name().toStdString();

    ASSERT_TRUE(waitUntil([&] {
        QTest::mouseMove(router->window(), QPoint(2, 2));
        flush();
        return !card->underMouse();
    }));
    EXPECT_EQ(fillOf(card), plain);
}

INSTANTIATE_TEST_SUITE_P(Rows, CardHoverTest,
                         ::testing::Values(HoverRow{"GroupTile", "/groups", "group-g1"},
                                           HoverRow{"GroupMenuRow", "/groups/g1", "group-members"},
                                           HoverRow{"SupergroupCard", "/gog", "gog-sg-a"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
