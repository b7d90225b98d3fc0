/*
 * Lists what an X11 display can offer for capture and watches one chosen source until it goes.
 * listX11Sources opens a connection, reads monitors and client windows, and grabs a thumbnail of
 * each. X11SourceWatch keeps a connection of its own, selects the events that concern its source,
 * and lets a socket notifier drive drain, which calls fire at the first sign of the end. The id
 * ties the two together: a watched screen is still there only while a fresh monitor listing yields
 * the same id.
 */
#include "gst_x11_desktop.h"

#include "rtc/rtc_stack.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <QSocketNotifier>

#include <cstdlib>

namespace quorvane::rtc::gst {

namespace {

// Owns a reply that xcb allocated with malloc, hence free and not delete. A failed request gives a
// null reply, so callers test it before use.
template <typename T> struct Freed {
    T* p = nullptr;
    explicit Freed(T* v) : p(v) {}
    ~Freed() { std::free(p); }
    Freed(const Freed&) = delete;
    Freed& operator=(const Freed&) = delete;
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// Owns one X connection and the screen that the display name selects. The constructor either
// leaves both usable or throws; it closes the connection itself before throwing, since the
// destructor does not run for a half-built object.
struct Connection {
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;

    explicit Connection(const QString& display) {
        const QByteArray name = display.toLocal8Bit();
        int preferred = 0;
        c = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &preferred);
        // xcb_connect never returns null; failure shows only here, and even a failed connection
        // has to be disconnected.
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            c = nullptr;
            throw RtcError(QStringLiteral("Nu mă pot lega la ecranul X %1").arg(display));
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        // Screens can only be reached by stepping: for display ":0.1" preferred is 1, so one step
        // leads to the second screen.
        for (int i = 0; it.rem && i < preferred; ++i)
            xcb_screen_next(&it);
        screen = it.data;
    }
    ~Connection() {
        if (c) xcb_disconnect(c);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

// A monitor's id names its area too: a monitor moved or resized is another source.
QString screenId(quint32 nameAtom, const QRect& r) {
    // A 1920 by 1080 monitor at 1920,0 with name atom 70 gives "screen:70:1920,0,1920x1080".
    return QStringLiteral("screen:%1:%2,%3,%4x%5")
        .arg(nameAtom)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// Hexadecimal without a prefix: window 0x3a00007 gives "window:3a00007".
QString windowId(quint32 window) {
    return QStringLiteral("window:%1").arg(window, 0, 16);
}

struct Monitor {
    quint32 nameAtom = 0;
    QString name;
    QRect rect;
};

QString atomName(xcb_connection_t* c, xcb_atom_t atom) {
    Freed<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    if (!reply) return {};
    return QString::fromUtf8(xcb_get_atom_name_name(reply.p),
                             xcb_get_atom_name_name_length(reply.p));
}

// Never returns an empty list: without RandR 1.5, or when it reports no monitor with an area, the
// whole root window stands in as one nameless monitor with atom 0.
QList<Monitor> monitors(const Connection& x) {
    QList<Monitor> out;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(x.c, &xcb_randr_id);
    // Sending a request of an absent extension would put the whole connection into an error state,
    // so presence is checked first.
    if (ext && ext->present) {
        Freed<xcb_randr_query_version_reply_t> version(
            xcb_randr_query_version_reply(x.c, xcb_randr_query_version(x.c, 1, 5), nullptr));
        if (version && (version->major_version > 1 || version->minor_version >= 5)) {
            // The final 1 asks for active monitors only.
            Freed<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(
                x.c, xcb_randr_get_monitors(x.c, x.screen->root, 1), nullptr));
            if (reply) {
                auto it = xcb_randr_get_monitors_monitors_iterator(reply.p);
                for (; it.rem; xcb_randr_monitor_info_next(&it)) {
                    const xcb_randr_monitor_info_t* m = it.data;
                    if (m->width == 0 || m->height == 0) continue;
                    out << Monitor{m->name, atomName(x.c, m->name),
                                   QRect(m->x, m->y, m->width, m->height)};
                }
            }
        }
    }
    if (out.isEmpty())
        out << Monitor{0, QString(),
                       QRect(0, 0, x.screen->width_in_pixels, x.screen->height_in_pixels)};
    return out;
}

// The pixels of an area of a drawable, or a null image when it shows nothing.
QImage grab(const Connection& x, xcb_drawable_t drawable, const QRect& area) {
    if (area.isEmpty()) return {};
    Freed<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        x.c,
        xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, qint16(area.x()), qint16(area.y()),
                      quint16(area.width()), quint16(area.height()), ~0u),
        nullptr));
    // The server refuses the request for an unmapped window, for one, and then there is no reply.
    if (!reply) return {};
    const xcb_setup_t* setup = xcb_get_setup(x.c);
    int bpp = 0;
    int pad = 32;
    // The reply names only its depth; bits per pixel and row padding come from the server's format
    // list for that depth.
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == reply->depth) {
            bpp = it.data->bits_per_pixel;
            pad = it.data->scanline_pad;
        }
    // Depth 24 and 32 in 32-bit pixels are all a desktop of today uses.
    if (bpp != 32 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return {};
    // Rows are rounded up to the padding unit: 1367 pixels of 32 bits with 64-bit padding take
    // 5472 bytes, not 5468.
    const int stride = ((area.width() * bpp + pad - 1) / pad) * pad / 8;
    const int length = xcb_get_image_data_length(reply.p);
    // QImage reads straight from the reply, so data shorter than the rows need would be read past
    // its end.
    if (length < stride * area.height()) return {};
    QImage image(xcb_get_image_data(reply.p), area.width(), area.height(), stride,
                 QImage::Format_RGB32);
    return image.copy(); // the reply's memory goes with it
}

QImage thumbnail(const QImage& image, QSize size) {
    if (image.isNull() || size.isEmpty()) return {};
    return image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Prefers the UTF-8 _NET_WM_NAME and falls back to WM_NAME when that is missing or empty. ewmh may
// be null, which skips the first step.
QString windowName(const Connection& x, xcb_ewmh_connection_t* ewmh, xcb_window_t w) {
    if (ewmh) {
        xcb_ewmh_get_utf8_strings_reply_t name;
        if (xcb_ewmh_get_wm_name_reply(ewmh, xcb_ewmh_get_wm_name(ewmh, w), &name, nullptr)) {
            const QString text = QString::fromUtf8(name.strings, int(name.strings_len));
            xcb_ewmh_get_utf8_strings_reply_wipe(&name);
            if (!text.isEmpty()) return text;
        }
    }
    // The length counts 32-bit units, so at most 4096 bytes of the title are read.
    Freed<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        x.c, xcb_get_property(x.c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr));
    // A missing property comes back as a reply with format 0, so this test covers that as well as
    // data that is not text.
    if (!reply || reply->format != 8) return {};
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.p));
    const int len = xcb_get_property_value_length(reply.p);
    // WM_NAME is Latin-1 unless a manager set it as UTF-8.
    return reply->type == XCB_ATOM_STRING ? QString::fromLatin1(text, len)
                                          : QString::fromUtf8(text, len);
}

