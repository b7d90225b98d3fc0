/*
 * Draws the cards of a live panel's list: a title, an optional text and a row of buttons, laid out
 * by hand instead of by a layout. panelPart() wraps an entry for KeyedRows with one step that
 * builds the card and one that updates it. An update keeps widgets where it can: PanelActions
 * rebuilds its buttons only when their shape changes, and PanelCard reports a new geometry only
 * when its measures differ. Measures are cached, so a change of content must go through
 * remeasure() before they are asked for again.
 */
#include "panel_card.h"

#include "panel_frame.h"

#include "ui/kit/fit_label.h"
#include "ui/kit/send_action.h"
#include "ui/kit/small_action.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <memory>

namespace quorvane {

namespace {

// Left, top, right, bottom.
constexpr QMargins kPadding{16, 12, 14, 12};
constexpr int kGap = 10;
constexpr int kLineGap = 2;

} // namespace

PanelActions::PanelActions(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("panel-actions"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(6);
}

// The pointer leads into m_actions and holds only until the next set(), so it is looked up at each
// press and not stored.
const PanelAction* PanelActions::find(const QString& key) const {
    for (const PanelAction& a : m_actions)
        if (a.key == key) return &a;
    return nullptr;
}

// Callbacks can't be compared, so only the presence of `send` counts. It belongs to the shape
// because it decides how the button is wired; `tap` is looked up at the press.
bool PanelActions::sameShape(const QList<PanelAction>& actions) const {
    if (actions.size() != m_actions.size()) return false;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const PanelAction& a = actions[i];
        const PanelAction& b = m_actions[i];
        if (a.key != b.key || a.label != b.label || a.primary != b.primary ||
            bool(a.send) != bool(b.send))
            return false;
    }
    return true;
}

void PanelActions::set(const QList<PanelAction>& actions) {
    // Compared with the old actions, so this has to come before the assignment. The list is
    // replaced even when the shape is the same, which is how kept buttons get new callbacks.
    m_reshaped = !sameShape(actions) || m_row->count() != actions.size();
    m_actions = actions;
    // PanelCard reads the hidden state to decide whether the row takes up width and a gap.
    setVisible(!actions.isEmpty());
    if (!m_reshaped) return;
    while (QLayoutItem* item = m_row->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // Deletion waits for the event loop because set() may be running from a press of this
            // very button; hiding takes it out of sight until then.
            w->deleteLater();
        }
        delete item;
    }
    for (const PanelAction& a : actions) {
        // The handlers outlive the list passed in, so they capture a copy of the key and not the
        // action.
        const QString key = a.key;
        auto* button = new SmallAction({.label = a.label, .filled = a.primary, .key = key}, this);
        // When an action has both, `send` wins and `tap` is never wired.
        if (a.send)
            bindSend(button, [this, key] {
                const PanelAction* now = find(key);
                // bindSend needs a task in any case, so an action that has vanished gives one that
                // ends at once.
                return now && now->send ? now->send() : nothingToSend();
            });
        else
            connect(button, &QAbstractButton::clicked, this, [this, key] {
                const PanelAction* now = find(key);
                if (now && now->tap) now->tap();
            });
        m_row->addWidget(button);
    }
}

PanelCard::PanelCard(const PanelEntry& entry, QWidget* parent) : QFrame(parent) {
    setObjectName(entry.key);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Tells the layout to ask heightForWidth(), since the wrapped text makes a narrow card taller.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_title = new FitLabel(entry.title, FitLabel::Fit::elide, this);
    m_title->setObjectName(QStringLiteral("info-card-title"));
    m_title->setFont(kitFont(0, QFont::Bold));
    QPalette ink = palette();
    ink.setColor(QPalette::WindowText, Palette::of(Palette::text));
    m_title->setPalette(ink);
    m_text = new FitLabel(entry.text, FitLabel::Fit::wrap, this);
    m_text->setObjectName(QStringLiteral("info-card-subtitle"));
    QPalette muted = palette();
    muted.setColor(QPalette::WindowText, Palette::of(Palette::muted));
    m_text->setPalette(muted);
    m_text->setVisible(!entry.text.isEmpty());
    m_actions = new PanelActions(this);
    m_actions->set(entry.actions);
    remeasure();
}

void PanelCard::set(const PanelEntry& entry) {
    bool resized = false;
    // An elided title stays on one line, so a new one needs a repaint but no measuring.
    if (m_title->text() != entry.title) {
        m_title->setText(entry.title);
        m_title->update();
    }
    if (m_text->text() != entry.text) {
        m_text->setText(entry.text);
        m_text->setVisible(!entry.text.isEmpty());
        resized = true;
    }
    m_actions->set(entry.actions);
    if (resized || m_actions->changedShape()) {
        // Read before remeasure() empties the caches, which hold the measures of the former
        // content for the widths already asked about.
        const int height = heightForWidth(width());
        const QSize hint = sizeHint();
        const QSize least = minimumSizeHint();
        remeasure();
        // The list lays out again only for a card whose size changed: a
        // thousand cards are measured anew at every pass of its layout.
        if (heightForWidth(width()) != height || sizeHint() != hint || minimumSizeHint() != least)
            updateGeometry();
        // Needed even when the size stays the same, as no resize event comes then and the buttons
        // may have changed width.
        place();
    }
}

