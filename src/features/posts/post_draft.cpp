/*
 * Converts between a stored Post and the flat, editable PostDraft. fromPost() fills a draft from
 * an existing post, and toPostJson() builds the JSON map to store or send. Sections are a tree in
 * the post but a list with levels in the draft: flatten() takes the tree apart and nest() rebuilds
 * it, so both must agree on parent-first order and on levels that start at 1. Picked files enter
 * the output only through the media map, joined by their key, while media blocks of an edited post
 * travel in keptBlocks as finished JSON.
 */
#include "post_draft.h"

#include "link_recognition.h"

#include <algorithm>

namespace quorvane {

bool DraftFile::isVideo() const {
    return mime.startsWith(QStringLiteral("video/")) || mime.startsWith(QStringLiteral("audio/"));
}

namespace {

// Walks the tree depth first and writes each section before its subsections. nest() depends on
// that order, since a section's parent there is the nearest earlier one at a lower level.
void flatten(const std::vector<PostSection>& sections, int depth, std::vector<DraftSection>& out) {
    for (const PostSection& s : sections) {
        DraftSection d;
        d.level = depth;
        d.title = s.title.value_or(QString());
        d.subtitle = s.subtitle.value_or(QString());
        QStringList texts;
        for (const BlockPtr& b : s.blocks)
            if (auto t = dynamic_cast<const TextBlock*>(b.get())) texts << t->text.plainText();
        // Several text blocks become one string with a blank line between them; nest() later
        // writes that string as a single text block.
        d.text = texts.join(QStringLiteral("\n\n"));
        out.push_back(d);
        flatten(s.sections, depth + 1, out);
    }
}

} // namespace

PostDraft PostDraft::fromPost(const Post& post) {
    PostDraft d;
    d.replaces = post.id;
    d.visibility = post.visibility.type;
    d.groupId = post.visibility.groupId;
    d.topicId = post.visibility.topicId;
    for (const QString& uid : post.visibility.to.value_or(QStringList()))
        d.addRecipient(uid);
    d.title = post.title.value_or(QString());
    d.text = post.text ? post.text->plainText() : QString();
    d.translateTo = post.translateTo.value_or(QString());
    d.autoScroll = post.autoScroll && post.autoScroll->enabled;
    d.wordsPerMinute = post.autoScroll ? post.autoScroll->wordsPerMinute.value_or(0) : 0;
    for (const BlockPtr& b : post.blocks) {
        if (auto e = dynamic_cast<const EmbedBlock*>(b.get())) {
            // The draft has room for one link, so the first embed or link block wins and later
            // ones are passed over.
            if (!d.link.isEmpty()) continue;
            d.link = e->url;
            // Remembered because toPostJson() parses the address again and must choose between
            // streamEmbed() and parseEmbed().
            d.stream = e->provider == EmbedProvider::stream;
            // Kept as a fallback for addresses from which the later parse gets no id.
            d.embedId = e->id.isEmpty() ? std::nullopt : std::optional<QString>(e->id);
            d.preview = LinkPreview{e->url, e->title, std::nullopt, e->imageUrl, std::nullopt};
        } else if (auto l = dynamic_cast<const LinkBlock*>(b.get())) {
            if (!d.link.isEmpty()) continue;
            d.link = l->url;
            d.preview = LinkPreview{l->url, l->title, l->description, l->imageUrl, l->site};
        } else if (dynamic_cast<const ImageBlock*>(b.get()) ||
                   dynamic_cast<const VideoBlock*>(b.get())) {
            // These blocks have no DraftFile behind them, so they are kept encoded and
            // toPostJson() copies them out unchanged.
            d.keptBlocks.push_back(Block::encode(*b));
        }
    }
    flatten(post.sections, 1, d.sections);
    return d;
}

void PostDraft::addRecipient(const QString& uid) {
    if (!recipients.contains(uid)) recipients << uid;
}

bool PostDraft::isEmpty() const {
    return title.trimmed().isEmpty() && text.trimmed().isEmpty() && link.trimmed().isEmpty() &&
           files.empty() && keptBlocks.empty() && sections.empty();
}

// Rebuilds the tree with a stack of open lists, where stack[n - 1] takes the sections of level n.
// For levels 1, 3, 2 the second section is clamped to level 2, as only two lists are open, and
// goes under the first; the third then becomes its sibling.
Json PostDraft::nest() const {
    Json top = Json::array();
    // Paths to the open lists, from the top level down.
    std::vector<Json*> stack{&top};
    for (const DraftSection& s : sections) {
        const QString t = s.title.trimmed(), sub = s.subtitle.trimmed(), body = s.text.trimmed();
        if (t.isEmpty() && sub.isEmpty() && body.isEmpty()) continue;
        Json map = Json::object();
        if (!t.isEmpty()) map["title"] = ss(t);
        if (!sub.isEmpty()) map["subtitle"] = ss(sub);
        map["blocks"] = body.isEmpty() ? Json::array()
                                       : Json::array({Json{{"type", "text"}, {"text", ss(body)}}});
        map["sections"] = Json::array();
        const int level = std::clamp(s.level, 1, int(stack.size()));
        // Closes the deeper lists before the push below. That push may move the list's elements,
        // and the pointers dropped here are the ones that lead into them.
        stack.resize(std::size_t(level));
        Json& list = *stack.back();
        list.push_back(std::move(map));
        // The pointer is taken from the stored element, because map has been moved from by now.
        stack.push_back(&list.back()["sections"]);
    }
    return top;
}

Json PostDraft::toPostJson(const Json& author, const QString& createdAt, const QString& id,
                           const QHash<QString, Json>& media) const {
    Json blocks = Json::array();
    const QString l = link.trimmed();
    if (!l.isEmpty()) {
        // An address that gives no embed is not an error: it becomes a plain link block below.
        const std::optional<EmbedRef> ref = stream ? streamEmbed(l) : parseEmbed(l);
        if (ref) {
            Json b{{"type", "embed"},
                   {"provider", ss(wireName(ref->provider))},
                   {"url", ss(ref->url)},
                   {"id", ss(ref->id.isEmpty() ? embedId.value_or(QString()) : ref->id)}};
            if (preview && preview->title) b["title"] = ss(*preview->title);
            // The preview's image goes first; the provider's thumbnail is asked for only when
            // there is none.
            if (preview && preview->imageUrl)
                b["imageUrl"] = ss(*preview->imageUrl);
            else if (auto thumb = embedThumb(ref->provider, ref->id))
                b["imageUrl"] = ss(*thumb);
            blocks.push_back(std::move(b));
        } else {
            Json b{{"type", "link"}, {"url", ss(l)}};
            if (preview) {
                write::opt(b, "title", preview->title);
                write::opt(b, "description", preview->description);
                write::opt(b, "imageUrl", preview->imageUrl);
                write::opt(b, "site", preview->site);
            }
            blocks.push_back(std::move(b));
        }
    }
    for (const Json& kept : keptBlocks)
        blocks.push_back(kept);
    bool anyVideo = false;
    for (const DraftFile& f : files) {
        // Counted before the media check, so a video whose media is absent still makes the post a
        // clip.
        anyVideo = anyVideo || f.isVideo();
        const auto it = media.find(f.key);
        if (it == media.end() || it->is_null()) continue;
        if (f.isVideo())
            blocks.push_back(Json{{"type", "video"},
                                  {"media", *it},
                                  {"autoplay", false},
                                  {"sound", true},
                                  {"loop", false},
                                  {"overlays", Json::array()}});
        else
            blocks.push_back(Json{{"type", "image"}, {"media", *it}, {"overlays", Json::array()}});
    }

    // Video or audio decides first. Otherwise a post with no picked files, with sections, or with
    // at least 300 UTF-16 units of untrimmed text is an article: one photo with 299 units stays an
    // image post, with 300 it becomes an article.
    PostFormat format = PostFormat::image;
    if (anyVideo)
        format = PostFormat::clip;
    else if (files.empty() || !sections.empty() || text.size() >= 300)
        format = PostFormat::article;

    Json post = Json::object();
    post["schema"] = 1;
    post["id"] = ss(id);
    post["format"] = ss(wireName(format));
    post["author"] = author;
    post["coauthors"] = Json::array();
    post["createdAt"] = ss(createdAt);
    write::opt(post, "replaces", replaces);
    if (const QString t = title.trimmed(); !t.isEmpty()) post["title"] = ss(t);
    if (!translateTo.isEmpty()) post["translateTo"] = ss(translateTo);
    post["tags"] = Json::array();
    Json vis{{"type", ss(wireName(visibility))}};
    // Group, topic and recipients are written only for the visibility they belong to, so values
    // left in the draft from another choice do not reach the post.
    if (visibility == VisibilityType::group) {
        if (groupId) vis["groupId"] = ss(*groupId);
        if (topicId) vis["topicId"] = ss(*topicId);
    }
    if (visibility == VisibilityType::private_) vis["to"] = write::texts(recipients);
    post["visibility"] = vis;
    post["comments"] = true;
    if (const QString t = text.trimmed(); !t.isEmpty()) post["text"] = ss(t);
    if (autoScroll)
        post["autoScroll"] =
            Json{{"enabled", true}, {"wordsPerMinute", wordsPerMinute}, {"pauseOnTouch", true}};
    post["blocks"] = std::move(blocks);
    post["sections"] = nest();
    return post;
}

} // namespace quorvane
