/*
 * Paints a rounded red strip and lays a dot, two lines of text, an action word and a chevron over
 * it. The mouse handler and tap() share one path to the callback given at construction. The texts
 * can be replaced later without building the band again.
 */
#include "live_band.h"

#include "ui/kit/elided_label.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvane {

namespace {

constexpr QRgb kBandRed = 0xFFEF4444;

// Paints its own circle, filling its fixed 10 by 10 square.
class Dot final : public QWidget {
public:
    explicit Dot(QWidget* parent) : QWidget(parent) { setFixedSize(10, 10); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(rect());
    }
};

// Recolours through the palette's WindowText role, the one labels draw text with. The alpha lets
// the red show through: 215 of 255 is about 84% opaque.
void whiteText(QWidget* w, int alpha = 255) {
    QPalette pal = w->palette();
    QColor c(Qt::white);
    c.setAlpha(alpha);
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

} // namespace

LiveBand::LiveBand(Args args, QWidget* parent) : QFrame(parent), m_args(std::move(args)) {
    // The key becomes the object name, by which the band can be found.
    if (!m_args.key.isEmpty()) setObjectName(m_args.key);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(new Dot(this), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new ElidedLabel(m_args.title, this);
    m_title->setFont(kitFont(0, QFont::Bold));
    whiteText(m_title);
    m_subtitle = new ElidedLabel(m_args.subtitle, this);
    QFont small = kitFont();
    small.setPixelSize(13); // 12.5 logical points, a step under the title
    m_subtitle->setFont(small);
    whiteText(m_subtitle, 215);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    // The text column takes the spare width, so the action and chevron stay at the right edge.
    row->addLayout(texts, 1);

    auto* action = new QLabel(m_args.action, this);
    action->setFont(kitFont(0, QFont::Bold));
    whiteText(action);
    row->addWidget(action);
    auto* chevron = new QLabel(this);
    chevron->setPixmap(Icons::chevronRight(Qt::white).pixmap(18, 18));
    row->addWidget(chevron);
    // Grows sideways with its holder but keeps the height its content asks for.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Updates the stored arguments and the labels together; title() and subtitle() read the labels.
void LiveBand::setTexts(const QString& title, const QString& subtitle) {
    m_args.title = title;
    m_args.subtitle = subtitle;
    m_title->setText(title);
    m_subtitle->setText(subtitle);
}

QString LiveBand::title() const {
    return m_title->text();
}
QString LiveBand::subtitle() const {
    return m_subtitle->text();
}

// Does nothing when no action was given.
void LiveBand::tap() {
    if (m_args.onTap) m_args.onTap();
}

void LiveBand::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::of(kBandRed));
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}

void LiveBand::mouseReleaseEvent(QMouseEvent* event) {
    // Counts only a left release inside the band, so dragging off before letting go cancels the
    // tap. The base handler still runs on this object afterwards, so the action must not delete
    // the band directly; deleteLater() is fine.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
    QFrame::mouseReleaseEvent(event);
}

} // namespace quorvane
