/*
 * Builds the live page's side drawer and the sheet for asking to speak, and keeps the drawer in
 * step with the session. Each change notice from the session runs redraw(), which turns
 * participants and chat into text lines and hands them to two DrawerLines columns; the polling
 * timer draws nothing itself, it asks the session for a fresh list. Typed text goes the other way,
 * through submit() to the session. Escape, a press elsewhere on the page, the end of the live and
 * the destruction of the session all lead to dismiss(), which acts once. The session is held
 * through QPointer because it may go before the drawer does.
 */
#include "chat_drawer.h"

#include "core/live_records.h"
#include "live/live_session.h"
#include "ui/kit/big_button.h"
#include "ui/kit/sheet.h"
#include "ui/kit/theme.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quorvane {

namespace {

QLabel* heading(const QString& text, int px, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: 800; font-size: %1px; color: #111827;"
                                        " background: transparent;")
                             .arg(px));
    return label;
}

// Takes content over: setWidget() makes the scroll area its owner, so callers may create it
// without a parent. Being resizable, the content follows the viewport's width, and long lines wrap
// instead of needing the horizontal bar that is switched off here.
QScrollArea* plainScroll(QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

// The rule is bound to the object name because a bare border would cascade to the labels inside.
// The key has to be valid as a style sheet id and the same in both places, or the frame loses its
// look.
QFrame* box(const QString& key, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(key);
    frame->setStyleSheet(QStringLiteral("#%1 { border: 1px solid #E2E5EA; border-radius: 10px;"
                                        " background: white; }")
                             .arg(key));
    return frame;
}

} // namespace

// The order of the tests decides when several hold: a viewer who is on stage sees their own name
// with "(speaker)", not "You". With 2 children, a name gets " (releu 2)" appended. arg() works on
// the suffix alone, so a "%1" inside a name stays as it is.
QString drawerLabel(const LiveParticipant& p, qint64 myUserId) {
    if (p.role == QLatin1String("creator")) return QStringLiteral("Principal");
    if (p.onStage) return p.name + QStringLiteral(" (speaker)");
    if (p.children > 0) return p.name + QStringLiteral(" (releu %1)").arg(p.children);
    if (p.userId == myUserId) return QStringLiteral("You");
    return p.name;
}

// ---- lines ----

DrawerLines::DrawerLines(const QString& key, QWidget* parent) : QWidget(parent) {
    setObjectName(key);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);
}

void DrawerLines::set(const QStringList& lines) {
    // Surplus labels go from the end: with 5 labels and 3 lines, the last two are deleted, and a
    // deleted widget leaves its layout by itself. Pointers got earlier from line() for those rows
    // dangle afterwards.
    while (m_labels.size() > lines.size())
        delete m_labels.takeLast();
    for (int i = 0; i < lines.size(); ++i) {
        // Labels are appended one at a time, so a missing one is always exactly at index size():
        // from 2 labels to 4 lines, i = 2 and i = 3 each create one.
        if (i == m_labels.size()) {
            auto* label = new QLabel(this);
            // Names and messages are typed by people; the default auto-detecting format would
            // render markup in them instead of showing it.
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setStyleSheet(QStringLiteral("color: #111827; background: transparent;"));
            m_column->addWidget(label);
            m_labels << label;
        }
        if (m_labels[i]->text() != lines[i]) m_labels[i]->setText(lines[i]);
    }
}

// Read back from the labels, so this is what the column shows now, not a separately kept list.
QStringList DrawerLines::lines() const {
    QStringList out;
    for (const QLabel* label : m_labels)
        out << label->text();
    return out;
}

// Null for an index outside the column. The label stays owned by the column and lives until set()
// gets fewer lines.
QLabel* DrawerLines::line(int i) const {
    return i >= 0 && i < m_labels.size() ? m_labels[i] : nullptr;
}

// ---- the drawer ----

