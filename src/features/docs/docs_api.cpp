/*
 * Turns calls about groups, projects, topics and files into HTTP requests and their replies into
 * typed results. An endpoint method builds an escaped path, puts its payload, if it has one, in a
 * Body, and awaits sendJson when the reply is an object to parse, or sendRaw when it is document
 * bytes or is not needed. sendJson itself goes through sendRaw, so node choice, timeout, reply cap
 * and status check are decided in one place. Failures reach the caller as exceptions at co_await,
 * and no method here catches them to return a partial result.
 */
#include "docs_api.h"

#include "core/api.h"
#include "core/route_path.h"
#include "features/storage/store_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>

namespace quorvane {

namespace {

// R is named at the call, since it cannot be deduced from the argument; any type with a static
// fromJson taking a Json will do.
template <typename R> R as(const Json& reply) {
    return R::fromJson(reply);
}

} // namespace

// The endpoint methods call this while building their path, before sendRaw, so a refused id costs
// no request. They are coroutines, so the caller meets the exception when awaiting the task.
QString DocsApi::seg(const QString& text) {
    // "", "." and ".." cannot travel as one segment (the URL layer decodes
    // "%2E" and drops dot steps): such an id would name another endpoint.
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String(".."))
        throw DocsError(QStringLiteral("Identificator nevalid: „%1”.").arg(text));
    return RoutePath::segment(text);
}

// Used both when a listed size is refused up front and when a reply of unknown size passes its
// cap. The figure is written out, so it has to change together with kMaxContentBytes.
QString DocsApi::tooLargeText() {
    return QStringLiteral("Documentul depășește limita de 50 MiB.");
}

// Takes a single value, not a whole "name=value" pair: the callers write "?", "&" and "="
// themselves. Unlike seg it does not refuse an empty text.
QString DocsApi::query(const QString& text) {
    return Api::formPart(text);
}

// Sends one request and returns the reply's bytes, or throws. content marks a read of document
// bytes, which changes the timeout and the cap; size is the exact length expected, and a negative
// one is dropped and treated as unknown. path and body are taken by value because the coroutine
// uses them after its first wait; method is only a pointer, so it must outlive the task, as the
// string literals passed here do.
QCoro::Task<QByteArray> DocsApi::sendRaw(const char* method, QString path, Body body, bool content,
                                         std::optional<qint64> size) {
    const QStringList nodes = co_await m_store.urls();
    if (nodes.isEmpty()) throw DocsError(kNoNode);
    // path is already escaped and may carry a query, so the URL is parsed as one text; setting it
    // as a path alone would make "?" part of the path.
    const QUrl url(nodes.first() + QStringLiteral("/api/docs") + path, QUrl::TolerantMode);

    QByteArray payload;
    QByteArray contentType;
    // What counts is whether the optional is set, not whether it holds anything; if both were set,
    // the bytes would win.
    if (body.bytes) {
        payload = *body.bytes;
        contentType = "application/octet-stream";
    } else if (body.json) {
        payload = dumpJson(*body.json);
        contentType = "application/json; charset=utf-8";
    }
    // Kept apart from payload.isEmpty(), so that saving a zero-byte file still sends a content
    // type and an empty body, unlike a call with no body at all.
    const bool hasBody = body.bytes || body.json;
    // The storage client may build the request twice (a renewed ticket).
    StoreClient::Build build = [url, method, payload, contentType,
                                hasBody](QNetworkAccessManager& net, const StoreHeaders& auth) {
        // Made afresh from auth on every call, so a second attempt carries the renewed ticket. The
        // captures are copies and are not consumed, so both attempts send the same payload.
        QNetworkRequest req = StoreClient::request(url, auth);
        if (hasBody) {
            req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
            return net.sendCustomRequest(req, method, payload);
        }
        return net.sendCustomRequest(req, method);
    };
    std::optional<int> timeout;
    // Document transfers in either direction get 120000 ms; for other requests the timeout stays
    // unset and is left to the storage client.
    if (body.bytes || content) timeout = kLongTimeoutMs;
    // A document's bytes may pass the cap of a JSON reply, within a file's own.
    if (size && *size < 0) size.reset();
    // A document is read whole into memory: its bytes have their own bound.
    const qint64 contentCap = std::min(kMaxContentBytes, m_store.maxBlobBytes);
    // Refuses before the request is sent. With a cap of 52428800 bytes, a listed size of 52428800
    // passes and 52428801 throws.
    if (content && size && *size > contentCap) throw DocsError(tooLargeText());
    // A known size bounds the reply, with room left for an error's text.
    const qint64 cap = size      ? std::max<qint64>(*size, 64 * 1024)
                       : content ? contentCap
                                 : Api::kMaxReplyBytes;
    StoreReply reply;
    try {
        reply = co_await m_store.send(std::move(build), timeout, cap);
    } catch (const ReplyTooLargeError&) {
        // The order matters: a document of unknown size gets the general limit text, a JSON reply
        // keeps its original exception, and only then is size known to be set and usable in the
        // message.
        if (!size && content) throw DocsError(tooLargeText());
        if (!size) throw;
        throw DocsError(
            QStringLiteral("Documentul primit depășește mărimea lui, %1 octeți.").arg(*size));
    }
    // Comes before the length check, so that an error reply is reported by its own text and not as
    // a document of the wrong length.
    if (reply.status < 200 || reply.status > 299)
        throw DocsError(StoreClient::errorMessage(reply.status, reply.body));
    // The cap alone does not prove the length. With size 1000 the cap is 65536, so a reply of 5000
    // bytes arrives whole and is refused here, as is one cut to 900. A size of 0 is checked too.
    if (size && reply.body.size() != *size)
        throw DocsError(QStringLiteral("Documentul primit are %1 octeți în loc de %2.")
                            .arg(reply.body.size())
                            .arg(*size));
    co_return reply.body;
}

