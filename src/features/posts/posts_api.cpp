/*
 * Talks to the posts endpoints: listing, creating and deleting posts, uploading files and fetching
 * link data. Storage calls first await base() for the node's address, then pass their reply
 * through decode(), which throws on an error status, and read::reply() makes the typed result.
 * Calls that need auth headers hand StoreClient::send() a function that builds the request, while
 * page() sends its own request without them and so handles its own timeout and size cap.
 * linkPreview() is the exception, going to the main server through Api.
 */
#include "posts_api.h"

#include "features/storage/store_client.h"

#include "core/api.h"
#include "core/app_config.h"
#include "core/net_replies.h"
#include "core/route_path.h"

#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <memory>

namespace quorvane {

StoredFile StoredFile::fromJson(const Json& obj) {
    // Values are matched to fields by position, so this order must follow the declaration in the
    // struct.
    return StoredFile{read::text(obj, "hash"), read::text(obj, "mime"), read::integer(obj, "size"),
                      read::text(obj, "url")};
}

Json StoredFile::toJson() const {
    return Json{{"hash", ss(hash)}, {"mime", ss(mime)}, {"size", size}, {"url", ss(url)}};
}

// The optional flags keep a missing key apart from an explicit false, which a plain bool could not
// do.
EmbedCopy EmbedCopy::fromJson(const Json& obj) {
    EmbedCopy c;
    c.id = read::text(obj, "id");
    c.ready = read::boolean(obj, "ready");
    c.mp4 = read::textOpt(obj, "mp4");
    c.poster = read::textOpt(obj, "poster");
    c.failed = read::booleanOpt(obj, "failed");
    c.live = read::booleanOpt(obj, "live");
    c.page = read::textOpt(obj, "page");
    c.photo = read::booleanOpt(obj, "photo");
    c.images = read::textsOpt(obj, "images");
    return c;
}

Json EmbedCopy::toJson() const {
    Json j{{"id", ss(id)}, {"ready", ready}};
    write::opt(j, "mp4", mp4);
    write::opt(j, "poster", poster);
    write::opt(j, "failed", failed);
    write::opt(j, "live", live);
    write::opt(j, "page", page);
    write::opt(j, "photo", photo);
    write::opt(j, "images", images);
    return j;
}

LinkPreview LinkPreview::fromJson(const Json& obj) {
    // The last four fields share one type, so swapping two of them would compile and silently mix
    // up the texts.
    return LinkPreview{read::text(obj, "url"), read::textOpt(obj, "title"),
                       read::textOpt(obj, "description"), read::textOpt(obj, "imageUrl"),
                       read::textOpt(obj, "site")};
}

Json LinkPreview::toJson() const {
    Json j{{"url", ss(url)}};
    write::opt(j, "title", title);
    write::opt(j, "description", description);
    write::opt(j, "imageUrl", imageUrl);
    write::opt(j, "site", site);
    return j;
}

PostsApi::PostsApi(Api& api, StoreClient& storeClient, QObject* parent)
    : QObject(parent), m_api(api), m_store(storeClient), m_net(new QNetworkAccessManager(this)) {}

PostsApi::~PostsApi() {
    // Runs while m_net still exists; as a child object it is deleted later, by QObject's own
    // destructor.
    abortReplies(*m_net);
}

Json PostsApi::decode(int status, const QByteArray& body) {
    // Checked before parsing, so an error body is used only for the message. Anything outside 200
    // to 299 throws, redirects and status 0 included.
    if (status < 200 || status > 299) throw ApiError(StoreClient::errorMessage(status, body));
    return Api::decode(status, body); // the main server's bound on values
}

// Accepts a type with exactly one slash, such as "image/png". An empty string or "a/b/c" falls
// back to the generic binary type.
QByteArray PostsApi::partType(const QString& mime) {
    const QStringList parts = mime.split('/');
    if (parts.size() == 2) return mime.toUtf8();
    return "application/octet-stream";
}

QCoro::Task<QString> PostsApi::base() {
    const QStringList nodes = co_await m_store.urls();
    // Without this check front() would be called on an empty list, which is undefined.
    if (nodes.isEmpty()) throw ApiError(QStringLiteral("Niciun server de storage"));
    co_return nodes.front();
}

QCoro::Task<PostsPage> PostsApi::page(std::optional<QString> before) {
    // The client may be destroyed while the address is awaited, so this is tested before any
    // member is used again.
    QPointer<PostsApi> self(this);
    QString address = co_await base();
    if (!self) throw Failure(QStringLiteral("Clientul postărilor s-a închis."));
    address += QStringLiteral("/api/posts");
    if (before) address += QStringLiteral("?before=") + RoutePath::component(*before);
    const QNetworkRequest req = StoreClient::request(QUrl(address, QUrl::TolerantMode), {});
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        m_net->get(req), [](QNetworkReply* r) { r->deleteLater(); });
    bool timedOut = false;
    QPointer<QNetworkReply> guard(reply.get());
    // The callback writes to timedOut by reference. The timer is declared after that flag, so it
    // is destroyed first if the coroutine ends early.
    Timer limit = m_api.timers().once(kTimeoutMs, [&timedOut, guard] {
        timedOut = true;
        if (guard) guard->abort();
    });
    // The same cap and the same judgement of a cut body as every node reply.
    const ReplyCheck check(reply.get(), Api::kMaxReplyBytes, ReplyCheck::Server::storage);
    co_await qCoro(reply.get()).waitForFinished();
    // Stops the timer once the reply is in, so it cannot set the flag afterwards.
    limit.reset();
    // Must come before check.finished(): an aborted reply also finishes, and the user should read
    // about the timeout, not a broken reply. The seconds in the text repeat kTimeoutMs and must
    // change with it.
    if (timedOut)
        throw TimeoutError(QStringLiteral("Serverul de storage nu a răspuns în 20 de secunde."));
    const int status = check.finished();
    co_return read::reply<PostsPage>(decode(status, reply->readAll()));
}

