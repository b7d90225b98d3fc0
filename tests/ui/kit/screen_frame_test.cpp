/*
 * Tests the keyed row list and the screen frame in shown windows, looking at widget identity,
 * order and visibility rather than at pictures. The row tests show a list, keep pointers to some
 * rows, show a changed list and check which widgets survived. The frame tests switch between
 * states and look up the visible view by its object name. settle() runs between action and check
 * wherever layout or deferred deletion has to catch up.
 */
#include "ui/kit/keyed_rows.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/top_bar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace quorvane;

namespace {

struct Item {
    QString id;
    QString text;
};

// A line edit per item: the key is the id, the text follows the item.
KeyedRows::Spec<Item> fieldSpec(int* made) {
    // The counter tells a reused row from one built anew. Item text goes into the placeholder,
    // which leaves text() free to hold what a user typed, so an update can be told apart from lost
    // input.
    return {
        .key = [](const Item& i) { return i.id; },
        .make =
            [made](const Item& i) {
                ++*made;
                auto* f = new QLineEdit;
                f->setObjectName(i.id);
                f->setPlaceholderText(i.text);
                return f;
            },
        .update = [](QWidget* w,
                     const Item& i) { static_cast<QLineEdit*>(w)->setPlaceholderText(i.text); }};
}

// Deferred deletes are sent explicitly, since processEvents() outside a running event loop does
// not deliver them. The rounds repeat because handling one event may post others.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class KeyedRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        rows = new KeyedRows;
        layout->addWidget(rows);
        window->resize(300, 400);
        window->show();
    }
    // Reads the order from the layout itself, through the object names that the spec sets to the
    // item ids. It expects each layout entry to hold a widget.
    QStringList order() const {
        QStringList out;
        auto* layout = static_cast<QVBoxLayout*>(rows->layout());
        for (int i = 0; i < layout->count(); ++i)
            out << layout->itemAt(i)->widget()->objectName();
        return out;
    }
    // Owns the whole tree, including the rows, which are kept only as a plain pointer.
    std::unique_ptr<QWidget> window;
    KeyedRows* rows = nullptr;
    int made = 0;
};

// Changes the text of one item while its row has the focus and holds typed text. The count staying
// at 3 and the same pointer show reuse; the new placeholder beside the old typed text shows that
// only the item's part was updated.
TEST_F(KeyedRowsTest, KeepsTheRowsOfKeysThatStayAndUpdatesThemInPlace) {
    const auto spec = fieldSpec(&made);
    rows->show(std::vector<Item>{{"a", "1"}, {"b", "2"}, {"c", "3"}}, spec);
    ASSERT_EQ(made, 3);
    QWidget* b = rows->row("b");
    auto* typed = static_cast<QLineEdit*>(b);
    typed->setFocus();
    typed->setText(QStringLiteral("scris"));
    // Needed for hasFocus() at the end, which is false in a window that is not active.
    QApplication::setActiveWindow(window.get());

    rows->show(std::vector<Item>{{"a", "1"}, {"b", "doi"}, {"c", "3"}}, spec);
    settle();
    EXPECT_EQ(made, 3);
    EXPECT_EQ(rows->row("b"), b);
    EXPECT_EQ(typed->placeholderText(), QStringLiteral("doi"));
    EXPECT_EQ(typed->text(), QStringLiteral("scris"));
    EXPECT_TRUE(typed->hasFocus());
}

TEST_F(KeyedRowsTest, RemovesRowsOfKeysThatWentAndMakesNewOnes) {
    const auto spec = fieldSpec(&made);
    rows->show(std::vector<Item>{{"a", ""}, {"b", ""}, {"c", ""}}, spec);
    // QPointer turns null when its widget is deleted, which lets the test tell a row that is
    // merely detached from one that is gone.
    QPointer<QWidget> a = rows->row("a");
    QPointer<QWidget> b = rows->row("b");
    rows->show(std::vector<Item>{{"b", ""}, {"d", ""}}, spec);
    // Out of the column at once, before it is deleted.
    ASSERT_FALSE(a.isNull());
    // Until deferred deletion runs, the removed row still exists, so it must already be out of the
    // tree and hidden or it would show for a moment.
    EXPECT_FALSE(rows->isAncestorOf(a));
    EXPECT_FALSE(a->isVisible());
    settle();
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(rows->row("b"), b.data());
    // Three rows at first and one for "d"; "b" was kept.
    EXPECT_EQ(made, 4);
    EXPECT_EQ(rows->keys(), (QStringList{"b", "d"}));
    EXPECT_EQ(order(), (QStringList{"b", "d"}));
    EXPECT_TRUE(rows->row("d")->isVisible());

    rows->show(std::vector<Item>{}, spec);
    settle();
    EXPECT_EQ(rows->count(), 0);
    EXPECT_TRUE(b.isNull());
}

