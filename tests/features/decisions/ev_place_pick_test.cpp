/*
 * Clicks the event place controls inside a routed screen and checks which screen the router then
 * shows. The fixture first signs in and goes to a group, which leaves one screen on the stack, so
 * an opened map makes the depth 2 and leaving it makes it 1 again.
 */
#include "../../ui/router/router_fixture.h"
#include "features/evenimente/screens/ev_place_field.h"

#include <QMouseEvent>
#include <QPushButton>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class EvPlacePickTest : public RouterFixture {
protected:
    void SetUp() override {
        RouterFixture::SetUp();
        signInWith();
        router->go("/groups/1");
    }
};

} // namespace

TEST_F(EvPlacePickTest, PickingOpensTheMapPlaceholderAndLeavingChangesNothing) {
    int changes = 0;
    int texts = 0;
    auto* field = new EvPlaceField(
        std::nullopt, {}, [&](const QString&) { ++texts; },
        [&](std::optional<EvLoc>) { ++changes; }, router->topScreen());
    field->findChild<QPushButton*>("ev-place-pick")->click();
    flush();
    EXPECT_EQ(router->depth(), 2);
    EXPECT_EQ(topTitle(), "Locul");
    ASSERT_TRUE(router->pop());
    flush();
    EXPECT_EQ(router->depth(), 1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(texts, 0);
}

TEST_F(EvPlacePickTest, TheRowOpensThePlaceOnTheMapPlaceholder) {
    auto* row = new EvPlaceRow(EvLoc{"Piața Mare", 45.79, 24.15}, router->topScreen());
    row->resize(200, 40);
    // The release alone is sent, without a press. Its point (5, 5) lies inside the 200 by 40 size
    // given above.
    QMouseEvent press(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(row, &press);
    flush();
    EXPECT_EQ(topTitle(), "Piața Mare");
}
