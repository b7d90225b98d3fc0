#include "gst_sample_image.h"

#include <gst/video/video.h>

namespace quorvane::gstkit {

GstCaps* imageCaps() {
    return gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBx", nullptr);
}

QImage imageFromSample(GstSample* sample) {
    if (!sample) return {};
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    int width = 0, height = 0, stride = 0;
    if (caps && gst_video_info_from_caps(&info, caps)) {
        width = GST_VIDEO_INFO_WIDTH(&info);
        height = GST_VIDEO_INFO_HEIGHT(&info);
        stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    }
    // The image keeps the buffer, never the sample: the sink reuses its
    // sample for the next caps and may only while nobody else holds it.
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (buffer) gst_buffer_ref(buffer);
    gst_sample_unref(sample);
    auto* map = new GstMapInfo;
    const bool mapped =
        width > 0 && height > 0 && buffer && gst_buffer_map(buffer, map, GST_MAP_READ);
    // A buffer shorter than its caps say is never read past its end.
    if (!mapped || map->size < gsize(stride) * gsize(height - 1) + gsize(width) * 4) {
        if (mapped) gst_buffer_unmap(buffer, map);
        delete map;
        if (buffer) gst_buffer_unref(buffer);
        return {};
    }
    struct Held {
        GstBuffer* buffer;
        GstMapInfo* map;
    };
    auto* held = new Held{buffer, map};
    return QImage(
        map->data, width, height, stride, QImage::Format_RGBX8888,
        [](void* p) {
            auto* h = static_cast<Held*>(p);
            gst_buffer_unmap(h->buffer, h->map);
            delete h->map;
            gst_buffer_unref(h->buffer);
            delete h;
        },
        held);
}

} // namespace quorvane::gstkit
