// Reading and writing post documents and their blocks.
#include "features/posts/post.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// One case for both round-trip suites. It holds plain pointers to string literals, which live as
// long as the program, so copying a case is cheap and leaves nothing dangling.
struct RoundTrip {
    // Used as the suffix of the generated test's name, so it must be unique within its suite and
    // hold only letters, digits and underscores.
    const char* name;
    const char* in;
    // Parsed and dumped again before the comparison. Spacing is therefore free, but the order of
    // keys and the difference between 3 and 3.0 still count.
    const char* out;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RoundTrip. Without it, a failing case would be printed as the raw bytes of three pointers.
void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << c.name;
}

// Adds nothing to the base class; it exists so that whole posts and block lists each have their
// own test body and table of cases.
class PostRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(PostRoundTrip, WritesBackWhatItRead) {
    const RoundTrip& c = GetParam();
    // Reading and writing run as one step, so a default shows only in the final text. Whether
    // fromJson or toJson supplied it can't be told from a failure here.
    const Json written = Post::fromJson(Json::parse(c.in)).toJson();
    // Compares dumped text, not Json values, because value equality could overlook a change from 3
    // to 3.0.
    EXPECT_EQ(written.dump(), Json::parse(c.out).dump());
}

// Everything the empty document writes, with a placeholder for one key's value.
constexpr const char* kEmptyOut =
    R"({"schema":0,"id":"","format":"unknown","author":{"uid":"","name":""},"coauthors":[],"createdAt":"",)"
    R"("tags":[],"visibility":{"type":"unknown"},"comments":false,"blocks":[],"sections":[]})";