// Passes neither content nor size, so the reply is held to the JSON cap even after an upload,
// while body.bytes still earns the upload the long timeout. Endpoints whose reply is not read use
// sendRaw instead, which parses nothing.
QCoro::Task<Json> DocsApi::sendJson(const char* method, QString path, Body body) {
    const QByteArray bytes = co_await sendRaw(method, std::move(path), std::move(body));
    Json value = parseJson(bytes, Api::kMaxReplyValues); // the main server's bound on values
    read::requireObject(value);
    co_return value;
}

// Group and tree.

QCoro::Task<DocGroup> DocsApi::group(QString groupId) {
    const QString path = "/groups/" + seg(groupId);
    co_return as<DocGroup>(co_await sendJson("GET", path));
}

// The code travels as a query value, so an empty one is let through here, where seg would throw.
QCoro::Task<DocLevel> DocsApi::level(QString groupId, QString caen) {
    const QString path = "/groups/" + seg(groupId) + "/tree?caen=" + query(caen);
    co_return as<DocLevel>(co_await sendJson("GET", path));
}

QCoro::Task<DocTopics> DocsApi::archived(QString groupId) {
    const QString path = "/groups/" + seg(groupId) + "/archive";
    co_return as<DocTopics>(co_await sendJson("GET", path));
}

QCoro::Task<DocGroup> DocsApi::setQuota(QString groupId, qint64 quotaMb) {
    const QString path = "/groups/" + seg(groupId) + "/quota";
    // Body holds the JSON first and the raw bytes second. The empty braces leave the bytes unset,
    // which makes sendRaw send JSON.
    Body body{DocQuotaReq{quotaMb}.toJson(), {}};
    co_return as<DocGroup>(co_await sendJson("PUT", path, std::move(body)));
}

QCoro::Task<DocGroup> DocsApi::setRoles(QString groupId, std::vector<DocRole> roles) {
    const QString path = "/groups/" + seg(groupId) + "/members";
    Body body{DocRolesReq{std::move(roles)}.toJson(), {}};
    co_return as<DocGroup>(co_await sendJson("PUT", path, std::move(body)));
}

// Hands over the listing's values unbounded; DocsCopy::sync limits the quota and sizes and checks
// each path before it writes.
QCoro::Task<DocSync> DocsApi::sync(QString groupId) {
    const QString path = "/groups/" + seg(groupId) + "/sync";
    co_return as<DocSync>(co_await sendJson("GET", path));
}

