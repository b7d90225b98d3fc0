#pragma once

// Wire format of proposals: the catalogue (proposal types, the levels a group
// may propose at, the definition of a standard field), the filled standard
// fields of a decision, a reserved proposal id, and the body of a new proposal
// with its fields. Keys are written in the order the fields are declared.

#include "decision_records.h"

#include "core/json.h"

#include <QString>
#include <optional>
#include <vector>

namespace quorvane {

// What a standard proposal field holds; `special` is filled by the composer's
// own controls.
enum class ProposalFieldType { text, longtext, file, special, unknown };
template <> struct EnumNames<ProposalFieldType> {
    static constexpr std::string_view type = "ProposalFieldType";
    static constexpr auto names = enumWireNames("text", "longtext", "file", "special");
    static_assert(names.size() == std::size_t(ProposalFieldType::unknown));
};

// A proposal type the server offers.
struct ProposalTypeView {
    qint64 id = 0;
    QString categorie{}; // listed under this heading
    ProposalKind kind = ProposalKind::unknown;
    QString subkind{};
    QString label{};
    bool activ = false; // may be proposed now

    static ProposalTypeView fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const ProposalTypeView&) const = default;
};

// A level at which a group may make a proposal.
struct VoteLevel {
    QString cod{}; // "supergrup" for the group's supergroup
    QString eticheta{};
    bool activ = false;
    std::optional<QString> nota{}; // shown beside an inactive level
    std::optional<QString> gogId{};
    std::optional<qint64> nivel{};

    static VoteLevel fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const VoteLevel&) const = default;
};

// One standard field as filled in a decision.
struct ProposalField {
    std::optional<qint64> fieldDefId{};
    std::optional<qint64> typeId{};
    QString field{};
    QString label{};
    ProposalFieldType type = ProposalFieldType::unknown;
    std::optional<QString> value{};
    std::optional<QString> path{}; // the file of a file field
    bool required = false;
    bool used = false;

    static ProposalField fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const ProposalField&) const = default;
};

// A proposal number reserved in advance.
struct ProposalIdView {
    QString id{};

    static ProposalIdView fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const ProposalIdView&) const = default;
};

// One filled standard field of a new proposal; only written.
struct ProposalFieldIn {
    QString field{};
    std::optional<QString> value{}; // the text entered, or an attached file's id
    std::optional<QString> path{};  // stored path of an attached file
    bool used = false;

    Json toJson() const;
};

// Body of a new proposal; only written.
struct ProposalReq {
    ProposalKind kind = ProposalKind::unknown;
    QString subkind{};
    QString title{};
    std::optional<QString> description{};
    Json details = Json::object();  // keys chosen by the composer
    std::optional<QString> nivel{}; // "supergrup" at the supergroup level
    std::optional<QString> gogId{};
    std::optional<qint64> supportDays{};
    std::optional<qint64> presentDays{};
    std::optional<qint64> voteDays{};
    std::optional<VoteType> voteType{};
    std::optional<CountMode> countMode{};
    std::optional<QString> id{}; // reserved in advance so files can be attached first
    std::optional<std::vector<ProposalFieldIn>> fields{};

    Json toJson() const;
};

// The server's definition of one standard field of a proposal type.
struct ProposalFieldDef {
    qint64 id = 0;
    qint64 typeId = 0;
    QString field{};
    QString label{};
    ProposalFieldType type = ProposalFieldType::unknown;
    bool required = false;
    std::optional<qint64> maxChars{}; // none: no limit

    static ProposalFieldDef fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const ProposalFieldDef&) const = default;
};

} // namespace quorvane
