/*
 * Loads a help document once, in the constructor, and builds either a tabbed view of it or an
 * error label under the same top bar. Title clicks, the two arrow buttons, sideways drags and
 * sideways wheel motion all end in select(), which changes m_current. sync() then derives the
 * visible page, the checked title and the enabled arrows from that index. Document tabs, title
 * buttons and stacked pages are filled in one loop, so an index means the same tab in all three.
 */
#include "help_page.h"

#include "help_section_view.h"
#include "ui/kit/icons.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace quorvane {

namespace {

// Least sideways travel of a drag, in pixels, that changes the tab; exactly 80 already counts.
constexpr int swipeDistance = 80;

// A title in the strip: accent with an underline when selected.
class TabTitle final : public QAbstractButton {
public:
    TabTitle(const HelpTab& tab, QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("help-tab-") + tab.id);
        setText(tab.titlu);
        setAccessibleName(tab.titlu);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFont(kitFont(0, QFont::DemiBold));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // Measured in the widget's demi-bold font even while the title is painted bold, so selecting a
    // tab does not shift its neighbours. The extra 28 px are side room: text 60 px wide gives a
    // title 88 px wide, with an underline of 64 px starting at x = 12.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 28, 42}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() && !isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Palette::of(Palette::topButton));
            p.drawRoundedRect(QRectF(rect()).adjusted(2, 5, -2, -7), 10, 10);
        }
        p.setFont(isChecked() ? kitFont(0, QFont::Bold) : font());
        p.setPen(Palette::of(isChecked() ? Palette::accent : Palette::muted));
        // The text is centred in a box 3 px shorter than the widget, which lifts it a little above
        // the underline.
        p.drawText(rect().adjusted(0, 0, 0, -3), Qt::AlignCenter, text());
        if (isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Palette::of(Palette::accent));
            p.drawRoundedRect(QRectF(12, height() - 4, width() - 24, 3), 1.5, 1.5);
        }
    }
};

// A round arrow button that paints its own background and icon; the icon's colour depends on
// whether the button is enabled.
class StripButton final : public QToolButton {
public:
    StripButton(const QString& key, const QString& tip, bool forward, QWidget* parent)
        : QToolButton(parent), m_forward(forward) {
        setObjectName(key);
        setToolTip(tip);
        setAccessibleName(tip);
        setFixedSize(34, 34);
        setIconSize(QSize(20, 20));
        setCursor(Qt::PointingHandCursor);
        // A null event asks for the first icon. The handler accepts null for this call alone and
        // does not pass it on to QToolButton.
        changeEvent(nullptr);
    }

protected:
    void changeEvent(QEvent* event) override {
        if (!event || event->type() == QEvent::EnabledChange) {
            const QColor ink =
                isEnabled() ? Palette::of(Palette::text) : Palette::of(Palette::border).darker(115);
            // The colour is baked into the icon, so it has to be made again whenever the enabled
            // state changes.
            setIcon(m_forward ? Icons::chevronRight(ink) : Icons::chevronLeft(ink));
        }
        if (event) QToolButton::changeEvent(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QColor bg = Palette::of(Palette::topButton);
        if (!isEnabled())
            bg = Palette::of(Palette::page);
        else if (isDown())
            bg = bg.darker(110);
        else if (underMouse())
            bg = bg.darker(104);
        p.setBrush(bg);
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        const QSize s = iconSize();
        icon().paint(&p, QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s),
                     Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }

private:
    bool m_forward;
};

} // namespace

// Wrapped in a Loader explicitly, so that the call goes to the other constructor.
HelpPage::HelpPage(QWidget* parent) : HelpPage(Loader([] { return HelpDoc::load(); }), parent) {}

