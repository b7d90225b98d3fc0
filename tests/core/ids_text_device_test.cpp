/*
 * Tests small core helpers: id generation, cleaning of HTML text, Romanian member counts, the
 * device capability report and the screen-awake holders. The device tests give DeviceInfo a
 * scripted probe and drive its coroutines to the end with run(), so the results do not depend on
 * the machine's battery or network. ScreenAwake is used through static functions, so its test
 * installs a switch of its own and replaces it before leaving.
 */
#include "core/app_config.h"
#include "core/counted.h"
#include "core/device_info.h"
#include "core/global_ids.h"
#include "core/html_text.h"
#include "run_task.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

// The first ten characters are the time in base 32, highest digit first, so text order follows
// time. 32 gives "0000000010": one thirty-two and no units.
TEST(GlobalIds, UlidFormAndTimeOrder) {
    EXPECT_TRUE(GlobalIds::ulid(0).startsWith("0000000000"));
    // Ten characters of five bits hold 50 bits, but the time has 48, so the first character
    // carries only three: all ones gives 7, then nine times Z.
    EXPECT_TRUE(GlobalIds::ulid((qint64(1) << 48) - 1).startsWith("7ZZZZZZZZZ"));
    EXPECT_EQ(GlobalIds::ulid(1).left(10), "0000000001");
    EXPECT_EQ(GlobalIds::ulid(32).left(10), "0000000010");

    // The alphabet leaves out I, L, O and U. The 26 characters after the prefix are ten of time
    // and sixteen random ones, which with "grp_" makes 30.
    static const QRegularExpression form("^grp_[0-9A-HJKMNP-TV-Z]{26}$");
    const QString id = GlobalIds::newId("grp");
    EXPECT_EQ(id.size(), 30);
    EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();

    // Later times sort after earlier ones; the random part differs within one millisecond.
    EXPECT_LT(GlobalIds::ulid(1700000000000), GlobalIds::ulid(1700000000001));
    // The time is fixed and mid(10) cuts it off, so only the random parts are compared. A set
    // drops duplicates, so 200 entries mean that none repeated.
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(GlobalIds::ulid(5).mid(10));
    EXPECT_EQ(seen.size(), 200);
}

