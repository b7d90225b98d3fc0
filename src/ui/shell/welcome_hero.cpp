/*
 * Paints the greeting banner by hand and lays two child labels over it. Painting goes from back to
 * front: picture or gradient, then a dark shade, all inside a rounded clip, with the white labels
 * on top as child widgets. Each resize calls place(), which stacks the labels up from the bottom
 * edge.
 */
#include "welcome_hero.h"

#include "ui/kit/elided_label.h"
#include "ui/kit/theme.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quorvane {

namespace {
constexpr qreal kRadius = 18;
constexpr int kMargin = 18;
// Where the picture sits in the frame: a little above its centre.
constexpr qreal kFocusY = 0.4;
} // namespace

// picturePath() is static, so it can be called before the object is constructed. If the picture
// can't be loaded the pixmap is null and paintEvent() takes the gradient.
WelcomeHero::WelcomeHero(const QString& name, QWidget* parent)
    : WelcomeHero(name, QPixmap(picturePath()), parent) {}

WelcomeHero::WelcomeHero(const QString& name, QPixmap picture, QWidget* parent)
    : QWidget(parent), m_picture(std::move(picture)) {
    setObjectName(QStringLiteral("home-hero"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag on the policy, layouts would not ask heightForWidth() and the 2:1 shape
    // would be lost.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_welcome = new ElidedLabel({}, this);
    m_welcome->setObjectName(QStringLiteral("home-welcome"));
    m_welcome->setFont(kitFont(8, QFont::ExtraBold));
    m_line = new QLabel(QStringLiteral("Grupurile, discuțiile și postările tale sunt aici."), this);
    m_line->setObjectName(QStringLiteral("home-welcome-line"));
    m_line->setFont(kitFont(0, QFont::DemiBold));
    m_line->setWordWrap(true);
    for (QWidget* w : {static_cast<QWidget*>(m_welcome), static_cast<QWidget*>(m_line)}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        w->setPalette(pal);
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setName(name);
}

void WelcomeHero::setName(const QString& name) {
    m_welcome->setText(name.isEmpty() ? QStringLiteral("Bun venit!")
                                      : QStringLiteral("Bun venit, ") + name + QStringLiteral("!"));
}

QString WelcomeHero::greeting() const {
    return m_welcome->text();
}

void WelcomeHero::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void WelcomeHero::place() {
    const int w = width() - 2 * kMargin;
    const int lineH = m_line->heightForWidth(w);
    const int welcomeH = m_welcome->sizeHint().height();
    const int bottom = height() - kMargin;
    m_line->setGeometry(kMargin, bottom - lineH, w, lineH);
    m_welcome->setGeometry(kMargin, bottom - lineH - 4 - welcomeH, w, welcomeH);
}

void WelcomeHero::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame = rect();
    QPainterPath clip;
    clip.addRoundedRect(frame, kRadius, kRadius);
    p.setClipPath(clip);

    if (!m_picture.isNull()) {
        // Cover the frame, cropping what does not fit.
        const QSizeF src = m_picture.size();
        // The larger ratio makes the picture fill both directions. A 1000 × 1000 picture in a 520
        // × 260 frame gets scale 0.52, so 1000 × 500 of it shows; of the 500 rows cut, 200 go
        // above and 300 below. The null check above keeps these divisions away from a zero size.
        const qreal scale = qMax(frame.width() / src.width(), frame.height() / src.height());
        const QSizeF shown(frame.width() / scale, frame.height() / scale);
        const QRectF from((src.width() - shown.width()) / 2,
                          (src.height() - shown.height()) * kFocusY, shown.width(), shown.height());
        p.drawPixmap(frame, m_picture, from);
    } else {
        QLinearGradient sky(frame.topLeft(), frame.bottomLeft());
        sky.setColorAt(0, QColor(0x3B, 0x82, 0xF6));
        sky.setColorAt(1, QColor(0x0B, 0x1F, 0x4B));
        p.fillRect(frame, sky);
    }

    // Clear down to 45 % of the height, then darkening to 80 % black (204 of 255), so that the
    // white text stays readable on a bright picture.
    QLinearGradient shade(frame.topLeft(), frame.bottomLeft());
    shade.setColorAt(0.45, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 204));
    p.fillRect(frame, shade);
}

} // namespace quorvane
