/*
 * Lays out a section once, in the constructor: a wrapping title above a two-column grid with one
 * row per rule. The style changes the title's font and the space below the section, nothing else.
 * The labels take copies of the text, so the section need not outlive the view.
 */
#include "help_section_view.h"

#include "ui/kit/theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

HelpSectionView::HelpSectionView(const HelpSection& section, Style style, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("help-section"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, style == Style::page ? 22 : 14);
    column->setSpacing(8);

    QPalette ink = palette();
    ink.setColor(QPalette::WindowText, Palette::of(Palette::text));
    // Used for the rule numbers, which take the accent colour to stand apart from the text.
    QPalette muted = palette();
    muted.setColor(QPalette::WindowText, Palette::of(Palette::accent));

    auto* title = new QLabel(section.titlu, this);
    title->setObjectName(QStringLiteral("help-section-title"));
    title->setWordWrap(true);
    // Plain text keeps characters such as "<" in the document from being read as markup.
    title->setTextFormat(Qt::PlainText);
    title->setFont(style == Style::page ? kitFont(2, QFont::ExtraBold) : kitFont(0, QFont::Bold));
    title->setPalette(ink);
    column->addWidget(title);

    auto* rules = new QGridLayout;
    rules->setContentsMargins(0, 0, 0, 0);
    rules->setHorizontalSpacing(8);
    rules->setVerticalSpacing(8);
    // A shared minimum width and right alignment keep the dots of "9." and "10." in line.
    rules->setColumnMinimumWidth(0, 26);
    rules->setColumnStretch(1, 1);
    for (int i = 0; i < section.reguli.size(); ++i) {
        // Numbers come from the position, so rule 0 shows "1.".
        auto* number = new QLabel(QString::number(i + 1) + u'.', this);
        number->setObjectName(QStringLiteral("help-rule-number"));
        number->setFont(kitFont(0, QFont::Bold));
        number->setPalette(muted);
        number->setAlignment(Qt::AlignRight | Qt::AlignTop);
        auto* text = new QLabel(section.reguli[i], this);
        text->setObjectName(QStringLiteral("help-rule"));
        text->setWordWrap(true);
        text->setTextFormat(Qt::PlainText);
        text->setPalette(ink);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        rules->addWidget(number, i, 0, Qt::AlignTop);
        rules->addWidget(text, i, 1);
    }
    column->addLayout(rules);
}

} // namespace quorvane
