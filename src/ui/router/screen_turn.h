#pragma once

#include <QObject>

namespace quorvane {

// Whether a video or TV page is shown turned on its side, filling the window
// without the application's chrome. Players turn it on and off; screens that
// host players hold it so it survives their players coming and going. Each
// router has one (Router::screenTurn()); the desktop has no orientation to
// set, so the platform requests are empty.
class ScreenTurn final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool on() const { return m_on; }
    int holdCount() const { return m_holds; }

    void landscape();
    // Clears the flag at once, or right after the current work when `later`.
    void restore(bool later = false);
    // A back request: restores and answers true when turned, else false.
    bool back();
    void hold();
    void release();
    void leave();

signals:
    void changed(bool on);

private:
    void setOn(bool on);
    static void askLandscapeOrientations();
    static void askAllOrientations();

    bool m_on = false;
    int m_holds = 0;
};

} // namespace quorvane
