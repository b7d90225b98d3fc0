/*
 * Shows one group's chat page and keeps it in step with the chat service. ChatService::changed
 * leads to redraw, which builds a fresh list of bubbles from the service's messages, while
 * GroupsService::changed touches just the title. Enter and the button both run send, which hands
 * the text to the service and adds no bubble itself: a message appears when the service emits
 * changed after writing it. The screen owns its widgets through Qt parents and refers to the
 * services, which have to outlive it.
 */
#include "chat_screen.h"

#include "core/session.h"
#include "features/chat/chat_service.h"
#include "features/groups/groups_service.h"
#include "ui/kit/fit_label.h"
#include "ui/kit/growing_field.h"
#include "ui/kit/key_activation.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

QString colour(QRgb argb) {
    // HexRgb drops the alpha and gives "#rrggbb", a form style sheets read.
    return Palette::of(argb).name(QColor::HexRgb);
}

} // namespace

ChatScreen::ChatScreen(Session& session, ChatService& chat, GroupsService* groups, QString groupId,
                       QWidget* parent)
    : QWidget(parent), m_session(session), m_chat(chat), m_groups(groups),
      m_groupId(std::move(groupId)) {
    setObjectName(QStringLiteral("chat-screen"));
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // This title stands just until the redraw at the end of the constructor, whose syncTitle puts
    // the group's name in it.
    m_bar = new TopBar({.title = QStringLiteral("Chat · Grup"),
                        .showBack = true,
                        .showHome = true,
                        .groupId = m_groupId});
    column->addWidget(m_bar);

    m_empty = new QLabel(QStringLiteral("Niciun mesaj încă. Mesajele ajung la membrii online acum; "
                                        "ceilalți le primesc când vin online."));
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: grey; padding: 24px;"));
    // The notice and the list both have stretch 1. Redraw shows one and hides the other, so the
    // visible one fills the space above the composer.
    column->addWidget(m_empty, 1);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("chat-list"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Bubbles wrap or cut what they hold: nothing reaches past the list's width.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_scroll, 1);

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);

    auto* composer = new QHBoxLayout;
    composer->setContentsMargins(8, 8, 8, 8);
    m_input = new QPlainTextEdit;
    m_input->setObjectName(QStringLiteral("chat-input"));
    m_input->setPlaceholderText(QStringLiteral("Scrie un mesaj…"));
    growWithText(m_input, 1, 4);
    sendOnEnter(m_input, [this] { send(); });
    composer->addWidget(m_input, 1);
    auto* sendButton = new QToolButton;
    sendButton->setObjectName(QStringLiteral("chat-send"));
    sendButton->setText(QStringLiteral("➤"));
    sendButton->setToolTip(QStringLiteral("Trimite"));
    connect(sendButton, &QToolButton::clicked, this, [this] { send(); });
    composer->addWidget(sendButton);
    column->addLayout(composer);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new PhoneBody(page, 520));

    // With `this` as context the connection ends with the screen, so a service that lives longer
    // never calls into a deleted page.
    connect(&m_chat, &ChatService::changed, this, [this] { redraw(); });
    // The groups give the title only: their refreshes and presence leave the
    // messages and the place the user reads at alone.
    if (m_groups) connect(m_groups, &GroupsService::changed, this, [this] { syncTitle(); });
    // Comes last because redraw uses m_bar, m_empty and m_scroll. It is also needed for messages
    // already loaded, which may bring no further changed signal.
    redraw();
}

void ChatScreen::syncTitle() {
    QString name = QStringLiteral("Grup");
    // The general word stays when there is no groups service or it does not know this id.
    if (m_groups)
        if (const auto view = m_groups->byId(m_groupId)) name = view->group.name;
    m_bar->setTitle(QStringLiteral("Chat · ") + name);
}

// Day, month and hour are unpadded and the minute has two digits: day 5 of month 3 at 07:04 UTC
// reads "5.3 9:04" on a machine two hours ahead. Text that does not parse gives an empty string,
// so the bubble's time label is blank.
QString ChatScreen::when(const QString& createdAt) {
    const QDateTime at = QDateTime::fromString(createdAt, Qt::ISODateWithMs);
    if (!at.isValid()) return {};
    const QDateTime local = at.toLocalTime();
    return QStringLiteral("%1.%2 %3:%4")
        .arg(local.date().day())
        .arg(local.date().month())
        .arg(local.time().hour())
        .arg(local.time().minute(), 2, 10, QLatin1Char('0'));
}