QList<xcb_window_t> clientWindows(const Connection& x, xcb_ewmh_connection_t* ewmh) {
    QList<xcb_window_t> out;
    if (ewmh) {
        xcb_ewmh_get_windows_reply_t list;
        if (xcb_ewmh_get_client_list_reply(ewmh, xcb_ewmh_get_client_list(ewmh, 0), &list,
                                           nullptr)) {
            for (quint32 i = 0; i < list.windows_len; ++i)
                out << list.windows[i];
            xcb_ewmh_get_windows_reply_wipe(&list);
            // An empty list from the manager is still an answer; the tree is walked only when the
            // property cannot be read.
            return out;
        }
    }
    // No manager keeps a list: the mapped top-level windows, bottom to top.
    Freed<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(x.c, xcb_query_tree(x.c, x.screen->root), nullptr));
    if (!tree) return out;
    const xcb_window_t* children = xcb_query_tree_children(tree.p);
    const int n = xcb_query_tree_children_length(tree.p);
    for (int i = 0; i < n; ++i) {
        Freed<xcb_get_window_attributes_reply_t> attrs(xcb_get_window_attributes_reply(
            x.c, xcb_get_window_attributes(x.c, children[i]), nullptr));
        // Override-redirect windows are menus, tooltips and the like, which bypass the manager;
        // input-only windows have no pixels.
        if (attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE && !attrs->override_redirect &&
            attrs->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            out << children[i];
    }
    return out;
}

} // namespace

QList<X11Source> listX11Sources(const QString& display, bool screens, bool windows,
                                QSize thumbnailSize) {
    Connection x(display);
    QList<X11Source> out;
    if (screens) {
        // The root is grabbed once and cut up per monitor, so all screen thumbnails show the same
        // moment. If the grab fails, the screens are still listed, with null thumbnails.
        const QImage root = grab(
            x, x.screen->root, QRect(0, 0, x.screen->width_in_pixels, x.screen->height_in_pixels));
        for (const Monitor& m : monitors(x)) {
            X11Source s;
            s.kind = X11Source::Kind::screen;
            s.id = screenId(m.nameAtom, m.rect);
            s.name = m.name;
            s.rect = m.rect;
            s.window = x.screen->root;
            s.thumbnail = thumbnail(root.copy(m.rect), thumbnailSize);
            out << s;
        }
    }
    if (windows) {
        xcb_ewmh_connection_t ewmh;
        // Failure here is not fatal: the null pointer passed on below makes both helpers use their
        // core X11 fallbacks.
        const bool haveEwmh =
            xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(x.c, &ewmh), nullptr);
        for (xcb_window_t w : clientWindows(x, haveEwmh ? &ewmh : nullptr)) {
            Freed<xcb_get_geometry_reply_t> geometry(
                xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, w), nullptr));
            if (!geometry) continue; // gone since the list was read
            X11Source s;
            s.kind = X11Source::Kind::window;
            s.id = windowId(w);
            s.name = windowName(x, haveEwmh ? &ewmh : nullptr, w);
            s.window = w;
            s.rect = QRect(0, 0, geometry->width, geometry->height);
            s.thumbnail = thumbnail(grab(x, w, s.rect), thumbnailSize);
            out << s;
        }
        if (haveEwmh) xcb_ewmh_connection_wipe(&ewmh);
    }
    return out;
}

