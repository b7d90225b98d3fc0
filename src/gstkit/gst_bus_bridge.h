#pragma once

#include <gst/gst.h>

#include <QObject>
#include <functional>
#include <memory>

namespace quorvane::gstkit {

// Brings a pipeline's bus messages to the thread that made the bridge (the UI
// thread), in the order they were posted. GStreamer posts from its streaming
// threads; the handler never runs there. Messages still queued when the bridge
// goes are dropped, so a handler never sees its owner half destroyed.
class BusBridge final {
public:
    using Handler = std::function<void(GstMessage*)>;
    BusBridge(GstElement* pipeline, Handler handler);
    ~BusBridge();
    BusBridge(const BusBridge&) = delete;
    BusBridge& operator=(const BusBridge&) = delete;

    // Runs fn later on the bridge's thread; safe from any thread.
    void post(std::function<void()> fn);
    QObject* context() { return &m_context; }

private:
    GstBus* m_bus = nullptr;
    Handler m_handler;
    QObject m_context;
};

} // namespace quorvane::gstkit
