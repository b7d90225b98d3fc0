#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QWidget;

namespace quorvane {

// The application's one set of line icons, drawn on a 24 × 24 grid at
// whatever size they are asked for. Symbols the shipped fonts lack (emoji and
// rare signs) are drawn from here rather than typed as text.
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
    // Three dots one above the other.
    static QIcon menu(QColor color);
    static QIcon plus(QColor color);
    static QIcon minus(QColor color);
    // A square in a frame: back to the starting size.
    static QIcon fit(QColor color);
    static QIcon video(QColor color);
    static QIcon pin(QColor color);
    static QIcon briefcase(QColor color);
    static QIcon search(QColor color);
    static QIcon tree(QColor color);
    static QIcon document(QColor color);
    static QIcon folder(QColor color);
    static QIcon paperclip(QColor color);
    static QIcon person(QColor color);
    static QIcon ballot(QColor color);
    static QIcon bell(QColor color);
    static QIcon target(QColor color);
    static QIcon copy(QColor color);
    static QIcon branch(QColor color);
    static QIcon broadcast(QColor color);
    static QIcon event(QColor color);
    static QIcon eventDone(QColor color);
    static QIcon circle(QColor color);
    // The documents tree's tools and kinds.
    static QIcon pencil(QColor color);
    static QIcon trash(QColor color);
    static QIcon lock(QColor color);
    static QIcon scissors(QColor color);
    static QIcon clipboard(QColor color);
    static QIcon openInto(QColor color);
    static QIcon download(QColor color);
    static QIcon upload(QColor color);
    static QIcon history(QColor color);
    static QIcon folderPlus(QColor color);
    static QIcon folderStar(QColor color);
    static QIcon topic(QColor color);
    static QIcon grid(QColor color);
    static QIcon slides(QColor color);
    static QIcon lines(QColor color);
    static QIcon pdf(QColor color);
    // The live's controls; `struck` draws a slash across (microphone or camera off).
    static QIcon mic(QColor color, bool struck = false);
    static QIcon camera(QColor color, bool struck = false);
    static QIcon screen(QColor color);
    static QIcon stopScreen(QColor color);
    static QIcon power(QColor color);
    static QIcon layout(QColor color);
    static QIcon stats(QColor color);
    static QIcon heart(QColor color);
    static QIcon hand(QColor color);
    static QIcon hourglass(QColor color);
    static QIcon bars(QColor color);

    // `icon` as a pixmap of `side` logical pixels, sharp on the screen of `on`.
    static QPixmap pixmap(const QIcon& icon, int side, const QWidget* on = nullptr);
};

} // namespace quorvane