// The bytes are not compared with hex here: DocsCopy::giveBack hashes them first, then strips the
// 7 characters of "sha256:" to get hex.
QCoro::Task<> DocsApi::reupload(QString groupId, QString hex, QByteArray bytes) {
    const QString path = "/groups/" + seg(groupId) + "/blobs/" + seg(hex);
    // The empty first member means no JSON at all, not a JSON null, so the bytes go out as an
    // octet stream.
    Body body{{}, std::move(bytes)};
    co_await sendRaw("PUT", path, std::move(body));
}

// Extensions.

QCoro::Task<CaenNode> DocsApi::createExtension(QString groupId, DocExtensionReq request) {
    const QString path = "/groups/" + seg(groupId) + "/extensions";
    Body body{request.toJson(), {}};
    co_return as<CaenNode>(co_await sendJson("POST", path, std::move(body)));
}

QCoro::Task<CaenNode> DocsApi::renameExtension(QString groupId, QString code, QString name) {
    const QString path = "/groups/" + seg(groupId) + "/extensions/" + seg(code) + "/rename";
    Body body{DocRenameReq{name}.toJson(), {}};
    co_return as<CaenNode>(co_await sendJson("POST", path, std::move(body)));
}

// The reply's bytes are dropped, as in the other deletes that return nothing; a refusal still
// throws, so finishing normally means a 2xx status.
QCoro::Task<> DocsApi::deleteExtension(QString groupId, QString code) {
    const QString path = "/groups/" + seg(groupId) + "/extensions/" + seg(code);
    co_await sendRaw("DELETE", path);
}

// Projects.

QCoro::Task<DocProjectView> DocsApi::project(QString projectId) {
    const QString path = "/projects/" + seg(projectId);
    co_return as<DocProjectView>(co_await sendJson("GET", path));
}

QCoro::Task<DocProject> DocsApi::createProject(QString groupId, DocProjectReq request) {
    const QString path = "/groups/" + seg(groupId) + "/projects";
    Body body{request.toJson(), {}};
    co_return as<DocProject>(co_await sendJson("POST", path, std::move(body)));
}

QCoro::Task<DocProject> DocsApi::renameProject(QString projectId, QString name) {
    const QString path = "/projects/" + seg(projectId) + "/rename";
    Body body{DocRenameReq{name}.toJson(), {}};
    co_return as<DocProject>(co_await sendJson("POST", path, std::move(body)));
}

QCoro::Task<DocProject> DocsApi::copyProject(QString projectId, std::optional<QString> caen,
                                             std::optional<QString> parentId) {
    const QString path = "/projects/" + seg(projectId) + "/copy";
    // DocMoveReq serves copies and moves of both projects and topics. Its second member is the
    // parent project here and the topic's project in copyTopic and moveTopic, so the order of the
    // arguments matters.
    Body body{DocMoveReq{caen, parentId}.toJson(), {}};
    co_return as<DocProject>(co_await sendJson("POST", path, std::move(body)));
}

QCoro::Task<DocProject> DocsApi::moveProject(QString projectId, std::optional<QString> caen,
                                             std::optional<QString> parentId) {
    const QString path = "/projects/" + seg(projectId) + "/move";
    Body body{DocMoveReq{caen, parentId}.toJson(), {}};
    co_return as<DocProject>(co_await sendJson("POST", path, std::move(body)));
}

QCoro::Task<> DocsApi::deleteProject(QString projectId) {
    const QString path = "/projects/" + seg(projectId);
    co_await sendRaw("DELETE", path);
}

// Topics.

QCoro::Task<DocTopicView> DocsApi::topic(QString topicId) {
    const QString path = "/topics/" + seg(topicId);
    co_return as<DocTopicView>(co_await sendJson("GET", path));
}

QCoro::Task<DocTopic> DocsApi::createTopic(QString groupId, DocTopicReq request) {
    const QString path = "/groups/" + seg(groupId) + "/topics";
    Body body{request.toJson(), {}};
    co_return as<DocTopic>(co_await sendJson("POST", path, std::move(body)));
}

