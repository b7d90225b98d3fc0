// The post draft: the post map it builds and the draft it makes from a post.
#include "features/posts/post_draft.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

const Json kAuthor = Json{{"uid", "u1"}, {"name", "Ana"}};

// Fixes the author, time and id, so results differ only by the draft and the media. The media map
// is keyed by each file's key, such as att_1; a file without an entry gets no block.
Json build(const PostDraft& d, const QHash<QString, Json>& media = {}) {
    return d.toPostJson(kAuthor, "2026-12-27T10:00:00.000Z", "pst_1", media);
}

// Leaves the subtitle at its default, so with blank title and text the section counts as blank.
DraftSection section(int level, const QString& title, const QString& text = {}) {
    DraftSection s;
    s.level = level;
    s.title = title;
    s.text = text;
    return s;
}

// The tree of section titles, as "title(children)".
QString shape(const Json& sections) {
    QStringList parts;
    for (const Json& s : sections) {
        // The fallback covers a section that has no title key, such as one with only a subtitle.
        // It appears as nothing before its bracket.
        QString p = qs(s.value("title", std::string()));
        // Brackets are added only for children, so a leaf shows as its bare title.
        if (!s["sections"].empty()) p += "(" + shape(s["sections"]) + ")";
        parts << p;
    }
    return parts.join(',');
}

TEST(PostDraft, SectionsNestByTheirLevels) {
    // A section goes under the nearest earlier one with a smaller level, or to the top if there is
    // none. With levels 1, 2, 3, 2, 1, A1a goes under A1, then A2 closes both and goes under A,
    // and B starts at the top. Levels may jump: 3 straight after 1 is a child. A skipped blank
    // section does not cut the chain, so A1 still finds A.
    struct Case {
        const char* name;
        std::vector<DraftSection> sections;
        QString shape;
    };
    const std::vector<Case> cases = {
        {"levels_1_2_3_2_1",
         {section(1, "A"), section(2, "A1"), section(3, "A1a"), section(2, "A2"), section(1, "B")},
         "A(A1(A1a),A2),B"},
        {"first_at_level_3_goes_top", {section(3, "A"), section(1, "B")}, "A,B"},
        {"level_3_after_level_1_is_child", {section(1, "A"), section(3, "A1")}, "A(A1)"},
        {"level_0_is_top", {section(1, "A"), section(0, "B")}, "A,B"},
        {"blank_section_skipped",
         {section(1, "A"), section(2, "  ", "  "), section(2, "A1")},
         "A(A1)"},
    };
    for (const Case& c : cases) {
        PostDraft d;
        d.sections = c.sections;
        EXPECT_EQ(shape(build(d)["sections"]), c.shape) << c.name;
    }
}

TEST(PostDraft, SectionMapHoldsTrimmedTextBlock) {
    PostDraft d;
    // The second section has no text, so its list of blocks is empty instead of holding a text
    // block with nothing in it.
    d.sections = {section(1, " Titlu ", " corp "), section(1, "Gol")};
    const Json s = build(d)["sections"];
    EXPECT_EQ(s[0].dump(),
              R"({"title":"Titlu","blocks":[{"type":"text","text":"corp"}],"sections":[]})");
    EXPECT_EQ(s[1]["blocks"].dump(), "[]");
}

TEST(PostDraft, BlankSectionStillCountsAsContent) {
    PostDraft d;
    EXPECT_TRUE(d.isEmpty());
    // isEmpty looks at whether there are sections, not at what they hold, while building drops the
    // blank ones. A draft can thus be non-empty and still write an empty list.
    d.sections = {section(1, "  ", " ")};
    EXPECT_FALSE(d.isEmpty());
    EXPECT_EQ(build(d)["sections"].dump(), "[]");
}

TEST(PostDraft, FormatFollowsFilesTextAndSections) {
    const DraftFile photo{"att_1", "a.jpg", "image/jpeg", "jpg"};
    const DraftFile audio{"att_2", "a.mp3", "audio/mpeg", "mp3"};
    struct Case {
        const char* name;
        std::vector<DraftFile> files;
        int textLength;
        bool withSection;
        const char* format;
    };
    // An audio file makes the post a clip, whatever the text length or sections. Otherwise image
    // needs a file, fewer than 300 characters and no section: 299 still passes, 300 gives article.
    const std::vector<Case> cases = {
        {"photo_and_299_chars", {photo}, 299, false, "image"},
        {"photo_and_300_chars", {photo}, 300, false, "article"},
        {"no_files", {}, 10, false, "article"},
        {"photo_and_section", {photo}, 0, true, "article"},
        {"audio_is_clip", {photo, audio}, 400, true, "clip"},
    };
    for (const Case& c : cases) {
        PostDraft d;
        d.files = c.files;
        d.text = QString(c.textLength, 'x');
        if (c.withSection) d.sections = {section(1, "S")};
        QHash<QString, Json> media;
        // Gives every file its media, so these cases turn on the kinds of files and not on missing
        // entries.
        for (const DraftFile& f : c.files)
            media.insert(f.key, Json{{"hash", "sha256:" + f.key.toStdString()}});
        EXPECT_EQ(build(d, media)["format"], c.format) << c.name;
    }
}

