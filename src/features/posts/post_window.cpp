/*
 * Decides which posts of a group are shown at each step of widening time windows, and words the
 * Romanian texts around them. The parameter's items are read into a sorted list of days; since()
 * turns a step into a start time, and visible(), next() and stepShowing() all filter through it.
 * The wording splits a number of days into its largest whole unit and then picks the matching
 * grammar. The current step of each group lives apart from the windows, in a process-wide map of
 * observable PostStep objects.
 */
#include "post_window.h"

#include "features/params/params_service.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace quorvane {

PostWindow::PostWindow(QList<int> days, QDateTime now)
    : m_days(std::move(days)), m_now(std::move(now)) {
    // The list is never left empty, because label() reads its last element. Sorting makes a higher
    // step stand for a larger number of days.
    if (m_days.isEmpty()) m_days = {0};
    std::sort(m_days.begin(), m_days.end());
}

PostWindow PostWindow::of(const ParamsService& params, QDateTime now) {
    return PostWindow(daysOf(params, QStringLiteral("posts.windowDays"), {0}), std::move(now));
}

QList<int> PostWindow::daysOf(const ParamsService& params, const QString& key,
                              const QList<int>& fallback) {
    return daysFrom(params.listOf(key), fallback);
}

// Reads whole numbers first, then decimals cut toward zero, so "7.9" gives 7. Unreadable items are
// skipped, and the fallback is returned as it is when nothing remains.
QList<int> PostWindow::daysFrom(const QStringList& items, const QList<int>& fallback) {
    QList<int> out;
    for (const QString& raw : items) {
        const QString item = raw.trimmed();
        bool ok = false;
        const int whole = item.toInt(&ok);
        if (ok) {
            out << whole;
            continue;
        }
        const double d = item.toDouble(&ok);
        // The range check comes before the cast, as converting an out-of-range double to int is
        // undefined. "3000000000" fails toInt() and is dropped here.
        if (ok && std::isfinite(d) && std::abs(d) < 2147483647.0) out << int(std::trunc(d));
    }
    if (out.isEmpty()) return fallback;
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<QDateTime> PostWindow::since(int step) const {
    if (step < 0 || step >= lastStep()) return std::nullopt;
    const int d = m_days[step];
    // Whole 24-hour spans back from now, not calendar days. The product needs 64 bits: 25 days are
    // already 2,160,000,000 ms, more than an int holds.
    if (d > 0) return m_now.addMSecs(-qint64(d) * 24 * 3600 * 1000);
    // Zero or a negative number means today, from local midnight.
    return m_now.date().startOfDay();
}

std::optional<QDateTime> PostWindow::createdAt(const Post& post) {
    const QString text = post.createdAt.trimmed();
    if (text.isEmpty()) return std::nullopt;
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (at.isValid()) return at;
    // When the full timestamp does not read, the date alone may, and it then counts from the start
    // of that day.
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid()) return day.startOfDay();
    return std::nullopt;
}

std::vector<Post> PostWindow::visible(const std::vector<Post>& posts, int step) const {
    const auto start = since(step);
    if (!start) return posts;
    std::vector<Post> out;
    for (const Post& p : posts) {
        const auto at = createdAt(p);
        // A post with no readable date is kept at every step rather than hidden. The start itself
        // is inside the window.
        if (!at || *at >= *start) out.push_back(p);
    }
    return out;
}

// Skips steps that would add nothing. If steps 0, 1 and 2 show 2, 2 and 5 posts, the answer from
// step 0 is step 2 with 3 more.
std::optional<PostWindow::Next> PostWindow::next(const std::vector<Post>& posts, int step) const {
    const int n = int(visible(posts, step).size());
    for (int s = step + 1; s <= lastStep(); ++s) {
        const int m = int(visible(posts, s).size());
        if (m > n) return Next{s, m - n};
    }
    return std::nullopt;
}

// Returns the narrowest step that shows the post. The last step shows everything, so -1 means the
// post is not in the list.
int PostWindow::stepShowing(const std::vector<Post>& posts, const QString& postId) const {
    for (int s = 0; s <= lastStep(); ++s)
        for (const Post& p : visible(posts, s))
            if (p.id == postId) return s;
    return -1;
}

