#pragma once

// What the articles block shows for one loaded view: the step, each article
// card with its amendments and controls, and where an editor takes its text
// from. Pure: no widgets, no calls.

#include "features/groups/drafting_records.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quorvane {

struct AmendmentTilePlan {
    qint64 id = 0;
    QString header;    // "Modifică · Ana"
    QString stateLine; // "depus · Da 0 · Nu 0"
    quint32 stateColor = 0;
    std::optional<QString> text;
    bool voteRow = false;
    std::optional<QString> myChoice;
};

struct ArticleCardPlan {
    qint64 idx = 0;
    std::optional<QString> fileName;
    std::optional<QString> counts; // shown in the final vote and in the results
    quint32 countsColor = 0;
    QString text;
    bool superseded = false;
    std::optional<QString> finalHeading;
    std::optional<QString> finalText;
    bool awaitsMerge = false;
    std::vector<AmendmentTilePlan> amendments;
    std::optional<QString> amendButton; // its label, in the amendment step
    bool mergeButton = false;
    bool voteRow = false;
    QString yesLabel;
    std::optional<QString> myChoice;

    // What an opened editor starts from.
    QString sourceText;
    bool sourceAbrogate = false;
    // The viewer has an amendment here, which "Retrage" withdraws.
    bool withdraw = false;
};

// A saved amendment or common form: the text goes out only without abrogation.
struct ArticleEdit {
    bool abrogate = false;
    std::optional<QString> text;
};

struct ArticlesPlan {
    QString line;
    std::optional<QString> hint;
    std::vector<ArticleCardPlan> cards;
    bool merging = false; // the editors write common forms
    bool done = false;    // "Gata, la votul pe articole"

    static ArticlesPlan of(const ArticlesView& view, const QDateTime& now);
    // The edit to send; none when it neither abrogates nor has any text.
    static std::optional<ArticleEdit> edit(bool abrogate, const QString& text);
    // An article's text as shown: its non-blank lines, unchanged.
    static QStringList lines(const QString& text);
    // The name of a step of the articles vote (1 to 4; anything else: the vote as a whole).
    static QString stepName(qint64 phase);
};

} // namespace quorvane
