/*
 * Initialises GStreamer on first use and looks up element factories by name to report those not
 * installed.
 */
#include "gst_start.h"

#include <gst/gst.h>

namespace quorvane::gstkit {

void startGstreamer() {
    // C++ runs a local static's initialiser once, and concurrent callers wait until it finishes.
    static const bool started = [] {
        gst_init(nullptr, nullptr);
        return true;
    }();
    (void)started;
}

QStringList missingElements(std::span<const char* const> factories) {
    startGstreamer();
    QStringList missing;
    for (const char* name : factories) {
        GstElementFactory* f = gst_element_factory_find(name);
        if (!f)
            missing << QString::fromUtf8(name);
        else
            gst_object_unref(f);
    }
    return missing;
}

} // namespace quorvane::gstkit
