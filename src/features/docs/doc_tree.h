/*
 * Holds plain value types with no logic of their own beyond JSON conversion and comparison.
 * Records that arrive from the node have fromJson, toJson and a member-by-member ==; request
 * bodies only go out, so they have toJson alone. Records nest by value, which is why the smaller
 * ones are declared before the views that hold them. Enum fields of the received records start as
 * unknown and plain flags as false, so a record not yet filled claims no right and no state.
 */
#pragma once

// Records of a group's documents tree as the storage node sends them: the
// group's documents settings and members, tree levels, projects, topics,
// folders, files and versions, and the request bodies of the tree and files.

#include "doc_enums.h"
#include "doc_votes_sync.h"

#include "core/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quorvane {

// A member and the documents roles he holds.
struct DocMember {
    QString uid;
    QString name;
    QString code;
    bool leader = false;
    bool creator = false;
    bool validator = false;

    static DocMember fromJson(const Json& obj);
    Json toJson() const;
    // Compares every member in the order declared, so a field added to the struct counts at once.
    bool operator==(const DocMember&) const = default;
};

// A group's documents record.
struct DocGroup {
    QString groupId;
    QString code;
    QString name;
    // Megabytes here, bytes on the next line: comparing them needs a factor of 1048576, so a quota
    // of 500 stands for 524288000 bytes.
    qint64 quotaMb = 0;
    qint64 usedBytes = 0;
    DocMember me;
    std::vector<DocMember> members;

    static DocGroup fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocGroup&) const = default;
};

struct DocProject {
    QString id;
    QString groupId;
    QString caen;
    QString name;
    QString slug;
    bool local = false;
    QString createdAt;
    qint64 docs = 0;
    // An unset optional and an empty string differ under ==, so code that fills this must not swap
    // one for the other.
    std::optional<QString> parentId;

    static DocProject fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocProject&) const = default;
};

struct DocTopic {
    QString id;
    QString groupId;
    QString caen;
    std::optional<QString> projectId;
    QString name;
    QString slug;
    TopicScope scope = TopicScope::unknown;
    std::optional<QString> ownerUid;
    std::optional<QString> ownerCode;
    QString createdAt;
    QString updatedAt;
    bool archived = false;
    qint64 docs = 0;
    // Stored by value, so DocVote must be a complete type here; a forward declaration in place of
    // doc_votes_sync.h would not compile.
    std::optional<DocVote> proposal;
    std::optional<QString> decisionId;
    std::optional<bool> paragrafe; // voted paragraph by paragraph

    static DocTopic fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocTopic&) const = default;
};

// One level of the tree: the codes down to it, what lies below it.
struct DocLevel {
    std::vector<CaenNode> path;
    std::vector<CaenNode> children;
    std::vector<DocProject> projects;
    std::vector<DocTopic> topics;

    static DocLevel fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocLevel&) const = default;
};

struct DocProjectView {
    DocProject project;
    std::vector<CaenNode> path;
    std::vector<DocTopic> topics;
    // parents and projects have the same type, so a swap of the two compiles silently; their JSON
    // keys tell them apart.
    std::vector<DocProject> parents;
    std::vector<DocProject> projects;

    static DocProjectView fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocProjectView&) const = default;
};

struct DocTopics {
    std::vector<DocTopic> topics;

    static DocTopics fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocTopics&) const = default;
};

struct DocValidation {
    bool open = false;
    // Order counts under ==: the same validators listed in another order make two unequal records.
    QStringList validators;
    QStringList closedBy;

    static DocValidation fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocValidation&) const = default;
};

struct DocFile {
    QString id;
    QString topicId;
    QString groupId;
    DocFolder folder = DocFolder::unknown;
    std::optional<QString> ownerUid;
    std::optional<QString> ownerCode;
    QString name;
    DocFormat format = DocFormat::unknown;
    QString lineage;
    qint64 version = 0;
    QString hash;
    qint64 size = 0;
    QString authorCode;
    QString createdAt;
    QString updatedAt;
    bool canEdit = false;
    bool canDelete = false;
    bool onStorage = false;
    // Two layers of state: an unset validation differs from one that is present with open false.
    std::optional<DocValidation> validation;
    std::optional<DocVote> vote;

    static DocFile fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocFile&) const = default;
};

struct DocFolderView {
    DocFolder folder = DocFolder::unknown;
    std::optional<QString> ownerCode;
    std::optional<QString> ownerName;
    bool canAdd = false;
    std::vector<DocFile> files;

    static DocFolderView fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocFolderView&) const = default;
};

struct DocTopicView {
    DocTopic topic;
    QString groupCode;
    std::vector<CaenNode> path;
    std::optional<DocProject> project;
    std::vector<DocFolderView> folders;
    bool canDelete = false;
    bool canPropose = false;
    bool canArchive = false;
    bool canMove = false;
    bool mustMove = false;

    static DocTopicView fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocTopicView&) const = default;
};

struct DocVersion {
    qint64 n = 0;
    QString hash;
    qint64 size = 0;
    QString authorUid;
    QString authorCode;
    QString createdAt;
    std::optional<QString> note;
    // Three states: unset, false and true, so *archived may be read only once the optional is
    // known to hold a value.
    std::optional<bool> archived;

    static DocVersion fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocVersion&) const = default;
};

struct DocFileView {
    DocFile file;
    std::vector<DocVersion> versions;
    QString diskPath;
    std::vector<DocCircuit> publishTo;
    bool canCloseValidation = false;
    bool canVote = false;
    bool canSend = false;

    static DocFileView fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DocFileView&) const = default;
};

// Request bodies.

struct DocTopicReq {
    QString caen;
    std::optional<QString> projectId;
    QString name;
    // A new request asks for the local scope unless the caller changes it, whereas a DocTopic
    // starts as unknown.
    TopicScope scope = TopicScope::local;
    Json toJson() const;
};

struct DocProjectReq {
    QString caen;
    QString name;
    // Starts true, the reverse of DocProject, so a request left as built asks for a local project.
    bool local = true;
    std::optional<QString> parentId;
    Json toJson() const;
};

struct DocExtensionReq {
    QString parent;
    QString name;
    Json toJson() const;
};

struct DocRenameReq {
    QString name;
    Json toJson() const;
};

struct DocMoveReq {
    // Both fields are optional and nothing here demands one of them; the caller decides which
    // target to set.
    std::optional<QString> caen;
    std::optional<QString> projectId;
    Json toJson() const;
};

struct DocSendReq {
    QString groupCode;
    Json toJson() const;
};

struct DocPublishReq {
    // Has to be set before sending: toJson writes the wire name of whatever value stands here.
    DocCircuit circuit = DocCircuit::unknown;
    Json toJson() const;
};

struct DocQuotaReq {
    qint64 quotaMb = 0;
    Json toJson() const;
};

struct DocRole {
    QString uid;
    QString name;
    bool creator = false;
    bool validator = false;
    Json toJson() const;
};

struct DocRolesReq {
    std::vector<DocRole> members;
    Json toJson() const;
};

} // namespace quorvane
