#pragma once

#include "post.h"
#include "posts_api.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quorvane {

// A file picked while composing; its key joins it to its uploaded media.
struct DraftFile {
    QString key; // "att_" and a ULID
    QString name;
    QString mime;
    QByteArray bytes;

    // Audio is treated as video everywhere in the draft.
    bool isVideo() const;
};

struct DraftSection {
    int level = 1; // 1 section, 2 subsection, 3 sub-subsection …
    QString title, subtitle, text;
};

// The editable form of a post while it is composed.
class PostDraft final {
public:
    VisibilityType visibility = VisibilityType::public_;
    std::optional<QString> groupId;
    std::optional<QString> embedId;
    std::optional<QString> topicId;
    QStringList recipients; // in insertion order, without repeats
    QString title;
    QString text;
    std::vector<DraftFile> files;
    std::vector<DraftSection> sections;
    bool autoScroll = false;
    qint64 wordsPerMinute = 0;
    QString link;
    std::optional<LinkPreview> preview;
    bool stream = false;
    QString translateTo;
    std::optional<QString> replaces;
    std::vector<Json> keptBlocks;

    static PostDraft fromPost(const Post& post);
    void addRecipient(const QString& uid);
    bool isEmpty() const;
    // The post map to store or send; media maps a file's key to its description.
    Json toPostJson(const Json& author, const QString& createdAt, const QString& id,
                    const QHash<QString, Json>& media) const;

private:
    Json nest() const;
};

} // namespace quorvane
