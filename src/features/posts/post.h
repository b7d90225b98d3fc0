/*
 * Declares the typed form of a post, with its visibility, place, scroll settings and nested
 * sections, and of a page of posts. Every struct pairs a static fromJson with a toJson, and the
 * defaults set here are what a newly built value holds before any key is read. The two enums get
 * their wire spelling from the EnumNames tables beside them.
 */
#pragma once

#include "post_blocks.h"

#include "core/user.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quorvane {

// Names in the table below follow this order; unknown comes last and has no entry there.
enum class PostFormat { clip, image, carousel, article, unknown };
// The trailing underscores keep two enumerators clear of C++ keywords; the wire names lack them.
enum class VisibilityType { public_, group, private_, unknown };
template <> struct EnumNames<PostFormat> {
    static constexpr std::array<std::string_view, 4> names{"clip", "image", "carousel", "article"};
};
template <> struct EnumNames<VisibilityType> {
    static constexpr std::array<std::string_view, 3> names{"public", "group", "private"};
};

struct PostSection {
    std::optional<QString> title, subtitle;
    Blocks blocks;
    // A vector may hold the type still being defined, which is what lets sections nest.
    std::vector<PostSection> sections;

    static PostSection fromJson(const Json& obj);
    Json toJson() const;
};

// Who may see a post.
struct PostVisibility {
    VisibilityType type = VisibilityType::unknown;
    std::optional<QString> groupId, topicId;
    std::optional<QStringList> to; // recipients of a private post

    static PostVisibility fromJson(const Json& obj);
    Json toJson() const;
};

struct Place {
    QString name;
    std::optional<double> lat, lon;

    static Place fromJson(const Json& obj);
    Json toJson() const;
};

struct AutoScroll {
    bool enabled = false;
    std::optional<qint64> wordsPerMinute, pixelsPerSecond;
    bool pauseOnTouch = false;

    static AutoScroll fromJson(const Json& obj);
    Json toJson() const;
};

// The typed view of one post document; keys it does not list are dropped.
struct Post {
    qint64 schema = 0;
    QString id;
    PostFormat format = PostFormat::unknown;
    UserRef author;
    std::vector<UserRef> coauthors;
    // Kept as the text that came; fromJson does not parse it as a time.
    QString createdAt;
    std::optional<QString> replaces, lang, translateTo, title, kicker, subtitle, lead;
    std::optional<Media> cover;
    std::optional<QString> section;
    QStringList tags;
    std::optional<Place> place;
    PostVisibility visibility;
    bool comments = false;
    std::optional<FormattedText> text;
    std::optional<AutoScroll> autoScroll;
    Blocks blocks;
    std::vector<PostSection> sections;

    static Post fromJson(const Json& obj);
    Json toJson() const;
};

// One page of the storage server's public posts.
struct PostsPage {
    std::vector<Post> items;
    std::optional<QString> next; // sent back as "before"

    static PostsPage fromJson(const Json& obj);
    Json toJson() const;
};

} // namespace quorvane
