/*
 * Builds the page frame and the small widgets that the account screens share. buildPage() returns
 * an empty column; the caller then adds fields, messages and buttons to it, and later changes a
 * message through setMessage(). The widget helpers return widgets without a parent, which are
 * adopted once the layout they are added to belongs to a widget. go() and open() find the router
 * from a widget on the page.
 */
#include "form_parts.h"

#include "ui/kit/phone_body.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvane::form {

QVBoxLayout* buildPage(QWidget* screen, TopBar* bar, QWidget* below) {
    screen->setAutoFillBackground(true);
    // The layout is installed on `screen` itself, so call this once, for a screen that has no
    // layout yet; `bar` becomes its child and is deleted with it.
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(bar);

    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("form-column"));
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(8);

    auto* scroll = new QScrollArea(screen);
    scroll->setObjectName(QStringLiteral("form-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the body follow the viewport's width, so text wraps instead of running off the side,
    // where no scroll bar would reach it.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(new PhoneBody({.child = inner, .maxWidth = 520, .wrapHeight = true}));
    outer->addWidget(scroll, 1);

    // Filled by the caller; the stretch after it keeps the form at the top.
    auto* fields = new QVBoxLayout;
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(8);
    column->addLayout(fields);
    // Scrolled with the form: pinned under the scroll, it hid the form's end
    // once a message made the form taller than the window.
    if (below) column->addWidget(below);
    column->addStretch(1);
    return fields;
}

QLineEdit* field(const QString& key, const QString& hint, bool hidden) {
    auto* edit = new QLineEdit;
    edit->setObjectName(key);
    edit->setPlaceholderText(hint);
    edit->setMinimumHeight(42);
    if (hidden) edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QLabel* message(const QString& key, QRgb color, bool bold) {
    auto* label = new QLabel;
    label->setObjectName(key);
    label->setWordWrap(true);
    // Plain text keeps a message that holds '<' or '&' from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (bold) label->setFont(kitFont(0, QFont::DemiBold));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(color));
    label->setPalette(pal);
    label->setVisible(false);
    return label;
}

QLabel* goodNews(const QString& key) {
    QLabel* label = message(key, 0xFF067647, true);
    // The selector relies on the object name that message() set from `key`, and limits the box to
    // this label.
    label->setStyleSheet(QStringLiteral("QLabel#%1 { background: #ECFDF3; color: #067647; "
                                        "border: 1px solid #ABEFC6; border-radius: 12px; "
                                        "padding: 10px 14px; }")
                             .arg(key));
    return label;
}

// No value and an empty string both hide the label, so it takes no room in the form while there is
// nothing to say; the old text is cleared as well.
void setMessage(QLabel* label, const std::optional<QString>& text) {
    label->setText(text.value_or(QString()));
    label->setVisible(text.has_value() && !text->isEmpty());
}

QLabel* paragraph(const QString& text, bool bold, const QString& key) {
    auto* label = new QLabel(text);
    if (!key.isEmpty()) label->setObjectName(key);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (bold) label->setFont(kitFont(0, QFont::Bold));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(Palette::text));
    label->setPalette(pal);
    return label;
}

void go(QWidget* from, const QString& location) {
    // With no router for `from` the request is dropped without a message.
    if (Router* router = Router::forNavigation(from)) router->go(location);
}

void open(QWidget* from, const QString& location) {
    if (Router* router = Router::forNavigation(from)) router->push(location);
}

} // namespace quorvane::form
