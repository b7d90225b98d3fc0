#pragma once

#include "fake_rtc_stack.h"
#include "live/audio_recording.h"
#include "live/p2p_engine.h"
#include "manual_timers.h"
#include "run_task.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace quorvane::test {

// Engines on one fake stack, as the server would link them: "signal"
// messages go straight to the engine named in "to", everything else is kept
// per node for the test.
class EngineNet : public ::testing::Test {
protected:
    struct Node {
        std::unique_ptr<P2PEngine> engine;
        QList<Json> sent;
        rtc::StreamPtr camera;
    };

    // A node; a source starts on a camera of its own ("cam-<id>").
    P2PEngine& addNode(const QString& id, bool source, int audioSlots, int videoSlots) {
        P2PEngine::Config c;
        c.audioSlots = audioSlots;
        c.isSource = source;
        c.nodeId = id;
        c.videoSlots = videoSlots;
        c.send = [this, id](const Json& m) {
            if (m["type"] == "signal") {
                Json relayed = m;
                relayed["from"] = ss(id);
                queue.push_back(relayed);
            } else {
                nodes[id].sent << m;
            }
        };
        auto& node = nodes[id];
        node.engine = std::make_unique<P2PEngine>(std::move(c), stack, *recording, clock);
        if (source) {
            node.camera = stack.makeStream("cam-" + id, true, true);
            run(node.engine->startSource(node.camera));
        }
        return *node.engine;
    }

    P2PEngine& engine(const QString& id) { return *nodes.at(id).engine; }

    // Delivers signals until the network is quiet (the fake pairs on the
    // event loop); a signal to a node that is gone is dropped.
    void pump() {
        for (int round = 0; round < 50; ++round) {
            while (!queue.empty()) {
                Json m = queue.front();
                queue.erase(queue.begin());
                const QString to = qs(m["to"].get<std::string>());
                if (nodes.count(to)) run(engine(to).onSignal(m));
            }
            settle(5);
            if (queue.empty()) return;
        }
    }

    // child takes parent under linkId, both sides, and the link negotiates.
    void link(const QString& child, const QString& parent, const QString& linkId,
              const char* via = "join") {
        run(engine(child).onAssign(Json{{"linkId", ss(linkId)},
                                        {"parent", ss(parent)},
                                        {"parentName", ss("Nume " + parent)},
                                        {"via", via},
                                        {"depth", 1}}));
        run(engine(parent).onAddChild(Json{{"linkId", ss(linkId)}, {"child", ss(child)}}));
        pump();
    }

    std::shared_ptr<rtc::fake::FakePeerConnection> pcOf(const std::shared_ptr<RtcLink>& l) const {
        return std::static_pointer_cast<rtc::fake::FakePeerConnection>(l->pc);
    }

    bool logged(const QString& id, const QString& part) {
        for (const auto& l : engine(id).logLines())
            if (l.contains(part)) return true;
        return false;
    }

    rtc::fake::FakeRtcStack stack;
    AudioRecording audio{stack};
    // What the engines added from now on record with.
    AudioRecording* recording = &audio;
    ManualTimers clock;
    std::map<QString, Node> nodes;
    std::vector<Json> queue;
};

} // namespace quorvane::test
