#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace quorvane {

// Tells screens when something that was directly above their page closes: a
// popped page, or the last of the dialogs, pop-up menus and sheets opened over
// the pages of its router. Each router has one (Router::returns()); the
// overlays of other routers and their windows are not its own.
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

    // Watches the overlays opened over `host`; `topPage` says where its top
    // page is when the last of them closes.
    ReturnObserver(QWidget* host, std::function<QWidget*()> topPage);

    // The observer of the router that shows `widget`; null when it is in none.
    static ReturnObserver* of(const QWidget* widget);

    void subscribe(Subscriber* subscriber);
    void unsubscribe(Subscriber* subscriber);

    // `page` is on top again after what was above it closed.
    void didPopNext(QWidget* page);
    // Hears nothing more: the host is being taken down.
    void stop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool isOverlay(QWidget* widget);
    bool isOver(const QWidget* overlay) const;
    void overlayClosed(QObject* overlay);

    QWidget* m_host;
    std::function<QWidget*()> m_topPage;
    QList<Subscriber*> m_subscribers;
    QList<QPointer<QWidget>> m_overlays;
};

} // namespace quorvane