TEST_F(KeyedRowsTest, ReordersWithoutRemakingAndKeepsTheFirstOfARepeatedKey) {
    const auto spec = fieldSpec(&made);
    rows->show(std::vector<Item>{{"a", ""}, {"b", ""}, {"c", ""}}, spec);
    QWidget* a = rows->row("a");
    QWidget* c = rows->row("c");
    // Key "c" comes twice. Its first entry fixes both position and text, so the order is c, a, b
    // and the text is "x", not "y".
    rows->show(std::vector<Item>{{"c", "x"}, {"a", ""}, {"c", "y"}, {"b", ""}}, spec);
    settle();
    EXPECT_EQ(made, 3);
    EXPECT_EQ(order(), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(rows->row("a"), a);
    EXPECT_EQ(static_cast<QLineEdit*>(c)->placeholderText(), QStringLiteral("x"));
}

class ScreenFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The keys come back as object names, which is how visible() finds each state's view.
        frame = std::make_unique<ScreenFrame>(ScreenFrame::Args{.scrollKey = "s-scroll",
                                                                .loadingKey = "s-loading",
                                                                .errorKey = "s-error",
                                                                .emptyKey = "s-empty"});
        frame->setTopBar(new TopBar({.title = QStringLiteral("Titlu")}));
        frame->resize(400, 300);
        frame->show();
        settle();
    }
    // Returns null for a view that exists but is hidden as well as for one that is absent, so the
    // tests do not depend on whether the frame keeps or deletes its unused views. Several widgets
    // may share a name, so the search goes on to the first visible one.
    template <class T = QWidget> T* visible(const QString& key) const {
        for (T* w : frame->findChildren<T*>(key))
            if (w->isVisible()) return w;
        return nullptr;
    }
    void fill(QVBoxLayout* column, int n) {
        for (int i = 0; i < n; ++i) {
            auto* l = new QLabel(QStringLiteral("rând %1").arg(i));
            // A fixed height makes the content predictable: 40 rows of 40 pixels come to at least
            // 1600, far more than the 300 pixel frame, so scrolling to 300 is possible.
            l->setFixedHeight(40);
            column->addWidget(l);
        }
    }
    std::unique_ptr<ScreenFrame> frame;
};

// Walks from the initial loading state through failure and empty to content. After each step the
// new view must be visible and the one before it not, while the title stays.
TEST_F(ScreenFrameTest, ShowsOneStateViewAtATimeUnderTheTopBar) {
    EXPECT_EQ(frame->state(), ScreenFrame::State::loading);
    EXPECT_NE(visible<QProgressBar>("s-loading"), nullptr);
    EXPECT_NE(visible("top-title"), nullptr);

    frame->showFailure(QStringLiteral("Nu s-a putut încărca."));
    settle();
    ASSERT_NE(visible<QLabel>("s-error"), nullptr);
    EXPECT_EQ(visible<QLabel>("s-error")->text(), QStringLiteral("Nu s-a putut încărca."));
    EXPECT_EQ(visible("s-loading"), nullptr);

    frame->showEmpty(QStringLiteral("<b>Nimic</b>"));
    settle();
    ASSERT_NE(visible<QLabel>("s-empty"), nullptr);
    // Plain text keeps the tags in the message as literal characters instead of turning them into
    // bold type.
    EXPECT_EQ(visible<QLabel>("s-empty")->textFormat(), Qt::PlainText);
    EXPECT_EQ(visible("s-error"), nullptr);
    EXPECT_EQ(visible("s-scroll"), nullptr);

    frame->showContent();
    settle();
    EXPECT_EQ(frame->state(), ScreenFrame::State::content);
    EXPECT_NE(visible("s-scroll"), nullptr);
    EXPECT_EQ(visible("s-empty"), nullptr);
    EXPECT_NE(visible("top-title"), nullptr);
}

TEST_F(ScreenFrameTest, KeepsTheScrollPositionAcrossStatesAndANewBody) {
    fill(frame->column(), 40);
    frame->showContent();
    settle();
    QScrollBar* bar = frame->scrollArea()->verticalScrollBar();
    bar->setValue(300);
    ASSERT_EQ(bar->value(), 300);

    // The two switches follow each other without an event pass, so the position must also survive
    // a change that was never laid out in between.
    frame->showFailure(QStringLiteral("x"));
    frame->showContent();
    settle();
    EXPECT_EQ(bar->value(), 300);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    // As tall as the old body, so position 300 is still within range. A shorter one would clamp
    // the bar whatever the frame did.
    fill(column, 40);
    frame->replaceBody(body);
    settle();
    EXPECT_EQ(frame->body(), body);
    EXPECT_EQ(bar->value(), 300);
}

} // namespace
