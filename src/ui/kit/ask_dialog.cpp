/*
 * Shows a modal question and turns its outcome into a value that a coroutine can await. The
 * constructor builds the widgets, and a pressed choice stores its value before accepting the
 * dialog. ask() opens the dialog and waits for it to finish or be destroyed, taking copies of the
 * answer and the field's text. askDialog() and askText() find the window, build the dialog and
 * reduce that result to what their callers need.
 */
#include "ask_dialog.h"

#include "small_action.h"
#include "theme.h"
#include "ui/router/push_result.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvane {

// Object names of the parts derive from the key: "leave" gives "leave-title", "leave-text" and,
// where present, "leave-field" and "leave-list". Buttons use their choice's key unchanged.
AskDialog::AskDialog(const QString& key, const QString& title, const QString& text,
                     const QList<Choice>& choices, QWidget* parent,
                     std::optional<QString> fieldHint)
    : QDialog(parent), m_text(text) {
    setObjectName(key);
    setWindowTitle(title);
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Palette::of(Palette::white));
    setPalette(pal);
    setMinimumWidth(360);
    setMaximumWidth(460);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);

    auto* heading = new QLabel(title, this);
    heading->setObjectName(key + QStringLiteral("-title"));
    heading->setFont(kitFont(3, QFont::Bold));
    heading->setWordWrap(true);
    // Questions quote names from the server and from other members.
    heading->setTextFormat(Qt::PlainText);
    column->addWidget(heading);

    auto* body = new QLabel(text, this);
    body->setObjectName(key + QStringLiteral("-text"));
    body->setFont(kitFont(0));
    body->setWordWrap(true);
    body->setTextFormat(Qt::PlainText);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette ink = body->palette();
    ink.setColor(QPalette::WindowText, Palette::of(Palette::text));
    body->setPalette(ink);
    column->addWidget(body);
    // A question that only asks for the line needs no text above it.
    if (fieldHint && text.isEmpty()) body->hide();
    if (fieldHint) {
        m_field = new QLineEdit(this);
        m_field->setObjectName(key + QStringLiteral("-field"));
        m_field->setPlaceholderText(*fieldHint);
        m_field->setAccessibleName(*fieldHint);
        m_field->setFont(kitFont(0));
        column->addWidget(m_field);
    }
    column->addSpacing(6);

    // A few answers sit in a row; a longer list of them (names to pick from)
    // is a column that scrolls.
    const bool listed = choices.size() > kRowChoices;
    QBoxLayout* row = nullptr;
    if (listed) {
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(key + QStringLiteral("-list"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setMaximumHeight(kListHeight);
        auto* items = new QWidget;
        // Buttons are created with the dialog as parent; adding them to this layout moves them
        // under the scrolled widget.
        row = new QVBoxLayout(items);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        scroll->setWidget(items);
        column->addWidget(scroll);
    } else {
        row = new QHBoxLayout;
        row->setSpacing(8);
        row->addStretch(1);
    }
    for (const Choice& c : choices) {
        // Copied because the button outlives the loop and the caller's list, so its handler must
        // not refer to the choice.
        const int value = c.value;
        auto* button = new SmallAction({.label = c.label,
                                        .onTap =
                                            [this, value] {
                                                // Stored before accept(), which emits finished, and
                                                // ask() reads the answer there.
                                                m_answer = value;
                                                accept();
                                            },
                                        .filled = c.primary,
                                        .color = Palette::accent,
                                        .key = c.key},
                                       this);
        button->setFocusPolicy(Qt::StrongFocus);
        if (listed)
            row->addWidget(button, 0, Qt::AlignLeft);
        else
            row->addWidget(button);
    }
    // In a list the stretch keeps the buttons together at the top; a row has no parent layout
    // until it is added here.
    if (listed)
        static_cast<QVBoxLayout*>(row)->addStretch(1);
    else
        column->addLayout(row);
    if (m_field) {
        // Only the first primary choice is tied to Enter; the break keeps a second one from
        // overwriting the answer. With no primary choice, this connects nothing to Enter.
        for (const Choice& c : choices) {
            if (!c.primary) continue;
            connect(m_field, &QLineEdit::returnPressed, this, [this, value = c.value] {
                m_answer = value;
                accept();
            });
            break;
        }
        m_field->setFocus();
    }
}

namespace {

// Opens the dialog and completes once: with the pressed choice's value and
// the field's text, or with nothing when the window takes the dialog with it.
struct Asked {
    // Empty when the dialog was closed without pressing a choice. That differs from having no
    // Asked at all, which means the dialog was destroyed before it finished.
    std::optional<int> answer;
    QString text;
};

// The result state is shared with both handlers, so it does not depend on the dialog surviving.
// After the wait only the copied result is used, since the dialog may already be gone.
QCoro::Task<std::optional<Asked>> ask(AskDialog* dialog) {
    PushResult closed;
    const auto state = closed.state();
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, state](int) {
        // Read while the dialog and its field still exist; deletion is requested only after the
        // result is handed over.
        Asked asked{dialog->answer(), dialog->field() ? dialog->field()->text() : QString()};
        PushResult::complete(state, std::any(asked));
        dialog->deleteLater();
    });
    // Covers a parent window deleting the dialog without finished being emitted; otherwise the
    // awaiting coroutine would stay suspended.
    QObject::connect(dialog, &QObject::destroyed, [state] { PushResult::complete(state, {}); });
    // Returns at once instead of running a nested event loop, so both handlers must be connected
    // beforehand.
    dialog->open();
    const std::any value = co_await closed;
    // An empty value makes the cast return null, which becomes no result.
    if (const Asked* asked = std::any_cast<Asked>(&value)) co_return *asked;
    co_return std::nullopt;
}

} // namespace

// The texts are taken by value so that they belong to the coroutine across its suspension; the
// context widget is used only before it.
QCoro::Task<std::optional<QString>> askText(QWidget* context, AskText a) {
    QWidget* window = context ? context->window() : nullptr;
    if (!window) co_return std::nullopt;
    enum { cancelled, given };
    const QList<AskDialog::Choice> choices{
        {.label = a.cancel, .key = QStringLiteral("cancel"), .value = cancelled},
        {.label = a.ok, .key = QStringLiteral("ok"), .value = given, .primary = true},
    };
    // The empty text hides the body label, leaving the title, field and buttons.
    auto* dialog = new AskDialog(a.key, a.title, QString(), choices, window, a.hint);
    const std::optional<Asked> asked = co_await ask(dialog);
    // Escape leaves the answer empty and the cancel button gives 0; neither equals given (1), so
    // both return none. An empty line confirmed with ok returns an empty string instead.
    if (!asked || asked->answer != given) co_return std::nullopt;
    co_return asked->text;
}

QCoro::Task<std::optional<int>> askDialog(QWidget* context, QString key, QString title,
                                          QString text, QList<AskDialog::Choice> choices) {
    QWidget* window = context ? context->window() : nullptr;
    if (!window) co_return std::nullopt;
    auto* dialog = new AskDialog(key, title, text, choices, window);
    const std::optional<Asked> asked = co_await ask(dialog);
    if (!asked) co_return std::nullopt;
    // Still empty if the dialog was dismissed, so callers see dismissal and a vanished window
    // alike.
    co_return asked->answer;
}

} // namespace quorvane
