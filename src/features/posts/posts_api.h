#pragma once

#include "post.h"

#include "core/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <optional>

class QNetworkAccessManager;

namespace quorvane {

class Api;
class StoreClient;

// The storage server's answer to an upload.
struct StoredFile {
    QString hash, mime;
    qint64 size = 0;
    QString url;

    static StoredFile fromJson(const Json& obj);
    Json toJson() const;
};

// The storage server's copy of a TikTok link.
struct EmbedCopy {
    QString id;
    bool ready = false;
    std::optional<QString> mp4, poster;
    std::optional<bool> failed, live;
    std::optional<QString> page;
    std::optional<bool> photo;
    std::optional<QStringList> images;

    static EmbedCopy fromJson(const Json& obj);
    Json toJson() const;
};

// The main server's preview of a link.
struct LinkPreview {
    QString url;
    std::optional<QString> title, description, imageUrl, site;

    static LinkPreview fromJson(const Json& obj);
    Json toJson() const;
};

// Client of the posts endpoints of the storage server (the first storage node).
class PostsApi final : public QObject {
    Q_OBJECT
public:
    PostsApi(Api& api, StoreClient& storeClient, QObject* parent = nullptr);
    ~PostsApi() override;

    static constexpr int kTimeoutMs = 20000;
    static constexpr int kUploadTimeoutMs = 600000;
    // How long an upload may take (tests shorten it).
    int uploadTimeoutMs = kUploadTimeoutMs;

    StoreClient& storeClient() const { return m_store; }

    QCoro::Task<PostsPage> page(std::optional<QString> before = std::nullopt);
    QCoro::Task<Post> create(Json post);
    QCoro::Task<> deletePost(QString id);
    QCoro::Task<StoredFile> upload(QByteArray bytes, QString filename, QString mime);
    QCoro::Task<EmbedCopy> tiktokCopy(QString url);
    QCoro::Task<LinkPreview> linkPreview(QString url);
    // The address of a stored file; none for anything but a media hash.
    std::optional<QString> fileUrl(const QString& hash) const;

    // A storage server's reply: its JSON value, or ApiError for an error status.
    static Json decode(int status, const QByteArray& body);
    // The content type of an upload's file part.
    static QByteArray partType(const QString& mime);

private:
    QCoro::Task<QString> base();

    Api& m_api;
    StoreClient& m_store;
    QNetworkAccessManager* m_net;
};

} // namespace quorvane
