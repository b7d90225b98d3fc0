// One refresh of the spectators panel with 1,000 participants, 10 of them
// changed since the last list: the "participants" message read by the
// session and the open panel drawn again (its cards updated and laid out),
// against the session reading the same message with no panel open.
#include "bench_run.h"
#include "fake_platform.h"
#include "fake_rtc_stack.h"
#include "features/live/screens/audience_panels.h"
#include "live/live_session.h"
#include "manual_timers.h"

#include "core/app_config.h"
#include "core/session.h"

#include <QApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>

using namespace quorvane;
using quorvane::bench::runTask;
using quorvane::bench::waitFor;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPeople = 1000;
constexpr int kChanged = 10;

// The audience as the server lists it; in the second version ten people
// changed (muted in the chat, moved down the tree).
Json participants(bool second) {
    Json items = Json::array();
    items.push_back({{"userId", 1}, {"name", "Dan"}, {"role", "creator"}, {"children", 4}});
    for (int i = 0; i < kPeople; ++i) {
        const bool changed = second && i % (kPeople / kChanged) == 0;
        items.push_back({{"userId", 100 + i},
                         {"name", "Spectator " + std::to_string(i)},
                         {"role", i % 50 == 0 ? "moderator" : "viewer"},
                         {"guest", i % 7 == 0},
                         {"onStage", false},
                         {"chatMuted", changed},
                         {"quality", "auto"},
                         {"depth", 1 + i % 4 + (changed ? 1 : 0)},
                         {"treeId", "T-n" + std::to_string(2 + i % 4)},
                         {"children", i % 3}});
    }
    return Json{{"type", "participants"}, {"items", items}};
}

// Microseconds of the best of `rounds` refreshes, alternating the two lists.
double bestRefresh(LiveSession& live, int rounds, bool settle) {
    const Json lists[2] = {participants(false), participants(true)};
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const Json& message = lists[i % 2];
        const auto t0 = Clock::now();
        runTask(live.handle(message));
        // The queue tells the listeners after each message.
        emit live.changed();
        if (settle) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        // The first round of each kind fills the panel; only refreshes count.
        if (i >= 2) best = std::min(best, us);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    fake::FakePlatform platform;
    if (!platform.listen()) return 1;
    auto secrets = std::make_shared<MemorySecretStore>();
    AppConfig config(std::make_unique<QSettings>(dir.filePath("prefs.ini"), QSettings::IniFormat),
                     secrets);
    runTask(config.load());
    config.setServerUrl(platform.url());
    Session session(config, Timers::system());
    auto& me = platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
    session.api().setToken(platform.accounts.issueToken(me.id));

    rtc::fake::FakeRtcStack stack;
    AudioRecording audio{stack};
    test::ManualTimers clock;
    bench::BenchProbe probe;
    // The creator's view: every card carries its moderation actions.
    platform.live.joinedExtra["role"] = "creator";
    platform.live.joinedExtra["live"] = Json{{"creatorId", me.id}, {"creatorName", "Dan"}};
    LiveSession::Params params;
    params.liveId = "live-1";
    LiveSession live(session, params, LiveSession::Deps{stack, audio, clock, probe});
    runTask(live.start());
    waitFor([&] { return live.joined(); });

    const int rounds =
        qEnvironmentVariableIntValue("ROUNDS") ? qEnvironmentVariableIntValue("ROUNDS") : 22;
    std::printf("spectators refresh, %d participants, %d changed (goal: ratio ≤ 3)\n", kPeople,
                kChanged);
    const double aloneUs = bestRefresh(live, rounds, false);
    double panelUs = 0;
    {
        SpectatorsPanel panel(live, clock);
        panel.resize(520, 900);
        panel.show();
        panelUs = bestRefresh(live, rounds, true);
    }
    const double ratio = panelUs / aloneUs;
    std::printf("  message alone %8.0f µs, with the panel %8.0f µs, ratio %.2f\n", aloneUs, panelUs,
                ratio);
    runTask(live.leave());
    live.dispose();
    return ratio <= 3.0 ? 0 : 1;
}