QCoro::Task<DocTopic> DocsApi::renameTopic(QString topicId, QString name) {
    const QString path = "/topics/" + seg(topicId) + "/rename";
    Body body{DocRenameReq{name}.toJson(), {}};
    co_return as<DocTopic>(co_await sendJson("POST", path, std::move(body)));
}

QCoro::Task<DocTopic> DocsApi::copyTopic(QString topicId, std::optional<QString> caen,
                                         std::optional<QString> projectId) {
    const QString path = "/topics/" + seg(topicId) + "/copy";
    Body body{DocMoveReq{caen, projectId}.toJson(), {}};
    co_return as<DocTopic>(co_await sendJson("POST", path, std::move(body)));
}

QCoro::Task<DocTopic> DocsApi::moveTopic(QString topicId, std::optional<QString> caen,
                                         std::optional<QString> projectId) {
    const QString path = "/topics/" + seg(topicId) + "/move";
    Body body{DocMoveReq{caen, projectId}.toJson(), {}};
    co_return as<DocTopic>(co_await sendJson("POST", path, std::move(body)));
}

QCoro::Task<> DocsApi::deleteTopic(QString topicId) {
    const QString path = "/topics/" + seg(topicId);
    co_await sendRaw("DELETE", path);
}

// Sent without a body or content type. Nothing is returned, so a caller that shows the topic has
// to read it again.
QCoro::Task<> DocsApi::archive(QString topicId) {
    const QString path = "/topics/" + seg(topicId) + "/archive";
    co_await sendRaw("POST", path);
}

QCoro::Task<> DocsApi::restore(QString topicId) {
    const QString path = "/topics/" + seg(topicId) + "/restore";
    co_await sendRaw("POST", path);
}

// The caller picks no part: it is fixed at -1, the value vote takes for a whole document.
QCoro::Task<DocTopicView> DocsApi::voteTopic(QString topicId, DocChoice choice) {
    const QString path = "/topics/" + seg(topicId) + "/vote";
    Body body{DocVoteReq{-1, choice}.toJson(), {}};
    co_return as<DocTopicView>(co_await sendJson("POST", path, std::move(body)));
}

QCoro::Task<DocFile> DocsApi::createFile(QString topicId, DocFolder folder, QString name,
                                         QByteArray bytes) {
    // The body is the file itself, so folder and name go in the query. A name such as "A & B.docx"
    // must pass query, or its "&" would start another parameter; wireName's text is joined
    // unescaped and so has to be plain URL text.
    const QString path =
        "/topics/" + seg(topicId) + "/files?folder=" + wireName(folder) + "&name=" + query(name);
    Body body{{}, std::move(bytes)};
    co_return as<DocFile>(co_await sendJson("POST", path, std::move(body)));
}

// Files.

QCoro::Task<DocFileView> DocsApi::file(QString fileId) {
    const QString path = "/files/" + seg(fileId);
    co_return as<DocFileView>(co_await sendJson("GET", path));
}

// content("f1", 3, 1000) asks for "/files/f1/content?v=3" and accepts exactly 1000 bytes. Without
// a version the parameter is left out altogether.
QCoro::Task<QByteArray> DocsApi::content(QString fileId, std::optional<qint64> version,
                                         std::optional<qint64> size) {
    QString path = "/files/" + seg(fileId) + "/content";
    if (version) path += "?v=" + QString::number(*version);
    co_return co_await sendRaw("GET", path, {}, true, size);
}

// No size is given, so the reply is bounded by the content cap and its length is not compared with
// anything.
QCoro::Task<QByteArray> DocsApi::liveContent(QString fileId, QString link) {
    const QString path = "/files/" + seg(fileId) + "/content?link=" + query(link);
    co_return co_await sendRaw("GET", path, {}, true);
}

QCoro::Task<DocFile> DocsApi::save(QString fileId, QByteArray bytes, bool replace) {
    QString path = "/files/" + seg(fileId) + "/content";
    if (replace) path += QStringLiteral("?replace=true");
    Body body{{}, std::move(bytes)};
    co_return as<DocFile>(co_await sendJson("PUT", path, std::move(body)));
}

