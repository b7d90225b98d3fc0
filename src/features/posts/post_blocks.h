/*
 * Declares the parts a post's body is built from: one abstract Block, a final class for each kind,
 * and the small records some of them carry. Code holds blocks as shared pointers to const and goes
 * through the static functions of Block, which choose the class while decoding and add "type"
 * while encoding. The classes themselves only store fields and convert their own keys. Galleries
 * and boxes contain further lists of blocks, so a body is a tree.
 */
#pragma once

#include "core/formatted_text.h"
#include "core/json.h"
#include "features/exmedia/media.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace quorvane {

// The name tables below list the enumerators in the same order, leaving out unknown, which has to
// stay last.
enum class OverlayType { text, tag, mention, place, unknown };
enum class GalleryLayout { grid, carousel, unknown };
enum class EmbedProvider {
    youtube,
    x,
    tiktok,
    instagram,
    facebook,
    pornhub,
    stream,
    vimeo,
    rumble,
    dailymotion,
    unknown
};
template <> struct EnumNames<OverlayType> {
    static constexpr std::array<std::string_view, 4> names{"text", "tag", "mention", "place"};
};
template <> struct EnumNames<GalleryLayout> {
    static constexpr std::array<std::string_view, 2> names{"grid", "carousel"};
};
// The size counts every provider but unknown. Too many names for it fail to compile, but too few
// leave empty entries at the end, so raise it together with the enum.
template <> struct EnumNames<EmbedProvider> {
    static constexpr std::array<std::string_view, 10> names{
        "youtube", "x",      "tiktok", "instagram", "facebook",
        "pornhub", "stream", "vimeo",  "rumble",    "dailymotion"};
};

// Any JSON value as an object: the value itself when it is one, else an empty object.
const Json& asMap(const Json& value);

// Declared early for the aliases, which Block's own functions use in their signatures. The const
// in BlockPtr means a decoded block is not edited in place; a change is made by building a new
// one.
class Block;
using BlockPtr = std::shared_ptr<const Block>;
using Blocks = std::vector<BlockPtr>;

// One typed part of a post's body; "type" on the wire names the kind.
class Block {
public:
    // Having virtual functions is also what allows encode to recognise BlockUnknown by
    // dynamic_cast.
    virtual ~Block() = default;
    // Has to equal the text that decode compares for this kind, as encode writes it to "type".
    virtual QString wireName() const = 0;
    // The kind's own keys, without "type".
    virtual Json toJson() const = 0;

    // Any object: the kind "type" names, or BlockUnknown kept whole.
    static BlockPtr decode(const Json& map);
    // Adds "type" to the block's own keys; calling toJson directly gives an object without it,
    // except for BlockUnknown, whose raw may hold one.
    static Json encode(const Block& block);
    // Gives an empty list for anything but an array.
    static Blocks decodeList(const Json& list);
    static Json encodeList(const Blocks& blocks);
};

// An element laid over an image or a video; carried, not interpreted.
struct MediaOverlay {
    OverlayType type = OverlayType::unknown;
    std::optional<QString> text;
    double x = 0, y = 0;
    std::optional<QString> anchor;
    std::optional<double> size;
    std::optional<QString> color, background, font, align;
    std::optional<double> rotate, from, to;
    std::optional<QString> animation, userUid;

    static MediaOverlay fromJson(const Json& obj);
    Json toJson() const;
};

// A subtitle track of a video, stored as a blob.
struct Subtitle {
    QString lang;
    QString hash;

    static Subtitle fromJson(const Json& obj);
    Json toJson() const;
};

class HeadingBlock final : public Block {
public:
    FormattedText text;
    // Zero until read, and not limited to a range by fromJson.
    qint64 level = 0;
    static std::shared_ptr<HeadingBlock> fromJson(const Json& obj);
    QString wireName() const override { return QStringLiteral("heading"); }
    Json toJson() const override;
};

class TextBlock final : public Block {
public:
    FormattedText text;
    static std::shared_ptr<TextBlock> fromJson(const Json& obj);
    QString wireName() const override { return QStringLiteral("text"); }
    Json toJson() const override;
};

class ListBlock final : public Block {
public:
    bool ordered = false;
    std::vector<FormattedText> items;
    static std::shared_ptr<ListBlock> fromJson(const Json& obj);
    QString wireName() const override { return QStringLiteral("list"); }
    Json toJson() const override;
};

class QuoteBlock final : public Block {
public:
    FormattedText text;
    std::optional<QString> source;
    static std::shared_ptr<QuoteBlock> fromJson(const Json& obj);
    QString wireName() const override { return QStringLiteral("quote"); }
    Json toJson() const override;
};

class ImageBlock final : public Block {
public:
    Media media;
    // Empty when the block has no caption, which is kept distinct from a caption with empty text.
    std::optional<FormattedText> caption;
    std::optional<QString> credit, alt;
    std::vector<MediaOverlay> overlays;
    static std::shared_ptr<ImageBlock> fromJson(const Json& obj);
    QString wireName() const override { return QStringLiteral("image"); }
    Json toJson() const override;
};

