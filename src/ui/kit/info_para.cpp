/*
 * Stacks an optional title and a wrapping text in one column, both in the same ink.
 */
#include "info_para.h"

#include "theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

InfoPara::InfoPara(std::optional<QString> title, const QString& text, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("info-para"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(4);
    QPalette ink = palette();
    ink.setColor(QPalette::WindowText, Palette::of(Palette::text));
    // A missing title and an empty one are treated alike: no label is made, and titleLabel()
    // returns null.
    if (title && !title->isEmpty()) {
        m_title = new QLabel(*title, this);
        m_title->setTextFormat(Qt::PlainText);
        m_title->setWordWrap(true);
        m_title->setFont(kitFont(0, QFont::ExtraBold));
        m_title->setPalette(ink);
        column->addWidget(m_title);
    }
    m_text = new QLabel(text, this);
    m_text->setWordWrap(true);
    // Without this QLabel guesses the format, and text that looks like HTML would be rendered as
    // markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setPalette(ink);
    column->addWidget(m_text);
}

// The maker holds its own copies of the texts, so it can run long after the caller's strings are
// gone.
InfoView InfoPara::view(std::optional<QString> title, QString text) {
    return [title = std::move(title), text = std::move(text)] { return new InfoPara(title, text); };
}

} // namespace quorvane