TEST(PostDraft, FileBlocksFollowTheirMedia) {
    PostDraft d;
    d.files = {DraftFile{"att_1", "a.mp3", "audio/mpeg", "mp3"},
               DraftFile{"att_2", "b.jpg", "image/jpeg", "j"},
               DraftFile{"att_3", "c.mp4", "video/mp4", "v"}};
    // att_3 has no entry, so only two of the three files become blocks, in the order of the file
    // list.
    const QHash<QString, Json> media{{"att_1", Json{{"hash", "h1"}}},
                                     {"att_2", Json{{"hash", "h2"}}}};
    const Json post = build(d, media);
    // The audio file becomes a block of type video with sound on; there is no separate audio kind
    // in the output.
    EXPECT_EQ(
        post["blocks"].dump(),
        R"([{"type":"video","media":{"hash":"h1"},"autoplay":false,"sound":true,"loop":false,"overlays":[]},)"
        R"({"type":"image","media":{"hash":"h2"},"overlays":[]}])");
    EXPECT_EQ(post["format"], "clip"); // the file without media still counts
}

TEST(PostDraft, AudienceKeys) {
    PostDraft group;
    group.visibility = VisibilityType::group;
    group.groupId = "g1";
    // Left over on a group draft on purpose: only the keys of the chosen audience are written, so
    // the recipient does not appear.
    group.recipients = {"x"};
    EXPECT_EQ(build(group)["visibility"].dump(), R"({"type":"group","groupId":"g1"})");
    group.topicId = "t1";
    EXPECT_EQ(build(group)["visibility"].dump(),
              R"({"type":"group","groupId":"g1","topicId":"t1"})");

    // The copy still carries the group, topic and recipient. Switching to public writes none of
    // them, so a change of audience needs no clearing first.
    PostDraft pub = group;
    pub.visibility = VisibilityType::public_;
    EXPECT_EQ(build(pub)["visibility"].dump(), R"({"type":"public"})");

    PostDraft priv;
    priv.visibility = VisibilityType::private_;
    priv.addRecipient("b");
    priv.addRecipient("a");
    // A repeated recipient is ignored and the order of first adding is kept: b, a, b gives b, a.
    priv.addRecipient("b");
    EXPECT_EQ(build(priv)["visibility"].dump(), R"({"type":"private","to":["b","a"]})");
}

TEST(PostDraft, WholeMapInOrder) {
    PostDraft d;
    d.title = "  Titlu ";
    d.text = " Text ";
    d.translateTo = "en";
    d.autoScroll = true;
    d.wordsPerMinute = 180;
    d.replaces = "pst_0";
    // Also fixes the defaults the draft did not set: public visibility, comments on and
    // pauseOnTouch true. Title and text are trimmed.
    EXPECT_EQ(
        build(d).dump(),
        R"({"schema":1,"id":"pst_1","format":"article","author":{"uid":"u1","name":"Ana"},"coauthors":[],)"
        R"("createdAt":"2026-12-27T10:00:00.000Z","replaces":"pst_0","title":"Titlu","translateTo":"en","tags":[],)"
        R"("visibility":{"type":"public"},"comments":true,"text":"Text",)"
        R"("autoScroll":{"enabled":true,"wordsPerMinute":180,"pauseOnTouch":true},"blocks":[],"sections":[]})");
}

