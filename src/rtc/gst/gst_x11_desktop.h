#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

namespace quorvane::rtc::gst {

// What an X11 display offers to capture. Screens are the RandR monitors (the
// root window when RandR names none); windows are the window manager's client
// list (_NET_CLIENT_LIST), else the mapped top-level windows when no manager
// keeps one.
struct X11Source {
    enum class Kind { screen, window };
    QString id; // stable while the source lasts, so a second listing keeps it
    QString name;
    Kind kind = Kind::screen;
    QImage thumbnail; // null when the source shows nothing (unmapped, off screen)
    quint32 window = 0;
    QRect rect; // a screen's area of the root window; a window's size
};

// Lists on a connection of its own, so it may run on any thread. Throws
// RtcError when the display cannot be opened. display empty: $DISPLAY.
QList<X11Source> listX11Sources(const QString& display, bool screens, bool windows,
                                QSize thumbnailSize);

// Tells once, on the thread that made it, that a source went: the window was
// destroyed or unmapped, or the monitor is no longer there.
class X11SourceWatch final {
public:
    X11SourceWatch(const QString& display, X11Source source, std::function<void()> gone);
    ~X11SourceWatch();
    X11SourceWatch(const X11SourceWatch&) = delete;
    X11SourceWatch& operator=(const X11SourceWatch&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace quorvane::rtc::gst
