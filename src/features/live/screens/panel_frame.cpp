/*
 * Holds what the live panels share: the scaffold with top bar and scrolling list, small helpers
 * for rows and texts, and the page that carries a panel. openPanel() builds the content around the
 * session, wraps it in a LivePanelPage and pushes that. The page listens for the session's
 * destruction, and then deletes the content at once and leaves the screen if it is on top.
 */
#include "panel_frame.h"

#include "live/live_session.h"
#include "ui/kit/info_card.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/top_bar.h"
#include "ui/router/page_history.h"
#include "ui/router/route_page.h"
#include "ui/router/router.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

PanelScaffold::PanelScaffold(const QString& title, const QString& key, QWidget* parent)
    : QWidget(parent) {
    setObjectName(key);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    m_frame =
        new ScreenFrame({.scrollKey = key + QStringLiteral("-scroll"), .maxWidth = 520}, this);
    m_frame->setTopBar(new TopBar({.title = title, .showHome = true}));
    m_rows = new KeyedRows(10, m_frame->body());
    // The object names all derive from `key`: "bans" would give "bans-scroll" and "bans-rows".
    m_rows->setObjectName(key + QStringLiteral("-rows"));
    m_frame->column()->addWidget(m_rows);
    m_frame->column()->addStretch(1);
    page->addWidget(m_frame);
}

void PanelScaffold::showEntries(const std::vector<KeyedRows::Part>& entries) {
    m_rows->show(entries);
    m_frame->showContent();
}

void PanelScaffold::setBottom(QWidget* bottom) {
    // Passing the current widget again must do nothing, or it would be deleted and then inserted.
    if (bottom == m_bottom) return;
    if (m_bottom) {
        m_bottom->hide();
        m_bottom->deleteLater();
    }
    m_bottom = bottom;
    // Right under the list, before the stretch that fills the rest.
    if (bottom) m_frame->column()->insertWidget(1, bottom);
}

// `owner` must not have a layout yet, since a widget takes only one.
void fillWith(QWidget* owner, QWidget* child) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(child);
}

KeyedRows::Part noneEntry(const QString& key, const QString& title, const QString& text) {
    // The row is always keyed "none", while `key` names the card itself. Only a build step is
    // given, so the texts are those of the moment the card is made.
    return {QStringLiteral("none"), [key, title, text] {
                return new InfoCard({.title = title, .subtitle = text, .key = key});
            }};
}

// Ends at once, for callers that must return a task but have nothing to do.
QCoro::Task<> nothingToSend() {
    co_return;
}

TextLines::TextLines(const QString& key, int spacing, std::function<void(QLabel*)> style,
                     QWidget* parent)
    : QWidget(parent), m_style(std::move(style)) {
    setObjectName(key);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(spacing);
}

// Labels are reused by position: going from three lines to two deletes the last one and only
// rewrites those of the first two that differ. Deleting a label also takes it out of the column.
void TextLines::set(const QStringList& lines) {
    while (m_labels.size() > lines.size())
        delete m_labels.takeLast();
    for (int i = 0; i < lines.size(); ++i) {
        if (i == m_labels.size()) {
            // The style runs once per label, when it is made, and not at each new text.
            auto* label = new QLabel(this);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            if (m_style) m_style(label);
            m_column->addWidget(label);
            m_labels << label;
        }
        if (m_labels[i]->text() != lines[i]) m_labels[i]->setText(lines[i]);
    }
}

QStringList TextLines::lines() const {
    QStringList out;
    for (const QLabel* label : m_labels)
        out << label->text();
    return out;
}

// Null for an index outside the lines, negative ones included.
QLabel* TextLines::line(int i) const {
    return i >= 0 && i < m_labels.size() ? m_labels[i] : nullptr;
}

LivePanelPage::LivePanelPage(LiveSession& session, QWidget* content, QWidget* parent)
    : QWidget(parent), m_session(&session), m_content(content) {
    setObjectName(QStringLiteral("live-panel-page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content) layout->addWidget(content);
    // `destroyed` comes from the QObject destructor, when the session's own parts are already
    // gone, so the slot must not use the session.
    connect(&session, &QObject::destroyed, this, &LivePanelPage::sessionGone);
}

void LivePanelPage::sessionGone() {
    // The content works on the session: it must not outlive it by a single event.
    delete m_content.data();
    Router* router = Router::forNavigation(this);
    if (!router) return;
    // The top screen may be this page or a widget inside it. If another page lies on top, nothing
    // is popped, because pop() would take that one away instead.
    for (QWidget* w = router->topScreen(); w; w = w->parentWidget())
        if (w == this) {
            router->pop();
            return;
        }
}

void openPanel(QWidget* from, LiveSession& session,
               const std::function<QWidget*(LiveSession&)>& make) {
    // The content is built first and gets its parent when the page adds it to its layout.
    pushPage(from, new LivePanelPage(session, make(session)));
}

} // namespace quorvane
