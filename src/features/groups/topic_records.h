#pragma once

// Wire format of a group's topics with their rights and the body that creates
// a topic. Keys are written in the order the fields are declared.

#include "enum_text.h"

#include "core/json.h"
#include "core/user.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quorvane {

enum class TopicKind { discussion, feed, documents, unknown };
template <> struct EnumNames<TopicKind> {
    static constexpr std::string_view type = "TopicKind";
    static constexpr auto names = enumWireNames("discussion", "feed", "documents");
    static_assert(names.size() == std::size_t(TopicKind::unknown));
};

// The action a topic right governs.
enum class RightName {
    post,
    comment,
    write,
    documents,
    startLive,
    watchLive,
    speakLive,
    invite,
    createTopic,
    unknown
};
template <> struct EnumNames<RightName> {
    static constexpr std::string_view type = "RightName";
    static constexpr auto names =
        enumWireNames("post", "comment", "write", "documents", "startLive", "watchLive",
                      "speakLive", "invite", "createTopic");
    static_assert(names.size() == std::size_t(RightName::unknown));
};

// Who holds a right: every member, nobody, or the listed users.
enum class RightRule { all, none, list, unknown };
template <> struct EnumNames<RightRule> {
    static constexpr std::string_view type = "RightRule";
    static constexpr auto names = enumWireNames("all", "none", "list");
    static_assert(names.size() == std::size_t(RightRule::unknown));
};

// One right of a topic; carried as sent, never evaluated here.
struct RightSetting {
    RightName right = RightName::unknown;
    RightRule rule = RightRule::unknown;
    QStringList users{}; // the holders when the rule is `list`
    std::optional<QString> topicId{};

    static RightSetting fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const RightSetting&) const = default;
};

// One topic of a group; posts of the topic carry its id.
struct Topic {
    QString id{};
    QString name{};
    TopicKind kind = TopicKind::unknown;
    std::optional<QString> description{};
    qint64 order = 0;
    std::vector<RightSetting> rights{};
    bool closed = false; // only carried
    bool fixed = false;  // only carried

    static Topic fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const Topic&) const = default;
};

// Body of a new topic.
struct TopicReq {
    QString name{};

    Json toJson() const;
};

} // namespace quorvane
