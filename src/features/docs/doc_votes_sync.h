#pragma once

// Records of the documents interface beside the tree: votes and ballots, the
// activity-code node, the working-copy listing, proposal attachments and the
// cross-group domain tree.

#include "doc_enums.h"

#include "core/json.h"

#include <QMap>
#include <QString>
#include <optional>
#include <vector>

namespace quorvane {

// The vote on one paragraph.
struct DocPartVote {
    qint64 index = 0;
    qint64 yes = 0;
    qint64 no = 0;
    std::optional<DocChoice> mine;

    static DocPartVote fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocPartVote&) const = default;
};

// The state of a vote on a file or on a topic's proposal.
struct DocVote {
    bool open = false;
    qint64 version = 0;
    qint64 members = 0;
    qint64 majority = 0;
    qint64 yes = 0;
    qint64 no = 0;
    std::optional<DocChoice> mine;
    std::optional<bool> passed;
    std::vector<DocPartVote> parts;

    static DocVote fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocVote&) const = default;
};

// A ballot: the paragraph index, or -1 for the whole document.
struct DocVoteReq {
    qint64 part = -1;
    DocChoice choice = DocChoice::unknown;

    Json toJson() const;
};

// A node of the activity-code tree, or a group extension below a code.
struct CaenNode {
    QString code;
    std::optional<QString> parent;
    QString name;
    QString label;
    bool leaf = false;
    qint64 docs = 0;
    std::optional<bool> ext;
    std::optional<qint64> items;

    static CaenNode fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const CaenNode&) const = default;
};

// Bounds of the listing's figures, read as clamped into [0, bound]: 8 PiB is
// beyond any group, and sums of such figures stay within 64 bits.
constexpr qint64 kMaxDocBytes = qint64(1) << 53;
constexpr qint64 kMaxDocQuotaMb = kMaxDocBytes / 1048576;

// One file of the working-copy listing.
struct DocSyncFile {
    QString id;
    QString path;    // "/" between folders, the file name last
    QString hash;    // "sha256:" and the hexadecimal digest
    qint64 size = 0; // 0 to kMaxDocBytes
    bool onStorage = false;

    static DocSyncFile fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocSyncFile&) const = default;
};

// A group's documents as the working copy mirrors them.
struct DocSync {
    qint64 quotaMb = 0; // 0 to kMaxDocQuotaMb
    std::vector<DocSyncFile> files;

    static DocSync fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocSync&) const = default;
};

// A file attached to a group proposal.
struct DocProposalFile {
    QString id;
    QString groupId;
    QString proposalId;
    qint64 an = 0;
    qint64 luna = 0;
    qint64 ord = 0;
    QString name;
    qint64 size = 0;
    QString path;
    QString byUid;
    QString createdAt;

    static DocProposalFile fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocProposalFile&) const = default;
};

// Final documents counted by group id.
struct DocGroupCounts {
    QMap<QString, qint64> counts;

    static DocGroupCounts fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocGroupCounts&) const = default;
};

// A final document in the domain tree.
struct DocDomainDoc {
    QString id;
    QString name;
    DocFormat format = DocFormat::unknown;
    qint64 version = 0;
    QString updatedAt;
    QString caen;
    QString groupId;
    QString groupCode;
    QString groupName;
    QString topicId;
    QString where;

    static DocDomainDoc fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocDomainDoc&) const = default;
};

// One level of the cross-group domain tree.
struct DocDomainLevel {
    std::vector<CaenNode> path;
    std::vector<CaenNode> children;
    std::vector<DocDomainDoc> docs;
    bool more = false; // the server holds more documents than it sent

    static DocDomainLevel fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocDomainLevel&) const = default;
};

} // namespace quorvane
