#include "chrome_fade.h"

#include "kit_timers.h"
#include "ui/router/reel_chrome.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

namespace quorvane {

namespace {
constexpr int stepMs = 20; // divides the fade, so its last step lands on its end
}

ChromeFade::ChromeFade(QWidget* child, QWidget* parent) : QWidget(parent), m_child(child) {
    setObjectName(QStringLiteral("chrome-fade"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (m_child) column->addWidget(m_child);
    m_effect = new QGraphicsOpacityEffect(this);
    m_effect->setOpacity(1.0);
    setGraphicsEffect(m_effect);
    bind();
}

bool ChromeFade::event(QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) bind();
    return QWidget::event(event);
}

void ChromeFade::bind() {
    ReelChrome* chrome = ReelChrome::of(this);
    if (chrome == m_chrome) return;
    if (m_chrome) disconnect(m_chrome, nullptr, this, nullptr);
    m_chrome = chrome;
    // Takes the state of the new chrome at once, without a fade.
    const bool visible = !chrome || chrome->visible();
    m_step.reset();
    m_from = m_to = visible ? 1.0 : 0.0;
    m_effect->setOpacity(m_to);
    setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
    if (chrome) connect(chrome, &ReelChrome::visibleChanged, this, &ChromeFade::follow);
}

double ChromeFade::opacity() const {
    return m_effect->opacity();
}

void ChromeFade::follow(bool visible) {
    // Hidden controls take no taps from the moment they start to fade.
    setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
    m_from = m_effect->opacity();
    m_to = visible ? 1.0 : 0.0;
    m_startMs = timersOf(this).nowMs();
    m_step = timersOf(this).every(stepMs, [this] {
        const qint64 elapsed = timersOf(this).nowMs() - m_startMs;
        const double t = qMin(1.0, double(elapsed) / fadeMs);
        m_effect->setOpacity(t >= 1.0 ? m_to : m_from + (m_to - m_from) * t);
        if (t >= 1.0) m_step->cancel();
    });
}

} // namespace quorvane
