#pragma once

#include "return_observer.h"

#include <QPointer>
#include <QWidget>

namespace quorvane {

// Mixed into a screen (after QWidget in the base list) that reloads each time
// something pushed above its page closes: a page, a dialog, a menu or a sheet.
// A screen is built before its page is placed, so it subscribes to the
// observer of its router once it is shown or moved; the page is the one the
// screen sits in when a return comes, so the subscription follows the screen.
class RefreshOnReturn : private ReturnObserver::Subscriber {
public:
    RefreshOnReturn(const RefreshOnReturn&) = delete;
    RefreshOnReturn& operator=(const RefreshOnReturn&) = delete;

protected:
    explicit RefreshOnReturn(QWidget* screen);
    virtual ~RefreshOnReturn();

    // The reload; nobody waits for it. Runs from the event loop, never while
    // the page above is still being taken down.
    virtual void refreshOnReturn() = 0;

private:
    class Placement;

    void bind();
    void didPopNext() override;
    QWidget* subscribedScreen() const override { return m_screen; }

    QPointer<QWidget> m_screen;
    QPointer<ReturnObserver> m_observer;
    QObject* m_context;
};

} // namespace quorvane
