#pragma once

// Wire format of the rounds a document decision goes through: the drafting and
// validation cycle, the paragraph rounds, the article rounds with amendments,
// an initiative's messages, and the bodies the client acts with in them.
// Keys are written in the order the fields are declared.

#include "enum_text.h"

#include "core/json.h"
#include "core/user.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quorvane {

enum class ParagraphState { voting, admitted, rejected, rewritten, fallen, amended, unknown };
template <> struct EnumNames<ParagraphState> {
    static constexpr std::string_view type = "ParagraphState";
    static constexpr auto names =
        enumWireNames("voting", "admitted", "rejected", "rewritten", "fallen", "amended");
    static_assert(names.size() == std::size_t(ParagraphState::unknown));
};

enum class ArticleState { voting, passed, fallen, unknown };
template <> struct EnumNames<ArticleState> {
    static constexpr std::string_view type = "ArticleState";
    static constexpr auto names = enumWireNames("voting", "passed", "fallen");
    static_assert(names.size() == std::size_t(ArticleState::unknown));
};

enum class AmendmentState { proposed, passed, rejected, unknown };
template <> struct EnumNames<AmendmentState> {
    static constexpr std::string_view type = "AmendmentState";
    static constexpr auto names = enumWireNames("proposed", "passed", "rejected");
    static_assert(names.size() == std::size_t(AmendmentState::unknown));
};

// One validator's answer.
struct DocKey {
    UserRef validator{};
    std::optional<bool> ok{}; // true validated, false sent back, none not decided yet
    std::optional<QString> motiv{};

    static DocKey fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocKey&) const = default;
};

// The drafting and validation cycle of a document decision. Who may act is
// the server's call, sent as the can* flags.
struct DocCycleView {
    std::optional<QString> topicId{}; // the documents topic; none until it is made
    QString groupId{};
    bool trebuieValidat = false; // validators and their keys matter only then
    qint64 round = 0;            // current validation round
    std::vector<UserRef> redactori{};
    std::vector<UserRef> validatori{}; // empty until the leader sets them
    std::vector<DocKey> keys{};
    QStringList back{}; // reasons the document was sent back to drafting
    bool canDone = false;
    bool canSetValidators = false;
    bool canValidate = false;
    bool canWithdraw = false;

    static DocCycleView fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocCycleView&) const = default;
};

// One paragraph of a paragraph round.
struct ParagraphItem {
    qint64 idx = 0; // from 0; shown as idx + 1
    std::optional<QString> fileName{};
    QString text{};
    std::optional<QString> newText{}; // written in phase 2
    ParagraphState state = ParagraphState::unknown;
    qint64 yes = 0;
    qint64 no = 0;
    std::optional<QString> myChoice{};    // "yes" or "no"; none before voting
    std::optional<QStringList> reasons{}; // of those who voted no

    static ParagraphItem fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const ParagraphItem&) const = default;
};

// The paragraph rounds: phase 1 first vote, 2 rewriting, 3 second vote;
// none or another number names no phase.
struct ParagraphsView {
    std::optional<qint64> phase{};
    std::optional<QString> until{};
    qint64 total = 0;
    qint64 fallen = 0;
    bool mine = false; // the user is the proposer
    std::vector<ParagraphItem> items{};

    static ParagraphsView fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const ParagraphsView&) const = default;
};

// One amendment to an article.
struct AmendmentItem {
    qint64 id = 0;
    UserRef author{};
    bool abrogate = false; // abrogates the article instead of changing it
    std::optional<QString> text{};
    AmendmentState state = AmendmentState::unknown;
    qint64 yes = 0;
    qint64 no = 0;
    std::optional<QString> myChoice{};
    bool mine = false;

    static AmendmentItem fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const AmendmentItem&) const = default;
};

// One article of an article round.
struct ArticleItem {
    qint64 idx = 0;
    std::optional<QString> fileName{};
    QString number{};
    QString text{};
    std::optional<QString> finalText{};
    bool abrogated = false;
    ArticleState state = ArticleState::unknown;
    qint64 yes = 0;
    qint64 no = 0;
    std::optional<QString> myChoice{};
    bool needsMerge = false; // several amendments passed; the drafters write a common form
    std::vector<AmendmentItem> amendments{};

    static ArticleItem fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const ArticleItem&) const = default;
};

// The article rounds: phase 1 amendments, 2 vote on them, 3 common forms,
// 4 final vote; none or another number names no phase.
struct ArticlesView {
    std::optional<qint64> phase{};
    std::optional<QString> until{};
    qint64 total = 0;
    qint64 fallen = 0;
    bool redactor = false; // the user is one of the drafters
    std::vector<ArticleItem> items{};

    static ArticlesView fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const ArticlesView&) const = default;
};

// One message of an initiative's discussion.
struct DecisionMessage {
    qint64 id = 0;
    UserRef user{};
    QString text{};
    QString at{}; // as the server writes it

    static DecisionMessage fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DecisionMessage&) const = default;
};

// An initiative's messages in the server's order.
struct DecisionMessages {
    std::vector<DecisionMessage> items{};

    static DecisionMessages fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DecisionMessages&) const = default;
};

// Request bodies; only written.

struct ValidatorsReq {
    QStringList uids{};

    Json toJson() const;
};

struct ValidationReq {
    bool ok = false;
    std::optional<QString> motiv{};

    Json toJson() const;
};

struct ParagraphVoteReq {
    QString choice{}; // "yes" or "no"
    std::optional<QString> motiv{};

    Json toJson() const;
};

// The text goes out unchanged, also when empty.
struct ParagraphRewriteReq {
    QString text{};

    Json toJson() const;
};

// Neither abrogation nor text withdraws the user's amendment.
struct AmendmentReq {
    bool abrogate = false;
    std::optional<QString> text{};

    Json toJson() const;
};

struct ArticleFinalReq {
    bool abrogate = false;
    std::optional<QString> text{};

    Json toJson() const;
};

struct ArticleVoteReq {
    QString choice{};

    Json toJson() const;
};

struct DecisionMessageReq {
    QString text{};

    Json toJson() const;
};

} // namespace quorvane