ParticipantsChatDrawer::ParticipantsChatDrawer(LiveSession& session, Timers& timers, QWidget* page)
    : QWidget(page), m_session(&session), m_page(page) {
    setObjectName(QStringLiteral("chat-drawer"));
    // Without this attribute a QWidget subclass does not paint the background and border its style
    // sheet gives it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#chat-drawer { background: white; border-left: 1px solid "
                                 "#E2E5EA; }"));
    // Lets the drawer itself hold the focus, which the end of this constructor relies on when the
    // field is disabled.
    setFocusPolicy(Qt::StrongFocus);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 18, 16, 16);
    col->setSpacing(10);
    col->addWidget(heading(QStringLiteral("Participanți + Chat"), 18, this));
    auto* sub = new QLabel(QStringLiteral("tab lateral"), this);
    sub->setStyleSheet(QStringLiteral("color: #667085; background: transparent;"));
    col->addWidget(sub);

    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(10);

    QFrame* left = box(QStringLiteral("drawer-people-box"), this);
    auto* leftCol = new QVBoxLayout(left);
    leftCol->setContentsMargins(10, 10, 10, 10);
    leftCol->addWidget(heading(QStringLiteral("Participanți"), 14, left));
    // Created without a parent; plainScroll() hands it to the scroll area below.
    auto* peopleBody = new QWidget;
    auto* peopleCol = new QVBoxLayout(peopleBody);
    peopleCol->setContentsMargins(0, 0, 0, 0);
    m_people = new DrawerLines(QStringLiteral("drawer-people"), peopleBody);
    peopleCol->addWidget(m_people);
    peopleCol->addStretch(1);
    leftCol->addWidget(plainScroll(peopleBody, left), 1);

    QFrame* right = box(QStringLiteral("drawer-chat-box"), this);
    auto* rightCol = new QVBoxLayout(right);
    rightCol->setContentsMargins(10, 10, 10, 10);
    // Anchored at the bottom: few messages sit low, and the heading rides
    // above the oldest one.
    auto* chatBody = new QWidget;
    auto* chatCol = new QVBoxLayout(chatBody);
    chatCol->setContentsMargins(0, 0, 0, 0);
    chatCol->addStretch(1);
    chatCol->addWidget(heading(QStringLiteral("Chat live"), 14, chatBody));
    m_chat = new DrawerLines(QStringLiteral("drawer-chat"), chatBody);
    chatCol->addWidget(m_chat);
    m_chatScroll = plainScroll(chatBody, right);
    m_chatScroll->setObjectName(QStringLiteral("drawer-chat-scroll"));
    rightCol->addWidget(m_chatScroll);

    boxes->addWidget(left, 1);
    boxes->addWidget(right, 1);
    col->addLayout(boxes, 1);

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("drawer-chat-input"));
    m_field->setPlaceholderText(QStringLiteral("Scrie mesaj..."));
    connect(m_field, &QLineEdit::returnPressed, this, &ParticipantsChatDrawer::submit);
    col->addWidget(m_field);

    // Follows the newest message until the user scrolls up, and again once
    // they come back to the bottom.
    QScrollBar* bar = m_chatScroll->verticalScrollBar();
    // When a new message makes the range grow, the value stays put and valueChanged is not
    // emitted, so m_atBottom still tells where the user was before the growth. At 200 of 200, a
    // new maximum of 220 finds the flag true and the bar moves to 220; at 150 of 200 the flag is
    // false and the view stays where it is.
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { m_atBottom = value >= bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
        if (m_atBottom) bar->setValue(max);
    });

    // Both connections have the drawer as receiver, so Qt drops them when it is deleted. The
    // second covers a session that is destroyed without first reporting its end.
    connect(&session, &LiveSession::changed, this, &ParticipantsChatDrawer::redraw);
    connect(&session, &QObject::destroyed, this, &ParticipantsChatDrawer::dismiss);
    // Escape and presses reach the page's widgets before the drawer could
    // see them; resizes of the page move the drawer.
    qApp->installEventFilter(this);

    // The tick holds the session weakly and does not touch the drawer, so a tick after the session
    // has gone does nothing.
    QPointer<LiveSession> s(&session);
    m_poll = timers.every(kPollMs, [s] {
        if (s) s->refreshParticipants();
    });
    session.refreshParticipants();

    // Has to be read before the drawer takes the focus below, or dismiss() would hand the focus
    // back to the drawer's own widgets.
    m_focusBefore = window()->focusWidget();
    redraw();
    place();
    show();
    raise();
    // A disabled field, as when chat is muted, cannot take the focus. The drawer then takes it, so
    // that key presses still start inside and travel up to the page, where eventFilter() looks for
    // Escape.
    if (m_field->isEnabled())
        m_field->setFocus(Qt::PopupFocusReason);
    else
        setFocus(Qt::PopupFocusReason);
}

// Also reached without dismiss(), when the page is deleted and takes its child along.
ParticipantsChatDrawer::~ParticipantsChatDrawer() {
    m_poll.reset();
}

// The flag is set first because hiding, moving the focus and the listeners of closed() can all
// lead back here or into redraw(). Hiding comes before the focus is given back, since Qt moves the
// focus on when the widget holding it is hidden. Deletion is deferred because the caller may be
// this object's own event filter or a slot still running on it.
void ParticipantsChatDrawer::dismiss() {
    if (m_closing) return;
    m_closing = true;
    m_poll.reset();
    qApp->removeEventFilter(this);
    hide();
    if (m_focusBefore && m_focusBefore->isVisible()) m_focusBefore->setFocus(Qt::OtherFocusReason);
    emit closed();
    deleteLater();
}

