/*
 * Shows a short message floating over a window, one at a time. showToast removes the previous
 * toast and creates a new one, which places itself, waits on a hold timer, then fades and deletes
 * itself. The timers come from the clock that belongs to the widget, and the fade reads its time
 * from that same clock.
 */
#include "toast.h"

#include "bottom_nav.h"
#include "core/timers.h"
#include "kit_timers.h"
#include "theme.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>

namespace quorvane {

namespace {

Timers& toastClock(const QWidget* window) {
    return timersOf(window);
}

constexpr int fadeStepMs = 20;

// The floating bar: held over its window, then faded out and removed.
class Toast final : public QLabel {
public:
    Toast(const QString& text, QWidget* window) : QLabel(text, window), m_window(window) {
        setTextFormat(Qt::PlainText);
        setObjectName(QStringLiteral("toast"));
        setWordWrap(true);
        setAlignment(Qt::AlignCenter);
        setFont(kitFont(0, QFont::DemiBold));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setStyleSheet(QStringLiteral("QLabel#toast { background: rgba(17, 24, 39, 238); "
                                     "color: white; border-radius: 12px; padding: 12px 20px; }"));
        m_opacity = new QGraphicsOpacityEffect(this);
        m_opacity->setOpacity(1.0);
        setGraphicsEffect(m_opacity);
        // Watching the window lets the toast move along when it is resized.
        window->installEventFilter(this);
        ensurePolished(); // the padding of the style sheet counts in the height
        place();
        show();
        raise();
        m_hold = toastClock(this).once(ToastTiming::showMs, [this] { startFade(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Resize) place();
        return QLabel::eventFilter(watched, event);
    }

private:
    void place() {
        const QWidget* w = m_window;
        const int width = qMin(480, w->width() - 32);
        // The minimum of 120 wins in very narrow windows: at 100 wide the toast starts at x -10
        // and overhangs both sides.
        setFixedWidth(qMax(width, 120));
        const int height = heightForWidth(this->width());
        int bottom = w->height() - 24;
        // Float above the main tabs when the page shows them.
        for (const BottomNav* nav : w->findChildren<BottomNav*>()) {
            if (!nav->isVisible()) continue;
            const int top = nav->mapTo(w, QPoint(0, 0)).y();
            bottom = qMin(bottom, top - 8);
        }
        // In an 800 by 600 window a toast 44 high is 480 wide at x 160, y 532. With visible tabs
        // starting at 540 its bottom moves from 576 to 532, giving y 488.
        setGeometry((w->width() - this->width()) / 2, bottom - height, this->width(), height);
    }

    void startFade() {
        m_fadeStarted = toastClock(this).nowMs();
        m_fade = toastClock(this).every(fadeStepMs, [this] {
            // Opacity follows the elapsed time, not the number of ticks, so late ticks do not
            // prolong the fade.
            const qint64 elapsed = toastClock(this).nowMs() - m_fadeStarted;
            if (elapsed >= ToastTiming::fadeMs) {
                // Deletion waits for the event loop, so the timer is stopped first to prevent
                // further ticks.
                m_fade->cancel();
                hide();
                deleteLater();
                return;
            }
            m_opacity->setOpacity(1.0 - double(elapsed) / ToastTiming::fadeMs);
        });
    }

    QWidget* m_window;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    Timer m_hold;
    Timer m_fade;
    qint64 m_fadeStarted = 0;
};

} // namespace

void showToast(QWidget* context, const QString& text) {
    if (!context) return;
    QWidget* window = context->window();
    if (!window || !window->isVisible()) return;
    for (QLabel* old :
         window->findChildren<QLabel*>(QStringLiteral("toast"), Qt::FindDirectChildrenOnly)) {
        // Hidden at once because deleteLater alone would leave the old toast visible under the new
        // one for a moment.
        old->hide();
        old->deleteLater();
    }
    new Toast(text, window);
}

} // namespace quorvane
