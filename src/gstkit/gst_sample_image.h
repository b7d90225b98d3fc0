#pragma once

#include <gst/gst.h>

#include <QImage>

namespace quorvane::gstkit {

// The caps an appsink asks for so that its samples convert without a copy.
GstCaps* imageCaps();

// A decoded RGBx sample as an image, without a copy: the image points into the
// mapped buffer and keeps the buffer until the last copy of the image goes.
// Takes over the caller's reference; null for a sample that is not video.
QImage imageFromSample(GstSample* sample);

} // namespace quorvane::gstkit