// The session can still notify between dismiss() and the actual deletion, hence the first test.
// Everything is read anew from the session each time; DrawerLines works out which labels have to
// change.
void ParticipantsChatDrawer::redraw() {
    if (m_closing) return;
    if (!m_session || m_session->ended()) {
        dismiss();
        return;
    }
    const LiveSession& s = *m_session;
    const qint64 me = s.myUserId();
    QStringList people;
    for (const LiveParticipant& p : s.participants())
        people << QStringLiteral("• ") + drawerLabel(p, me);
    m_people->set(people);
    QStringList chat;
    for (const ChatMsg& m : s.chat())
        chat << m.name + QStringLiteral(": ") + m.text;
    m_chat->set(chat);
    m_field->setEnabled(!s.chatMuted());
}

// Keeps the drawer on the right edge at full height. On a page 1200 wide it sits at x = 820 with
// width 380; on one 300 wide it covers the whole width from x = 0.
void ParticipantsChatDrawer::place() {
    if (!m_page) return;
    const int w = qMin(kWidth, m_page->width());
    setGeometry(m_page->width() - w, 0, w, m_page->height());
}

void ParticipantsChatDrawer::submit() {
    // Taken before the field is cleared; the field is already empty when the session reacts to the
    // message.
    const QString text = m_field->text();
    m_field->clear();
    if (m_session) m_session->sendChat(text);
}

void ParticipantsChatDrawer::mousePressEvent(QMouseEvent* event) {
    // A press inside that no control took stops here, not on the page.
    event->accept();
}

// Installed on the application, so it sees the events of every object: anything not meant for the
// drawer must return false, or it would be swallowed for the whole program.
bool ParticipantsChatDrawer::eventFilter(QObject* watched, QEvent* event) {
    if (m_closing || !m_page) return false;
    switch (event->type()) {
    case QEvent::Resize:
        // The page already has its new size when this event arrives, and returning false lets it
        // handle the resize as well.
        if (watched == m_page) place();
        return false;
    case QEvent::KeyPress:
        // Unclaimed on its way up, the Escape reaches the page: it closes
        // the drawer rather than the page.
        if (watched == m_page && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            dismiss();
            return true;
        }
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The same press is also delivered to the native window object, which is not a widget and
        // must not be cast to one.
        if (!watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (w == this || isAncestorOf(w)) return false;
        // isAncestorOf() is false across windows, so a press in a separate dialog or popup neither
        // closes the drawer nor is consumed.
        if (w != m_page && !m_page->isAncestorOf(w)) return false;
        // The press only closes: it must not also reach what lies under it,
        // or the drawer's own button would open it again.
        dismiss();
        return true;
    }
    default:
        return false;
    }
}

// ---- the speaker request sheet ----

QCoro::Task<> showSpeakerRequestSheet(QWidget* context, LiveSession& session) {
    // The reference is used only before the first suspension; the builder and the button hold this
    // weak pointer, as the session may end while the sheet is open.
    QPointer<LiveSession> s(&session);
    auto builder = [s]() -> QWidget* {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("speaker-request-sheet"));
        auto* col = new QVBoxLayout(page);
        col->setContentsMargins(20, 8, 20, 8);
        col->setSpacing(10);
        col->addWidget(heading(QStringLiteral("Rol speaker audio"), 18, page));
        auto* sub = new QLabel(QStringLiteral("cerere și aprobare"), page);
        sub->setStyleSheet(QStringLiteral("color: #667085;"));
        col->addWidget(sub);
        QFrame* frame = box(QStringLiteral("speaker-request-text"), page);
        auto* inFrame = new QVBoxLayout(frame);
        inFrame->setContentsMargins(12, 10, 12, 10);
        auto* text = new QLabel(QStringLiteral("Ceri acces ca speaker audio.\nServerul poate "
                                               "accepta, pune în coadă sau respinge cererea."),
                                frame);
        text->setObjectName(QStringLiteral("speaker-request-body"));
        text->setWordWrap(true);
        text->setStyleSheet(QStringLiteral("color: #111827;"));
        inFrame->addWidget(text);
        col->addWidget(frame);
        auto* send = new BigButton({.label = QStringLiteral("Trimite cererea"),
                                    .color = Palette::indigo,
                                    .key = QStringLiteral("send-request")},
                                   page);
        // Asking is one message with no answer to wait for: the sheet closes at once.
        send->setOnPressed([s, send] {
            if (s) s->raiseHand();
            closeSheet(send, true);
        });
        col->addWidget(send);
        auto* cancel = new BigButton({.label = QStringLiteral("Renunță"),
                                      .outlined = true,
                                      .key = QStringLiteral("speaker-request-cancel")},
                                     page);
        cancel->setOnPressed([cancel] { closeSheet(cancel, false); });
        col->addWidget(cancel);
        return page;
    };
    // The result, true for sending and false for cancelling, is not used: the request has already
    // been made in the button's handler, and the wait only ties this task to the sheet.
    co_await showSheet<bool>(context, builder, {.isScrollControlled = true});
}

} // namespace quorvane
