/*
 * Turns calendar items, dates and spans into the Romanian texts, colours and icons that stand for
 * them. The functions keep no state and build on each other: calPhase feeds the label and kind
 * text of votes, and the weekday, month and hour helpers feed the day, range and title texts. An
 * unknown kind gets a grey circle and an empty kind text.
 */
#include "calendar_style.h"

#include <QStringList>

namespace quorvane {

namespace {
const QString kDash = QStringLiteral(" – ");

// An absent flag counts as false, so an item sent without it gets the plain text, colour or icon.
bool isTrue(const std::optional<bool>& v) {
    return v && *v;
}

// Tells decisions still under way from those that are over; it picks only the colour. A missing
// status counts as not under way, although calPhase still names it "Vot".
bool votingPhase(const std::optional<DecisionStatus>& s) {
    if (!s) return false;
    switch (*s) {
    case DecisionStatus::proposal:
    case DecisionStatus::presenting:
    case DecisionStatus::open:
    case DecisionStatus::paragraphs:
    case DecisionStatus::articles:
        return true;
    default:
        return false;
    }
}
} // namespace

QString calPhase(std::optional<DecisionStatus> status) {
    if (!status) return QStringLiteral("Vot");
    switch (*status) {
    case DecisionStatus::proposal:
        return QStringLiteral("Susținere");
    case DecisionStatus::presenting:
        return QStringLiteral("Prezentare");
    case DecisionStatus::open:
        return QStringLiteral("Vot");
    case DecisionStatus::paragraphs:
        return QStringLiteral("Vot pe paragrafe");
    case DecisionStatus::articles:
        return QStringLiteral("Vot pe articole");
    case DecisionStatus::passed:
        return QStringLiteral("A trecut");
    case DecisionStatus::rejected:
        return QStringLiteral("Respinsă");
    case DecisionStatus::expired:
        return QStringLiteral("Expirată");
    case DecisionStatus::lapsed:
        return QStringLiteral("A căzut");
    case DecisionStatus::cancelled:
        return QStringLiteral("Anulată");
    case DecisionStatus::raised:
        return QStringLiteral("La supergrup");
    default:
        return QStringLiteral("Vot");
    }
}

QString calLabel(const CalItem& item) {
    // Only votes carry their phase in front, as in "Prezentare: " and the title.
    if (item.kind == CalKind::vote) return calPhase(item.status) + ": " + item.titlu;
    return item.titlu;
}

quint32 calColor(const CalItem& item) {
    switch (item.kind) {
    case CalKind::event:
        return isTrue(item.propus) ? CalColors::amber : CalColors::indigo;
    case CalKind::live:
        return CalColors::red;
    case CalKind::vote:
        return votingPhase(item.status) ? CalColors::green : CalColors::grey;
    case CalKind::prog:
        // Compares an optional with a value, so an invitation not yet answered differs from "nu"
        // and stays teal; only a refusal turns it grey.
        return item.raspuns != ProgRaspuns::nu ? CalColors::teal : CalColors::grey;
    default:
        return CalColors::grey;
    }
}

CalIcon calIcon(const CalItem& item) {
    switch (item.kind) {
    case CalKind::event:
        // Events and appointments held live in the app share the icon of a live.
        return isTrue(item.liveApp) ? CalIcon::sensors : CalIcon::event;
    case CalKind::live:
        return CalIcon::sensors;
    case CalKind::vote:
        return CalIcon::howToVote;
    case CalKind::prog:
        return isTrue(item.liveApp) ? CalIcon::sensors : CalIcon::eventAvailable;
    default:
        return CalIcon::circle;
    }
}

QString calKindText(const CalItem& item) {
    switch (item.kind) {
    case CalKind::event:
        // Being proposed wins over being live in the app, so an item with both flags reads as a
        // proposed event.
        if (isTrue(item.propus)) return QStringLiteral("Eveniment propus");
        if (isTrue(item.liveApp)) return QStringLiteral("Eveniment · live în aplicație");
        return QStringLiteral("Eveniment");
    case CalKind::live:
        return item.acum ? QStringLiteral("Live acum") : QStringLiteral("Live");
    case CalKind::vote:
        // The open phase has its own text because calPhase calls it "Vot", which would give "Vot ·
        // Vot".
        if (item.status == DecisionStatus::open) return QStringLiteral("Vot în curs");
        return "Vot · " + calPhase(item.status);
    case CalKind::prog:
        // Two independent choices are joined: liveApp gives the first half and mine the second, as
        // in "Live programat · al tău". Without mine the user reads as invited.
        return (isTrue(item.liveApp) ? QStringLiteral("Live programat")
                                     : QStringLiteral("Eveniment programat")) +
               (isTrue(item.mine) ? QStringLiteral(" · al tău")
                                  : QStringLiteral(" · ești invitat"));
    default:
        return {};
    }
}

QString calWeekday(int dayOfWeek) {
    static const QStringList names{"Lu", "Ma", "Mi", "Jo", "Vi", "Sâ", "Du"};
    // Qt counts weekdays from 1 for Monday and gives 0 for an invalid date, which yields an empty
    // text here instead of an index out of range.
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? names[dayOfWeek - 1] : QString();
}

QString calMonth(int month) {
    static const QStringList names{"ian", "feb", "mar", "apr", "mai", "iun",
                                   "iul", "aug", "sep", "oct", "nov", "dec"};
    return month >= 1 && month <= 12 ? names[month - 1] : QString();
}

QString calHour(const QDateTime& t) {
    const QTime time = t.time();
    // Both numbers are padded to two digits with zeros, so five past nine reads 09:05.
    return QStringLiteral("%1:%2")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

QString calDay(const QDateTime& t) {
    const QDate d = t.date();
    return QStringLiteral("%1 %2 %3 %4")
        .arg(calWeekday(d.dayOfWeek()))
        .arg(d.day())
        .arg(calMonth(d.month()))
        .arg(d.year());
}

QString calRange(const QDateTime& a, const QDateTime& b) {
    // The date is written once when both ends share it. An end at midnight already has the next
    // day's date, so such a range names both days.
    if (a.date() == b.date()) return calDay(a) + ", " + calHour(a) + kDash + calHour(b);
    return calDay(a) + " " + calHour(a) + kDash + calDay(b) + " " + calHour(b);
}

QString calDuration(qint64 ms) {
    const qint64 minutesAll = ms / 60000;
    const qint64 days = ms / (24LL * 3600000);
    // The remainder of a negative number is negative in C++, so 24 is added and the remainder
    // taken again to keep the hours in 0 to 23; the minutes below are kept in 0 to 59 likewise.
    const qint64 hours = ((ms / 3600000) % 24 + 24) % 24;
    const qint64 minutes = (minutesAll % 60 + 60) % 60;
    QStringList parts;
    if (days == 1)
        parts << QStringLiteral("1 zi");
    else if (days > 1)
        parts << QString::number(days) + " zile";
    if (hours > 0) parts << QString::number(hours) + " h";
    // Minutes are dropped from one day upwards: 90 minutes read "1 h 30 min", but 26 hours and 30
    // minutes read "1 zi 2 h".
    if (minutes > 0 && days == 0) parts << QString::number(minutes) + " min";
    // A span shorter than a minute leaves no parts and reads "0 min".
    return parts.isEmpty() ? QStringLiteral("0 min") : parts.join(' ');
}

QString calTitle(const QDateTime& first, int days, bool wide) {
    const QDate a = first.date();
    // The first day counts, so 7 days from 28 April end on 4 May.
    const QDate b = a.addDays(days - 1);
    const QString suffix =
        wide || a.year() != b.year() ? " " + QString::number(b.year()) : QString();
    if (days == 1)
        return calWeekday(a.dayOfWeek()) + " " + QString::number(a.day()) + " " +
               calMonth(a.month()) + suffix;
    // What the two ends share is written once: 5 to 11 May gives "5 – 11 mai", and 28 April to 4
    // May gives "28 apr – 4 mai". The year follows only when wide is set.
    if (a.year() == b.year() && a.month() == b.month())
        return QString::number(a.day()) + kDash + QString::number(b.day()) + " " +
               calMonth(a.month()) + suffix;
    if (a.year() == b.year())
        return QString::number(a.day()) + " " + calMonth(a.month()) + kDash +
               QString::number(b.day()) + " " + calMonth(b.month()) + suffix;
    // Across a new year both ends carry their own year, whatever wide says.
    return QString::number(a.day()) + " " + calMonth(a.month()) + " " + QString::number(a.year()) +
           kDash + QString::number(b.day()) + " " + calMonth(b.month()) + " " +
           QString::number(b.year());
}

QString calAnswerText(ProgRaspuns raspuns) {
    switch (raspuns) {
    case ProgRaspuns::sigur:
        return QStringLiteral("Particip sigur");
    case ProgRaspuns::tentativ:
        return QStringLiteral("Tentativ");
    case ProgRaspuns::nu:
        return QStringLiteral("Nu particip");
    default:
        // An answer outside the three known ones gives an empty text.
        return {};
    }
}

} // namespace quorvane