// The cases fix three rules. A key with a default is written even if the input lacks it, while an
// optional one such as title, text or cover is left out when absent. An optional list given as
// null stays out, but one of the wrong shape becomes an empty value: text 5 gives [], a cover
// given as text gives a media map with empty fields. Reals read into whole-number fields lose
// their fraction: schema 2.9 gives 2, width 1.5 gives 1, kbps 2.7 gives 2, while duration 3 is a
// real and comes out as 3.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PostRoundTrip,
    ::testing::Values(
        RoundTrip{"empty_map_gives_eleven_keys_in_order", "{}", kEmptyOut},
        RoundTrip{
            "unknown_format_and_other_case", R"({"format":"Clip"})",
            R"({"schema":0,"id":"","format":"unknown","author":{"uid":"","name":""},"coauthors":[],)"
            R"("createdAt":"","tags":[],"visibility":{"type":"unknown"},"comments":false,"blocks":[],"sections":[]})"},
        RoundTrip{
            "schema_real_truncated", R"({"schema":2.9,"format":"clip"})",
            R"({"schema":2,"id":"","format":"clip","author":{"uid":"","name":""},"coauthors":[],)"
            R"("createdAt":"","tags":[],"visibility":{"type":"unknown"},"comments":false,"blocks":[],"sections":[]})"},
        RoundTrip{
            "plain_text_becomes_one_part", R"({"text":"Salut"})",
            R"({"schema":0,"id":"","format":"unknown","author":{"uid":"","name":""},"coauthors":[],"createdAt":"",)"
            R"("tags":[],"visibility":{"type":"unknown"},"comments":false,"text":[{"t":"Salut"}],"blocks":[],"sections":[]})"},
        RoundTrip{
            "number_text_is_empty_list", R"({"text":5})",
            R"({"schema":0,"id":"","format":"unknown","author":{"uid":"","name":""},"coauthors":[],"createdAt":"",)"
            R"("tags":[],"visibility":{"type":"unknown"},"comments":false,"text":[],"blocks":[],"sections":[]})"},
        RoundTrip{"null_text_writes_none", R"({"text":null})", kEmptyOut},
        RoundTrip{
            "cover_as_text_is_empty_media", R"({"cover":"x"})",
            R"({"schema":0,"id":"","format":"unknown","author":{"uid":"","name":""},"coauthors":[],"createdAt":"",)"
            R"("cover":{"hash":"","mime":"","qualities":[]},"tags":[],"visibility":{"type":"unknown"},)"
            R"("comments":false,"blocks":[],"sections":[]})"},
        RoundTrip{
            "cover_media_keys_in_order",
            R"({"cover":{"qualities":[{"kbps":2.7,"hash":"q","name":"720p"},"x"],"blurhash":"b","height":2,)"
            R"("width":1.5,"duration":3,"size":9,"mime":"image/png","hash":"h","extra":1}})",
            R"({"schema":0,"id":"","format":"unknown","author":{"uid":"","name":""},"coauthors":[],"createdAt":"",)"
            R"("cover":{"hash":"h","mime":"image/png","size":9,"duration":3.0,"width":1,"height":2,"blurhash":"b",)"
            R"("qualities":[{"name":"720p","hash":"q","kbps":2},{"name":"","hash":""}]},"tags":[],)"
            R"("visibility":{"type":"unknown"},"comments":false,"blocks":[],"sections":[]})"},
        RoundTrip{"visibility_not_object", R"({"visibility":"group"})", kEmptyOut},
        RoundTrip{
            "recipients_as_text_is_empty_list", R"({"visibility":{"type":"private","to":"ana"}})",
            R"({"schema":0,"id":"","format":"unknown","author":{"uid":"","name":""},"coauthors":[],"createdAt":"",)"
            R"("tags":[],"visibility":{"type":"private","to":[]},"comments":false,"blocks":[],"sections":[]})"},
        RoundTrip{
            "null_recipients_write_none", R"({"visibility":{"type":"private","to":null}})",
            R"({"schema":0,"id":"","format":"unknown","author":{"uid":"","name":""},"coauthors":[],"createdAt":"",)"
            R"("tags":[],"visibility":{"type":"private"},"comments":false,"blocks":[],"sections":[]})"},
        RoundTrip{
            "null_items_in_lists_are_empty_texts",
            R"({"tags":["a",null],"visibility":{"type":"private","to":["ana",null]}})",
            R"({"schema":0,"id":"","format":"unknown","author":{"uid":"","name":""},"coauthors":[],"createdAt":"",)"
            R"("tags":["a",""],"visibility":{"type":"private","to":["ana",""]},"comments":false,"blocks":[],"sections":[]})"},
        RoundTrip{
            "coauthor_as_text", R"({"coauthors":["ana"]})",
            R"({"schema":0,"id":"","format":"unknown","author":{"uid":"","name":""},"coauthors":[{"uid":"","name":""}],)"
            R"("createdAt":"","tags":[],"visibility":{"type":"unknown"},"comments":false,"blocks":[],"sections":[]})"},
        RoundTrip{
            "empty_title_kept_unlisted_key_dropped", R"({"title":"","extra":1})",
            R"({"schema":0,"id":"","format":"unknown","author":{"uid":"","name":""},"coauthors":[],"createdAt":"",)"
            R"("title":"","tags":[],"visibility":{"type":"unknown"},"comments":false,"blocks":[],"sections":[]})"},
        RoundTrip{
            "sections_three_deep",
            R"({"sections":[{"title":"1","blocks":[{"type":"text","text":[{"t":"a"}]}],"sections":[)"
            R"({"title":"1.1","blocks":[],"sections":[{"title":"1.1.1","blocks":[{"type":"separator"}],"sections":[]}]}]}]})",
            R"({"schema":0,"id":"","format":"unknown","author":{"uid":"","name":""},"coauthors":[],"createdAt":"",)"
            R"("tags":[],"visibility":{"type":"unknown"},"comments":false,"blocks":[],"sections":[)"
            R"({"title":"1","blocks":[{"type":"text","text":[{"t":"a"}]}],"sections":[)"
            R"({"title":"1.1","blocks":[],"sections":[{"title":"1.1.1","blocks":[{"type":"separator"}],"sections":[]}]}]}]})"}),
    [](const auto& info) { return std::string(info.param.name); });

