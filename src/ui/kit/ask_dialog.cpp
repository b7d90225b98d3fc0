#include "ask_dialog.h"

#include "small_action.h"
#include "theme.h"
#include "ui/router/push_result.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvane {

AskDialog::AskDialog(const QString& key, const QString& title, const QString& text,
                     const QList<Choice>& choices, QWidget* parent)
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
    column->addSpacing(6);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    for (const Choice& c : choices) {
        const int value = c.value;
        auto* button = new SmallAction({.label = c.label,
                                        .onTap =
                                            [this, value] {
                                                m_answer = value;
                                                accept();
                                            },
                                        .filled = c.primary,
                                        .color = Palette::accent,
                                        .key = c.key},
                                       this);
        button->setFocusPolicy(Qt::StrongFocus);
        row->addWidget(button);
    }
    column->addLayout(row);
}

QCoro::Task<std::optional<int>> askDialog(QWidget* context, QString key, QString title,
                                          QString text, QList<AskDialog::Choice> choices) {
    QWidget* window = context ? context->window() : nullptr;
    if (!window) co_return std::nullopt;
    auto* dialog = new AskDialog(key, title, text, choices, window);
    QPointer<AskDialog> guard(dialog);
    // Completes once: on the answer, or when the window takes the dialog with it.
    PushResult closed;
    const auto state = closed.state();
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, state](int) {
        PushResult::complete(state, dialog->answer() ? std::any(*dialog->answer()) : std::any());
        dialog->deleteLater();
    });
    QObject::connect(dialog, &QObject::destroyed, [state] { PushResult::complete(state, {}); });
    dialog->open();
    const std::any value = co_await closed;
    if (const int* v = std::any_cast<int>(&value)) co_return *v;
    co_return std::nullopt;
}

} // namespace quorvane
