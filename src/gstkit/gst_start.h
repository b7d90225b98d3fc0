#pragma once

#include <QStringList>
#include <initializer_list>
#include <span>

namespace quorvane::gstkit {

// Starts GStreamer once per process; every backend calls it before its first
// element. Safe to call from any thread and again.
void startGstreamer();

// The element factories of the list that this machine lacks.
QStringList missingElements(std::span<const char* const> factories);
inline QStringList missingElements(std::initializer_list<const char*> factories) {
    return missingElements(std::span<const char* const>(factories.begin(), factories.size()));
}

} // namespace quorvane::gstkit