// The strict side of reading. A text or number standing where a map or list belongs is tolerated
// as empty, but a simple value of the wrong kind throws: "tags":[1] fails, although a null in the
// same list becomes an empty text.
TEST(PostDocument, WrongKindsFailTheReading) {
    // Each input has a single wrong value, so the throw can come from nothing else. The last one
    // sits in a block inside a section, to show that a nested error fails the whole post and is
    // not swallowed on the way up.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"schema_as_text", R"({"schema":"1"})"},
        {"tag_as_number", R"({"tags":[1]})"},
        {"id_as_number", R"({"id":7})"},
        {"comments_as_text", R"({"comments":"da"})"},
        {"place_lat_as_text", R"({"place":{"name":"x","lat":"1"}})"},
        {"block_level_as_text", R"({"blocks":[{"type":"heading","level":"2"}]})"},
        {"block_in_section_bad", R"({"sections":[{"blocks":[{"type":"video","autoplay":"da"}]}]})"},
    };
    // The exact exception type matters: a parse error caused by a mistyped case would not pass as
    // a refused kind.
    for (const auto& [name, in] : cases)
        EXPECT_THROW(Post::fromJson(Json::parse(in)), JsonTypeError) << name;
}

TEST(PostDocument, PageItemsAndCursor) {
    // Here items is a map instead of a list. It is read as an empty list; its one entry is not
    // taken for a post.
    const PostsPage bad = PostsPage::fromJson(Json::parse(R"({"items":{"id":"p"}})"));
    EXPECT_TRUE(bad.items.empty());
    EXPECT_FALSE(bad.next);
    // An unset cursor is left out, not written as null, whereas items is written even when empty.
    EXPECT_EQ(bad.toJson().dump(), R"({"items":[]})");
    // The second item is plain text. It still counts as a post, one with default values, so the
    // page keeps its length and the positions of its items.
    const PostsPage page =
        PostsPage::fromJson(Json::parse(R"({"items":[{"id":"p1"},"x"],"next":"p1"})"));
    // Fatal on purpose, since the next check indexes the list and must not run on an empty one.
    ASSERT_EQ(page.items.size(), 2u);
    EXPECT_EQ(page.items[0].id, "p1");
    EXPECT_EQ(page.next, "p1");
}

// A separate fixture type because the parameters go through Block's list functions instead of
// Post.
class BlockRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(BlockRoundTrip, WritesBackWhatItRead) {
    const RoundTrip& c = GetParam();
    const Json in = Json::parse(c.in);
    // Works on the whole list rather than on single blocks, so it also covers entries that are not
    // maps: ["text"] comes back as [{}].
    const Json written = Block::encodeList(Block::decodeList(in));
    // Byte for byte: unknown kinds keep even their key order and number forms.
    EXPECT_EQ(written.dump(), Json::parse(c.out).dump());
}

