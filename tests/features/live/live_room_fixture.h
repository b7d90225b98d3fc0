#pragma once

#include "fake_rtc_stack.h"
#include "features/live/stage_layouts.h"
#include "laptop_probe.h"
#include "live/live_session.h"
#include "manual_timers.h"
#include "platform_fixture.h"
#include "run_task.h"

#include <memory>

namespace quorvane::test {

// "ana" signed in, the stage layouts loaded, and a session of "live-1" fed
// by the live room, whose creator is 100 ("Dan").
class LiveRoomFixture : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        me = &signIn("ana");
        run(session->refreshMe());
        run(StageLayouts::load());
    }
    void TearDown() override {
        if (live) {
            run(live->leave());
            live->dispose();
        }
        live.reset();
    }

    // A call when `call`, else a live; waits until the session has joined.
    LiveSession& join(bool call, bool creator = false) {
        platform.live.joinedExtra["privateLive"] = call;
        platform.live.joinedExtra["live"] = Json{{"creatorId", 100}, {"creatorName", "Dan"}};
        LiveSession::Params p;
        p.liveId = "live-1";
        p.isCreator = creator;
        live = std::make_unique<LiveSession>(*session, p,
                                             LiveSession::Deps{stack, audio, clock, probe});
        run(live->start());
        EXPECT_TRUE(waitUntil([&] { return live->joined() && live->engine(); }));
        return *live;
    }

    rtc::fake::FakeRtcStack stack;
    AudioRecording audio{stack};
    ManualTimers clock;
    LaptopProbe probe;
    fake::FakeUser* me = nullptr;
    std::unique_ptr<LiveSession> live;
};

} // namespace quorvane::test
