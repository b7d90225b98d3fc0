#include "initiative_chat_page.h"

#include "core/failure.h"
#include "decision_widgets.h"
#include "features/decisions/vote_stages.h"
#include "features/groups/groups_service.h"
#include "ui/kit/fit_label.h"
#include "ui/kit/growing_field.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

QIcon sendIcon(QColor color) {
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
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
    m_listBox = new QWidget;
    m_list = new QVBoxLayout(m_listBox);
    m_list->setContentsMargins(0, 0, 0, 0);
    items->addWidget(m_listBox, 1);

    if (writable()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        m_text = new QPlainTextEdit;
        m_text->setObjectName(QStringLiteral("initiative-chat-text"));
        m_text->setPlaceholderText(QStringLiteral("Părerea ta despre inițiativă"));
        m_text->setTabChangesFocus(true);
        growWithText(m_text, 1, 4);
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
    QPointer<InitiativeChatPage> self(this);
    const Generation::Ticket ticket = m_loads.begin();
    const QString id = m_decision.id;
    try {
        DecisionMessages reply = co_await m_groups.api().messages(id);
        if (!self || !self->m_loads.take(ticket)) co_return;
        self->m_messages = std::move(reply.items);
        self->showMessages();
    } catch (const std::exception& e) {
        if (self) showToast(self, failureText(e));
    }
}

QCoro::Task<> InitiativeChatPage::send() {
    if (!m_text || m_sending) co_return;
    const QString text = m_text->toPlainText().trimmed();
    if (text.isEmpty()) co_return;
    QPointer<InitiativeChatPage> self(this);
    m_sending = true;
    syncSend();
    const QString id = m_decision.id;
    try {
        DecisionMessages reply = co_await m_groups.api().postMessage(id, text);
        if (self) {
            self->m_text->clear();
            // Newer than every load asked before it: none of them may hide
            // the message just written.
            self->m_loads.take(self->m_loads.begin());
            self->m_messages = std::move(reply.items);
            self->showMessages();
        }
    } catch (const std::exception& e) {
        if (self) showToast(self, failureText(e));
    }
    if (!self) co_return;
    self->m_sending = false;
    self->syncSend();
}

void InitiativeChatPage::syncSend() {
    if (m_send) m_send->setEnabled(!m_sending);
}

void InitiativeChatPage::showMessages() {
    while (QLayoutItem* item = m_list->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (m_messages.empty()) {
        auto* empty = decisionLine(QStringLiteral("Niciun mesaj încă."), Palette::muted, 0,
                                   QFont::Normal, QStringLiteral("initiative-chat-empty"));
        empty->setAlignment(Qt::AlignCenter);
        m_list->addWidget(empty, 1);
        return;
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("initiative-chat-list"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget;
    auto* rows = new QVBoxLayout(inner);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    for (const DecisionMessage& m : m_messages) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("initiative-chat-msg-") + QString::number(m.id));
        auto* lines = new QVBoxLayout(row);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        // A long name gives way in the middle, the time stays; a long word breaks.
        lines->addWidget(chatLine(m.user.name + QStringLiteral(" · ") + voteDayTime(m.at),
                                  FitLabel::Fit::elideMiddle, Palette::muted, -2,
                                  QStringLiteral("initiative-chat-by")));
        lines->addWidget(chatLine(m.text, FitLabel::Fit::wrap, Palette::text, 0,
                                  QStringLiteral("initiative-chat-body")));
        rows->addWidget(row);
    }
    rows->addStretch(1);
    scroll->setWidget(inner);
    m_list->addWidget(scroll, 1);
}

} // namespace quorvane
