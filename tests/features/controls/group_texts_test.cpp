/*
 * Checks the Romanian texts and the voting rule that the group controls take from plain values,
 * with no session, server or widget involved. The tests fill a struct, call one function and
 * compare the whole result in most cases, so a changed space or separator counts as a failure.
 * Where there are many cases they sit in a table, and the row's name is printed when it fails.
 * Results that depend on the clock or the time zone get the time passed in or work out the
 * expected day in the same zone.
 */
#include "features/controls/group_texts.h"

#include <gtest/gtest.h>

using namespace quorvane;

namespace {

// The dash appears when something follows the fourth character: "ABCD" stays whole and "ABCDE"
// becomes "ABCD-E". An empty code stays empty.
TEST(PrettyCode, SplitsAfterFourOnlyFromFiveCharacters) {
    struct Row {
        const char* name;
        QString code, shown;
    };
    const std::vector<Row> rows = {{"Four", "ABCD", "ABCD"},
                                   {"Five", "ABCDE", "ABCD-E"},
                                   {"Eight", "ABCDEFGH", "ABCD-EFGH"},
                                   {"Empty", "", ""}};
    for (const Row& r : rows)
        EXPECT_EQ(prettyCode(r.code), r.shown) << r.name;
}

TEST(InviteMessage, CarriesGroupLinkAndPrettyCode) {
    InviteView inv;
    inv.group.name = "Vecinii";
    inv.code = "QV000012";
    inv.link = "https://quorvane.test/app";
    EXPECT_EQ(inviteMessage(inv),
              "Te invit în grupul „Vecinii”. Instalează aplicația de aici: "
              "https://quorvane.test/app , apoi la „Sign up” scrie codul de invitație: QV00-0012");
    // Without a link nothing stands between the two parts.
    inv.link.reset();
    // The spaces on both sides of the link stay, which is why two of them stand before the comma.
    EXPECT_TRUE(inviteMessage(inv).contains("de aici:  , apoi"));
}

TEST(InviteExpiry, ShowsTheLocalCalendarDayOrNothing) {
    const QString utc = "2026-03-04T23:30:00Z";
    // At 23:30 UTC it is already 5 March in zones east of Greenwich, so the expected day is
    // converted here too; a fixed date would hold in some zones only. Day and month are written
    // without leading zeros, as in 4.3.2026.
    const QDate local = QDateTime::fromString(utc, Qt::ISODate).toLocalTime().date();
    EXPECT_EQ(inviteExpiryText(utc), QStringLiteral("bun până pe %1.%2.%3")
                                         .arg(local.day())
                                         .arg(local.month())
                                         .arg(local.year()));
    // A text that is not a date and a missing one both give no line at all, not an empty one.
    EXPECT_EQ(inviteExpiryText(QString("mâine")), std::nullopt);
    EXPECT_EQ(inviteExpiryText(std::nullopt), std::nullopt);
}

TEST(InviteResultLine, NamesWhatTheServerDid) {
    struct Row {
        const char* name;
        std::optional<QString> to;
        std::optional<bool> emailSent;
        QString line;
    };
    // A known user comes first, and the mail then only adds the part in brackets. Without a user,
    // a sent mail names the address, and with neither the line asks for the link and code to be
    // passed on.
    const std::vector<Row> rows = {
        {"UserAndMail", "Ion", true, "Invitația a ajuns la Ion (și pe email)."},
        {"UserOnly", "Ion", std::nullopt, "Invitația a ajuns la Ion."},
        {"MailOnly", std::nullopt, true, "Am trimis emailul către ion@x.ro."},
        {"Nothing", std::nullopt, false,
         "Nu are cont încă. Trimite-i linkul și codul de mai jos: își face cont cu codul și "
         "intră direct în grup."}};
    for (const Row& r : rows) {
        InviteView inv;
        if (r.to) {
            UserRef to;
            to.uid = "u1";
            to.name = *r.to;
            inv.to = to;
        }
        // The address is set in every row, so the last one shows that an address alone does not
        // count as a sent mail.
        inv.toEmail = "ion@x.ro";
        inv.emailSent = r.emailSent;
        EXPECT_EQ(inviteResultLine(inv), r.line) << r.name;
    }
}

TEST(PendingText, CountsYesVotesOverOptions) {
    EXPECT_EQ(pendingText(std::nullopt), "În așteptare: grupul votează");
    DecisionView vote;
    vote.voted = 3;
    vote.voters = 7;
    vote.majority = 4;
    // The yes count comes from the options and not from voted, so without options it is 0 although
    // three have voted.
    EXPECT_EQ(pendingText(vote), "În așteptare: au votat 3 din 7 (0 da), trebuie 4 da");
    DecisionOption yes;
    yes.ref = "yes";
    yes.votes = 2;
    DecisionOption no;
    no.ref = "no";
    no.votes = 1;
    // The two "yes" options add up to 2 + 2 = 4 and the "no" vote is left out. The 3 is shown as
    // given, without being compared with that sum.
    vote.options = {yes, no, yes};
    EXPECT_EQ(pendingText(vote), "În așteptare: au votat 3 din 7 (4 da), trebuie 4 da");
}

TEST(NewMembersByVote, OnlyALeaderAdmittingNonPrimaryGroupSkipsTheVote) {
    struct Row {
        const char* name;
        GroupTier tier;
        std::optional<Admission> admission;
        bool byVote;
    };
    // The vote is skipped when two things hold together: the tier is not primary and the rule is
    // leader. A missing or unknown rule falls back to the vote, so an unreadable value does not
    // open the group.
    const std::vector<Row> rows = {
        {"SecondaryByLeader", GroupTier::secondary, Admission::leader, false},
        {"SecondaryByVote", GroupTier::secondary, Admission::vote, true},
        {"PrimaryByLeader", GroupTier::primary, Admission::leader, true},
        {"PrivateUnset", GroupTier::private_, std::nullopt, true},
        {"UnknownRule", GroupTier::tertiary, Admission::unknown, true}};
    for (const Row& r : rows) {
        Group g;
        g.tier = r.tier;
        g.admission = r.admission;
        EXPECT_EQ(newMembersByVote(g), r.byVote) << r.name;
    }
}

TEST(GroupPlaceShort, KeepsEmptyPartsAndZero) {
    GeoPlace p;
    // An unset place still gives the full pattern, with its separators and a 0.
    EXPECT_EQ(groupPlaceShort(p), "Secția 0 · , ");
    p.sectie = 101;
    p.uat = "Cluj-Napoca";
    p.judetNume = "Cluj";
    EXPECT_EQ(groupPlaceShort(p), "Secția 101 · Cluj-Napoca, Cluj");
    // Place names are the server's text: a "%1" in one is not filled in.
    p.uat = "Sat %2";
    p.judetNume = "%1";
    // Both names carry a marker because chained QString::arg calls would let a later value land
    // inside an earlier one.
    EXPECT_EQ(groupPlaceShort(p), "Secția 101 · Sat %2, %1");
}

TEST(LiveCardSubtitle, JoinsPrefixCreatorTimeAndViewers) {
    const QDateTime now(QDate(2026, 5, 10), QTime(10, 20));
    struct Row {
        const char* name;
        std::optional<QString> prefix;
        QString creator;
        std::optional<QDateTime> started;
        qint64 viewers;
        QString subtitle;
    };
    // Against 10:20, a start at 09:05 gives 1 h 15 min, and 23:50 the day before gives 10 h 30 min
    // with the date in place of "azi". Hours appear from 60 minutes on, so 59 stays in minutes.
    // Zero viewers and a missing prefix leave no separator behind, while an empty creator does.
    const std::vector<Row> rows = {
        {"CreatorAlone", std::nullopt, "Dan", std::nullopt, 0, "Dan"},
        {"EmptyCreatorKeepsItsPlace", "Vecinii", "", std::nullopt, 3, "Vecinii ·  · 3 se uită"},
        {"TodayOverAnHour", std::nullopt, "Dan", QDateTime(QDate(2026, 5, 10), QTime(9, 5)), 0,
         "Dan · azi 09:05 · de 1 h 15 min"},
        {"Yesterday", std::nullopt, "Dan", QDateTime(QDate(2026, 5, 9), QTime(23, 50)), 1,
         "Dan · 09.05 23:50 · de 10 h 30 min · 1 se uită"},
        {"FiftyNineMinutes", std::nullopt, "Dan", now.addSecs(-59 * 60), 0,
         "Dan · azi 09:21 · de 59 min"},
        {"SixtyMinutes", std::nullopt, "Dan", now.addSecs(-60 * 60), 0,
         "Dan · azi 09:20 · de 1 h 0 min"}};
    for (const Row& r : rows) {
        LiveInfo live;
        live.creatorName = r.creator;
        live.startedAt = r.started;
        live.viewers = r.viewers;
        EXPECT_EQ(liveCardSubtitle(live, r.prefix, now), r.subtitle) << r.name;
    }
}

} // namespace