TEST(PostDraft, LinkBecomesEmbedOrLinkBlock) {
    PostDraft page;
    page.link = " https://ziar.ro/articol ";
    page.preview = LinkPreview{"https://ziar.ro/articol", "Titlu", "Desc", std::nullopt, "Ziar"};
    // The link is trimmed, and the preview's missing image leaves no key behind.
    EXPECT_EQ(
        build(page)["blocks"][0].dump(),
        R"({"type":"link","url":"https://ziar.ro/articol","title":"Titlu","description":"Desc","site":"Ziar"})");

    PostDraft live;
    live.link = "tv.ro/live";
    // The stream flag alone turns the link into an embed. The link was typed without a scheme, so
    // https is put in front.
    live.stream = true;
    live.embedId = "e1";
    EXPECT_EQ(build(live)["blocks"][0].dump(),
              R"({"type":"embed","provider":"stream","url":"https://tv.ro/live","id":"e1"})");

    PostDraft direct;
    // The stream flag is not set here. The m3u8 ending is enough, and it has to be recognised
    // although a query follows it.
    direct.link = "https://cdn.ro/a.m3u8?x=1";
    direct.preview = LinkPreview{"u", "Live", std::nullopt, "https://cdn.ro/p.jpg", std::nullopt};
    // The address comes from the link, not from the preview's "u", and an unset embed id is
    // written as an empty text.
    EXPECT_EQ(build(direct)["blocks"][0].dump(),
              R"({"type":"embed","provider":"stream","url":"https://cdn.ro/a.m3u8?x=1","id":"",)"
              R"("title":"Live","imageUrl":"https://cdn.ro/p.jpg"})");
}

TEST(PostDraft, FromPostKeepsWhatComposeEdits) {
    const Post post = Post::fromJson(Json::parse(R"({
        "id":"pst_9","title":"T","text":[{"t":"a","b":true},{"t":"b"}],"translateTo":"fr",
        "autoScroll":{"enabled":true,"wordsPerMinute":200},
        "visibility":{"type":"private","to":["x","y"]},
        "blocks":[{"type":"heading","text":"h"},
                  {"type":"embed","provider":"stream","url":"https://s/live","id":"","title":"L"},
                  {"type":"link","url":"https://later"},
                  {"type":"image","media":{"hash":"h1","mime":"image/png"}},
                  {"type":"video","media":{"hash":"h2","mime":"video/mp4"}}],
        "sections":[{"title":"S1","blocks":[{"type":"text","text":"p1"},{"type":"image"},{"type":"text","text":"p2"}],
                     "sections":[{"subtitle":"sub","sections":[{"title":"S111","sections":[{"title":"S1111"}]}]}]}]})"));
    const PostDraft d = PostDraft::fromPost(post);
    EXPECT_EQ(d.replaces, "pst_9");
    EXPECT_EQ(d.visibility, VisibilityType::private_);
    EXPECT_EQ(d.recipients, QStringList({"x", "y"}));
    EXPECT_EQ(d.title, "T");
    // The parts are joined with nothing between them, and the bold mark of the first is lost.
    EXPECT_EQ(d.text, "ab");
    EXPECT_EQ(d.translateTo, "fr");
    EXPECT_TRUE(d.autoScroll);
    EXPECT_EQ(d.wordsPerMinute, 200);
    // The first link or embed block wins. The later link is dropped, as the two kept blocks below
    // show.
    EXPECT_EQ(d.link, "https://s/live");
    EXPECT_TRUE(d.stream);
    // An empty id is read as unset, which matches how building writes an unset one.
    EXPECT_FALSE(d.embedId);
    ASSERT_TRUE(d.preview);
    EXPECT_EQ(d.preview->title, "L");
    // Only the image and the video are kept as raw maps; the heading, the embed and the link are
    // not among them.
    ASSERT_EQ(d.keptBlocks.size(), 2u);
    EXPECT_EQ(d.keptBlocks[0]["type"], "image");
    EXPECT_EQ(d.keptBlocks[1]["media"]["hash"], "h2");
    // The tree is flattened parent first, with the depth as the level: S1, the subtitled one, S111
    // and S1111 get levels 1 to 4.
    ASSERT_EQ(d.sections.size(), 4u);
    // Text blocks are joined by a blank line, and the image between them is left out.
    EXPECT_EQ(d.sections[0].text, "p1\n\np2");
    EXPECT_EQ(d.sections[1].level, 2);
    EXPECT_EQ(d.sections[1].subtitle, "sub");
    EXPECT_EQ(d.sections[3].level, 4);
    EXPECT_TRUE(d.files.empty());

    // Republished without new files, an edited image post is an article.
    EXPECT_EQ(build(d)["format"], "article");
    // Building from the levels restores the same tree. The second section has no title, hence the
    // double bracket, but its subtitle keeps it from being skipped as blank.
    EXPECT_EQ(shape(build(d)["sections"]), "S1((S111(S1111)))");
}

} // namespace
} // namespace quorvane