// State behind the watch. Members are destroyed in reverse order, so the notifier goes before the
// connection closes the descriptor it listens on.
struct X11SourceWatch::Impl {
    Connection x;
    X11Source source;
    std::function<void()> gone;
    std::unique_ptr<QSocketNotifier> notifier;
    bool fired = false;

    Impl(const QString& display, X11Source s, std::function<void()> g)
        : x(display), source(std::move(s)), gone(std::move(g)) {}

    // Reports the end at most once, whichever of the event, connection error or queued start-up
    // path gets here first. The notifier must exist by then.
    void fire() {
        if (fired) return;
        fired = true;
        notifier->setEnabled(false);
        // The owner may drop this watch from inside the call.
        auto call = gone;
        call();
    }

    // Compares ids, which include the area: a monitor switched from 1920x1080 to 1280x720 counts
    // as gone.
    bool monitorStillThere() {
        for (const Monitor& m : monitors(x))
            if (screenId(m.nameAtom, m.rect) == source.id) return true;
        return false;
    }

    // Reads until the queue is empty, because xcb may take several events off the socket in one
    // read and the notifier would not signal again for those left in memory.
    void drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x.c)) {
            // The top bit only marks events sent by another client, so it is masked off before
            // comparing types.
            const int type = event->response_type & 0x7f;
            const xcb_query_extension_reply_t* randr = xcb_get_extension_data(x.c, &xcb_randr_id);
            bool ended = false;
            if (type == XCB_DESTROY_NOTIFY || type == XCB_UNMAP_NOTIFY) {
                ended = source.kind == X11Source::Kind::window;
            } else if (randr && randr->present &&
                       type == randr->first_event + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
                // A screen change may concern another monitor, so the list is read again before
                // the source is called gone.
                ended = source.kind == X11Source::Kind::screen && !monitorStillThere();
            }
            std::free(event);
            if (ended) {
                fire();
                // The callback may have destroyed this object, so nothing of it may be touched
                // after fire.
                return;
            }
        }
        // A lost display connection ends the source too, since no further event could tell.
        if (xcb_connection_has_error(x.c)) fire();
    }
};

// Selects the events, checks that a window is still viewable, then starts the notifier. For a
// window the events come first: in the other order, an unmap between the two steps would be
// missed.
X11SourceWatch::X11SourceWatch(const QString& display, X11Source source, std::function<void()> gone)
    : m(std::make_unique<Impl>(display, std::move(source), std::move(gone))) {
    bool there = true;
    if (m->source.kind == X11Source::Kind::window) {
        const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        // The checked request waits for the server's verdict; an error, such as for a window
        // already destroyed, means the source is gone.
        xcb_generic_error_t* error =
            xcb_request_check(m->x.c, xcb_change_window_attributes_checked(
                                          m->x.c, m->source.window, XCB_CW_EVENT_MASK, &mask));
        if (error) {
            std::free(error);
            there = false;
        } else {
            Freed<xcb_get_window_attributes_reply_t> attrs(xcb_get_window_attributes_reply(
                m->x.c, xcb_get_window_attributes(m->x.c, m->source.window), nullptr));
            there = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
        }
    } else {
        const xcb_query_extension_reply_t* randr = xcb_get_extension_data(m->x.c, &xcb_randr_id);
        if (randr && randr->present)
            xcb_randr_select_input(m->x.c, m->x.screen->root, XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
        // No reply is awaited on this path, so without a flush the selection could sit in xcb's
        // output buffer.
        xcb_flush(m->x.c);
    }
    m->notifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m->x.c), QSocketNotifier::Read);
    // The notifier is also the context object, so neither this connection nor the queued call
    // below can run with a dangling impl once the watch is destroyed.
    QObject::connect(m->notifier.get(), &QSocketNotifier::activated, m->notifier.get(),
                     [impl = m.get()] { impl->drain(); });
    if (!there) {
        // Gone before the capture began: told from the event loop, as any other end.
        QMetaObject::invokeMethod(
            m->notifier.get(), [impl = m.get()] { impl->fire(); }, Qt::QueuedConnection);
    }
}

// Defined here because unique_ptr needs the complete Impl to delete it.
X11SourceWatch::~X11SourceWatch() = default;

} // namespace quorvane::rtc::gst
