/*
 * Stacks an amendment's header, state line, optional wording and optional vote row from a
 * ready-made plan; it holds no state of its own, and a vote leaves through onVote.
 */
#include "amendment_tile.h"

#include "article_text.h"
#include "features/controls/drafting_kit.h"
#include "yes_no_row.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

AmendmentTile::AmendmentTile(const AmendmentTilePlan& plan, bool busy,
                             std::function<void(const QString& choice)> onVote, QWidget* parent)
    : QFrame(parent) {
    // Prefix for the names of the parts: id 7 gives "amendment-7" for the tile and
    // "amendment-7-header" for its header.
    const QString key = QStringLiteral("amendment-%1").arg(plan.id);
    setObjectName(key);
    setFrameShape(QFrame::StyledPanel);
    // The layout is installed on the tile, so widgets added to it become the tile's children and
    // are deleted with it.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);
    column->addWidget(
        draftLabel(plan.header, key + QStringLiteral("-header"), std::nullopt, QFont::Bold));
    column->addWidget(draftLabel(plan.stateLine, key + QStringLiteral("-state"), plan.stateColor));
    if (plan.text) column->addWidget(new ArticleText(*plan.text, false));
    if (plan.voteRow)
        column->addWidget(new YesNoRow({.keyPrefix = key,
                                        .choice = plan.myChoice,
                                        .busy = busy,
                                        .onVote = std::move(onVote)}));
}

} // namespace quorvane