QCoro::Task<DocFile> DocsApi::renameFile(QString fileId, QString name) {
    const QString path = "/files/" + seg(fileId) + "/rename";
    Body body{DocRenameReq{name}.toJson(), {}};
    co_return as<DocFile>(co_await sendJson("POST", path, std::move(body)));
}

QCoro::Task<> DocsApi::deleteFile(QString fileId) {
    const QString path = "/files/" + seg(fileId);
    co_await sendRaw("DELETE", path);
}

// Unlike the other deletes this one parses the reply, since the file outlives the version and is
// returned. The number needs no seg, as its digits cannot form a dot step.
QCoro::Task<DocFile> DocsApi::deleteVersion(QString fileId, qint64 n) {
    const QString path = "/files/" + seg(fileId) + "/versions/" + QString::number(n);
    co_return as<DocFile>(co_await sendJson("DELETE", path));
}

QCoro::Task<DocFileView> DocsApi::vote(QString fileId, qint64 part, DocChoice choice) {
    const QString path = "/files/" + seg(fileId) + "/vote";
    Body body{DocVoteReq{part, choice}.toJson(), {}};
    co_return as<DocFileView>(co_await sendJson("POST", path, std::move(body)));
}

// Has no body to send but does need an object in reply, hence sendJson with the default Body.
QCoro::Task<DocFileView> DocsApi::closeValidation(QString fileId) {
    const QString path = "/files/" + seg(fileId) + "/close-validation";
    co_return as<DocFileView>(co_await sendJson("POST", path));
}

QCoro::Task<DocFileView> DocsApi::publish(QString fileId, DocCircuit circuit) {
    const QString path = "/files/" + seg(fileId) + "/publish";
    Body body{DocPublishReq{circuit}.toJson(), {}};
    co_return as<DocFileView>(co_await sendJson("POST", path, std::move(body)));
}

// The group code travels in the JSON body, so seg does not check it; only fileId is refused when
// empty.
QCoro::Task<> DocsApi::send(QString fileId, QString groupCode) {
    const QString path = "/files/" + seg(fileId) + "/send";
    Body body{DocSendReq{groupCode}.toJson(), {}};
    co_await sendRaw("POST", path, std::move(body));
}

// Proposal files.

QCoro::Task<DocProposalFile> DocsApi::addProposalFile(QString groupId, QString proposalId,
                                                      QString name, QByteArray bytes) {
    // Both ids pass seg, so either one being empty or a dot step stops the call before the bytes
    // are sent.
    const QString path =
        "/groups/" + seg(groupId) + "/proposals/" + seg(proposalId) + "/files?name=" + query(name);
    Body body{{}, std::move(bytes)};
    co_return as<DocProposalFile>(co_await sendJson("POST", path, std::move(body)));
}

QCoro::Task<QByteArray> DocsApi::proposalFileContent(QString id) {
    const QString path = "/proposal-files/" + seg(id) + "/content";
    co_return co_await sendRaw("GET", path, {}, true);
}

// Domains.

QCoro::Task<DocDomainLevel> DocsApi::domains(QString caen, std::optional<QStringList> groups) {
    QString path = "/domains?caen=" + query(caen);
    // Unset groups leave the parameter out, while an empty list still sends it with an empty
    // value. The entries are joined as "a,b" and escaped as one value, so an entry must not
    // contain a comma.
    if (groups) path += "&groups=" + query(groups->join(','));
    co_return as<DocDomainLevel>(co_await sendJson("GET", path));
}

QCoro::Task<DocGroupCounts> DocsApi::domainCounts() {
    const QString path = QStringLiteral("/domains/counts");
    co_return as<DocGroupCounts>(co_await sendJson("GET", path));
}

QCoro::Task<DocFile> DocsApi::domainFile(QString fileId) {
    const QString path = "/domains/files/" + seg(fileId);
    co_return as<DocFile>(co_await sendJson("GET", path));
}

// Uses the same timeout and content cap as the other document reads; a reply beyond the cap ends
// in tooLargeText.
QCoro::Task<QByteArray> DocsApi::domainContent(QString fileId) {
    const QString path = "/domains/files/" + seg(fileId) + "/content";
    co_return co_await sendRaw("GET", path, {}, true);
}

} // namespace quorvane