// A block's type is matched by exact case, and a block of unknown kind keeps its whole map:
// "Heading" comes back with z and a intact. Inside a known kind the opposite holds: separator
// loses its extra key x, and layout "Grid" or provider "YouTube" is written as "unknown". An
// unknown item in a gallery, or a block in a box within a box, is still kept whole. Numbers take
// the form of their field: start 12 gives 12.0, size 1.5 gives 1. In a table, the row "x" becomes
// an empty row and a null cell an empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockRoundTrip,
    ::testing::Values(
        RoundTrip{"heading_alone", R"([{"type":"heading"}])",
                  R"([{"type":"heading","text":[],"level":0}])"},
        RoundTrip{"known_name_other_case_kept_whole",
                  R"([{"type":"Heading","z":1,"a":[2.50,"x"]}])",
                  R"([{"type":"Heading","z":1,"a":[2.50,"x"]}])"},
        RoundTrip{"number_type_kept_whole", R"([{"type":5,"b":{"c":null}}])",
                  R"([{"type":5,"b":{"c":null}}])"},
        RoundTrip{"missing_type_kept_whole", R"([{"q":true}])", R"([{"q":true}])"},
        RoundTrip{"text_item_is_empty_object", R"(["text"])", R"([{}])"},
        RoundTrip{"separator_drops_extra_keys", R"([{"type":"separator","x":1}])",
                  R"([{"type":"separator"}])"},
        RoundTrip{
            "gallery_unknown_layout_and_items",
            R"([{"type":"gallery","layout":"Grid","items":[{"type":"sticker","s":1},{"type":"text","text":"a"}]}])",
            R"([{"type":"gallery","layout":"unknown","items":[{"type":"sticker","s":1},{"type":"text","text":[{"t":"a"}]}]}])"},
        RoundTrip{
            "box_in_box_in_gallery",
            R"([{"type":"gallery","layout":"grid","items":[{"type":"box","blocks":[{"type":"box","title":"in","blocks":[{"type":"x9"}]}]}]}])",
            R"([{"type":"gallery","layout":"grid","items":[{"type":"box","blocks":[{"type":"box","title":"in","blocks":[{"type":"x9"}]}]}]}])"},
        RoundTrip{"table_text_row_is_empty",
                  R"([{"type":"table","header":["a","b"],"rows":[["1"],"x",["1","2",null]]}])",
                  R"([{"type":"table","header":["a","b"],"rows":[["1"],[],["1","2",""]]}])"},
        RoundTrip{
            "image_null_and_number_captions",
            R"([{"type":"image","caption":null},{"type":"image","caption":3}])",
            R"([{"type":"image","media":{"hash":"","mime":"","qualities":[]},"overlays":[]},)"
            R"({"type":"image","media":{"hash":"","mime":"","qualities":[]},"caption":[],"overlays":[]}])"},
        RoundTrip{
            "video_start_is_real", R"([{"type":"video","start":12}])",
            R"([{"type":"video","media":{"hash":"","mime":"","qualities":[]},"autoplay":false,"sound":false,)"
            R"("loop":false,"start":12.0,"overlays":[],"subtitles":[]}])"},
        RoundTrip{"map_without_lat", R"([{"type":"map","lon":2}])",
                  R"([{"type":"map","lat":0.0,"lon":2.0}])"},
        RoundTrip{"embed_provider_other_case",
                  R"([{"type":"embed","provider":"YouTube","url":"u","id":"i"}])",
                  R"([{"type":"embed","provider":"unknown","url":"u","id":"i"}])"},
        RoundTrip{
            "attachment_sizes", R"([{"type":"attachment"},{"type":"attachment","size":1.5}])",
            R"([{"type":"attachment","media":{"hash":"","mime":"","qualities":[]},"name":"","mime":"","size":0},)"
            R"({"type":"attachment","media":{"hash":"","mime":"","qualities":[]},"name":"","mime":"","size":1}])"},
        RoundTrip{"link_image_as_text", R"([{"type":"link","url":"u","image":"x"}])",
                  R"([{"type":"link","url":"u","image":{"hash":"","mime":"","qualities":[]}}])"},
        RoundTrip{
            "overlay_and_subtitle_items",
            R"([{"type":"video","overlays":["x",{"type":"tag","x":1}],"subtitles":[null]}])",
            R"([{"type":"video","media":{"hash":"","mime":"","qualities":[]},"autoplay":false,"sound":false,"loop":false,)"
            R"("overlays":[{"type":"unknown","x":0.0,"y":0.0},{"type":"tag","x":1.0,"y":0.0}],"subtitles":[{"lang":"","hash":""}]}])"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PostBlocks, UnknownKindNamesItsType) {
    const auto named = [](const char* in) {
        // Casting to a reference throws std::bad_cast if the block was decoded as a known kind, so
        // the helper checks the class as well as the name. The name is returned by value and does
        // not depend on the decoded block.
        return dynamic_cast<const BlockUnknown&>(*Block::decode(Json::parse(in))).type;
    };
    // A type that is not text is named by its JSON form, so the number 5 gives the text 5 instead
    // of an error.
    EXPECT_EQ(named(R"({"type":5})"), "5");
    // With no type key the name is empty, and reading still does not throw.
    EXPECT_EQ(named(R"({})"), "");
    EXPECT_EQ(named(R"({"type":"Heading"})"), "Heading");
}

TEST(PostBlocks, UnknownBlockInPostSurvivesByteForByte) {
    // Holds exactly the keys that writing produces, in the order it produces them, so the known
    // part can't cause a difference. The poll block is the real subject: its list mixes 1, 2.5 and
    // a text, and it ends with an empty map, all of which have to survive.
    const std::string in =
        R"({"schema":1,"id":"p","format":"article","author":{"uid":"u","name":"n"},"coauthors":[],"createdAt":"",)"
        R"("tags":[],"visibility":{"type":"public"},"comments":true,"blocks":[{"type":"poll","q":"?","opts":[1,2.5,"x"],"a":{}}],)"
        R"("sections":[]})";
    // Parsing and dumping the input gives both sides the same spacing, so any difference left
    // comes from the trip through Post.
    EXPECT_EQ(Post::fromJson(Json::parse(in)).toJson().dump(), Json::parse(in).dump());
}

} // namespace
} // namespace quorvane
