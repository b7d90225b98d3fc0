/*
 * Splits the text into lines through ArticlesPlan and gives each its own label, styled by position
 * and by whether the text is superseded.
 */
#include "article_text.h"

#include "features/controls/drafting_kit.h"
#include "features/decisions/articles_plan.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

ArticleText::ArticleText(const QString& text, bool superseded, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const QStringList lines = ArticlesPlan::lines(text);
    for (int i = 0; i < lines.size(); ++i) {
        // Position alone decides: the first line is heavy even if it reads "(1) …".
        const bool heading = i == 0;
        QLabel* line = draftLabel(lines[i], {},
                                  superseded ? std::optional<QRgb>(Palette::muted) : std::nullopt,
                                  heading ? QFont::ExtraBold : QFont::Normal);
        if (superseded) {
            // font() gives a copy, so the change takes effect only through setFont.
            QFont f = line->font();
            f.setStrikeOut(true);
            line->setFont(f);
        }
        if (!heading) line->setContentsMargins(12, 0, 0, 0);
        column->addWidget(line);
    }
}

} // namespace quorvane
