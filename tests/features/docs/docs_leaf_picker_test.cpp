/*
 * Walks the leaf picker through its real buttons against a seeded fake tree and checks where a
 * topic may be moved. open() starts pickLeaf as a detached coroutine that fills `outcome` when the
 * picker ends; showing() then waits for a level to be drawn, and button() and hint() look into the
 * picker that is visible at that moment. Since each step reloads the level, a test waits with
 * showing() after a click before it reads anything.
 */
#include "docs_fixture.h"

#include "features/docs/docs_service.h"
#include "features/docs/screens/docs_leaf_picker.h"

#include <QLabel>
#include <QPushButton>

using namespace quorvane;
using namespace quorvane::test;

namespace {

using Outcome = std::optional<std::optional<QString>>; // none while the picker is open

// The fake tree: A › 01 › 011 › 0111 and 0113, the lowest codes.
class DocsLeafPickerTest : public DocsFixture {
protected:
    void SetUp() override {
        DocsFixture::SetUp();
        platform.domenii.seedSample();
        docs = std::make_unique<DocsService>(*store);
        window.resize(700, 700);
        window.show();
    }
    void TearDown() override {
        // A picker left open still has a coroutine that will write `outcome` through a raw fixture
        // pointer, so it is ended while the members are alive.
        if (DocsLeafPicker* p = picker()) p->reject();
        settle();
        DocsFixture::TearDown();
    }
    void open(const QString& caen) {
        // Cleared on each start, so a wait on a second picker cannot be met by the result of the
        // first.
        outcome.reset();
        // The lambda captures nothing and takes its values as parameters: those are kept in the
        // coroutine frame, while captures would die with the temporary lambda at the first
        // suspension.
        [](DocsLeafPickerTest* t, QString code) -> QCoro::Task<> {
            t->outcome = co_await pickLeaf(&t->window, *t->docs, code, "g1");
        }(this, caen);
    }
    // The open picker (a closed one may linger until its deletion runs).
    DocsLeafPicker* picker() const {
        for (DocsLeafPicker* p : window.findChildren<DocsLeafPicker*>())
            if (p->isVisible()) return p;
        return nullptr;
    }
    // Waits until the picker shows `caen` with its entries.
    bool showing(const QString& caen) {
        // The code alone is not enough, as the level may still be loading or may have failed; both
        // markers must be gone too.
        return waitUntil([&] {
            DocsLeafPicker* p = picker();
            return p && p->shownCode() == caen && !p->findChild<QWidget*>("move-loading") &&
                   !p->findChild<QWidget*>("move-error");
        });
    }
    QPushButton* button(const QString& key) const {
        // Null both when no picker is open and when the level has no such button.
        return picker() ? picker()->findChild<QPushButton*>(key) : nullptr;
    }
    QString hint() const { return picker()->findChild<QLabel*>("move-hint")->text(); }

    // Declared before `window`, so the window and any picker under it are destroyed before the
    // service they use.
    std::unique_ptr<DocsService> docs;
    QWidget window;
    Outcome outcome;
};

const QString kHere = "Topicul e deja aici. Urcă din drumul de sus și alege alt loc.";
const QString kLowest = "Nivelul cel mai de jos: topicul se poate muta aici.";
const QString kDown = "Coboară până la nivelul cel mai de jos.";

} // namespace

TEST_F(DocsLeafPickerTest, WalksUpThenDownToAnotherLowestCode) {
    open("0111");
    ASSERT_TRUE(showing("0111"));
    EXPECT_EQ(hint(), kHere);
    EXPECT_FALSE(button("move-here")->isEnabled());
    EXPECT_TRUE(button("move-path-root")->isEnabled());
    EXPECT_FALSE(button("move-path-0111")->isEnabled()); // the level shown

    button("move-path-011")->click();
    ASSERT_TRUE(showing("011"));
    EXPECT_EQ(hint(), kDown);
    EXPECT_FALSE(button("move-here")->isEnabled());
    ASSERT_TRUE(button("move-0113"));
    EXPECT_TRUE(button("move-0111"));

    button("move-0113")->click();
    ASSERT_TRUE(showing("0113"));
    EXPECT_EQ(hint(), kLowest);
    ASSERT_TRUE(button("move-here")->isEnabled());
    button("move-here")->click();
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    // The outer optional says the picker ended, the inner one carries the code chosen.
    EXPECT_EQ(*outcome, "0113");
}

TEST_F(DocsLeafPickerTest, AtTheRootTheFirstStepHasNoAction) {
    open("");
    ASSERT_TRUE(showing(""));
    EXPECT_FALSE(button("move-path-root")->isEnabled());
    EXPECT_TRUE(button("move-A"));
    EXPECT_TRUE(button("move-C"));
    EXPECT_EQ(hint(), kDown);
}

TEST_F(DocsLeafPickerTest, AnExtensionIsATargetAndItsParentNoLonger) {
    // 0113 now has a child, so it stops being a lowest code and 0113a takes over as the target.
    platform.docs.addExtension("g1", "0113a", "0113", "Sere");
    open("0111");
    ASSERT_TRUE(showing("0111"));
    button("move-path-011")->click();
    ASSERT_TRUE(showing("011"));
    button("move-0113")->click();
    ASSERT_TRUE(showing("0113"));
    EXPECT_EQ(hint(), kDown); // it has extensions below it
    EXPECT_FALSE(button("move-here")->isEnabled());
    ASSERT_TRUE(button("move-0113a"));
    EXPECT_TRUE(button("move-0113a")->text().contains("extensie CAEN"));
    button("move-0113a")->click();
    ASSERT_TRUE(showing("0113a"));
    EXPECT_TRUE(button("move-here")->isEnabled());
}

TEST_F(DocsLeafPickerTest, CancellingOrAFailedFirstLoadGivesNothing) {
    open("0111");
    ASSERT_TRUE(showing("0111"));
    button("move-path-011")->click();
    ASSERT_TRUE(showing("011"));
    button("move-0113")->click();
    ASSERT_TRUE(showing("0113"));
    button("move-cancel")->click();
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    // Ended, but with no code: the outer optional is filled and the inner one is empty.
    EXPECT_EQ(*outcome, std::nullopt);
    settle();

    // The error replaces the tree reply, so the next picker fails on its first load and has no
    // earlier level to fall back on.
    node().setReply("GET", "/api/docs/groups/g1/tree", fake::Reply::error(500, "Nodul e oprit."));
    open("0111");
    ASSERT_TRUE(waitUntil(
        [&] { return button("move-here") && picker()->findChild<QLabel*>("move-error"); }));
    EXPECT_EQ(picker()->findChild<QLabel*>("move-error")->text(), "Nodul e oprit.");
    EXPECT_FALSE(button("move-here")->isEnabled());
    EXPECT_FALSE(button("move-path-root")->isEnabled()); // no path loaded yet
    picker()->reject();
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, std::nullopt);
}
