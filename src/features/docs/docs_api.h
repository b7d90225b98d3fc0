#pragma once

#include "doc_tree.h"
#include "doc_votes_sync.h"
#include "docs_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quorvane {

class StoreClient;
struct StoreReply;

// Client of the documents interface the storage nodes serve under
// "/api/docs". It keeps no state: every request goes to the first node the
// storage client knows, with its ticket. No retries here and no cache.
class DocsApi final {
public:
    explicit DocsApi(StoreClient& store) : m_store(store) {}

    StoreClient& store() const { return m_store; }

    // Group and tree.
    QCoro::Task<DocGroup> group(QString groupId);
    QCoro::Task<DocLevel> level(QString groupId, QString caen);
    QCoro::Task<DocTopics> archived(QString groupId);
    QCoro::Task<DocGroup> setQuota(QString groupId, qint64 quotaMb);
    QCoro::Task<DocGroup> setRoles(QString groupId, std::vector<DocRole> roles);
    QCoro::Task<DocSync> sync(QString groupId);
    // hex: the digest without its "sha256:" prefix.
    QCoro::Task<> reupload(QString groupId, QString hex, QByteArray bytes);

    // Group extensions below an activity code.
    QCoro::Task<CaenNode> createExtension(QString groupId, DocExtensionReq request);
    QCoro::Task<CaenNode> renameExtension(QString groupId, QString code, QString name);
    QCoro::Task<> deleteExtension(QString groupId, QString code);

    // Projects.
    QCoro::Task<DocProjectView> project(QString projectId);
    QCoro::Task<DocProject> createProject(QString groupId, DocProjectReq request);
    QCoro::Task<DocProject> renameProject(QString projectId, QString name);
    QCoro::Task<DocProject> copyProject(QString projectId, std::optional<QString> caen,
                                        std::optional<QString> parentId);
    QCoro::Task<DocProject> moveProject(QString projectId, std::optional<QString> caen,
                                        std::optional<QString> parentId);
    QCoro::Task<> deleteProject(QString projectId);

    // Topics.
    QCoro::Task<DocTopicView> topic(QString topicId);
    QCoro::Task<DocTopic> createTopic(QString groupId, DocTopicReq request);
    QCoro::Task<DocTopic> renameTopic(QString topicId, QString name);
    QCoro::Task<DocTopic> copyTopic(QString topicId, std::optional<QString> caen,
                                    std::optional<QString> projectId);
    QCoro::Task<DocTopic> moveTopic(QString topicId, std::optional<QString> caen,
                                    std::optional<QString> projectId = std::nullopt);
    QCoro::Task<> deleteTopic(QString topicId);
    QCoro::Task<> archive(QString topicId);
    QCoro::Task<> restore(QString topicId);
    QCoro::Task<DocTopicView> voteTopic(QString topicId, DocChoice choice);
    QCoro::Task<DocFile> createFile(QString topicId, DocFolder folder, QString name,
                                    QByteArray bytes);

    // Files, versions, validation and votes.
    QCoro::Task<DocFileView> file(QString fileId);
    // With the size a listing gave, bytes of another length are refused.
    QCoro::Task<QByteArray> content(QString fileId, std::optional<qint64> version = std::nullopt,
                                    std::optional<qint64> size = std::nullopt);
    QCoro::Task<QByteArray> liveContent(QString fileId, QString link);
    // Without replace the bytes become a new version; with it they overwrite
    // the current one.
    QCoro::Task<DocFile> save(QString fileId, QByteArray bytes, bool replace = false);
    QCoro::Task<DocFile> renameFile(QString fileId, QString name);
    QCoro::Task<> deleteFile(QString fileId);
    QCoro::Task<DocFile> deleteVersion(QString fileId, qint64 n);
    // part: the paragraph index, or -1 for the whole document.
    QCoro::Task<DocFileView> vote(QString fileId, qint64 part, DocChoice choice);
    QCoro::Task<DocFileView> closeValidation(QString fileId);
    QCoro::Task<DocFileView> publish(QString fileId, DocCircuit circuit);
    QCoro::Task<> send(QString fileId, QString groupCode);

    // Files attached to a group's proposal.
    QCoro::Task<DocProposalFile> addProposalFile(QString groupId, QString proposalId, QString name,
                                                 QByteArray bytes);
    QCoro::Task<QByteArray> proposalFileContent(QString id);

    // Final documents of all groups, by activity code.
    QCoro::Task<DocDomainLevel> domains(QString caen,
                                        std::optional<QStringList> groups = std::nullopt);
    QCoro::Task<DocGroupCounts> domainCounts();
    QCoro::Task<DocFile> domainFile(QString fileId);
    QCoro::Task<QByteArray> domainContent(QString fileId);

    static constexpr int kLongTimeoutMs = 120000;
    // The most bytes a document's content read takes (files are held whole).
    static constexpr qint64 kMaxContentBytes = 50LL * 1024 * 1024;
    static QString tooLargeText();
    static inline const QString kNoNode =
        QStringLiteral("Niciun server de storage legat de server");

    // An id or code as one path segment; throws DocsError for "", "." and "..".
    static QString seg(const QString& text);
    // A query value as forms send it (a blank as "+").
    static QString query(const QString& text);

private:
    struct Body {
        std::optional<Json> json;
        std::optional<QByteArray> bytes;
    };
    QCoro::Task<QByteArray> sendRaw(const char* method, QString path, Body body = {},
                                    bool content = false,
                                    std::optional<qint64> size = std::nullopt);
    QCoro::Task<Json> sendJson(const char* method, QString path, Body body = {});

    StoreClient& m_store;
};

} // namespace quorvane
