// Windows of days over a group's posts, their steps and their wording.
#include "features/posts/post_window.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

const QDateTime kNow(QDate(2026, 12, 27), QTime(15, 30));

// Post::createdAt is text, so the time goes in as UTC with milliseconds, and the window has to
// parse it back to compare instants, whatever the local zone.
Post at(const QString& id, const QDateTime& when) {
    Post p;
    p.id = id;
    p.createdAt = when.toUTC().toString(Qt::ISODateWithMs);
    return p;
}

Post undated(const QString& id) {
    Post p;
    p.id = id;
    p.createdAt = "ieri";
    return p;
}

QStringList ids(const std::vector<Post>& posts) {
    QStringList out;
    for (const Post& p : posts)
        out << p.id;
    return out;
}

// Unreadable items are skipped, the rest are cut to whole days and sorted, and the second argument
// is returned when nothing readable is left. Qt reads "inf" and "nan" as numbers, so they need a
// rejection of their own.
TEST(PostWindow, DaysReadFromTheParameter) {
    struct Case {
        const char* name;
        QStringList items;
        QList<int> days;
    };
    const std::vector<Case> cases = {
        {"missing_or_empty", {}, {0}},
        {"only_unreadable", {"", "abc", "inf", "nan"}, {0}},
        {"text_blanks_decimal", {" 30 ", "7", "1.9"}, {1, 7, 30}},
        {"negatives_zero_repeats_kept", {"7", "-2", "0", "7"}, {-2, 0, 7, 7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PostWindow::daysFrom(c.items, {0}), c.days) << c.name;
    EXPECT_EQ(PostWindow::daysFrom({}, {30}), QList<int>({30}));
}

// Counts that divide evenly take a larger unit: 14 days are 2 weeks, 90 are 3 months, while 45
// stays in days. Romanian puts "de" before the unit when the last two digits are 00 or 20 to 99,
// judged on the converted count: 101 has none, 121 has it, and 140 days become 20 weeks with it.
TEST(PostWindow, WordingOfDays) {
    struct Case {
        int days;
        const char* last;
        const char* span;
    };
    const std::vector<Case> cases = {
        {-3, "ultima zi", "o zi"},
        {0, "ultima zi", "o zi"},
        {1, "ultima zi", "o zi"},
        {3, "ultimele 3 zile", "3 zile"},
        {14, "ultimele 2 săptămâni", "2 săptămâni"},
        {19, "ultimele 19 zile", "19 zile"},
        {30, "ultima lună", "o lună"},
        {45, "ultimele 45 de zile", "45 de zile"},
        {90, "ultimele 3 luni", "3 luni"},
        {101, "ultimele 101 zile", "101 zile"},
        {120, "ultimele 4 luni", "4 luni"},
        {121, "ultimele 121 de zile", "121 de zile"},
        {140, "ultimele 20 de săptămâni", "20 de săptămâni"},
        {365, "ultimul an", "un an"},
        {730, "ultimii 2 ani", "2 ani"},
        {7300, "ultimii 20 de ani", "20 de ani"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PostWindow::last(c.days), QString::fromUtf8(c.last)) << c.days;
        EXPECT_EQ(PostWindow::span(c.days), QString::fromUtf8(c.span)) << c.days;
    }
}

TEST(PostWindow, LabelsAndPhrasesOfSteps) {
    // One window gives two steps: index 0 is the window itself and index 1, one past the last
    // window, stands for everything older.
    const PostWindow today({0}, kNow);
    EXPECT_EQ(today.phrase(0), "de azi");
    EXPECT_EQ(today.label(0), "din ultima zi");
    EXPECT_EQ(today.label(1), "mai vechi de o zi");

    const PostWindow wide({1, 7, 30}, kNow);
    const QStringList labels{wide.label(0), wide.label(1), wide.label(2), wide.label(3)};
    EXPECT_EQ(labels, QStringList({"din ultima zi", "din ultima săptămână", "din ultima lună",
                                   "mai vechi de o lună"}));
    EXPECT_EQ(wide.phrase(0), "din ultima zi");

    const PostWindow negative({-5}, kNow);
    EXPECT_EQ(negative.phrase(0), "de azi");
}

// Zero or fewer days start at local midnight, while a positive count goes back 24 hours a day from
// now: 2 gives 25 December, 15:30. The step past the last window has no start.
TEST(PostWindow, StartsOfWindows) {
    const PostWindow w({-1, 0, 2}, kNow);
    EXPECT_EQ(w.since(0), kNow.date().startOfDay());
    EXPECT_EQ(w.since(1), kNow.date().startOfDay());
    EXPECT_EQ(w.since(2), kNow.addSecs(-2 * 24 * 3600));
    EXPECT_FALSE(w.since(3));
}

TEST(PostWindow, VisibleNextAndShowing) {
    const PostWindow w({1, 7, 30}, kNow);
    const std::vector<Post> posts = {
        at("now", kNow.addSecs(-60)),
        at("edge", kNow.addSecs(-24 * 3600)), // exactly at the start of the first window
        undated("undated"),
        at("twenty", kNow.addDays(-20)),
        at("old", kNow.addDays(-100)),
    };
    // A window includes its own start, and a post without a readable date shows from the first
    // step on, so it cannot vanish from every window.
    EXPECT_EQ(ids(w.visible(posts, 0)), QStringList({"now", "edge", "undated"}));
    // Nothing between one and seven days old: the next step is the 30-day window.
    EXPECT_EQ(w.next(posts, 0), (PostWindow::Next{2, 1}));
    // Next pairs the step to go to with the number of posts it adds: past the 30-day window just
    // "old" is left.
    EXPECT_EQ(w.next(posts, 2), (PostWindow::Next{3, 1}));
    EXPECT_FALSE(w.next(posts, 3));
    EXPECT_EQ(w.stepShowing(posts, "old"), 3);
    EXPECT_EQ(w.stepShowing(posts, "undated"), 0);
    EXPECT_EQ(w.stepShowing(posts, "missing"), -1);
}

TEST(PostWindow, LinkWording) {
    const PostWindow today({0}, kNow);
    // Both posts are older than today, so the next step adds 2, the number shown on the button.
    const std::vector<Post> older = {at("a", kNow.addDays(-3)), at("b", kNow.addDays(-9))};
    EXPECT_TRUE(today.visible(older, 0).empty());
    const auto next = today.next(older, 0);
    ASSERT_TRUE(next);
    EXPECT_EQ(today.linkMessage(0, true, true), "Azi nu e nicio postare.");
    EXPECT_EQ(today.linkButton(*next), "Vezi postările mai vechi de o zi (2)");
    EXPECT_EQ(today.linkMessage(0, true, false), "Acestea au fost postările de azi.");
    EXPECT_EQ(today.linkMessage(1, false, false), "Nu mai sunt postări mai vechi.");

    const PostWindow week({7}, kNow);
    EXPECT_EQ(week.linkMessage(0, true, true), "Nicio postare din ultima săptămână.");
}

TEST(PostSteps, SharedPerGroupAndResetNotifies) {
    // Steps are shared by group id across the process, so the 0 expected first holds while no
    // earlier test has used this id.
    PostStep& step = PostSteps::of("g-steps");
    EXPECT_EQ(step.value(), 0);
    step.set(2);
    EXPECT_EQ(&PostSteps::of("g-steps"), &step);
    EXPECT_EQ(PostSteps::of("g-steps").value(), 2);
    // Watched after set(2), so the count covers the resets alone; the second one finds 0 already
    // there and emits nothing.
    QSignalSpy spy(&step, &PostStep::changed);
    PostSteps::reset("g-steps");
    PostSteps::reset("g-steps");
    EXPECT_EQ(step.value(), 0);
    EXPECT_EQ(spy.count(), 1);
}

} // namespace
} // namespace quorvane
