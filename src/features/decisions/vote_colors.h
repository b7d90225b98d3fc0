#pragma once

#include <QtGlobal>

namespace quorvane {

// The colours of vote states, shared by every line and card that names one.
struct VoteColor {
    static constexpr quint32 indigo = 0xFF6366F1; // proposed, drafting
    static constexpr quint32 rose = 0xFFEE3D6C;   // presented, validating
    static constexpr quint32 amber = 0xFFF59E0B;  // running
    static constexpr quint32 green = 0xFF22C55E;  // passed
    static constexpr quint32 red = 0xFFEF4444;    // refused, fallen
    static constexpr quint32 grey = 0xFF667085;
};

} // namespace quorvane
