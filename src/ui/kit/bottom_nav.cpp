/*
 * Builds a bar of equally wide tabs and paints it by hand: the bar's shadow and body, and each
 * tab's dot, label, hover fill and focus ring. A click goes straight from the tab to the
 * navigation hooks found from that tab, so the bar emits nothing and does not move the highlight
 * itself; the index given at construction settles which tab is drawn as current. An unread count
 * passes through the bar to its inbox tab, which creates, resizes or deletes a badge to match.
 */
#include "bottom_nav.h"

#include "navigation_hooks.h"
#include "theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace quorvane {

namespace {

// Pixels, with dotTop measured from the tab's top: the dot spans 14 to 22, its centre is at 18,
// and the label starts 6 below it, at 28.
constexpr int dotSize = 8;
constexpr int dotTop = 14;

class NavTab final : public QAbstractButton {
public:
    NavTab(const BottomNav::Tab& tab, bool current, QWidget* parent)
        : QAbstractButton(parent), m_current(current) {
        setObjectName(QStringLiteral("nav-") + QString::fromUtf8(tab.word));
        setText(QString::fromUtf8(tab.label));
        setAccessibleName(text());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setFont(kitFont(-1, current ? QFont::Bold : QFont::DemiBold));
        const QString location = QString::fromUtf8(tab.location);
        // The location is captured by value because the lambda outlives the constructor. The hooks
        // are looked up at each click, from where the tab then sits.
        connect(this, &QAbstractButton::clicked, this,
                [this, location] { NavigationHooks::of(this).goTo(location); });
    }

    QPoint dotCentre() const { return {width() / 2, dotTop + dotSize / 2}; }

    // The unread count at the dot's upper right; none at 0.
    void setBadge(int count) {
        // A negative count is treated like 0. Deleting a null badge does nothing, and the pointer
        // is cleared so that a later count builds a new one.
        if (count <= 0) {
            delete m_badge;
            m_badge = nullptr;
            return;
        }
        if (!m_badge) {
            m_badge = new QLabel(this);
            m_badge->setObjectName(QStringLiteral("nav-badge"));
            m_badge->setAlignment(Qt::AlignCenter);
            m_badge->setFont(kitFont(-2, QFont::ExtraBold));
            // A click on the badge must still reach the tab beneath it.
            m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_badge->setStyleSheet(
                QStringLiteral("QLabel#nav-badge { background: %1; color: white; "
                               "border-radius: 8px; padding: 0 5px; }")
                    .arg(Palette::of(Palette::accent).name()));
        }
        m_badge->setText(QString::number(count));
        // A short count gives a 16 by 16 circle with the 8 px corner radius; a wider one stretches
        // it into a pill.
        m_badge->resize(qMax(16, m_badge->sizeHint().width()), 16);
        placeBadge();
        // A child added to a parent that is already visible stays hidden until it is shown.
        m_badge->show();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QAbstractButton::resizeEvent(event);
        // The badge hangs on the dot, whose centre follows the tab's width.
        placeBadge();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = Palette::of(m_current ? Palette::accent : Palette::muted);
        const QRectF pad = QRectF(rect()).adjusted(4, 6, -4, -6);
        if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(17, 24, 39, 10));
            p.drawRoundedRect(pad, 12, 12);
        }
        if (showsFocusRing(this)) {
            p.setPen(QPen(Palette::of(Palette::accent), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(pad, 12, 12);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        const QPoint c = dotCentre();
        // The current tab's dot has a radius of 5, the others 4.
        const qreal r = m_current ? dotSize / 2.0 + 1 : dotSize / 2.0;
        p.drawEllipse(QPointF(c), r, r);
        p.setPen(ink);
        p.setFont(font());
        p.drawText(QRect(0, dotTop + dotSize + 6, width(), fontMetrics().height()),
                   Qt::AlignHCenter | Qt::AlignTop, text());
    }

private:
    void placeBadge() {
        // In a tab 100 wide the dot's centre is at x 50, so the badge starts at x 51 and y 4.
        if (m_badge) m_badge->move(dotCentre().x() + 1, dotTop - 10);
    }

    bool m_current;
    QLabel* m_badge = nullptr;
};

} // namespace

// The order matters: inboxTab is an index into this array and has to keep pointing at the inbox
// entry. The array is static, so references to it and to its strings stay valid.
const std::array<BottomNav::Tab, 5>& BottomNav::tabs() {
    static const std::array<Tab, 5> all{{
        {"Home", "/home", "home"},
        {"Grupuri", "/groups", "grupuri"},
        {"Postări", "/feed", "postări"},
        {"Anunțuri", "/inbox", "inbox"},
        {"Profile", "/profile", "profile"},
    }};
    return all;
}

BottomNav::BottomNav(int index, int unread, QWidget* parent) : QWidget(parent), m_index(index) {
    setObjectName(QStringLiteral("bottom-nav"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(76);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 10, 18, 12);
    row->setSpacing(0);
    for (int i = 0; i < int(tabs().size()); ++i) {
        auto* tab = new NavTab(tabs()[i], i == index, this);
        row->addWidget(tab, 1);
        // Must be set before setUnread() below, which uses the pointer without a check.
        if (i == inboxTab) m_inbox = tab;
    }
    setUnread(unread);
}

void BottomNav::setUnread(int unread) {
    m_unread = unread;
    // The cast holds because m_inbox is only ever given a NavTab; the header knows it as a plain
    // QWidget since NavTab is local to this source.
    static_cast<NavTab*>(m_inbox)->setBadge(unread);
}

QSize BottomNav::sizeHint() const {
    return {520, 76};
}

void BottomNav::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixels put the 1 px border on pixel centres, which keeps its straight edges sharp
    // under antialiasing.
    const QRectF bar = QRectF(rect()).adjusted(8.5, 4.5, -8.5, -6.5);
    // A soft shadow under the floating bar.
    for (int i = 3; i >= 1; --i) {
        // The lowest and widest layer comes first with alpha 6, then 12 and 18, so the shadow is
        // densest close to the bar.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(17, 24, 39, 6 * (4 - i)));
        p.drawRoundedRect(bar.translated(0, i * 0.8).adjusted(-i * 0.5, 0, i * 0.5, i * 0.5), 20,
                          20);
    }
    p.setPen(QPen(Palette::of(Palette::border), 1));
    p.setBrush(Palette::of(Palette::white));
    p.drawRoundedRect(bar, 20, 20);
}

} // namespace quorvane
