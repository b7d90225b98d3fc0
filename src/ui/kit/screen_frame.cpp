/*
 * Switches a stack between the scroll area and one temporary state view; the show methods all go
 * through showState(), which discards the previous view. replaceBody() swaps the scrolled content
 * and hands the old position to restoreScroll(). keepingFocus() is independent of the frame and
 * wraps a rebuild, remembering the focused control by pointer and by name. Replaced widgets are
 * hidden and deleted later, so a rebuild started from a signal of one of them does not destroy it
 * in mid-call.
 */
#include "screen_frame.h"

#include "load_state.h"
#include "phone_body.h"
#include "theme.h"
#include "top_bar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace quorvane {

ScreenFrame::ScreenFrame(Args args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget;
    m_top = new QVBoxLayout(inner);
    m_top->setContentsMargins(0, 0, 0, 0);
    m_top->setSpacing(0);
    m_stack = new QStackedWidget;
    m_top->addWidget(m_stack, 1);
    page->addWidget(new PhoneBody({.child = inner, .maxWidth = m_args.maxWidth}), 1);

    m_scroll = new QScrollArea;
    if (!m_args.scrollKey.isEmpty()) m_scroll->setObjectName(m_args.scrollKey);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stack->addWidget(m_scroll);
    // Needs m_scroll to exist, as replaceBody() reads its scroll bar and takes its widget.
    replaceBody(new QWidget);
    showLoading();
}

void ScreenFrame::setTopBar(TopBar* bar) {
    if (m_bar) {
        m_top->removeWidget(m_bar);
        m_bar->hide();
        m_bar->deleteLater();
    }
    m_bar = bar;
    if (bar) m_top->insertWidget(0, bar);
}

void ScreenFrame::showState(State state, QWidget* view) {
    m_state = state;
    if (m_stateView) {
        m_stack->removeWidget(m_stateView);
        m_stateView->hide();
        m_stateView->deleteLater();
        m_stateView = nullptr;
    }
    // No view means content: the scroll area never leaves the stack, so the body and its input
    // survive the state views.
    if (!view) {
        m_stack->setCurrentWidget(m_scroll);
        return;
    }
    m_stateView = view;
    m_stack->addWidget(view);
    m_stack->setCurrentWidget(view);
}

void ScreenFrame::showLoading() {
    // A repeated call keeps the progress bar that is already moving. The state starts as loading
    // before a view exists, so the view is tested too; otherwise the constructor's call would show
    // nothing.
    if (m_state == State::loading && m_stateView) return;
    showState(State::loading, loadStateView(std::nullopt, m_args.errorKey, m_args.loadingKey));
}

void ScreenFrame::showFailure(const QString& text) {
    // The same text again keeps the present label; a different text builds a new view.
    if (m_state == State::failure && m_stateView) {
        if (auto* label = qobject_cast<QLabel*>(m_stateView->findChild<QLabel*>()))
            if (label->text() == text) return;
    }
    showState(State::failure, loadStateView(text, m_args.errorKey, m_args.loadingKey));
}

void ScreenFrame::showEmpty(const QString& text) {
    auto* holder = new QWidget;
    auto* centre = new QVBoxLayout(holder);
    centre->addStretch(1);
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    if (!m_args.emptyKey.isEmpty()) label->setObjectName(m_args.emptyKey);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(Palette::muted));
    label->setPalette(pal);
    centre->addWidget(label);
    centre->addStretch(1);
    showState(State::empty, holder);
}

void ScreenFrame::showContent() {
    if (m_state == State::content) return;
    showState(State::content, nullptr);
}

void restoreScroll(QScrollArea* area, int value) {
    QScrollBar* bar = area->verticalScrollBar();
    if (value <= 0) return;
    // A new body may not be laid out yet, and setValue() would cut the value down to the current
    // maximum. For a value of 300, maximums of 0 and 250 keep waiting and 420 restores it.
    if (bar->maximum() >= value) {
        bar->setValue(value);
        return;
    }
    // One watcher per restore: it goes with the first range that allows the
    // value or with the user's own scrolling, whichever comes first.
    auto* watcher = new QObject(bar);
    QObject::connect(bar, &QScrollBar::rangeChanged, watcher, [bar, watcher, value](int, int max) {
        if (max < value) return;
        // deleteLater() leaves the watcher alive until the event loop runs, so it is disconnected
        // first; another range change could otherwise move the scroll again.
        QObject::disconnect(bar, nullptr, watcher, nullptr);
        bar->setValue(value);
        watcher->deleteLater();
    });
    // actionTriggered comes from the user's scrolling and not from setValue().
    QObject::connect(bar, &QScrollBar::actionTriggered, watcher, &QObject::deleteLater);
}

void ScreenFrame::replaceBody(QWidget* body) {
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // takeWidget() gives the old body back; setWidget() would otherwise delete it on the spot.
    QWidget* old = m_scroll->takeWidget();
    m_body = body;
    if (!body->layout()) {
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(m_args.margins);
        column->setSpacing(m_args.spacing);
    }
    // Null when the body brought a layout that is not a QVBoxLayout, so column() may be null too.
    m_column = qobject_cast<QVBoxLayout*>(body->layout());
    m_scroll->setWidget(body);
    if (old) {
        old->hide();
        old->deleteLater();
    }
    restoreScroll(m_scroll, scrolled);
}

namespace {

void placeCursor(QWidget* w, int cursor) {
    // Stays at -1 when the focused control was not a text field.
    if (cursor < 0) return;
    if (auto* line = qobject_cast<QLineEdit*>(w)) line->setCursorPosition(cursor);
    auto place = [cursor](auto* text) {
        QTextCursor c = text->textCursor();
        // The count includes the final paragraph mark: "abc" has 4, so a remembered position of 10
        // becomes 3.
        c.setPosition(qMin(cursor, text->document()->characterCount() - 1));
        text->setTextCursor(c);
    };
    if (auto* text = qobject_cast<QPlainTextEdit*>(w)) place(text);
    if (auto* text = qobject_cast<QTextEdit*>(w)) place(text);
}

} // namespace

void keepingFocus(QWidget* root, const std::function<void()>& rebuild) {
    // The rebuild may delete the control, so it is held by a QPointer and its name and cursor are
    // read beforehand.
    QPointer<QWidget> focused = QApplication::focusWidget();
    const bool inside = focused && root->isAncestorOf(focused);
    const QString name = inside ? focused->objectName() : QString();
    int cursor = -1;
    if (auto* line = qobject_cast<QLineEdit*>(focused)) cursor = line->cursorPosition();
    if (auto* text = qobject_cast<QPlainTextEdit*>(focused)) cursor = text->textCursor().position();
    if (auto* text = qobject_cast<QTextEdit*>(focused)) cursor = text->textCursor().position();
    rebuild();
    if (!inside || !root) return;
    // A control the rebuild kept (moved into the new content) takes its focus back.
    if (focused && focused->isVisibleTo(root) && root->isAncestorOf(focused)) {
        if (!focused->hasFocus()) focused->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (name.isEmpty()) return;
    for (QWidget* w : root->findChildren<QWidget*>(name)) {
        // The old control may still wait for its deletion, hidden.
        if (w == focused || !w->isVisibleTo(root)) continue;
        w->setFocus(Qt::OtherFocusReason);
        placeCursor(w, cursor);
        return;
    }
}

} // namespace quorvane