// Entities are decoded before blanks are folded, which is why two &nbsp; end up as one space.
// References to impossible characters become U+FFFD, whereas unknown names and a capital &#X stay
// as written.
TEST(CleanHtmlText, Table) {
    struct Row {
        const char* name;
        QString in;
        QString out;
    };
    const std::vector<Row> rows{
        {"named, any case", "a &amp; b &AMP; c", "a & b & c"},
        {"unknown name stays", "x &foo; y", "x &foo; y"},
        {"decimal and lower-case hex", "caf&#233; caf&#xE9;", "caf\u00E9 caf\u00E9"},
        {"capital X stays", "&#XE9;", "&#XE9;"},
        {"removed entities", "co&shy;ord&zwj;", "coord"},
        {"typographic", "&ldquo;da&rdquo; &hellip; &euro;", "\u201Cda\u201D \u2026 \u20AC"},
        {"blanks folded per line", " a \t\u00A0 b\u2007\u202Fc  \n  d ", "a b c\nd"},
        {"five empty lines become one", "p1\n\n\n\n\n\np2", "p1\n\np2"},
        {"leading and trailing empty lines", "\n\n\nx\n\n\n", "x"},
        {"nbsp entity folds", "a&nbsp;&nbsp;b", "a b"},
        {"NUL reference", "a&#0;b", "a\uFFFDb"},
        {"lone surrogate", "a&#xD800;b", "a\uFFFDb"},
        {"beyond the last code point", "a&#x110000;b&#9999999;", "a\uFFFDb\uFFFD"},
        {"astral character", "&#x1F600;", QString::fromUcs4(U"\U0001F600")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(cleanHtmlText(row.in), row.out) << row.name;
}

namespace {
// Answers from public fields, so a test can change the device between two calls. Setting fail
// makes all three questions throw.
class FixedProbe final : public DeviceProbe {
public:
    bool fail = false;
    BatteryState state = BatteryState::discharging;
    QStringList active;
    QCoro::Task<int> batteryLevel() override {
        // Inside a coroutine the exception is kept in the task and rethrown when it is awaited, so
        // DeviceInfo meets it at its co_await.
        if (fail) throw Failure("nu");
        co_return 64;
    }
    QCoro::Task<BatteryState> batteryState() override {
        if (fail) throw Failure("nu");
        co_return BatteryState(state);
    }
    QCoro::Task<QStringList> connections() override {
        if (fail) throw Failure("nu");
        co_return QStringList(active);
    }
};
} // namespace

// Only exactly 1 is singular: neither the last digit of 21 nor the size of -1 counts.
TEST(CountedWords, OneMemberIsSingular) {
    const std::pair<qint64, const char*> rows[] = {
        {0, "0 membri"}, {1, "1 membru"}, {2, "2 membri"}, {21, "21 membri"}, {-1, "-1 membri"}};
    for (const auto& [n, text] : rows)
        EXPECT_EQ(memberCount(n), QString::fromUtf8(text)) << n;
}

// With relaying allowed the configured limit applies, or 3 when there is none. With relaying off
// the answer is 0 even if 5 is configured, yet an override of 2 still gives 2 children and turns
// canRelay on.
TEST(DeviceInfoTest, Capabilities) {
    QTemporaryDir dir;
    AppConfig config(std::make_unique<QSettings>(dir.filePath("p.ini"), QSettings::IniFormat),
                     std::make_shared<MemorySecretStore>());
    run(config.load());
    FixedProbe probe;
    probe.active = {"wifi", "ethernet"};

    struct Row {
        const char* name;
        bool allowRelay;
        std::optional<int> configured;
        std::optional<int> override_;
        int maxChildren;
        bool canRelay;
    };
    const std::vector<Row> rows{
        {"relay, no limit", true, std::nullopt, std::nullopt, 3, true},
        {"relay with limit", true, 5, std::nullopt, 5, true},
        {"no relay", false, 5, std::nullopt, 0, false},
        {"override without relay", false, std::nullopt, 2, 2, true},
    };
    for (const auto& row : rows) {
        // One config serves all rows, so both settings are written each time to replace those of
        // the row before.
        config.setAllowRelay(row.allowRelay);
        config.setMaxChildren(row.configured);
        const Json caps = run(DeviceInfo::capabilities(config, row.override_, 12.5, probe));
        EXPECT_EQ(caps["maxChildren"], row.maxChildren) << row.name;
        EXPECT_EQ(caps["canRelay"], row.canRelay) << row.name;
    }
    // The last row left relaying off and no limit set. Without its override the report falls to 0
    // children. Comparing the dumped text also fixes the order of the members.
    const Json caps = run(DeviceInfo::capabilities(config, std::nullopt, 12.5, probe));
    EXPECT_EQ(caps.dump(),
              R"({"platform":"windows","deviceClass":"desktop","maxChildren":0,"canRelay":false,)"
              R"("uploadMbps":12.5,"batteryPct":64,"charging":false,"networkType":"ethernet"})");

    // A failing probe must not fail the report. The level becomes null and the network "unknown",
    // but charging reads true, unlike a state of unknown, which gives false.
    probe.fail = true;
    const Json failed = run(DeviceInfo::capabilities(config, std::nullopt, 1.0, probe));
    EXPECT_TRUE(failed["batteryPct"].is_null());
    EXPECT_EQ(failed["charging"], true);
    EXPECT_EQ(failed["networkType"], "unknown");
}

// Being connected counts as charging even when the battery takes no current. For the network the
// kind decides, not the place in the list: wifi wins although mobile comes first.
TEST(DeviceInfoTest, ChargingAndNetworkTables) {
    FixedProbe probe;
    using S = DeviceProbe::BatteryState;
    for (auto [state, charging] : std::vector<std::pair<S, bool>>{{S::charging, true},
                                                                  {S::full, true},
                                                                  {S::connectedNotCharging, true},
                                                                  {S::discharging, false},
                                                                  {S::unknown, false}}) {
        probe.state = state;
        EXPECT_EQ(run(DeviceInfo::charging(probe)), charging);
    }
    for (auto [active, type] :
         std::vector<std::pair<QStringList, QString>>{{{"mobile", "wifi"}, "wifi"},
                                                      {{"mobile"}, "cellular"},
                                                      {{}, "unknown"},
                                                      {{"ethernet", "mobile"}, "ethernet"}}) {
        probe.active = active;
        EXPECT_EQ(run(DeviceInfo::networkType(probe)), type);
    }
}

// Holders are told apart by address and each counts once, so one release undoes both holds of a.
// The switch is called only on a change: true at the first hold, false when b lets go, nothing for
// the second release.
TEST(ScreenAwakeTest, OnWhileAnyHolderHolds) {
    QList<bool> switched;
    ScreenAwake::setSwitch([&](bool on) { switched << on; });
    int a = 0, b = 0;
    ScreenAwake::hold(&a);
    ScreenAwake::hold(&a);
    ScreenAwake::set(&b, true);
    ScreenAwake::release(&a);
    EXPECT_TRUE(ScreenAwake::isOn());
    ScreenAwake::release(&b);
    ScreenAwake::release(&b);
    EXPECT_FALSE(ScreenAwake::isOn());
    EXPECT_EQ(switched, (QList<bool>{true, false}));
    // The earlier switch refers to the local list, which dies with this test, so it must be
    // replaced before returning.
    ScreenAwake::setSwitch([](bool) {});
}