// Rebuilds everything instead of adding to the list, since a pulled message can land between older
// ones and a failed write can take some away. The cost grows with the group's messages at each
// changed signal.
void ChatScreen::redraw() {
    syncTitle();

    const auto messages = m_chat.messages(m_groupId);
    m_empty->setVisible(messages.empty());
    m_scroll->setVisible(!messages.empty());

    // With nobody signed in this is empty, so a message that has an author uid is drawn as someone
    // else's.
    const QString me = m_session.user() ? m_session.user()->uid : QString();
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(12, 12, 12, 12);
    rows->setSpacing(8);
    rows->addStretch(1); // anchored at the bottom
    for (const ChatMessage& m : messages) {
        const bool mine = m.author.uid == me;
        auto* bubble = new QFrame;
        bubble->setObjectName(mine ? QStringLiteral("chat-mine") : QStringLiteral("chat-other"));
        bubble->setMaximumWidth(300);
        // The rule names the bubble by its object name because QLabel is a QFrame too: a plain
        // "QFrame" selector would also give the labels inside the background and border.
        bubble->setStyleSheet(
            mine
                ? QStringLiteral(
                      "QFrame#chat-mine { background: #fde4ea; border-left: 4px solid %1;"
                      " border-radius: 8px; }")
                      .arg(colour(Palette::accent))
                : QStringLiteral("QFrame#chat-other { background: #eeeeee; border-radius: 8px; }"));
        auto* inner = new QVBoxLayout(bubble);
        inner->setContentsMargins(10, 6, 10, 6);
        if (!mine) {
            auto* author = new FitLabel(m.author.name, FitLabel::Fit::elide);
            author->setObjectName(QStringLiteral("chat-author"));
            author->setStyleSheet(
                QStringLiteral("font-weight: bold; color: %1;").arg(colour(Palette::accent)));
            inner->addWidget(author);
        }
        auto* text = new FitLabel(m.text, FitLabel::Fit::wrap);
        text->setObjectName(QStringLiteral("chat-text"));
        inner->addWidget(text);
        auto* time = new QLabel(when(m.createdAt));
        time->setStyleSheet(QStringLiteral("color: grey; font-size: 11px;"));
        inner->addWidget(time);
        // The alignment lets a bubble take its own width, up to 300, instead of stretching across
        // the row. Own messages stay on the left as well, told apart by colour and edge.
        rows->addWidget(bubble, 0, Qt::AlignLeft);
    }
    // QScrollArea takes ownership of the new list and deletes the one before, so no pointer to an
    // old bubble may be kept across a redraw.
    m_scroll->setWidget(list);
    m_list = list;
    // Opens, and stays, at the newest message.
    QPointer<QScrollArea> scroll(m_scroll);
    // The scroll bar's maximum still belongs to the old layout here. Waiting for the event loop
    // lets the new list be laid out first.
    QTimer::singleShot(0, this, [scroll] {
        if (scroll) scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    });
}

// The callers drop the returned task, so failures have to be handled in here. The box is emptied
// before the wait, so a second Enter finds nothing to send and the user can type on.
QCoro::Task<> ChatScreen::send() {
    const QString text = m_input->toPlainText().trimmed();
    if (text.isEmpty()) co_return;
    m_input->clear();
    QPointer<ChatScreen> self(this);
    std::optional<QString> failure;
    try {
        co_await m_chat.send(m_groupId, text);
    } catch (const std::exception& e) {
        // Copied out because the exception is gone once the handler ends, and the toast is shown
        // after it.
        failure = QString::fromUtf8(e.what());
    }
    // The page may have been closed during the write, so no member is touched before this check.
    if (!self || !failure) co_return;
    // Not kept: the text goes back to the box so it can be sent again.
    if (m_input->toPlainText().isEmpty()) m_input->setPlainText(text);
    showToast(this, *failure);
}

} // namespace quorvane
