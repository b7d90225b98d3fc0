// Painting the stage grid of 1, 4, 9 and 16 tiles fed 640×360 frames in a
// 1280×720 area, against as many bare video views painting the same frames
// into the same rectangles; and a rebuild on a notification that changes
// nothing, against one paint of the 16-tile grid.
#include "bench_run.h"
#include "fake_platform.h"
#include "fake_rtc_stack.h"
#include "features/live/screens/stage_grid.h"
#include "live/live_session.h"
#include "manual_timers.h"
#include "ui/kit/video_view.h"

#include "core/app_config.h"
#include "core/session.h"

#include <QApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>

using namespace quorvane;
using quorvane::bench::bestMicros;
using quorvane::bench::runTask;
using quorvane::bench::waitFor;

// Joins a live session on a fake platform, then for each tile count sends it a stage message,
// builds a StageGrid and times its painting against bare views with the same geometry. The
// platform, RTC stack and timers are fakes, so no real server or media is involved. Each round
// gives every tile a renderer that already shows a frame before anything is timed, and destroys
// the grid before disposing the renderers. The 16-tile grid also serves to time the rebuild. The
// session is left and disposed before the objects it refers to go out of scope.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    fake::FakePlatform platform;
    if (!platform.listen()) return 1;
    auto secrets = std::make_shared<MemorySecretStore>();
    // An INI file in the temporary directory keeps the run away from the user's own settings.
    AppConfig config(std::make_unique<QSettings>(dir.filePath("prefs.ini"), QSettings::IniFormat),
                     secrets);
    runTask(config.load());
    config.setServerUrl(platform.url());
    Session session(config, Timers::system());
    auto& me = platform.accounts.addUser("ana", "ana@quorvane.test", "parola123");
    // The token comes straight from the fake platform's accounts, so the session is authorised
    // without going through a login.
    session.api().setToken(platform.accounts.issueToken(me.id));
    runTask(StageLayouts::load());

    rtc::fake::FakeRtcStack stack;
    AudioRecording audio{stack};
    test::ManualTimers clock;
    bench::BenchProbe probe;
    platform.live.joinedExtra["privateLive"] = true;
    platform.live.joinedExtra["live"] = Json{{"creatorId", 1000}, {"creatorName", "Dan"}};
    LiveSession::Params params;
    params.liveId = "live-1";
    LiveSession live(session, params, LiveSession::Deps{stack, audio, clock, probe});
    runTask(live.start());
    // The stage messages below need a session that has joined and has its engine.
    waitFor([&] { return live.joined() && live.engine(); });

    QImage frame(640, 360, QImage::Format_RGB32);
    frame.fill(QColor(0x2563eb));
    const QSize area(1280, 720);
    const int rounds = 40;
    std::printf("stage grid painting, %d×%d, frames 640×360 (goal: ratio ≤ 1.3)\n", area.width(),
                area.height());
    double paint16 = 0;
    std::unique_ptr<StageGrid> grid;
    for (int count : {1, 4, 9, 16}) {
        // The creator takes one tile, so the list holds count - 1 speakers: 4 tiles need three
        // speakers, and 1 tile an empty list.
        Json speakers = Json::array();
        for (int i = 1; i < count; ++i)
            speakers.push_back(
                {{"userId", i}, {"name", "Vorbitor " + std::to_string(i)}, {"slot", i}});
        runTask(live.handle(Json{{"type", "stage"}, {"speakers", speakers}}));
        grid = std::make_unique<StageGrid>(live);
        grid->resize(area);
        // Shares ownership of the renderers so that they can still be disposed after the grid is
        // gone.
        std::vector<std::shared_ptr<rtc::VideoRenderer>> renderers;
        for (int a = 0; a < grid->tileCount(); ++a) {
            auto* tile = grid->tile(a);
            // Works on the tile's own person and changes only the renderer; the tile's current
            // small and lift values are passed back unchanged.
            StagePerson p = tile->person();
            p.renderer = renderers.emplace_back(stack.createRenderer());
            tile->show(p, a, a == 0, tile->small(), tile->lift(), true);
            // The cast holds because the renderer was created by the fake stack.
            static_cast<rtc::fake::FakeRenderer*>(p.renderer.get())->showFrame(frame);
        }
        // Both sides paint into this one image, so its size and pixel format cost them the same.
        QImage target(area, QImage::Format_ARGB32_Premultiplied);
        const double gridUs = bestMicros(rounds, [&] { grid->render(&target); });
        // The reference: bare views in the same rectangles.
        QWidget bare;
        bare.resize(area);
        for (int a = 0; a < grid->tileCount(); ++a) {
            auto* v = new VideoView(&bare);
            // Taking the rectangles from the grid makes both sides scale each frame to the same
            // tile size.
            v->setGeometry(grid->tile(a)->geometry());
            v->setFrame(frame);
        }
        const double bareUs = bestMicros(rounds, [&] { bare.render(&target); });
        std::printf("  %2d tiles: grid %8.0f µs, bare views %8.0f µs, ratio %.2f\n",
                    grid->tileCount(), gridUs, bareUs, gridUs / bareUs);
        if (count == 16) paint16 = gridUs;
        if (count != 16) {
            // The tiles hold the renderers, so the grid goes first.
            grid.reset();
            for (auto& r : renderers)
                runTask(r->dispose());
        } else {
            // No stage message has arrived since the grid was built, so there is nothing to
            // change. A rebuild is expected to be much shorter than a paint, hence 200 rounds
            // instead of 40.
            const double rebuildUs = bestMicros(rounds * 5, [&] { grid->rebuild(); });
            std::printf("rebuild with nothing changed: %.0f µs, one paint of 16 tiles %.0f µs, "
                        "ratio %.2f (goal ≤ 0.2)\n",
                        rebuildUs, paint16, rebuildUs / paint16);
            grid.reset();
            for (auto& r : renderers)
                runTask(r->dispose());
        }
    }
    runTask(live.leave());
    live.dispose();
    return 0;
}
