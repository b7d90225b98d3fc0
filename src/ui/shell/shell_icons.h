#pragma once

#include <QColor>
#include <QIcon>

namespace quorvane {

// Line icons of the home hub's header that the kit does not draw, in the kit's
// style (24 × 24 drawings, sharp at every size).
struct ShellIcons {
    static QIcon calendar(QColor color);
    static QIcon book(QColor color);
    static QIcon menu(QColor color);
};

} // namespace quorvane
