#pragma once

// What the paragraphs block shows for one loaded view: the round's title and
// line, which paragraphs are listed, how each reads and which controls it
// carries. Pure: no widgets, no calls.

#include "features/groups/drafting_records.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quorvane {

struct ParagraphCard {
    qint64 idx = 0;
    QString number;    // "§ 1" for idx 0
    QString stateLine; // "a trecut · Da 3 · Nu 1"
    quint32 stateColor = 0;
    QString text;
    bool struck = false; // the proposed text no longer stands
    bool grey = false;   // … because a new form follows it
    std::optional<QString> newText;
    QStringList reasons; // "• <reason>"
    bool voteRow = false;
    bool rewriteBox = false;
    std::optional<QString> rewriteFrom; // what the rewrite field starts with
    std::optional<QString> myChoice;
};

struct ParagraphsPlan {
    QString title;
    QString line; // "3 paragrafe · căzute: 1 · ⏱ …"
    std::optional<QString> note;
    std::vector<ParagraphCard> cards;
    bool done = false; // "Gata, la runda 2"

    static ParagraphsPlan of(const ParagraphsView& view, const QDateTime& now);
    // A No vote with the trimmed reason; none when the reason is blank.
    static std::optional<ParagraphVoteReq> noVote(const QString& reason);
    // A new form as it goes out: trimmed, and sent even when empty.
    static ParagraphRewriteReq rewrite(const QString& text);
};

} // namespace quorvane
