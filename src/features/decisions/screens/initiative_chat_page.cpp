/*
 * Shows one decision's messages in a scrolling list and, while writing is allowed, a field to add
 * one. load() and send() both hand m_loader a call that returns the full list, so a sent message
 * is not appended by hand: showMessages(), the loader's callback, draws the list the loader holds.
 * The constructor builds the fixed parts once and decides there whether m_text and m_send exist;
 * both stay null on a page that only reads, so code that uses them has to allow for that.
 */
#include "initiative_chat_page.h"

#include "decision_widgets.h"
#include "features/decisions/vote_stages.h"
#include "features/groups/groups_service.h"
#include "ui/kit/fit_label.h"
#include "ui/kit/growing_field.h"
#include "ui/kit/key_activation.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvane {

namespace {

QIcon sendIcon(QColor color) {
    QPixmap pm(48, 48);
    // A new pixmap holds undefined pixels, so it is cleared before the painter draws on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The tip is at 42,24; the fourth point, 14,24, lies to the right of the tail ends at x 8 and
    // cuts the notch. The 48 pixel image is shown at 24, which leaves detail for dense screens.
    const QPointF arrow[] = {{8, 8}, {42, 24}, {8, 40}, {14, 24}};
    p.drawPolygon(arrow, 4);
    return QIcon(pm);
}

QLabel* chatLine(const QString& text, FitLabel::Fit fit, QRgb color, int sizeDelta,
                 const QString& key) {
    auto* label = new FitLabel(text, fit);
    label->setFont(kitFont(sizeDelta));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(color));
    label->setPalette(pal);
    label->setObjectName(key);
    return label;
}

} // namespace