QCoro::Task<Post> PostsApi::create(Json post) {
    const QUrl url(co_await base() + QStringLiteral("/api/posts"));
    const QByteArray body = dumpJson(post);
    // The function holds its own copies of the address and body, so it can build a fresh request
    // with whatever headers it is given, each time it is called.
    const StoreClient::Build build = [url, body](QNetworkAccessManager& net,
                                                 const StoreHeaders& auth) {
        QNetworkRequest req = StoreClient::request(url, auth);
        req.setRawHeader("Content-Type", "application/json");
        return net.post(req, body);
    };
    const StoreReply r = co_await m_store.send(build);
    co_return read::reply<Post>(decode(r.status, r.body));
}

QCoro::Task<> PostsApi::deletePost(QString id) {
    const QUrl url(co_await base() + QStringLiteral("/api/posts/") + RoutePath::segment(id),
                   QUrl::TolerantMode);
    const StoreClient::Build build = [url](QNetworkAccessManager& net, const StoreHeaders& auth) {
        return net.deleteResource(StoreClient::request(url, auth));
    };
    const StoreReply r = co_await m_store.send(build);
    // Called for its exception on a failed delete; the decoded value is not needed.
    decode(r.status, r.body);
}

QCoro::Task<StoredFile> PostsApi::upload(QByteArray bytes, QString filename, QString mime) {
    const QUrl url(co_await base() + QStringLiteral("/api/files"));
    const QByteArray type = partType(mime);
    // Quotes and line breaks in a picked file's name must not break the part's header.
    QString safeName = filename;
    // The backslash is replaced too, since it is the escape character inside a quoted header
    // value. A name like a"b.png is sent as a_b.png.
    safeName.replace(QRegularExpression(QStringLiteral("[\"\\r\\n\\\\]")), QStringLiteral("_"));
    const StoreClient::Build build = [url, bytes, type, safeName](QNetworkAccessManager& net,
                                                                  const StoreHeaders& auth) {
        // Made anew on each call, because every multipart body ends up owned by the reply it was
        // sent with.
        auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentTypeHeader, type);
        part.setRawHeader("Content-Disposition",
                          "form-data; name=\"file\"; filename=\"" + safeName.toUtf8() + "\"");
        part.setBody(bytes);
        multi->append(part);
        QNetworkReply* reply = net.post(StoreClient::request(url, auth), multi);
        // The network manager reads the body while it sends, so it must live as long as the reply.
        // Parenting it only after post() returns ties the two lifetimes together.
        multi->setParent(reply);
        return reply;
    };
    // Uploads use the adjustable member, ten minutes by default, in place of send()'s own default.
    const StoreReply r = co_await m_store.send(build, uploadTimeoutMs);
    co_return read::reply<StoredFile>(decode(r.status, r.body));
}

QCoro::Task<EmbedCopy> PostsApi::tiktokCopy(QString link) {
    // The link is encoded as a component, because its own "?" and "&" would otherwise be read as
    // part of this address.
    const QUrl url(co_await base() + QStringLiteral("/api/embeds/tiktok?url=") +
                       RoutePath::component(link) + QStringLiteral("&copy=false"),
                   QUrl::TolerantMode);
    const StoreClient::Build build = [url](QNetworkAccessManager& net, const StoreHeaders& auth) {
        return net.get(StoreClient::request(url, auth));
    };
    const StoreReply r = co_await m_store.send(build);
    co_return read::reply<EmbedCopy>(decode(r.status, r.body));
}

QCoro::Task<LinkPreview> PostsApi::linkPreview(QString url) {
    Query query;
    query.emplace_back(QStringLiteral("url"), url);
    // The Api call returns JSON already, so decode() is not involved here.
    const Json reply = co_await m_api.get(QStringLiteral("/posts/link-preview"), std::move(query));
    co_return read::reply<LinkPreview>(reply);
}

std::optional<QString> PostsApi::fileUrl(const QString& hash) const {
    // Takes 64 lower-case hex digits, with or without the "sha256:" prefix; upper-case digits are
    // refused. The prefix, if present, stays in the address.
    static const QRegularExpression wellFormed(QStringLiteral("^(sha256:)?[0-9a-f]{64}$"));
    if (!wellFormed.match(hash).hasMatch()) return std::nullopt;
    // Uses the address known at this moment instead of awaiting base(), so plain code can call it;
    // with none known, the main server's address is used.
    const QString base = m_store.base().value_or(m_api.config().serverUrl());
    return base + QStringLiteral("/files/") + hash;
}

} // namespace quorvane