void PanelCard::remeasure() {
    // No widget has a width of -1, so such a slot never matches; the default QSize is invalid and
    // marks the minimum as unmeasured too.
    m_heights.fill({-1, 0});
    m_minimumHint = {};
}

// With actions 100 wide, a card of 520 leaves 520 - 16 - 14 - (100 + 10) = 380 for the texts. The
// floor of 1 keeps a very narrow card from asking for a zero or negative width.
int PanelCard::textWidth(int width) const {
    const int actions = m_actions->isHidden() ? 0 : m_actions->sizeHint().width() + kGap;
    return qMax(1, width - kPadding.left() - kPadding.right() - actions);
}

// The taller of the texts and the actions, plus padding. A title of 20, a text of 36 and actions
// of 32 give max(20 + 2 + 36, 32) + 24 = 82.
int PanelCard::heightForWidth(int width) const {
    for (const auto& [w, h] : m_heights)
        if (w == width) return h;
    const int inner = textWidth(width);
    int texts = m_title->heightForWidth(inner);
    // A negative answer means the label's height doesn't depend on its width, so its hint is used.
    if (texts < 0) texts = m_title->sizeHint().height();
    if (!m_text->isHidden()) texts += kLineGap + m_text->heightForWidth(inner);
    const int actions = m_actions->isHidden() ? 0 : m_actions->sizeHint().height();
    const int height = qMax(texts, actions) + kPadding.top() + kPadding.bottom();
    // The slots are filled in turn, so a new width replaces the one measured longest ago.
    m_heights[m_nextHeight] = {width, height};
    m_nextHeight = (m_nextHeight + 1) % int(m_heights.size());
    return height;
}

// Measured at a fixed row width, so the hint doesn't change with the card's current size.
QSize PanelCard::sizeHint() const {
    const int width = TopBar::rowWidth;
    return {width, heightForWidth(width)};
}

QSize PanelCard::minimumSizeHint() const {
    if (m_minimumHint.isValid()) return m_minimumHint;
    const int actions = m_actions->isHidden() ? 0 : m_actions->sizeHint().width() + kGap;
    // The wrapped text is left out, as it can grow in height; the title's own minimum sets the
    // width.
    const int width =
        kPadding.left() + kPadding.right() + actions + m_title->minimumSizeHint().width();
    m_minimumHint = {width, heightForWidth(width)};
    return m_minimumHint;
}

void PanelCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    place();
}

void PanelCard::place() {
    const QRect area = rect().marginsRemoved(kPadding);
    const int inner = textWidth(width());
    const int titleHeight = m_title->sizeHint().height();
    const int textHeight = m_text->isHidden() ? 0 : m_text->heightForWidth(inner);
    const int texts = titleHeight + (m_text->isHidden() ? 0 : kLineGap + textHeight);
    // Centres the texts beside taller actions: 20 of text in an area of 32 starts 6 lower. When
    // the card is too short the offset stays 0, so the title isn't pushed above the padding.
    const int top = area.top() + qMax(0, (area.height() - texts) / 2);
    m_title->setGeometry(area.left(), top, inner, titleHeight);
    if (!m_text->isHidden())
        m_text->setGeometry(area.left(), top + titleHeight + kLineGap, inner, textHeight);
    if (!m_actions->isHidden()) {
        const QSize hint = m_actions->sizeHint();
        // QRect::right() is the last column inside the area, hence the + 1 to end flush with it.
        m_actions->setGeometry(area.right() - hint.width() + 1,
                               area.top() + (area.height() - hint.height()) / 2, hint.width(),
                               hint.height());
    }
}

void PanelCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Palette::of(Palette::border), 1));
    p.setBrush(Palette::of(Palette::white));
    // The half-pixel inset centres the one-pixel border on whole pixels, so it stays sharp and
    // isn't cut at the edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

QWidget* panelCard(const PanelEntry& entry) {
    return new PanelCard(entry);
}

void updatePanelCard(QWidget* card, const PanelEntry& entry) {
    // The cast is unchecked: `card` must come from panelCard(), as it does when panelPart() pairs
    // the two steps.
    static_cast<PanelCard*>(card)->set(entry);
}

KeyedRows::Part panelPart(PanelEntry entry) {
    // Shared by the two steps: each row of a long list would copy it twice.
    auto shared = std::make_shared<const PanelEntry>(std::move(entry));
    return {shared->key, [shared] { return panelCard(*shared); },
            [shared](QWidget* w) { updatePanelCard(w, *shared); }};
}

} // namespace quorvane
