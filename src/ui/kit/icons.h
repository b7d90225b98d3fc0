#pragma once

#include <QColor>
#include <QIcon>

namespace quorvane {

// The kit's line icons, drawn at whatever size they are asked for.
struct Icons {
    static QIcon back(QColor color);
    static QIcon home(QColor color);
    static QIcon people(QColor color);
    static QIcon close(QColor color);
    static QIcon info(QColor color);
    static QIcon chevronLeft(QColor color);
    static QIcon chevronRight(QColor color);
    static QIcon calendar(QColor color);
    static QIcon book(QColor color);
    static QIcon menu(QColor color);
};

} // namespace quorvane