class VideoBlock final : public Block {
public:
    Media media;
    std::optional<FormattedText> caption;
    std::optional<QString> credit;
    // Off in a newly built block, and written back even when off.
    bool autoplay = false, sound = false, loop = false;
    std::optional<double> start;
    std::vector<MediaOverlay> overlays;
    std::vector<Subtitle> subtitles;
    static std::shared_ptr<VideoBlock> fromJson(const Json& obj);
    QString wireName() const override { return QStringLiteral("video"); }
    Json toJson() const override;
};

class AudioBlock final : public Block {
public:
    Media media;
    std::optional<FormattedText> caption;
    std::optional<double> duration;
    static std::shared_ptr<AudioBlock> fromJson(const Json& obj);
    QString wireName() const override { return QStringLiteral("audio"); }
    Json toJson() const override;
};

class GalleryBlock final : public Block {
public:
    GalleryLayout layout = GalleryLayout::unknown;
    // Not limited to images by type: decodeList accepts every kind here.
    Blocks items;
    static std::shared_ptr<GalleryBlock> fromJson(const Json& obj);
    QString wireName() const override { return QStringLiteral("gallery"); }
    Json toJson() const override;
};

// A titled or coloured group of blocks; both marks are optional, the list is always written.
class BoxBlock final : public Block {
public:
    std::optional<QString> title, color;
    Blocks blocks;
    static std::shared_ptr<BoxBlock> fromJson(const Json& obj);
    QString wireName() const override { return QStringLiteral("box"); }
    Json toJson() const override;
};

class TableBlock final : public Block {
public:
    QStringList header;
    std::vector<QStringList> rows; // not padded or cut to the header
    std::optional<QString> caption;
    static std::shared_ptr<TableBlock> fromJson(const Json& obj);
    QString wireName() const override { return QStringLiteral("table"); }
    Json toJson() const override;
};

class SeparatorBlock final : public Block {
public:
    // Every decoded separator is this one object, so its address says nothing about which place in
    // the body it came from.
    static std::shared_ptr<const SeparatorBlock> shared();
    QString wireName() const override { return QStringLiteral("separator"); }
    Json toJson() const override { return Json::object(); }
};

class EmbedPostBlock final : public Block {
public:
    QString postId;
    static std::shared_ptr<EmbedPostBlock> fromJson(const Json& obj);
    QString wireName() const override { return QStringLiteral("post"); }
    Json toJson() const override;
};

class LinkBlock final : public Block {
public:
    QString url;
    std::optional<QString> title, description;
    // A picture held as Media, separate from imageUrl; a link may have both, one or neither.
    std::optional<Media> image;
    std::optional<QString> imageUrl, site;
    static std::shared_ptr<LinkBlock> fromJson(const Json& obj);
    QString wireName() const override { return QStringLiteral("link"); }
    Json toJson() const override;
};

class EmbedBlock final : public Block {
public:
    // fromJson starts from an empty block and fills it, so the default constructor is needed
    // beside the one that takes values.
    EmbedBlock() = default;
    EmbedBlock(EmbedProvider provider, QString url, QString id, std::optional<QString> title = {},
               std::optional<QString> imageUrl = {});
    EmbedProvider provider = EmbedProvider::unknown;
    QString url, id;
    std::optional<QString> title, imageUrl;
    static std::shared_ptr<EmbedBlock> fromJson(const Json& obj);
    QString wireName() const override { return QStringLiteral("embed"); }
    Json toJson() const override;
};

class MapBlock final : public Block {
public:
    // Both are plain values that start at zero, unlike in Place, where either may be absent.
    double lat = 0, lon = 0;
    std::optional<qint64> zoom;
    std::optional<QString> caption;
    static std::shared_ptr<MapBlock> fromJson(const Json& obj);
    QString wireName() const override { return QStringLiteral("map"); }
    Json toJson() const override;
};

class UpdateBlock final : public Block {
public:
    QString at;
    FormattedText text;
    static std::shared_ptr<UpdateBlock> fromJson(const Json& obj);
    QString wireName() const override { return QStringLiteral("update"); }
    Json toJson() const override;
};

class NoteBlock final : public Block {
public:
    qint64 n = 0;
    FormattedText text;
    static std::shared_ptr<NoteBlock> fromJson(const Json& obj);
    QString wireName() const override { return QStringLiteral("note"); }
    Json toJson() const override;
};

class AttachmentBlock final : public Block {
public:
    Media media;
    QString name, mime;
    qint64 size = 0;
    static std::shared_ptr<AttachmentBlock> fromJson(const Json& obj);
    QString wireName() const override { return QStringLiteral("attachment"); }
    Json toJson() const override;
};

// A kind this client does not know, kept exactly as it came.
class BlockUnknown final : public Block {
public:
    QString type; // the "type" value in text form, "" when missing
    // The whole object, "type" included if it had one; encode returns this and nothing else.
    Json raw;
    // Only the text form, which is why encode does not use it to rebuild "type": a number there
    // would come back as a string.
    QString wireName() const override { return type; }
    Json toJson() const override { return raw; }
};

} // namespace quorvane
