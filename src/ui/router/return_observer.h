#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace quorvane {

// Tells screens when something that was directly above their page closes: a
// popped page, or the last of the dialogs, pop-up menus and sheets opened over
// the pages. One for the process (returnObserver()).
class ReturnObserver final : public QObject {
    Q_OBJECT
public:
    class Subscriber {
    public:
        virtual void didPopNext() = 0;
        // The screen whose page decides whether the subscriber hears a return.
        virtual QWidget* subscribedScreen() const = 0;

    protected:
        ~Subscriber() = default;
    };

    void subscribe(Subscriber* subscriber);
    void unsubscribe(Subscriber* subscriber);

    // `page` is on top again after what was above it closed.
    void didPopNext(QWidget* page);
    // Where the top page is, for dialogs, menus and sheets that close over it.
    void setTopPage(QObject* owner, std::function<QWidget*()> topPage);
    void clearTopPage(QObject* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend ReturnObserver& returnObserver();
    ReturnObserver();
    static bool isOverlay(QWidget* widget);
    void overlayClosed(QObject* overlay);

    QList<Subscriber*> m_subscribers;
    QList<QPointer<QWidget>> m_overlays;
    QPointer<QObject> m_topOwner;
    std::function<QWidget*()> m_topPage;
};

ReturnObserver& returnObserver();

} // namespace quorvane
