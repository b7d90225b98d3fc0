#include "docs_api.h"

#include "core/api.h"
#include "features/storage/store_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QUrl>

namespace quorvane {

namespace {

template <typename R> R as(const Json& reply) {
    return R::fromJson(reply);
}

} // namespace

QString DocsApi::seg(const QString& text) {
    QString out = Api::seg(text);
    // "." and ".." would be read as steps in the path, not as names.
    if (out == QLatin1String(".") || out == QLatin1String(".."))
        out.replace('.', QLatin1String("%2E"));
    return out;
}

QString DocsApi::query(const QString& text) {
    return Api::formPart(text);
}

QString DocsApi::errorMessage(int status, const QByteArray& body) {
    QString message = QStringLiteral("Eroare %1").arg(status);
    try {
        const Json value = parseJson(body);
        if (value.is_object())
            if (const Json* m = read::find(value, "message")) message = jsonText(*m);
    } catch (const std::exception&) {
        // Not JSON: the status alone.
    }
    return message;
}

QCoro::Task<QByteArray> DocsApi::sendRaw(QByteArray method, QString path, Body body, bool content) {
    const QStringList nodes = co_await m_store.urls();
    if (nodes.isEmpty()) throw DocsError(kNoNode);
    const QUrl url(nodes.first() + QStringLiteral("/api/docs") + path, QUrl::TolerantMode);

    QByteArray payload;
    QByteArray contentType;
    if (body.bytes) {
        payload = *body.bytes;
        contentType = "application/octet-stream";
    } else if (body.json) {
        payload = dumpJson(*body.json);
        contentType = "application/json; charset=utf-8";
    }
    const bool hasBody = body.bytes || body.json;
    // The storage client may build the request twice (a renewed ticket).
    StoreClient::Build build = [url, method, payload, contentType,
                                hasBody](QNetworkAccessManager& net, const StoreHeaders& auth) {
        QNetworkRequest req(url);
        req.setTransferTimeout(0); // the storage client's limit covers the exchange
        for (const auto& [name, value] : auth)
            req.setRawHeader(name, value);
        if (hasBody) {
            req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
            return net.sendCustomRequest(req, method, payload);
        }
        return net.sendCustomRequest(req, method);
    };
    std::optional<int> timeout;
    if (body.bytes || content) timeout = kLongTimeoutMs;
    const StoreReply reply = co_await m_store.send(std::move(build), timeout);
    if (reply.status < 200 || reply.status > 299)
        throw DocsError(errorMessage(reply.status, reply.body));
    co_return reply.body;
}

QCoro::Task<Json> DocsApi::sendJson(QByteArray method, QString path, Body body) {
    const QByteArray bytes = co_await sendRaw(std::move(method), std::move(path), std::move(body));
    Json value = parseJson(bytes);
    read::requireObject(value);
    co_return value;
}

// Group and tree.

QCoro::Task<DocGroup> DocsApi::group(QString groupId) {
    co_return as<DocGroup>(co_await sendJson("GET", "/groups/" + seg(groupId)));
}

QCoro::Task<DocLevel> DocsApi::level(QString groupId, QString caen) {
    co_return as<DocLevel>(
        co_await sendJson("GET", "/groups/" + seg(groupId) + "/tree?caen=" + query(caen)));
}

QCoro::Task<DocTopics> DocsApi::archived(QString groupId) {
    co_return as<DocTopics>(co_await sendJson("GET", "/groups/" + seg(groupId) + "/archive"));
}

QCoro::Task<DocGroup> DocsApi::setQuota(QString groupId, qint64 quotaMb) {
    co_return as<DocGroup>(co_await sendJson("PUT", "/groups/" + seg(groupId) + "/quota",
                                             {DocQuotaReq{quotaMb}.toJson(), {}}));
}

QCoro::Task<DocGroup> DocsApi::setRoles(QString groupId, std::vector<DocRole> roles) {
    co_return as<DocGroup>(co_await sendJson("PUT", "/groups/" + seg(groupId) + "/members",
                                             {DocRolesReq{std::move(roles)}.toJson(), {}}));
}

QCoro::Task<DocSync> DocsApi::sync(QString groupId) {
    co_return as<DocSync>(co_await sendJson("GET", "/groups/" + seg(groupId) + "/sync"));
}

QCoro::Task<> DocsApi::reupload(QString groupId, QString hex, QByteArray bytes) {
    co_await sendRaw("PUT", "/groups/" + seg(groupId) + "/blobs/" + seg(hex),
                     {{}, std::move(bytes)});
}

// Extensions.

QCoro::Task<CaenNode> DocsApi::createExtension(QString groupId, DocExtensionReq request) {
    co_return as<CaenNode>(co_await sendJson("POST", "/groups/" + seg(groupId) + "/extensions",
                                             {request.toJson(), {}}));
}

QCoro::Task<CaenNode> DocsApi::renameExtension(QString groupId, QString code, QString name) {
    co_return as<CaenNode>(co_await sendJson(
        "POST", "/groups/" + seg(groupId) + "/extensions/" + seg(code) + "/rename",
        {DocRenameReq{name}.toJson(), {}}));
}

QCoro::Task<> DocsApi::deleteExtension(QString groupId, QString code) {
    co_await sendRaw("DELETE", "/groups/" + seg(groupId) + "/extensions/" + seg(code));
}

// Projects.

QCoro::Task<DocProjectView> DocsApi::project(QString projectId) {
    co_return as<DocProjectView>(co_await sendJson("GET", "/projects/" + seg(projectId)));
}

QCoro::Task<DocProject> DocsApi::createProject(QString groupId, DocProjectReq request) {
    co_return as<DocProject>(
        co_await sendJson("POST", "/groups/" + seg(groupId) + "/projects", {request.toJson(), {}}));
}

QCoro::Task<DocProject> DocsApi::renameProject(QString projectId, QString name) {
    co_return as<DocProject>(co_await sendJson("POST", "/projects/" + seg(projectId) + "/rename",
                                               {DocRenameReq{name}.toJson(), {}}));
}

QCoro::Task<DocProject> DocsApi::copyProject(QString projectId, std::optional<QString> caen,
                                             std::optional<QString> parentId) {
    co_return as<DocProject>(co_await sendJson("POST", "/projects/" + seg(projectId) + "/copy",
                                               {DocMoveReq{caen, parentId}.toJson(), {}}));
}

QCoro::Task<DocProject> DocsApi::moveProject(QString projectId, std::optional<QString> caen,
                                             std::optional<QString> parentId) {
    co_return as<DocProject>(co_await sendJson("POST", "/projects/" + seg(projectId) + "/move",
                                               {DocMoveReq{caen, parentId}.toJson(), {}}));
}

QCoro::Task<> DocsApi::deleteProject(QString projectId) {
    co_await sendRaw("DELETE", "/projects/" + seg(projectId));
}

// Topics.

QCoro::Task<DocTopicView> DocsApi::topic(QString topicId) {
    co_return as<DocTopicView>(co_await sendJson("GET", "/topics/" + seg(topicId)));
}

QCoro::Task<DocTopic> DocsApi::createTopic(QString groupId, DocTopicReq request) {
    co_return as<DocTopic>(
        co_await sendJson("POST", "/groups/" + seg(groupId) + "/topics", {request.toJson(), {}}));
}

QCoro::Task<DocTopic> DocsApi::renameTopic(QString topicId, QString name) {
    co_return as<DocTopic>(co_await sendJson("POST", "/topics/" + seg(topicId) + "/rename",
                                             {DocRenameReq{name}.toJson(), {}}));
}

QCoro::Task<DocTopic> DocsApi::copyTopic(QString topicId, std::optional<QString> caen,
                                         std::optional<QString> projectId) {
    co_return as<DocTopic>(co_await sendJson("POST", "/topics/" + seg(topicId) + "/copy",
                                             {DocMoveReq{caen, projectId}.toJson(), {}}));
}

QCoro::Task<DocTopic> DocsApi::moveTopic(QString topicId, std::optional<QString> caen,
                                         std::optional<QString> projectId) {
    co_return as<DocTopic>(co_await sendJson("POST", "/topics/" + seg(topicId) + "/move",
                                             {DocMoveReq{caen, projectId}.toJson(), {}}));
}

QCoro::Task<> DocsApi::deleteTopic(QString topicId) {
    co_await sendRaw("DELETE", "/topics/" + seg(topicId));
}

QCoro::Task<> DocsApi::archive(QString topicId) {
    co_await sendRaw("POST", "/topics/" + seg(topicId) + "/archive");
}

QCoro::Task<> DocsApi::restore(QString topicId) {
    co_await sendRaw("POST", "/topics/" + seg(topicId) + "/restore");
}

QCoro::Task<DocTopicView> DocsApi::voteTopic(QString topicId, DocChoice choice) {
    co_return as<DocTopicView>(co_await sendJson("POST", "/topics/" + seg(topicId) + "/vote",
                                                 {DocVoteReq{-1, choice}.toJson(), {}}));
}

QCoro::Task<DocFile> DocsApi::createFile(QString topicId, DocFolder folder, QString name,
                                         QByteArray bytes) {
    co_return as<DocFile>(co_await sendJson(
        "POST",
        "/topics/" + seg(topicId) + "/files?folder=" + wireName(folder) + "&name=" + query(name),
        {{}, std::move(bytes)}));
}

// Files.

QCoro::Task<DocFileView> DocsApi::file(QString fileId) {
    co_return as<DocFileView>(co_await sendJson("GET", "/files/" + seg(fileId)));
}

QCoro::Task<QByteArray> DocsApi::content(QString fileId, std::optional<qint64> version) {
    QString path = "/files/" + seg(fileId) + "/content";
    if (version) path += "?v=" + QString::number(*version);
    co_return co_await sendRaw("GET", path, {}, true);
}

QCoro::Task<QByteArray> DocsApi::liveContent(QString fileId, QString link) {
    co_return co_await sendRaw("GET", "/files/" + seg(fileId) + "/content?link=" + query(link), {},
                               true);
}

QCoro::Task<DocFile> DocsApi::save(QString fileId, QByteArray bytes, bool replace) {
    QString path = "/files/" + seg(fileId) + "/content";
    if (replace) path += QStringLiteral("?replace=true");
    co_return as<DocFile>(co_await sendJson("PUT", path, {{}, std::move(bytes)}));
}

QCoro::Task<DocFile> DocsApi::renameFile(QString fileId, QString name) {
    co_return as<DocFile>(co_await sendJson("POST", "/files/" + seg(fileId) + "/rename",
                                            {DocRenameReq{name}.toJson(), {}}));
}

QCoro::Task<> DocsApi::deleteFile(QString fileId) {
    co_await sendRaw("DELETE", "/files/" + seg(fileId));
}

QCoro::Task<DocFile> DocsApi::deleteVersion(QString fileId, qint64 n) {
    co_return as<DocFile>(
        co_await sendJson("DELETE", "/files/" + seg(fileId) + "/versions/" + QString::number(n)));
}

QCoro::Task<DocFileView> DocsApi::vote(QString fileId, qint64 part, DocChoice choice) {
    co_return as<DocFileView>(co_await sendJson("POST", "/files/" + seg(fileId) + "/vote",
                                                {DocVoteReq{part, choice}.toJson(), {}}));
}

QCoro::Task<DocFileView> DocsApi::closeValidation(QString fileId) {
    co_return as<DocFileView>(
        co_await sendJson("POST", "/files/" + seg(fileId) + "/close-validation"));
}

QCoro::Task<DocFileView> DocsApi::publish(QString fileId, DocCircuit circuit) {
    co_return as<DocFileView>(co_await sendJson("POST", "/files/" + seg(fileId) + "/publish",
                                                {DocPublishReq{circuit}.toJson(), {}}));
}

QCoro::Task<> DocsApi::send(QString fileId, QString groupCode) {
    co_await sendRaw("POST", "/files/" + seg(fileId) + "/send",
                     {DocSendReq{groupCode}.toJson(), {}});
}

// Proposal files.

QCoro::Task<DocProposalFile> DocsApi::addProposalFile(QString groupId, QString proposalId,
                                                      QString name, QByteArray bytes) {
    co_return as<DocProposalFile>(co_await sendJson(
        "POST",
        "/groups/" + seg(groupId) + "/proposals/" + seg(proposalId) + "/files?name=" + query(name),
        {{}, std::move(bytes)}));
}

QCoro::Task<QByteArray> DocsApi::proposalFileContent(QString id) {
    co_return co_await sendRaw("GET", "/proposal-files/" + seg(id) + "/content", {}, true);
}

// Domains.

QCoro::Task<DocDomainLevel> DocsApi::domains(QString caen, std::optional<QStringList> groups) {
    QString path = "/domains?caen=" + query(caen);
    if (groups) path += "&groups=" + query(groups->join(','));
    co_return as<DocDomainLevel>(co_await sendJson("GET", path));
}

QCoro::Task<DocGroupCounts> DocsApi::domainCounts() {
    co_return as<DocGroupCounts>(co_await sendJson("GET", QStringLiteral("/domains/counts")));
}

QCoro::Task<DocFile> DocsApi::domainFile(QString fileId) {
    co_return as<DocFile>(co_await sendJson("GET", "/domains/files/" + seg(fileId)));
}

QCoro::Task<QByteArray> DocsApi::domainContent(QString fileId) {
    co_return co_await sendRaw("GET", "/domains/files/" + seg(fileId) + "/content", {}, true);
}

} // namespace quorvane
