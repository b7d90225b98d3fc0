/*
 * Decodes the parts of a post's body from JSON into typed blocks and encodes them again.
 * Block::decode picks a class by the "type" text and hands the whole object to that class's
 * fromJson; Block::encode writes "type" from wireName and then adds the keys of the class's
 * toJson. Galleries and boxes hold blocks of their own, so they call back into decodeList and
 * encodeList. A kind that is not in the list is kept as its raw object and written out unchanged.
 * A new kind needs its class, a branch in decode and a wireName with the same spelling.
 */
#include "post_blocks.h"

namespace quorvane {

// The result refers to the argument itself or to one shared empty object, so it must not outlive
// the value passed in.
const Json& asMap(const Json& value) {
    static const Json empty = Json::object();
    return value.is_object() ? value : empty;
}

namespace {

// Gives formatted something to refer to when a key is missing; a default Json is null.
const Json& nullJson() {
    static const Json n;
    return n;
}

// A missing key is passed on as null, so the caller gets a FormattedText in either case. Blocks
// whose text is required use this one.
FormattedText formatted(const Json& obj, const char* key) {
    const Json* v = read::find(obj, key);
    return FormattedText::fromJson(v ? *v : nullJson());
}

// Keeps a missing key apart from an empty text: nothing is stored, and toJson then leaves the key
// out.
std::optional<FormattedText> formattedOpt(const Json& obj, const char* key) {
    const Json* v = read::find(obj, key);
    if (!v) return std::nullopt;
    return FormattedText::fromJson(*v);
}

Media mediaAt(const Json& obj, const char* key) {
    return Media::fromJson(read::object(obj, key));
}

// Reals are written with a fraction even when whole.
Json real(double v) {
    // The double argument selects the floating kind of number, so 2.0 is written as 2.0, where an
    // integer 2 would be written as 2.
    return Json(v);
}

// An empty optional adds no key, and a present zero is still written.
void optReal(Json& j, const char* key, const std::optional<double>& v) {
    if (v) j[key] = real(*v);
}

Json textList(const std::vector<FormattedText>& items) {
    Json out = Json::array();
    for (const auto& t : items)
        out.push_back(t.toJson());
    return out;
}

} // namespace

// Never returns null: each branch and the fallback make a block or share one. The names compared
// here must equal the wireName texts in the header, or a block written by encode would come back
// as unknown.
BlockPtr Block::decode(const Json& map) {
    const Json* type = read::find(map, "type");
    // get_ref throws on a value of another kind, so the text is taken only after is_string has
    // passed.
    const QString name =
        type && type->is_string() ? qs(type->get_ref<const std::string&>()) : QString();
    if (type && type->is_string()) {
        if (name == u"heading") return HeadingBlock::fromJson(map);
        if (name == u"text") return TextBlock::fromJson(map);
        if (name == u"list") return ListBlock::fromJson(map);
        if (name == u"quote") return QuoteBlock::fromJson(map);
        if (name == u"image") return ImageBlock::fromJson(map);
        if (name == u"video") return VideoBlock::fromJson(map);
        if (name == u"audio") return AudioBlock::fromJson(map);
        if (name == u"gallery") return GalleryBlock::fromJson(map);
        if (name == u"box") return BoxBlock::fromJson(map);
        if (name == u"table") return TableBlock::fromJson(map);
        if (name == u"separator") return SeparatorBlock::shared();
        if (name == u"post") return EmbedPostBlock::fromJson(map);
        if (name == u"link") return LinkBlock::fromJson(map);
        if (name == u"embed") return EmbedBlock::fromJson(map);
        if (name == u"map") return MapBlock::fromJson(map);
        if (name == u"update") return UpdateBlock::fromJson(map);
        if (name == u"note") return NoteBlock::fromJson(map);
        if (name == u"attachment") return AttachmentBlock::fromJson(map);
    }
    // Reached when "type" is missing, is not a string or names none of the kinds above. With
    // {"type": "poll", "q": 1}, raw holds both keys and encode returns them as they are.
    auto unknown = std::make_shared<BlockUnknown>();
    unknown->type = type ? jsonText(*type) : QString();
    unknown->raw = map;
    return unknown;
}

Json Block::encode(const Block& block) {
    // Must come before "type" is written: an object that arrived without one would otherwise gain
    // it.
    if (auto unknown = dynamic_cast<const BlockUnknown*>(&block)) return unknown->raw;
    Json j = Json::object();
    j["type"] = ss(block.wireName());
    // Held in a variable because items() refers to the object it is called on, which has to live
    // until the loop ends.
    const Json own = block.toJson();
    for (const auto& [k, v] : own.items())
        j[k] = v;
    return j;
}

// Keeps one block for each element, so positions do not shift. An element that is not an object is
// read as an empty one: [{"type": "separator"}, 5] gives a separator and a BlockUnknown whose raw
// is {}.
Blocks Block::decodeList(const Json& list) {
    Blocks out;
    if (!list.is_array()) return out;
    out.reserve(list.size());
    for (const auto& item : list)
        out.push_back(decode(asMap(item)));
    return out;
}

// Each pointer is dereferenced directly, so the list must hold no null; decode never adds one.
Json Block::encodeList(const Blocks& blocks) {
    Json out = Json::array();
    for (const auto& b : blocks)
        out.push_back(encode(*b));
    return out;
}

// The position is read as plain numbers, with x and y always written back, while the settings
// other than type stay optional so that a missing one is not replaced by a default.
MediaOverlay MediaOverlay::fromJson(const Json& obj) {
    MediaOverlay o;
    o.type = read::enumeration<OverlayType>(obj, "type");
    o.text = read::textOpt(obj, "text");
    o.x = read::real(obj, "x");
    o.y = read::real(obj, "y");
    o.anchor = read::textOpt(obj, "anchor");
    o.size = read::realOpt(obj, "size");
    o.color = read::textOpt(obj, "color");
    o.background = read::textOpt(obj, "background");
    o.font = read::textOpt(obj, "font");
    o.align = read::textOpt(obj, "align");
    o.rotate = read::realOpt(obj, "rotate");
    o.from = read::realOpt(obj, "from");
    o.to = read::realOpt(obj, "to");
    o.animation = read::textOpt(obj, "animation");
    o.userUid = read::textOpt(obj, "userUid");
    return o;
}

Json MediaOverlay::toJson() const {
    Json j = Json::object();
    j["type"] = ss(quorvane::wireName(type));
    write::opt(j, "text", text);
    j["x"] = real(x);
    j["y"] = real(y);
    write::opt(j, "anchor", anchor);
    optReal(j, "size", size);
    write::opt(j, "color", color);
    write::opt(j, "background", background);
    write::opt(j, "font", font);
    write::opt(j, "align", align);
    optReal(j, "rotate", rotate);
    optReal(j, "from", from);
    optReal(j, "to", to);
    write::opt(j, "animation", animation);
    write::opt(j, "userUid", userUid);
    return j;
}

Subtitle Subtitle::fromJson(const Json& obj) {
    return Subtitle{read::text(obj, "lang"), read::text(obj, "hash")};
}

Json Subtitle::toJson() const {
    return Json{{"lang", ss(lang)}, {"hash", ss(hash)}};
}

std::shared_ptr<HeadingBlock> HeadingBlock::fromJson(const Json& obj) {
    auto b = std::make_shared<HeadingBlock>();
    b->text = formatted(obj, "text");
    b->level = read::integer(obj, "level");
    return b;
}
Json HeadingBlock::toJson() const {
    return Json{{"text", text.toJson()}, {"level", level}};
}

std::shared_ptr<TextBlock> TextBlock::fromJson(const Json& obj) {
    auto b = std::make_shared<TextBlock>();
    b->text = formatted(obj, "text");
    return b;
}
Json TextBlock::toJson() const {
    return Json{{"text", text.toJson()}};
}

std::shared_ptr<ListBlock> ListBlock::fromJson(const Json& obj) {
    auto b = std::make_shared<ListBlock>();
    b->ordered = read::boolean(obj, "ordered");
    // Anything but an array leaves the list empty. Elements go to FormattedText::fromJson whatever
    // their kind, so the item count matches the array.
    if (const Json* items = read::find(obj, "items"); items && items->is_array())
        for (const auto& item : *items)
            b->items.push_back(FormattedText::fromJson(item));
    return b;
}
Json ListBlock::toJson() const {
    return Json{{"ordered", ordered}, {"items", textList(items)}};
}

std::shared_ptr<QuoteBlock> QuoteBlock::fromJson(const Json& obj) {
    auto b = std::make_shared<QuoteBlock>();
    b->text = formatted(obj, "text");
    b->source = read::textOpt(obj, "source");
    return b;
}
Json QuoteBlock::toJson() const {
    Json j{{"text", text.toJson()}};
    write::opt(j, "source", source);
    return j;
}

std::shared_ptr<ImageBlock> ImageBlock::fromJson(const Json& obj) {
    auto b = std::make_shared<ImageBlock>();
    b->media = mediaAt(obj, "media");
    b->caption = formattedOpt(obj, "caption");
    b->credit = read::textOpt(obj, "credit");
    b->alt = read::textOpt(obj, "alt");
    b->overlays = read::list<MediaOverlay>(obj, "overlays");
    return b;
}
Json ImageBlock::toJson() const {
    Json j{{"media", media.toJson()}};
    if (caption) j["caption"] = caption->toJson();
    write::opt(j, "credit", credit);
    write::opt(j, "alt", alt);
    j["overlays"] = write::records(overlays);
    return j;
}

std::shared_ptr<VideoBlock> VideoBlock::fromJson(const Json& obj) {
    auto b = std::make_shared<VideoBlock>();
    b->media = mediaAt(obj, "media");
    b->caption = formattedOpt(obj, "caption");
    b->credit = read::textOpt(obj, "credit");
    b->autoplay = read::boolean(obj, "autoplay");
    b->sound = read::boolean(obj, "sound");
    b->loop = read::boolean(obj, "loop");
    b->start = read::realOpt(obj, "start");
    b->overlays = read::list<MediaOverlay>(obj, "overlays");
    b->subtitles = read::list<Subtitle>(obj, "subtitles");
    return b;
}
Json VideoBlock::toJson() const {
    Json j{{"media", media.toJson()}};
    if (caption) j["caption"] = caption->toJson();
    write::opt(j, "credit", credit);
    // The three flags are written even when false; start is written only if it was set.
    j["autoplay"] = autoplay;
    j["sound"] = sound;
    j["loop"] = loop;
    optReal(j, "start", start);
    j["overlays"] = write::records(overlays);
    j["subtitles"] = write::records(subtitles);
    return j;
}

std::shared_ptr<AudioBlock> AudioBlock::fromJson(const Json& obj) {
    auto b = std::make_shared<AudioBlock>();
    b->media = mediaAt(obj, "media");
    b->caption = formattedOpt(obj, "caption");
    b->duration = read::realOpt(obj, "duration");
    return b;
}
Json AudioBlock::toJson() const {
    Json j{{"media", media.toJson()}};
    if (caption) j["caption"] = caption->toJson();
    optReal(j, "duration", duration);
    return j;
}

std::shared_ptr<GalleryBlock> GalleryBlock::fromJson(const Json& obj) {
    auto b = std::make_shared<GalleryBlock>();
    b->layout = read::enumeration<GalleryLayout>(obj, "layout");
    // Nested items take the same route as a post's body, so a gallery can hold any kind, even one
    // that is unknown.
    if (const Json* items = read::find(obj, "items")) b->items = Block::decodeList(*items);
    return b;
}
Json GalleryBlock::toJson() const {
    // The namespace is spelled out because the member wireName() hides the free function that
    // takes an enum.
    return Json{{"layout", ss(quorvane::wireName(layout))}, {"items", Block::encodeList(items)}};
}

std::shared_ptr<BoxBlock> BoxBlock::fromJson(const Json& obj) {
    auto b = std::make_shared<BoxBlock>();
    b->title = read::textOpt(obj, "title");
    b->color = read::textOpt(obj, "color");
    // Boxes may hold boxes; decode recurses once for each level of nesting.
    if (const Json* blocks = read::find(obj, "blocks")) b->blocks = Block::decodeList(*blocks);
    return b;
}
Json BoxBlock::toJson() const {
    Json j = Json::object();
    write::opt(j, "title", title);
    write::opt(j, "color", color);
    j["blocks"] = Block::encodeList(blocks);
    return j;
}

std::shared_ptr<TableBlock> TableBlock::fromJson(const Json& obj) {
    auto b = std::make_shared<TableBlock>();
    b->header = read::texts(obj, "header");
    if (const Json* rows = read::find(obj, "rows"); rows && rows->is_array()) {
        // read::texts takes an object and a key, so each row is wrapped in a small object first. A
        // row that is not an array becomes an empty row and holds its place: [["a", "b"], 5] gives
        // two rows, the second empty.
        for (const auto& row : *rows) {
            const Json holder = Json{{"row", row.is_array() ? row : Json::array()}};
            b->rows.push_back(read::texts(holder, "row"));
        }
    }
    b->caption = read::textOpt(obj, "caption");
    return b;
}
Json TableBlock::toJson() const {
    Json rowsJson = Json::array();
    for (const auto& row : rows)
        rowsJson.push_back(write::texts(row));
    Json j{{"header", write::texts(header)}, {"rows", rowsJson}};
    write::opt(j, "caption", caption);
    return j;
}

std::shared_ptr<const SeparatorBlock> SeparatorBlock::shared() {
    // A function static is built once, on first use, with thread-safe initialisation. Sharing it
    // is possible because the block is const and holds no data.
    static const auto one = std::make_shared<const SeparatorBlock>();
    return one;
}

std::shared_ptr<EmbedPostBlock> EmbedPostBlock::fromJson(const Json& obj) {
    auto b = std::make_shared<EmbedPostBlock>();
    b->postId = read::text(obj, "postId");
    return b;
}
Json EmbedPostBlock::toJson() const {
    return Json{{"postId", ss(postId)}};
}

std::shared_ptr<LinkBlock> LinkBlock::fromJson(const Json& obj) {
    auto b = std::make_shared<LinkBlock>();
    b->url = read::text(obj, "url");
    b->title = read::textOpt(obj, "title");
    b->description = read::textOpt(obj, "description");
    // The picture can come as a Media record or as an address in imageUrl; both are kept and
    // neither is preferred here.
    b->image = read::recordOpt<Media>(obj, "image");
    b->imageUrl = read::textOpt(obj, "imageUrl");
    b->site = read::textOpt(obj, "site");
    return b;
}
Json LinkBlock::toJson() const {
    Json j{{"url", ss(url)}};
    write::opt(j, "title", title);
    write::opt(j, "description", description);
    write::optRecord(j, "image", image);
    write::opt(j, "imageUrl", imageUrl);
    write::opt(j, "site", site);
    return j;
}

EmbedBlock::EmbedBlock(EmbedProvider provider_, QString url_, QString id_,
                       std::optional<QString> title_, std::optional<QString> imageUrl_)
    : provider(provider_), url(std::move(url_)), id(std::move(id_)), title(std::move(title_)),
      imageUrl(std::move(imageUrl_)) {}

std::shared_ptr<EmbedBlock> EmbedBlock::fromJson(const Json& obj) {
    auto b = std::make_shared<EmbedBlock>();
    b->provider = read::enumeration<EmbedProvider>(obj, "provider");
    b->url = read::text(obj, "url");
    b->id = read::text(obj, "id");
    b->title = read::textOpt(obj, "title");
    b->imageUrl = read::textOpt(obj, "imageUrl");
    return b;
}
Json EmbedBlock::toJson() const {
    Json j{{"provider", ss(quorvane::wireName(provider))}, {"url", ss(url)}, {"id", ss(id)}};
    write::opt(j, "title", title);
    write::opt(j, "imageUrl", imageUrl);
    return j;
}

std::shared_ptr<MapBlock> MapBlock::fromJson(const Json& obj) {
    auto b = std::make_shared<MapBlock>();
    b->lat = read::real(obj, "lat");
    b->lon = read::real(obj, "lon");
    b->zoom = read::integerOpt(obj, "zoom");
    b->caption = read::textOpt(obj, "caption");
    return b;
}
Json MapBlock::toJson() const {
    // Coordinates go through real, so a latitude of 52 is written as 52.0; zoom is a whole number
    // and goes through write::opt.
    Json j{{"lat", real(lat)}, {"lon", real(lon)}};
    write::opt(j, "zoom", zoom);
    write::opt(j, "caption", caption);
    return j;
}

std::shared_ptr<UpdateBlock> UpdateBlock::fromJson(const Json& obj) {
    auto b = std::make_shared<UpdateBlock>();
    b->at = read::text(obj, "at");
    b->text = formatted(obj, "text");
    return b;
}
Json UpdateBlock::toJson() const {
    return Json{{"at", ss(at)}, {"text", text.toJson()}};
}

std::shared_ptr<NoteBlock> NoteBlock::fromJson(const Json& obj) {
    auto b = std::make_shared<NoteBlock>();
    b->n = read::integer(obj, "n");
    b->text = formatted(obj, "text");
    return b;
}
Json NoteBlock::toJson() const {
    return Json{{"n", n}, {"text", text.toJson()}};
}

std::shared_ptr<AttachmentBlock> AttachmentBlock::fromJson(const Json& obj) {
    auto b = std::make_shared<AttachmentBlock>();
    b->media = mediaAt(obj, "media");
    b->name = read::text(obj, "name");
    b->mime = read::text(obj, "mime");
    // Taken from the document, not measured from the media.
    b->size = read::integer(obj, "size");
    return b;
}
Json AttachmentBlock::toJson() const {
    return Json{{"media", media.toJson()}, {"name", ss(name)}, {"mime", ss(mime)}, {"size", size}};
}

} // namespace quorvane
