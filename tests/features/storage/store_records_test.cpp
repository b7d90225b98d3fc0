// The storage records as they travel to and from the nodes.
#include "features/storage/store_records.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// The text ends at its terminating zero, so a case read through here cannot carry a zero byte.
Json parsed(const char* text) {
    return parseJson(QByteArray(text));
}

// The comparison is on the written text and not on values, so the order of the members and the
// members left out count as much as what they hold.
TEST(StoreRecords, ReadAndWriteAgain) {
    struct Case {
        const char* name;
        const char* in;
        const char* out; // the item written again
    };
    // A real number loses its fraction: seq 7.8 comes out as 7 and a size of 12.9 as 12. An entry
    // of the wrong shape keeps its place, as the null in "to" becomes "" and the 5 among the blobs
    // becomes a blob with an empty hash, so the lists keep their length.
    const std::vector<Case> cases = {
        {"unknown_kind_and_nothing_else", R"({"kind":"poll"})",
         R"({"id":"","kind":"unknown","to":[],"body":null,"blobs":[]})"},
        {"missing_kind", R"({"id":"a"})",
         R"({"id":"a","kind":"unknown","to":[],"body":null,"blobs":[]})"},
        {"node_fields_kept_in_order",
         R"({"seq":7.8,"author":"u1","id":"c1","kind":"chat","groupId":"g","to":["u2",null],"createdAt":"t","body":{"x":1}})",
         R"({"id":"c1","kind":"chat","groupId":"g","to":["u2",""],"author":"u1","createdAt":"t","seq":7,"body":{"x":1},"blobs":[]})"},
        {"blob_size_truncated_mime_empty_no_available",
         R"({"id":"p","kind":"post","blobs":[{"hash":"sha256:ab","size":12.9},5]})",
         R"({"id":"p","kind":"post","to":[],"body":null,"blobs":[{"hash":"sha256:ab","size":12,"mime":""},{"hash":"","size":0,"mime":""}]})"},
        {"available_kept_when_set",
         R"({"id":"p","kind":"gone","blobs":[{"hash":"h","size":1,"mime":"m","available":false}]})",
         R"({"id":"p","kind":"gone","to":[],"body":null,"blobs":[{"hash":"h","size":1,"mime":"m","available":false}]})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dumpJson(StoreItem::fromJson(parsed(c.in)).toJson()), QByteArray(c.out))
            << c.name;
}

TEST(StoreRecords, WrongKindOfTextFailsTheRead) {
    // An id of the wrong kind throws, while an absent one reads as empty, as in the first row
    // above. In a list a null reads as an empty text, but the number 1 throws.
    EXPECT_THROW(StoreItem::fromJson(parsed(R"({"id":5})")), JsonTypeError);
    EXPECT_THROW(StoreItem::fromJson(parsed(R"({"id":"a","to":[1]})")), JsonTypeError);
}

TEST(StoreRecords, PagesTicketsAndAcks) {
    // The 3 is no object and still takes a place in the page, as an item with an empty id and
    // unknown kind, so the second item stays at index 1. With no "next" given the position is 0.
    const StoreItemsPage page =
        StoreItemsPage::fromJson(parsed(R"({"items":[3,{"id":"a","kind":"chat"}]})"));
    EXPECT_EQ(page.next, 0);
    ASSERT_EQ(page.items.size(), 2u);
    EXPECT_TRUE(page.items[0].id.isEmpty());
    EXPECT_EQ(page.items[0].kind, StoreKind::unknown);
    EXPECT_EQ(page.items[1].kind, StoreKind::chat);

    // hasList wants text in both groups and groupsId: the bare ticket has neither, the full one
    // has both, and a groupsId of "" counts as none.
    const StoreTicket bare = StoreTicket::fromJson(parsed(R"({"ticket":"t"})"));
    EXPECT_FALSE(bare.hasList());
    EXPECT_EQ(dumpJson(bare.toJson()), R"({"ticket":"t","expiresAt":"","urls":[]})");
    const StoreTicket full = StoreTicket::fromJson(
        parsed(R"({"ticket":"t","groups":"g","groupsId":"1","urls":[null]})"));
    EXPECT_TRUE(full.hasList());
    EXPECT_EQ(full.urls, QStringList{QString()});
    EXPECT_FALSE(StoreTicket::fromJson(parsed(R"({"groups":"g","groupsId":""})")).hasList());

    EXPECT_EQ(dumpJson(StoreAckReq{{"a"}, {}}.toJson()), R"({"items":["a"],"blobs":[]})");
}

// A page read as it is parsed is the page read whole; a page of any other
// shape is left to the whole read, with its errors.
TEST(StoreRecords, APageReadAsParsedIsThePageReadWhole) {
    struct Case {
        const char* name;
        const char* text;
        bool asParsed;
    };
    // Inside an item a repeated id is accepted but a repeated body is not; at the top of the page
    // a repeated "items" or "next" refuses the page. A null is accepted for "next" and refused for
    // "items".
    const std::vector<Case> cases = {
        {"plain",
         R"({"items":[{"id":"c","kind":"chat","groupId":"g","to":["u"],"author":"a","seq":1,"body":{"id":"m","text":"ș\u0103 \"x\""},"blobs":[]},)"
         R"({"id":"p","kind":"post","body":{"a":[1,2.5,{"b":null}]},"blobs":[{"hash":"sha256:ab","size":3,"mime":"m","available":true}]}],"next":2})",
         true},
        {"other_page_members",
         R"({"x":[1,{"a":2}],"items":[{"id":"a","kind":"chat"}],"y":null,"next":5})", true},
        {"an_item_member_twice", R"({"items":[{"id":"a","kind":"chat","id":"b"}],"next":1})", true},
        {"no_body_or_a_null_body",
         R"({"items":[{"id":"a","body":{"x":1}},{"id":"b"},{"id":"c","body":null}],"next":1})",
         true},
        {"body_before_the_rest", R"({"items":[{"body":{"t":"x"},"id":"a","kind":"gone"}]})", true},
        {"next_null", R"({"items":[],"next":null})", true},
        {"next_out_of_range", R"({"items":[],"next":1e30})", true},
        {"next_real", R"({"next":2.5,"items":[]})", true},
        {"no_items", R"({"next":3})", true},
        {"empty", R"({})", true},
        {"next_as_text", R"({"items":[],"next":"5"})", false},
        {"next_twice", R"({"items":[],"next":1,"next":2})", false},
        {"items_no_list", R"({"items":{"id":"a"},"next":1})", false},
        {"items_null", R"({"items":null})", false},
        {"items_twice", R"({"items":[],"items":[{"id":"a"}]})", false},
        {"an_item_no_object", R"({"items":[3,{"id":"a","kind":"chat"}]})", false},
        {"body_twice", R"({"items":[{"id":"a","body":{"x":1},"body":{"x":2}}]})", false},
        {"an_item_that_does_not_read", R"({"items":[{"id":5}]})", false},
        {"no_object", R"([{"items":[]}])", false},
        {"text", R"("items")", false},
        {"cut_short", R"({"items":[{"id":"a","kind":"chat"})", false},
        {"more_after_the_page", R"({"items":[]} {})", false},
        {"nothing", "", false},
    };
    for (const Case& c : cases) {
        const QByteArray text(c.text);
        const std::optional<StoreItemsPage> page = StoreItemsPage::fromText(text);
        EXPECT_EQ(page.has_value(), c.asParsed) << c.name;
        // The whole read is made for accepted texts alone, since some refused ones, such as the
        // empty or the cut one, are no JSON document.
        if (page) {
            EXPECT_EQ(dumpJson(page->toJson()),
                      dumpJson(StoreItemsPage::fromJson(parseJson(text)).toJson()))
                << c.name;
        }
    }
}

