/*
 * Runs the NAT test against a fake responder on the loopback address and checks the Romanian
 * report it writes and the summaries it sends back. Each case adjusts the responder's script, and
 * runAgainst then alternates between letting real datagrams arrive and firing the next virtual
 * timer until the run ends. A table of branches covers the wording of the filtering and hairpin
 * results. Separate tests cover silence, gaps, lookup failures and addresses that must be refused.
 */
#include "core/failure.h"
#include "fake_nat.h"
#include "features/nat/nat_test.h"
#include "manual_timers.h"
#include "run_task.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

using fake::FakeNat;

// Runs the whole test against the responder on the virtual clock, letting the
// loopback datagrams through between timer steps.
QString runAgainst(FakeNat& nat) {
    test::ManualTimers clock;
    bool done = false;
    QString report;
    // Holds an exception until the loop is over. Without the catch, done would never be set and
    // the loop below would not end.
    std::exception_ptr error;
    // The lambda is kept in a named variable because a coroutine lambda reaches its captures
    // through the closure object, which must outlive the coroutine. The task is kept for the same
    // span.
    auto drive = [&]() -> QCoro::Task<> {
        try {
            report = co_await runNatTest(QStringLiteral("127.0.0.1"), nat.port(), clock);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    auto task = drive();
    while (!done) {
        // Settling comes first, so a reply already on its way is read before the next timer can
        // count it as missing. The run may finish during this step, hence the second look at done
        // before a timer is fired.
        test::settle(15);
        if (!done) clock.fireNext();
    }
    if (error) std::rethrow_exception(error);
    return report;
}

// One row of the table: the name becomes part of the test's name, script changes the responder,
// and each expected fragment must occur somewhere in the report. Their order is not checked.
struct Branch {
    const char* name;
    std::function<void(FakeNat::Script&)> script;
    QStringList expected;
};

class NatReport : public ::testing::TestWithParam<Branch> {};

TEST_P(NatReport, WritesTheLinesOfItsBranch) {
    FakeNat nat;
    ASSERT_TRUE(nat.listen());
    // The default is set before the case's script runs, so a case can replace it, as the one with
    // the private address does.
    nat.script.address = QStringLiteral("127.0.0.1");
    GetParam().script(nat.script);
    const QString report = runAgainst(nat);
    for (const QString& line : GetParam().expected)
        EXPECT_TRUE(report.contains(line)) << "missing: " << line.toStdString() << "\n"
                                           << report.toStdString();
}

// Shared by the cases in which no public address is learned: an answer without the address field,
// silence, and answers from the wrong port.
const QString kNoAddress =
    QStringLiteral("2) HAIRPIN\nServerul nu a dat adresa publica (server vechi sau fara raspuns).");

// The shift moves the port at which the hairpin succeeds. A shift of 0 is reported as "+0" and a
// shift of 10 as "-10", so the sign is reversed, while 1000 lies beyond the ports tried and gives
// no hit. The names must be unique and made of letters and digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Branches, NatReport,
    ::testing::Values(
        Branch{"AltAndHairpinHit",
               [](FakeNat::Script& s) { s.hairpinShift = 0; },
               {"1) FILTRARE\nDA: operatorul lasa sa intre pachete de pe ALT port al aceleiasi "
                "adrese.",
                "Raspunsuri de pe alt port: 5 din 5\n\n2) HAIRPIN (doua porturi pe aceeasi adresa "
                "publica)",
                "DA: operatorul INTOARCE pachetele trimise spre propria adresa publica.",
                "(contor +0).\nGhicirea portului intre telefoane de la acelasi operator POATE "
                "merge."}},
        Branch{"SeenWithoutAlt",
               [](FakeNat::Script& s) {
                   s.alt = false;
                   s.hairpinShift = 0;
               },
               {"NU: operatorul filtreaza dupa port (raspunsul de pe alt port nu a ajuns).",
                "Raspunsuri de pe alt port: 0 din 5"}},
        Branch{"HitBelowBase", [](FakeNat::Script& s) { s.hairpinShift = 10; }, {"(contor -10)."}},
        Branch{"WrongPortNoHit",
               [](FakeNat::Script& s) { s.hairpinShift = 1000; },
               {"NU: niciun pachet nu s-a intors prin adresa publica.\n"
                "Intre telefoane de la acelasi operator ramane releul.",
                "Cod test: h"}},
        Branch{"FiveFieldSeen",
               [](FakeNat::Script& s) { s.withAddress = false; },
               {"DA: operatorul lasa", kNoAddress}},
        Branch{"Silence",
               [](FakeNat::Script& s) { s.silent = true; },
               {"Verifica regula UDP ", kNoAddress, "Porturi publice: -, -, -, -, -"}},
        Branch{"AnswersFromAnotherPortIgnored",
               [](FakeNat::Script& s) { s.seenFromOtherPort = true; },
               {"nu a raspuns.", kNoAddress}},
        Branch{"PrivateAddressForLoopbackServer",
               [](FakeNat::Script& s) {
                   // The hairpin itself would succeed with a shift of 0, so the refusal can only
                   // come from the address check.
                   s.address = QStringLiteral("10.0.0.7");
                   s.hairpinShift = 0;
               },
               {"Nu pot rula: adresa publica primita (10.0.0.7)"}}),
    [](const ::testing::TestParamInfo<Branch>& info) { return std::string(info.param.name); });

TEST(NatTest, SilentServerIsNamedWithItsPort) {
    FakeNat nat;
    ASSERT_TRUE(nat.listen());
    nat.script.silent = true;
    const QString report = runAgainst(nat);
    // The port is picked at run time, so it is put into the expected text. startsWith also fixes
    // this as the opening of the report.
    EXPECT_TRUE(report.startsWith(
        QStringLiteral("1) FILTRARE\nServerul de acasa (127.0.0.1:%1) nu a raspuns.")
            .arg(nat.port())))
        << report.toStdString();
}

TEST(NatTest, UnansweredProbesShowAsGapsInReportAndSummary) {
    FakeNat nat;
    ASSERT_TRUE(nat.listen());
    // The indexes count from 0, so of five probes only the first and the fourth get an answer. The
    // report marks the gaps with "-" and the summary with -1, while the counts read 2/5 and all
    // five local ports are still listed.
    nat.script.unanswered = {1, 2, 4};
    nat.script.hairpinShift = 0;
    const QString report = runAgainst(nat);
    EXPECT_TRUE(report.contains(
        QRegularExpression(QStringLiteral("Porturi publice: \\d+, -, -, \\d+, -\n"))))
        << report.toStdString();

    // Each test sends its summary twice.
    ASSERT_EQ(nat.results.size(), 4);
    EXPECT_EQ(nat.results[0], nat.results[1]);
    EXPECT_TRUE(nat.results[0].contains(QRegularExpression(
        QStringLiteral("^alt=2/5 seen=2/5 local=(\\d+,){4}\\d+ public=\\d+,-1,-1,\\d+,-1$"))))
        << nat.results[0].toStdString();
    EXPECT_TRUE(nat.results[2].contains(QRegularExpression(
        QStringLiteral("^hairpin=[1-9]\\d* hit=\\d+ base=\\d+ from=\\d+ pubA=\\d+ pubB=\\d+$"))))
        << nat.results[2].toStdString();
}

TEST(NatTest, ALookupFailureIsToldInRomanian) {
    // An empty name fails at once, without the network; Qt says why in English.
    test::ManualTimers clock;
    // Nothing fires this clock, so the run has to end on the failed lookup without waiting for a
    // timer.
    EXPECT_EQ(test::run(runNatTest(QString(), 9, clock)), "Nu gasesc adresa  (numele nu exista)");
    EXPECT_EQ(lookupFailureText(QHostInfo::UnknownError), "cautarea numelui a esuat");
}

TEST(NatTest, AddressThatIsNotIpFailsTheRun) {
    FakeNat nat;
    ASSERT_TRUE(nat.listen());
    // Text that cannot be read as an address ends the run with an exception instead of a line in
    // the report; runAgainst passes it on to the check.
    nat.script.address = QStringLiteral("nu-e-adresa");
    nat.script.hairpinShift = 0;
    EXPECT_THROW(runAgainst(nat), Failure);
}

TEST(NatTest, HairpinTargetMustBeOfTheServersKind) {
    struct Case {
        const char* name;
        const char* server;
        const char* seen;
        bool allowed;
    };
    const Case cases[] = {
        {"public to public", "84.117.3.9", "188.25.1.2", true},
        {"public to private", "84.117.3.9", "192.168.1.20", false},
        {"public to shared carrier range", "84.117.3.9", "100.64.3.4", false},
        {"public to loopback", "84.117.3.9", "127.0.0.1", false},
        {"public to link-local", "84.117.3.9", "169.254.0.5", false},
        {"public to multicast", "84.117.3.9", "239.1.1.1", false},
        {"public to broadcast", "84.117.3.9", "255.255.255.255", false},
        {"private to private", "192.168.1.2", "10.1.2.3", true},
        {"loopback to loopback", "127.0.0.1", "127.0.0.1", true},
        {"loopback to public", "127.0.0.1", "8.8.8.8", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hairpinTargetAllowed(QHostAddress(QString::fromLatin1(c.server)),
                                       QHostAddress(QString::fromLatin1(c.seen))),
                  c.allowed)
            << c.name;
}

} // namespace
} // namespace quorvane
