/*
 * Intercepts bus messages in a sync handler on the posting thread and queues each as a call on
 * m_context, whose thread then runs the handler.
 */
#include "gst_bus_bridge.h"

#include <QMetaObject>

namespace quorvane::gstkit {

namespace {

// Owns one message reference while it waits in the queue, dropped or not.
struct HeldMessage {
    explicit HeldMessage(GstMessage* m) : message(gst_message_ref(m)) {}
    ~HeldMessage() { gst_message_unref(message); }
    GstMessage* message;
};

} // namespace

BusBridge::BusBridge(GstElement* pipeline, Handler handler) : m_handler(std::move(handler)) {
    m_bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(
        m_bus,
        [](GstBus*, GstMessage* message, gpointer data) -> GstBusSyncReply {
            auto* self = static_cast<BusBridge*>(data);
            auto held = std::make_shared<HeldMessage>(message);
            self->post([self, held] {
                if (self->m_handler) self->m_handler(held->message);
            });
            return GST_BUS_DROP;
        },
        this, nullptr);
}

BusBridge::~BusBridge() {
    // Cleared first, since the callback holds a raw pointer to this bridge.
    gst_bus_set_sync_handler(m_bus, nullptr, nullptr, nullptr);
    gst_object_unref(m_bus);
}

void BusBridge::post(std::function<void()> fn) {
    // m_context sets the thread and ties the calls to its life: declared last, it is destroyed
    // first, discarding queued calls while m_handler still exists.
    QMetaObject::invokeMethod(&m_context, std::move(fn), Qt::QueuedConnection);
}

} // namespace quorvane::gstkit
