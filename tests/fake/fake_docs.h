#pragma once

#include "fake_domenii.h"
#include "fake_storage.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <deque>
#include <optional>
#include <vector>

namespace quorvane::fake {

// The documents interface under "/api/docs" on the storage node. Groups,
// extensions, projects, topics, files with their versions, proposal files and
// handed-back blobs are kept as state, so what a test uploads it can read back.
// The tree's upper levels are the activity codes of FakeDomenii; a group's
// extensions hang below its lowest codes. The documents roles are enforced:
// the leader manages extensions, projects and group topics; every member makes
// private topics and changes only their own.
class FakeDocs final {
public:
    FakeDocs(FakeStorage& storage, const FakeDomenii& domenii);

    struct Member {
        QString uid, name, code;
        bool leader = false, creator = false, validator = false;
    };
    struct Group {
        QString id, code, name;
        qint64 quotaMb = 100;
        std::optional<Json> listedQuota; // the working-copy listing's "quotaMb", when it lies
        std::vector<Member> members;
    };
    struct Extension {
        QString groupId, code, parent, name;
    };
    struct Project {
        QString id, groupId, caen, name, parentId;
    };
    struct FolderOwner {
        QString code, name;
    };
    struct Topic {
        QString id, groupId, caen, projectId, name;
        QString scope = QStringLiteral("local");
        QString ownerUid; // a private topic's author
        bool archived = false;
        std::optional<Json> proposal;          // the proposal vote's own figures
        QHash<QString, QString> proposalVotes; // uid → "yes"/"no", counted on top
        std::optional<bool> paragrafe;         // voted paragraph by paragraph
        bool canDelete = true, canPropose = true, canArchive = true, canMove = true;
        bool mustMove = false;
        std::optional<QStringList> addable;       // folders taking new files; none: all
        QHash<QString, FolderOwner> folderOwners; // by folder wire name
    };
    struct Version {
        qint64 n = 0;
        QByteArray bytes;
        QString authorUid;
    };
    // A validation period: validators by member name, those who closed it.
    struct Validation {
        bool open = true;
        QStringList validators, closedBy;
    };
    // The group's vote on a file, ballot by ballot.
    struct Ballot {
        bool open = true;
        qint64 version = 1;
        qint64 members = 3, majority = 2;
        std::optional<bool> passed;
        QHash<QString, QString> whole;                // uid → "yes"/"no"
        QHash<QString, QHash<qint64, QString>> parts; // uid → paragraph → choice
    };
    struct File {
        QString id, topicId, groupId, name;
        QString folder = QStringLiteral("draft");
        QString path; // the listing's path; "" gives "<topic>/<name>"
        std::vector<Version> versions;
        bool onStorage = true;
        std::optional<QString> hashOverride; // a listing that lies about the content
        std::optional<Json> listedSize;      // or about its size
        std::optional<qint64> recordSize;    // a record that says the file is this large
        std::optional<Json> vote;            // sent as it stands, when there is no ballot
        std::optional<Ballot> ballot;
        std::optional<Validation> validation;
        // When it last changed, as the domains listing dates and orders it.
        QString updatedAt = QStringLiteral("2026-12-01T10:00:00Z");
    };
    struct Sent {
        QString fileId, groupCode;
    };
    struct ProposalFile {
        QString id, groupId, proposalId, name, byUid;
        QByteArray bytes;
    };

    Group& addGroup(const QString& id, const QString& name, const QString& leaderUid);
    Member& addMember(const QString& groupId, const QString& uid, const QString& name = {});
    Topic& addTopic(const QString& groupId, const QString& id, const QString& name,
                    const QString& caen = {});
    File& addFile(const QString& topicId, const QString& id, const QString& name,
                  const QByteArray& bytes, const QString& folder = QStringLiteral("draft"));

    Group* group(const QString& id);
    Topic* topic(const QString& id);
    File* file(const QString& id);

    std::deque<Group> groups;
    std::deque<Extension> extensions;
    std::deque<Project> projects;
    std::deque<Topic> topics;
    std::deque<File> files;
    std::deque<ProposalFile> proposalFiles;
    QHash<QString, QByteArray> blobs; // handed back, by hex digest
    std::vector<Sent> sent;           // files sent to another group
    // The n-th proposal file upload (counted from 1 over the fake's life)
    // is refused with a 500; 0: none is.
    int failUploadAt = 0;
    int uploadsSeen = 0;
    // Holds the replies of one route ("GET /groups/:g/tree") this long.
    QHash<QString, int> delayMs;
    // The link a live shows a file by (file id → link): content asked with
    // that link is served to anyone signed in, any other link is refused.
    QHash<QString, QString> liveLinks;

    Project& addProject(const QString& groupId, const QString& id, const QString& name,
                        const QString& caen, const QString& parentId = {});
    Extension& addExtension(const QString& groupId, const QString& code, const QString& parent,
                            const QString& name);

private:
    void installNode();
    QString userOf(const Request& r) const; // "" without a valid ticket
    Member* memberOf(const QString& groupId, const QString& uid);
    Project* project(const QString& id);
    QString nextId(const char* prefix);
    QString pathOf(const File& f);
    Json groupJson(const Group& g, const QString& uid);
    Json projectJson(const Project& p);
    Json topicJson(const Topic& t, const QString& uid = {});
    Json ballotJson(const Ballot& b, const QString& uid) const;
    Json publishTo(const File& f, const QString& uid);
    Json fileJson(const File& f, const QString& uid);
    Json fileViewJson(const File& f, const QString& uid);
    Json topicViewJson(const Topic& t, const QString& uid);
    Json extensionJson(const Extension& e);
    // The tree's node of `code` for the group; none for an unknown code.
    std::optional<Json> nodeJson(const QString& groupId, const QString& code);
    Json pathJson(const QString& groupId, const QString& code);
    QString parentOf(const QString& groupId, const QString& code) const;
    bool isExtension(const QString& groupId, const QString& code) const;
    bool underCode(const QString& groupId, const QString& code, const QString& top) const;
    bool mine(const Topic& t, const QString& uid);

    FakeStorage& m_storage;
    const FakeDomenii& m_domenii;
    int m_ids = 0;
};

} // namespace quorvane::fake
