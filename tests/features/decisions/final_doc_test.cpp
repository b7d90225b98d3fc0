/*
 * Checks loadFinalDoc against a fake node. It reads the file, then its topic, and when the topic
 * votes by paragraphs also the content of the current version. The resulting FinalDoc gives
 * details() as the JSON for the proposal and note() as the line that tells how the vote will run.
 */
#include "../docs/docs_fixture.h"
#include "features/decisions/final_doc.h"
#include "features/docs/docs_error.h"
#include "run_task.h"

using namespace quorvane;
using namespace quorvane::test;

namespace {

class FinalDocTest : public DocsFixture {
protected:
    void SetUp() override {
        DocsFixture::SetUp();
        platform.docs.addTopic("g1", "t1", "Regulament");
        // Version 1 is "vechi" and version 2 becomes the current one, so a request for the wrong
        // version shows. The blank lines and trailing spaces must vanish: four lines give two
        // paragraphs.
        auto& f = platform.docs.addFile("t1", "f1", "regulament.txt", "vechi\n", "final");
        f.versions.push_back({2, "Art. 1 Scopul\n\n   \nArt. 2 Membrii  \n", member->uid});
    }
    // The fake's topic as the node gives it, with its paragraph voting set.
    void topicByParagraphs(bool on) {
        // Reads the topic through the API and pins the changed copy as the reply, so the other
        // topic fields stay as the fake has them.
        DocTopicView view = run(api->topic("t1"));
        view.topic.paragrafe = on;
        node().setReply("GET", "/api/docs/topics/t1", fake::Reply::json(view.toJson()));
    }
    int contentRequests() const {
        return int(platform.storage.node.requestsTo("GET", "/api/docs/files/f1/content").size());
    }
};

} // namespace

TEST_F(FinalDocTest, ByParagraphsReadsTheCurrentVersionsParagraphs) {
    topicByParagraphs(true);
    const FinalDoc doc = run(loadFinalDoc(*api, "f1"));
    EXPECT_EQ(doc.id, "f1");
    EXPECT_EQ(doc.groupId, "g1");
    EXPECT_EQ(doc.topicId, "t1");
    EXPECT_EQ(doc.name, "regulament.txt");
    EXPECT_EQ(doc.version, 2);
    EXPECT_FALSE(doc.path.isEmpty());
    EXPECT_TRUE(doc.byParagraphs);
    EXPECT_EQ(doc.paragrafeText, (QStringList{"Art. 1 Scopul", "Art. 2 Membrii"}));
    const auto content = node().last("GET", "/api/docs/files/f1/content");
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(content->query, "v=2");

    const Json details = doc.details();
    EXPECT_EQ(details["document"], (Json{{"id", "f1"},
                                         {"name", "regulament.txt"},
                                         {"path", ss(doc.path)},
                                         {"topicId", "t1"},
                                         {"version", 2},
                                         {"groupId", "g1"}}));
    EXPECT_EQ(details["paragrafeText"], (Json{"Art. 1 Scopul", "Art. 2 Membrii"}));
    EXPECT_EQ(doc.note(), "Votul final: întâi pe paragrafe (2), apoi pe tot documentul");
}

TEST_F(FinalDocTest, WholeDocumentVoteDownloadsNothing) {
    // The order matters: the first pass needs the fake's own topic, without the setting, and the
    // reply pinned in the second pass would stay in place for a later one.
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "paragrafe false" : "paragrafe missing");
        if (forced) topicByParagraphs(false);
        const FinalDoc doc = run(loadFinalDoc(*api, "f1"));
        EXPECT_FALSE(doc.byParagraphs);
        EXPECT_TRUE(doc.paragrafeText.isEmpty());
        EXPECT_EQ(contentRequests(), 0);
        EXPECT_FALSE(doc.details().contains("paragrafeText"));
        EXPECT_EQ(doc.note(), "Votul final: pe tot documentul");
    }
}

TEST_F(FinalDocTest, ByParagraphsWithoutParagraphsVotesTheWhole) {
    // A pdf cannot be split: the vote is on the whole document.
    platform.docs.addFile("t1", "f2", "plan.pdf", "%PDF-1.4\n1\n2\n", "final");
    topicByParagraphs(true);
    // byParagraphs keeps the topic's setting, while details() and note() go by the paragraph list,
    // which is empty here.
    const FinalDoc doc = run(loadFinalDoc(*api, "f2"));
    EXPECT_TRUE(doc.byParagraphs);
    EXPECT_TRUE(doc.paragrafeText.isEmpty());
    EXPECT_FALSE(doc.details().contains("paragrafeText"));
    EXPECT_EQ(doc.note(), "Votul final: pe tot documentul");
}

TEST_F(FinalDocTest, EachRequestsFailureEndsIt) {
    struct Row {
        const char* name;
        const char* path;
    };
    for (const Row& row : std::vector<Row>{{"file", "/api/docs/files/f1"},
                                           {"topic", "/api/docs/topics/t1"},
                                           {"content", "/api/docs/files/f1/content"}}) {
        SCOPED_TRACE(row.name);
        // Drops the error pinned by the row before; otherwise topicByParagraphs, which itself
        // requests the topic, would fail after the "topic" row. The new error is set last, so that
        // in the "topic" row it replaces the reply just pinned.
        node().clearReplies();
        topicByParagraphs(true);
        node().setReply("GET", row.path, fake::Reply::error(500, "Stricat"));
        try {
            run(loadFinalDoc(*api, "f1"));
            // Reached when loading succeeds in spite of the error; without it such a row would
            // pass unnoticed.
            ADD_FAILURE() << "no failure";
        } catch (const DocsError& e) {
            EXPECT_EQ(e.message(), "Stricat");
        }
    }
}
