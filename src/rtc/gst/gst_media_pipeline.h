#pragma once

#include "gstkit/gst_bus_bridge.h"

#include <gst/gst.h>

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <future>
#include <memory>

namespace quorvane::rtc::gst {

// The one pipeline a stack runs everything in, so every branch shares one
// clock and forwarded buffers keep their timestamps. GStreamer calls back on
// its own threads; post() brings work back to the thread that made the stack.
class GstMediaPipeline final {
public:
    GstMediaPipeline();
    ~GstMediaPipeline();
    GstMediaPipeline(const GstMediaPipeline&) = delete;
    GstMediaPipeline& operator=(const GstMediaPipeline&) = delete;

    GstElement* bin() const { return m_pipeline; }
    // Runs fn later on the stack's thread; safe from any thread.
    void post(std::function<void()> fn);
    QObject* context() { return &m_context; }

    // Makes an element; throws RtcError naming the missing element.
    static GstElement* make(const char* factory, const char* name = nullptr);
    // Adds elements, links them in order and starts them with the pipeline.
    void addChain(const QList<GstElement*>& chain);
    // Unlinks the branch fed from upstreamSrc once no buffer passes there,
    // releases that pad when requested and removes the branch's elements.
    // after runs on the stack's thread once that is done. The future is
    // ready once the branch is unlinked (at once when no buffer was passing).
    std::shared_future<void> removeBranch(GstPad* upstreamSrc, QList<GstElement*> elements,
                                          std::function<void()> after = {});
    void removeElement(GstElement* element);

    // Runs fn once on the stack's thread when element posts an error (a
    // capture whose source went); forgetErrors drops it.
    void onError(GstElement* element, std::function<void()> fn);
    void forgetErrors(GstElement* element);

    static QStringList missingElements();
    void log(const QString& line) const;

private:
    void handleBus(GstMessage* message);

    GstElement* m_pipeline = nullptr;
    std::unique_ptr<gstkit::BusBridge> m_bus;
    QObject m_context;
    QHash<GstElement*, std::function<void()>> m_errorWatch;
};

} // namespace quorvane::rtc::gst