namespace {

enum class Unit { day, week, month, year };

struct Count {
    int count;
    Unit unit;
};

// Tries the largest unit first and accepts exact multiples only: 730 is 2 years, 210 is 7 months
// rather than 30 weeks, 45 stays in days. Zero and below become 1 day.
Count split(int d) {
    if (d >= 365 && d % 365 == 0) return {d / 365, Unit::year};
    if (d >= 30 && d % 30 == 0) return {d / 30, Unit::month};
    if (d >= 7 && d % 7 == 0) return {d / 7, Unit::week};
    return {d > 0 ? d : 1, Unit::day};
}

QString singular(Unit u) {
    switch (u) {
    case Unit::day:
        return QStringLiteral("zi");
    case Unit::week:
        return QStringLiteral("săptămână");
    case Unit::month:
        return QStringLiteral("lună");
    case Unit::year:
        return QStringLiteral("an");
    }
    return {};
}

QString plural(Unit u) {
    switch (u) {
    case Unit::day:
        return QStringLiteral("zile");
    case Unit::week:
        return QStringLiteral("săptămâni");
    case Unit::month:
        return QStringLiteral("luni");
    case Unit::year:
        return QStringLiteral("ani");
    }
    return {};
}

// Romanian puts "de" between a number and its noun from 20 on, except after
// the endings 01 to 19 (101 zile, 120 de zile).
QString counted(int count, Unit u) {
    const int tail = count % 100;
    // The first test keeps zero out, whose tail is also 0; the tail test then covers 100, 200 and
    // the like.
    const bool de = count >= 20 && (tail == 0 || tail >= 20);
    return QString::number(count) + (de ? QStringLiteral(" de ") : QStringLiteral(" ")) + plural(u);
}

} // namespace

QString PostWindow::last(int days) {
    const Count c = split(days);
    if (c.count == 1)
        return c.unit == Unit::year ? QStringLiteral("ultimul an")
                                    : QStringLiteral("ultima ") + singular(c.unit);
    // "ani" is masculine: "ultimii", the other units take "ultimele".
    return (c.unit == Unit::year ? QStringLiteral("ultimii ") : QStringLiteral("ultimele ")) +
           counted(c.count, c.unit);
}

QString PostWindow::span(int days) {
    const Count c = split(days);
    if (c.count == 1)
        return c.unit == Unit::year ? QStringLiteral("un an")
                                    : QStringLiteral("o ") + singular(c.unit);
    return counted(c.count, c.unit);
}

// The last step is named by what lies beyond the widest window: with days 7 and 30, step 2 reads
// "mai vechi de o lună".
QString PostWindow::label(int step) const {
    if (step >= 0 && step < lastStep()) return QStringLiteral("din ") + last(m_days[step]);
    return QStringLiteral("mai vechi de ") + span(m_days.back());
}

QString PostWindow::phrase(int step) const {
    if (step >= 0 && step < lastStep() && m_days[step] < 1) return QStringLiteral("de azi");
    return label(step);
}

QString PostWindow::linkMessage(int step, bool hasNext, bool empty) const {
    const QString p = phrase(step);
    if (empty)
        return p == u"de azi" ? QStringLiteral("Azi nu e nicio postare.")
                              : QStringLiteral("Nicio postare ") + p + QStringLiteral(".");
    if (!hasNext) return QStringLiteral("Nu mai sunt postări mai vechi.");
    return QStringLiteral("Acestea au fost postările ") + p + QStringLiteral(".");
}

QString PostWindow::linkButton(const Next& next) const {
    return QStringLiteral("Vezi postările ") + label(next.step) + QStringLiteral(" (") +
           QString::number(next.more) + QStringLiteral(")");
}

void PostStep::set(int value) {
    if (value == m_value) return;
    // Stored before the signal, so a slot that calls value() already sees the new step.
    m_value = value;
    emit changed(value);
}

// Creates a group's step at 0 on first use. Entries are not erased, so the reference and any
// connections to the object stay valid while the process runs.
PostStep& PostSteps::of(const QString& groupId) {
    static std::map<QString, std::unique_ptr<PostStep>> steps;
    auto& holder = steps[groupId];
    if (!holder) holder = std::make_unique<PostStep>();
    return *holder;
}

void PostSteps::reset(const QString& groupId) {
    of(groupId).set(0);
}

} // namespace quorvane
