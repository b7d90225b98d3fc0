#pragma once

#include "fake_storage.h"

#include <QHash>
#include <QStringList>
#include <vector>

namespace quorvane::fake {

// The posts interface on the storage node: public posts ("/api/posts", paged
// by "before"), file uploads ("/api/files", multipart) and stored files
// ("/files/<hash>").
class FakePosts final {
public:
    explicit FakePosts(FakeStorage& storage);

    struct Upload {
        QString filename;
        QByteArray contentType;
        QByteArray bytes;
    };

    int pageSize = 20;
    std::vector<Json> posts;          // public posts, newest first
    QHash<QString, QByteArray> files; // "sha256:<hex>" → bytes
    QList<Upload> uploads;

    // A public post as the server keeps it, by the given author uid.
    Json& addPost(const QString& id, const QString& authorUid, const QString& createdAt);

private:
    void install(FakeServer& node);

    FakeStorage& m_storage;
};

} // namespace quorvane::fake
