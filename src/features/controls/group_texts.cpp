/*
 * Pure functions that turn records into Romanian text for the screens. Optional values are
 * dropped, replaced by an empty string or answered with none, and the current time is passed in,
 * so the result for a live depends only on the arguments and the local time zone.
 */
#include "group_texts.h"

#include <QStringList>

namespace quorvane {

// Only one dash is added, after the fourth character: "ABCDEFGHIJ" gives "ABCD-EFGHIJ".
QString prettyCode(const QString& code) {
    if (code.size() < 5) return code;
    return code.left(4) + QLatin1Char('-') + code.mid(4);
}

// A missing link or code leaves its place in the sentence empty. The space before the comma keeps
// it from running into the link.
QString inviteMessage(const InviteView& invite) {
    return QStringLiteral("Te invit în grupul „") + invite.group.name +
           QStringLiteral("”. Instalează aplicația de aici: ") + invite.link.value_or(QString()) +
           QStringLiteral(" , apoi la „Sign up” scrie codul de invitație: ") +
           prettyCode(invite.code.value_or(QString()));
}

std::optional<QString> inviteExpiryText(const std::optional<QString>& expiresAt) {
    if (!expiresAt) return std::nullopt;
    // Tries the form with milliseconds first, then the plain one.
    QDateTime at = QDateTime::fromString(*expiresAt, Qt::ISODateWithMs);
    if (!at.isValid()) at = QDateTime::fromString(*expiresAt, Qt::ISODate);
    if (!at.isValid()) return std::nullopt;
    // The day is taken after conversion: 23:30 UTC on 1 March reads as 2 March in a zone two hours
    // ahead.
    const QDate day = at.toLocalTime().date();
    return QStringLiteral("bun până pe %1.%2.%3").arg(day.day()).arg(day.month()).arg(day.year());
}

QString inviteResultLine(const InviteView& reply) {
    // A known recipient comes first, and a sent email then only adds a note. Without one, the
    // email address is named, or the user is told to pass on the link and code.
    if (reply.to) {
        return QStringLiteral("Invitația a ajuns la ") + reply.to->name +
               (reply.emailSent.value_or(false) ? QStringLiteral(" (și pe email)") : QString()) +
               QStringLiteral(".");
    }
    if (reply.emailSent.value_or(false))
        return QStringLiteral("Am trimis emailul către ") + reply.toEmail.value_or(QString()) +
               QStringLiteral(".");
    return QStringLiteral("Nu are cont încă. Trimite-i linkul și codul de mai jos: își face cont "
                          "cu codul și intră direct în grup.");
}

QString pendingText(const std::optional<DecisionView>& vote) {
    if (!vote) return QStringLiteral("În așteptare: grupul votează");
    // Adds up the options whose ref is "yes"; options without a ref are skipped. With 5 of 9
    // voted, 3 of them yes, and a majority of 5: "au votat 5 din 9 (3 da), trebuie 5 da".
    qint64 yes = 0;
    for (const DecisionOption& o : vote->options)
        if (o.ref && *o.ref == QLatin1String("yes")) yes += o.votes;
    return QStringLiteral("În așteptare: au votat %1 din %2 (%3 da), trebuie %4 da")
        .arg(vote->voted)
        .arg(vote->voters)
        .arg(yes)
        .arg(vote->majority);
}

// A primary group answers true even when its admission is by leader.
bool newMembersByVote(const Group& group) {
    return !(group.tier != GroupTier::primary && group.admission == Admission::leader);
}

QString groupPlaceShort(const GeoPlace& place) {
    // Both names go in through one arg() call, so a percent sign in the first is not taken for a
    // placeholder.
    return QStringLiteral("Secția %1 · %2, %3").arg(place.sectie).arg(place.uat, place.judetNume);
}

QString liveTimeSince(const std::optional<QDateTime>& startedAt, const QDateTime& now) {
    if (!startedAt || !startedAt->isValid()) return {};
    const QDateTime start = startedAt->toLocalTime();
    const QDateTime here = now.toLocalTime();
    // Days are compared in local time; a start on another day shows as "30.04".
    const QString day = start.date() == here.date() ? QStringLiteral("azi")
                                                    : start.toString(QStringLiteral("dd.MM"));
    // A start slightly ahead of this clock counts as 0 minutes. 59 minutes gives "59 min", 60
    // gives "1 h 0 min" and 75 gives "1 h 15 min".
    const qint64 minutes = qMax<qint64>(0, start.secsTo(here) / 60);
    const QString since = minutes < 60
                              ? QStringLiteral("%1 min").arg(minutes)
                              : QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
    return day + QLatin1Char(' ') + start.toString(QStringLiteral("HH:mm")) +
           QStringLiteral(" · de ") + since;
}

// Empty parts are left out before joining, so no separator stands alone; viewers appear only above
// zero.
QString liveCardSubtitle(const LiveInfo& live, const std::optional<QString>& prefix,
                         const QDateTime& now) {
    QStringList parts;
    if (prefix && !prefix->isEmpty()) parts << *prefix;
    parts << live.creatorName;
    const QString time = liveTimeSince(live.startedAt, now);
    if (!time.isEmpty()) parts << time;
    if (live.viewers > 0) parts << QStringLiteral("%1 se uită").arg(live.viewers);
    return parts.join(QStringLiteral(" · "));
}

} // namespace quorvane