HelpPage::HelpPage(Loader loader, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("help-page"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The bar must exist before load(), which may replace this fallback title with the document's
    // own.
    m_bar = new TopBar({.title = fallbackTitle(), .showBack = true, .showHome = true}, this);
    column->addWidget(m_bar);
    load(loader);
}

// Leaves m_doc empty when the loader throws, and that alone decides which body is built. An
// exception not derived from std::exception would leave the constructor.
void HelpPage::load(const Loader& loader) {
    try {
        m_doc = loader();
    } catch (const std::exception& e) {
        m_failure = failureText(e);
    }
    if (m_doc) {
        // An untitled document keeps the fallback title.
        if (!m_doc->titlu.isEmpty()) m_bar->setTitle(m_doc->titlu);
        buildDocument();
    } else {
        buildFailure(m_failure);
    }
}

// Leaves the strip, arrows and pages null. tabCount() is then 0, so select() refuses any index and
// sync() returns at once.
void HelpPage::buildFailure(const QString& text) {
    auto* label = new QLabel(QStringLiteral("Documentația nu se poate citi: ") + text);
    label->setObjectName(QStringLiteral("help-error"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QPalette red = label->palette();
    red.setColor(QPalette::WindowText, Palette::of(Palette::red));
    label->setPalette(red);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_body = new PhoneBody({.child = label, .maxWidth = 520});
    // The cast holds because the constructor installs a QVBoxLayout before loading;
    // buildDocument() relies on the same.
    static_cast<QVBoxLayout*>(layout())->addWidget(m_body, 1);
}

void HelpPage::buildDocument() {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 10, 16, 0);
    column->setSpacing(6);

    auto* strip = new QHBoxLayout;
    strip->setSpacing(6);
    m_prev = new StripButton(QStringLiteral("help-prev"), QStringLiteral("Tab-ul dinainte"), false,
                             inner);
    m_next =
        new StripButton(QStringLiteral("help-next"), QStringLiteral("Tab-ul următor"), true, inner);
    connect(m_prev, &QToolButton::clicked, this, [this] { move(-1); });
    connect(m_next, &QToolButton::clicked, this, [this] { move(1); });

    m_strip = new QScrollArea(inner);
    m_strip->setObjectName(QStringLiteral("help-strip"));
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setWidgetResizable(true);
    m_strip->setFixedHeight(44);
    auto* titles = new QWidget;
    auto* titleRow = new QHBoxLayout(titles);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(2);
    m_pages = new QStackedWidget(inner);
    m_pages->setObjectName(QStringLiteral("help-pages"));
    for (int i = 0; i < int(m_doc->taburi.size()); ++i) {
        const HelpTab& tab = m_doc->taburi[std::size_t(i)];
        auto* title = new TabTitle(tab, titles);
        // The index is captured by value, since each title must keep its own number after the loop
        // has moved on.
        connect(title, &QAbstractButton::clicked, this, [this, i] { select(i); });
        titleRow->addWidget(title);
        m_tabButtons << title;
        m_pages->addWidget(buildTabPage(tab));
    }
    titleRow->addStretch(1);
    m_strip->setWidget(titles);

    strip->addWidget(m_prev, 0, Qt::AlignVCenter);
    strip->addWidget(m_strip, 1);
    strip->addWidget(m_next, 0, Qt::AlignVCenter);
    column->addLayout(strip);

    auto* rule = new QWidget(inner);
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette rulePal = rule->palette();
    rulePal.setColor(QPalette::Window, Palette::of(Palette::border));
    rule->setPalette(rulePal);
    column->addWidget(rule);
    column->addWidget(m_pages, 1);

    m_body = new PhoneBody({.child = inner, .maxWidth = 520});
    static_cast<QVBoxLayout*>(layout())->addWidget(m_body, 1);
    // Needs the arrows, strip and pages made above. It marks the first tab and disables the arrows
    // that lead nowhere.
    sync();
}

QWidget* HelpPage::buildTabPage(const HelpTab& tab) {
    // Each tab scrolls on its own, so it keeps its position across switches.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("help-") + tab.id);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(4, 18, 8, 24);
    column->setSpacing(0);
    for (const HelpSection& s : tab.sectiuni)
        column->addWidget(new HelpSectionView(s, HelpSectionView::Style::page, list));
    column->addStretch(1);
    scroll->setWidget(list);
    // A scroll area receives mouse and wheel events through its viewport, so the filter must sit
    // there, not on the scroll area itself.
    scroll->viewport()->installEventFilter(this);
    return scroll;
}

// Hides QWidget's own move(), so on a HelpPage this name changes the tab, not the position. The
// range check is left to select(): on the first tab, move(-1) asks for -1 and is refused.
void HelpPage::move(int delta) {
    select(m_current + delta);
}

void HelpPage::select(int index) {
    if (index < 0 || index >= tabCount() || index == m_current) {
        // A checkable title toggles itself before it sends clicked, so pressing the selected one
        // unchecks it. This sync() checks it again.
        sync();
        return;
    }
    const int direction = index > m_current ? 1 : -1;
    m_current = index;
    // Must come before currentWidget() is read, so that the slide moves the new page and not the
    // one being left.
    sync();
    // A short slide in the direction of the move.
    QWidget* page = m_pages->currentWidget();
    // The page owns the animation, so it cannot outlive its target; DeleteWhenStopped removes it
    // after a normal finish.
    auto* slide = new QPropertyAnimation(page, "pos", page);
    slide->setDuration(180);
    // Going from tab 0 to tab 2 gives direction 1: the page starts 48 px to the right and slides
    // left into place. Going back starts it 48 px to the left.
    slide->setStartValue(page->pos() + QPoint(direction * 48, 0));
    slide->setEndValue(page->pos());
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// Brings the widgets in line with m_current and can be called repeatedly. With three tabs and
// m_current 0, the previous button is off and the next one on; at 2 it is the reverse.
void HelpPage::sync() {
    if (!m_pages) return;
    const int count = tabCount();
    if (count > 0) m_pages->setCurrentIndex(m_current);
    for (int i = 0; i < m_tabButtons.size(); ++i)
        m_tabButtons[i]->setChecked(i == m_current);
    m_prev->setEnabled(count > 0 && m_current > 0);
    m_next->setEnabled(count > 0 && m_current < count - 1);
    // A document without tabs leaves m_current at 0 with no title to scroll to. The 24 px margin
    // lets part of a neighbouring title show beside the selected one.
    if (m_current < m_tabButtons.size())
        m_strip->ensureWidgetVisible(m_tabButtons[m_current], 24, 0);
}

// Presses and releases are watched but passed on, so the page below still gets them. Sideways
// wheel events are consumed.
bool HelpPage::eventFilter(QObject* watched, QEvent* event) {
    // Pages swipe sideways with a mouse drag, a pen or a trackpad.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            m_pressed = true;
            m_pressAt = e->globalPosition().toPoint();
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (m_pressed && e->button() == Qt::LeftButton) {
            m_pressed = false;
            const QPoint d = e->globalPosition().toPoint() - m_pressAt;
            // The drag must also be more than twice as wide as it is high. 90 px left and 30 px
            // down passes (90 > 60) and opens the next tab; 90 px left and 50 px down does not (90
            // > 100 fails).
            if (qAbs(d.x()) >= swipeDistance && qAbs(d.x()) > 2 * qAbs(d.y()))
                move(d.x() < 0 ? 1 : -1);
        }
        break;
    }
    case QEvent::Wheel: {
        auto* e = static_cast<QWheelEvent*>(event);
        const QPoint a = e->angleDelta();
        if (qAbs(a.x()) > qAbs(a.y())) {
            // Trackpads send many small steps, so they are summed until they reach 240, two
            // notches of a common mouse wheel. Steps of -100, -100 and -50 make -250: one move to
            // the next tab, after which the sum restarts at 0 and the surplus is dropped.
            m_wheelX += a.x();
            if (qAbs(m_wheelX) >= 240) {
                move(m_wheelX < 0 ? 1 : -1);
                m_wheelX = 0;
            }
            // Consumed even below the threshold, so sideways motion does not also scroll the page.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvane
