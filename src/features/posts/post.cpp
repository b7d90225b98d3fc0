/*
 * Turns a post, its nested sections and a page of posts from JSON into typed values and back. Each
 * fromJson reads its keys through the read helpers and the matching toJson writes the same keys,
 * so a key added on one side has to be added on the other. Body blocks go through
 * Block::decodeList and Block::encodeList, which also carry kinds they do not know, while unlisted
 * keys of the records here are lost on the way through. No state is kept between calls.
 */
#include "post.h"

namespace quorvane {

namespace {

// PostSection::fromJson calls this for its own children, so sections nest as deep as the document
// does.
std::vector<PostSection> sectionsOf(const Json& obj) {
    return read::list<PostSection>(obj, "sections");
}

Json sectionsJson(const std::vector<PostSection>& sections) {
    return write::records(sections);
}

// A missing "blocks" gives an empty list, and so does one that is not an array, because decodeList
// checks for that itself.
Blocks blocksOf(const Json& obj) {
    const Json* v = read::find(obj, "blocks");
    return v ? Block::decodeList(*v) : Blocks{};
}

} // namespace

PostSection PostSection::fromJson(const Json& obj) {
    PostSection s;
    s.title = read::textOpt(obj, "title");
    s.subtitle = read::textOpt(obj, "subtitle");
    s.blocks = blocksOf(obj);
    s.sections = sectionsOf(obj);
    return s;
}

// Both lists are assigned even when empty, so a section without children still carries the two
// keys.
Json PostSection::toJson() const {
    Json j = Json::object();
    write::opt(j, "title", title);
    write::opt(j, "subtitle", subtitle);
    j["blocks"] = Block::encodeList(blocks);
    j["sections"] = sectionsJson(sections);
    return j;
}

PostVisibility PostVisibility::fromJson(const Json& obj) {
    PostVisibility v;
    v.type = read::enumeration<VisibilityType>(obj, "type");
    v.groupId = read::textOpt(obj, "groupId");
    v.topicId = read::textOpt(obj, "topicId");
    v.to = read::textsOpt(obj, "to");
    return v;
}

Json PostVisibility::toJson() const {
    // The inner braces form a key and value pair, which makes this an object from the start, ready
    // for the optional keys.
    Json j{{"type", ss(wireName(type))}};
    write::opt(j, "groupId", groupId);
    write::opt(j, "topicId", topicId);
    write::opt(j, "to", to);
    return j;
}

Place Place::fromJson(const Json& obj) {
    // Filled by position, so the arguments must stay in the order the header declares: name, lat,
    // lon.
    return Place{read::text(obj, "name"), read::realOpt(obj, "lat"), read::realOpt(obj, "lon")};
}

Json Place::toJson() const {
    Json j{{"name", ss(name)}};
    write::opt(j, "lat", lat);
    write::opt(j, "lon", lon);
    return j;
}

AutoScroll AutoScroll::fromJson(const Json& obj) {
    AutoScroll a;
    a.enabled = read::boolean(obj, "enabled");
    a.wordsPerMinute = read::integerOpt(obj, "wordsPerMinute");
    a.pixelsPerSecond = read::integerOpt(obj, "pixelsPerSecond");
    a.pauseOnTouch = read::boolean(obj, "pauseOnTouch");
    return a;
}

Json AutoScroll::toJson() const {
    Json j{{"enabled", enabled}};
    write::opt(j, "wordsPerMinute", wordsPerMinute);
    write::opt(j, "pixelsPerSecond", pixelsPerSecond);
    j["pauseOnTouch"] = pauseOnTouch;
    return j;
}

Post Post::fromJson(const Json& obj) {
    Post p;
    p.schema = read::integer(obj, "schema");
    p.id = read::text(obj, "id");
    p.format = read::enumeration<PostFormat>(obj, "format");
    p.author = read::record<UserRef>(obj, "author");
    p.coauthors = read::list<UserRef>(obj, "coauthors");
    p.createdAt = read::text(obj, "createdAt");
    p.replaces = read::textOpt(obj, "replaces");
    p.lang = read::textOpt(obj, "lang");
    p.translateTo = read::textOpt(obj, "translateTo");
    p.title = read::textOpt(obj, "title");
    p.kicker = read::textOpt(obj, "kicker");
    p.subtitle = read::textOpt(obj, "subtitle");
    p.lead = read::textOpt(obj, "lead");
    p.cover = read::recordOpt<Media>(obj, "cover");
    p.section = read::textOpt(obj, "section");
    p.tags = read::texts(obj, "tags");
    p.place = read::recordOpt<Place>(obj, "place");
    p.visibility = read::record<PostVisibility>(obj, "visibility");
    p.comments = read::boolean(obj, "comments");
    // Left empty when the key is missing, so toJson can tell a post without text from one with
    // empty text and leave the key out.
    if (const Json* text = read::find(obj, "text")) p.text = FormattedText::fromJson(*text);
    p.autoScroll = read::recordOpt<AutoScroll>(obj, "autoScroll");
    p.blocks = blocksOf(obj);
    p.sections = sectionsOf(obj);
    return p;
}

Json Post::toJson() const {
    Json j = Json::object();
    j["schema"] = schema;
    j["id"] = ss(id);
    j["format"] = ss(wireName(format));
    j["author"] = author.toJson();
    j["coauthors"] = write::records(coauthors);
    j["createdAt"] = ss(createdAt);
    write::opt(j, "replaces", replaces);
    write::opt(j, "lang", lang);
    write::opt(j, "translateTo", translateTo);
    write::opt(j, "title", title);
    write::opt(j, "kicker", kicker);
    write::opt(j, "subtitle", subtitle);
    write::opt(j, "lead", lead);
    write::optRecord(j, "cover", cover);
    write::opt(j, "section", section);
    j["tags"] = write::texts(tags);
    write::optRecord(j, "place", place);
    j["visibility"] = visibility.toJson();
    j["comments"] = comments;
    if (text) j["text"] = text->toJson();
    write::optRecord(j, "autoScroll", autoScroll);
    // Unknown block kinds come back out here as the object they arrived in.
    j["blocks"] = Block::encodeList(blocks);
    j["sections"] = sectionsJson(sections);
    return j;
}

PostsPage PostsPage::fromJson(const Json& obj) {
    return PostsPage{read::list<Post>(obj, "items"), read::textOpt(obj, "next")};
}

Json PostsPage::toJson() const {
    Json j{{"items", write::records(items)}};
    write::opt(j, "next", next);
    return j;
}

} // namespace quorvane