// Each body object keeps its bytes as sent, whatever comes around or inside it.
TEST(StoreRecords, APageReadAsParsedKeepsEachBodysText) {
    // A reader that finds the end of a body by counting braces would fail on the first one, which
    // has a brace between escaped quotes inside a string.
    const std::vector<const char*> bodies{
        R"({"id":"m","text":"ș\u0103 \"}\""})",
        R"({ "a" : [1, {"b":{}}], "n":-12 })",
        R"({"n":3})",
        R"({"t":true,"f":false,"z":null})",
        R"({})",
    };
    // The page is put together by hand, because dumping a Json would lose the blanks and the
    // escapes that are compared below.
    QByteArray text = R"({"items":[)";
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (i) text += ',';
        // A blank stands on either side of the body, so the third entry is {"id":"i2","body":
        // {"n":3} ,"seq":2}. Neither blank may end up in bodyText.
        text += R"({"id":"i)" + QByteArray::number(qsizetype(i)) + R"(","body": )" + bodies[i] +
                R"( ,"seq":)" + QByteArray::number(qsizetype(i)) + '}';
    }
    // Here the body is a text, a list or absent. bodyText is kept for objects, so these three must
    // have it empty.
    text += R"(,{"id":"s","body":"text"},{"id":"l","body":[{"a":1}]},{"id":"none"}],"next":9})";
    const std::optional<StoreItemsPage> page = StoreItemsPage::fromText(text);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->items.size(), bodies.size() + 3);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_EQ(page->items[i].bodyText, QByteArray(bodies[i])) << i;
        EXPECT_EQ(parseJson(page->items[i].bodyText), page->items[i].body) << i;
    }
    for (std::size_t i = bodies.size(); i < page->items.size(); ++i)
        EXPECT_TRUE(page->items[i].bodyText.isEmpty()) << page->items[i].id.toStdString();
}

} // namespace
} // namespace quorvane
