#pragma once

#include <QColor>
#include <QIcon>

namespace quorvane {

// Line icons of the group screens that the kit does not draw.
struct GroupIcons {
    static QIcon plus(QColor color);
    static QIcon video(QColor color);
    static QIcon pin(QColor color);
    static QIcon briefcase(QColor color);
    static QIcon dotsVertical(QColor color);
};

} // namespace quorvane