InitiativeChatPage::InitiativeChatPage(GroupsService& groups, DecisionView decision,
                                       QString groupId, QWidget* parent)
    : QWidget(parent), m_groups(groups), m_decision(std::move(decision)),
      m_groupId(std::move(groupId)) {
    setObjectName(QStringLiteral("initiative-chat-page"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TopBar({.title = QStringLiteral("Chatul inițiativei"),
                                  .showBack = true,
                                  .showHome = true,
                                  .groupId = m_groupId}));
    auto* body = new QWidget;
    auto* items = new QVBoxLayout(body);
    items->setContentsMargins(16, 12, 16, 12);
    items->setSpacing(10);
    items->addWidget(decisionLine(m_decision.title, Palette::text, 2, QFont::Bold,
                                  QStringLiteral("initiative-chat-title")));
    // The list keeps its rows and its scroll across reloads.
    m_empty = decisionLine(QStringLiteral("Niciun mesaj încă."), Palette::muted, 0, QFont::Normal,
                           QStringLiteral("initiative-chat-empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    // This label and the scroll area have the same stretch and showMessages() shows one of them at
    // a time, so they take turns in the same space.
    items->addWidget(m_empty, 1);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("initiative-chat-list"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget;
    auto* rows = new QVBoxLayout(inner);
    rows->setContentsMargins(0, 0, 0, 0);
    m_rows = new KeyedRows(10);
    rows->addWidget(m_rows);
    // Takes the spare height, so a few messages stay at the top instead of spreading out.
    rows->addStretch(1);
    m_scroll->setWidget(inner);
    items->addWidget(m_scroll, 1);

    // Asked once: a page built without the field does not gain it later, and one built with it
    // keeps it.
    if (writable()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        m_text = new QPlainTextEdit;
        m_text->setObjectName(QStringLiteral("initiative-chat-text"));
        m_text->setPlaceholderText(QStringLiteral("Părerea ta despre inițiativă"));
        m_text->setTabChangesFocus(true);
        growWithText(m_text, 1, 4);
        sendOnEnter(m_text, [this] { send(); });
        row->addWidget(m_text, 1);
        m_send = new QToolButton;
        m_send->setObjectName(QStringLiteral("initiative-chat-send"));
        m_send->setToolTip(QStringLiteral("Trimite"));
        m_send->setIcon(sendIcon(Palette::of(Palette::accent)));
        m_send->setIconSize(QSize(24, 24));
        m_send->setAutoRaise(true);
        connect(m_send, &QToolButton::clicked, this, [this] { send(); });
        row->addWidget(m_send, 0, Qt::AlignBottom);
        items->addLayout(row);
    } else {
        items->addWidget(decisionLine(QStringLiteral("Votul s-a încheiat: chatul rămâne de citit."),
                                      Palette::muted, 0, QFont::Normal,
                                      QStringLiteral("initiative-chat-closed")));
    }
    layout->addWidget(body, 1);
    page->addWidget(new PhoneBody({.child = column, .maxWidth = 520}), 1);
    // Needs m_empty, m_scroll and m_rows to exist. Run before the first load, it finds no messages
    // and shows the empty text rather than a blank list.
    showMessages();

    load();
    connect(&m_groups, &GroupsService::changes, this, [this](const std::optional<QString>& id) {
        if (!id || *id == m_groupId) load();
    });
}

bool InitiativeChatPage::writable() const {
    return m_decision.status == DecisionStatus::presenting ||
           m_decision.status == DecisionStatus::open;
}

QCoro::Task<> InitiativeChatPage::load() {
    // Named apart from the wait: g++ 12 mishandles temporaries inside co_await.
    Loader::Call call = [this, id = m_decision.id]() -> QCoro::Task<std::vector<DecisionMessage>> {
        DecisionMessages reply = co_await m_groups.api().messages(id);
        // A member of a local is not moved by a plain return, so std::move spares a copy of the
        // list.
        co_return std::move(reply.items);
    };
    co_await m_loader.load(std::move(call));
}

QCoro::Task<> InitiativeChatPage::send() {
    // m_text is null when the page only reads. The busy test is needed for Enter too, as the
    // disabled button stops only clicks.
    if (!m_text || m_loader.busy) co_return;
    const QString typed = m_text->toPlainText();
    // Two versions are kept: the trimmed text goes out, and the text as typed is what must later
    // be found in the field. Blank input sends nothing.
    const QString text = typed.trimmed();
    if (text.isEmpty()) co_return;
    Loader::Call call = [this, id = m_decision.id,
                         text]() -> QCoro::Task<std::vector<DecisionMessage>> {
        DecisionMessages reply = co_await m_groups.api().postMessage(id, text);
        co_return std::move(reply.items);
    };
    // What was typed while the message went out stays in the field.
    Loader::Step sent = [this, typed] {
        // Typed as Da, space and line break, the message goes out as Da and 4 characters are then
        // removed; if Ok was added meanwhile, Ok remains. When the beginning was edited during the
        // wait, the field is left whole.
        if (!m_text->toPlainText().startsWith(typed)) return;
        // Removed in place, so the cursor stays where the user types.
        QTextCursor sentPart(m_text->document());
        // A new cursor stands at 0, so moving it with the anchor kept selects exactly the sent
        // characters.
        sentPart.setPosition(int(typed.size()), QTextCursor::KeepAnchor);
        sentPart.removeSelectedText();
    };
    const QString key = QStringLiteral("send");
    co_await m_loader.act(key, std::move(call), std::move(sent), {});
}

void InitiativeChatPage::showMessages() {
    // Done before the early return, so that the button's state is also brought up to date after a
    // failure.
    if (m_send) m_send->setEnabled(!m_loader.busy);
    // After a failure the rows on screen stay as they were.
    if (m_loader.toastFailure()) return;
    m_empty->setVisible(messages().empty());
    m_scroll->setVisible(!messages().empty());
    // Rows are matched by message id. make builds them with empty lines and update writes the
    // texts, so both must use the same two object names: update relies on finding the labels.
    m_rows->show(messages(),
                 KeyedRows::Spec<DecisionMessage>{
                     .key = [](const DecisionMessage& m) { return QString::number(m.id); },
                     .make =
                         [](const DecisionMessage& m) {
                             auto* row = new QWidget;
                             row->setObjectName(QStringLiteral("initiative-chat-msg-") +
                                                QString::number(m.id));
                             auto* lines = new QVBoxLayout(row);
                             lines->setContentsMargins(0, 0, 0, 0);
                             lines->setSpacing(2);
                             // A long name gives way in the middle, the time stays; a long word
                             // breaks.
                             lines->addWidget(chatLine({}, FitLabel::Fit::elideMiddle,
                                                       Palette::muted, -2,
                                                       QStringLiteral("initiative-chat-by")));
                             lines->addWidget(chatLine({}, FitLabel::Fit::wrap, Palette::text, 0,
                                                       QStringLiteral("initiative-chat-body")));
                             return row;
                         },
                     .update =
                         [](QWidget* row, const DecisionMessage& m) {
                             row->findChild<QLabel*>(QStringLiteral("initiative-chat-by"))
                                 ->setText(m.user.name + QStringLiteral(" · ") + voteDayTime(m.at));
                             row->findChild<QLabel*>(QStringLiteral("initiative-chat-body"))
                                 ->setText(m.text);
                         }});
}

} // namespace quorvane
