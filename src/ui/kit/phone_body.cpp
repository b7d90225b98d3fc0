/*
 * Centres one child and caps its width without using a layout of its own. The size hints tell the
 * parent layout what the child wants, and place() sets the child's geometry by hand whenever the
 * body is resized or the child asks for a new layout. childHeightFor() is the height rule that the
 * hints and place() share, so what is promised to the parent matches what the child gets.
 */
#include "phone_body.h"

#include <QEvent>
#include <QLayout>
#include <QResizeEvent>

namespace quorvane {

PhoneBody::PhoneBody(Args args, QWidget* parent)
    : QWidget(parent), m_child(args.child), m_maxWidth(args.maxWidth),
      m_wrapHeight(args.wrapHeight) {
    if (m_child) m_child->setParent(this);
    QSizePolicy policy(QSizePolicy::Expanding,
                       m_wrapHeight ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    // With wrapHeight the height depends on the width, so the parent layout has to ask
    // heightForWidth().
    policy.setHeightForWidth(m_wrapHeight);
    setSizePolicy(policy);
}

int PhoneBody::childHeightFor(int width) const {
    if (!m_child) return 0;
    // Measured at the width place() will really give: for a body 800 wide and a maximum of 520
    // that is 520. Wrapped text measured at 800 could come out too short.
    const int w = qMin(width, m_maxWidth);
    const int h =
        m_child->hasHeightForWidth() ? m_child->heightForWidth(w) : m_child->sizeHint().height();
    return qMax(h, m_child->minimumSizeHint().height());
}

QSize PhoneBody::sizeHint() const {
    if (!m_child) return {0, 0};
    const QSize hint = m_child->sizeHint();
    const int w = qMin(qMax(hint.width(), 0), m_maxWidth);
    return {w, m_wrapHeight ? childHeightFor(w) : hint.height()};
}

QSize PhoneBody::minimumSizeHint() const {
    if (!m_child) return {0, 0};
    const QSize min = m_child->minimumSizeHint();
    return {qMin(qMax(min.width(), 0), m_maxWidth), qMax(min.height(), 0)};
}

int PhoneBody::heightForWidth(int width) const {
    return childHeightFor(width);
}

namespace {
// As a layout judges it: the child's own policy, or a growing child whose
// layout holds something that expands.
bool growsVertically(const QWidget* w) {
    const QSizePolicy::Policy v = w->sizePolicy().verticalPolicy();
    if (v & QSizePolicy::ExpandFlag) return true;
    return (v & QSizePolicy::GrowFlag) && w->layout() &&
           (w->layout()->expandingDirections() & Qt::Vertical);
}
} // namespace

void PhoneBody::place() {
    if (!m_child) return;
    const QRect area = rect();
    const int w = qMin(area.width(), m_maxWidth);
    int h = area.height();
    // A child that does not want to grow keeps its own height, centred.
    if (!m_wrapHeight && !growsVertically(m_child)) h = qMin(area.height(), childHeightFor(w));
    // Half of the spare room goes to either side: a 520 by 200 child in an 800 by 600 area lands
    // at x 140, y 200.
    m_child->setGeometry(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w,
                         h);
}

void PhoneBody::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

bool PhoneBody::event(QEvent* event) {
    // Comes when the child's hints change. updateGeometry() passes the news to the parent layout;
    // place() is still needed because no resize event follows if the body keeps its size.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

} // namespace quorvane
