/*
 * Tests the sending of a proposal draft without any page, from the reserved number through the
 * uploads to the final request. A draft is built as the composer would build it, completed by
 * hand, and passed to the send, which reserves a number, uploads the files and then posts the
 * proposal. The same draft object is kept between attempts, because the number and the finished
 * uploads are stored in it and a retry depends on them. Splits and the choice of documents are
 * covered as well.
 */
#include "core/failure.h"
#include "features/decisions/proposal_docs.h"
#include "features/decisions/proposal_send.h"
#include "features/docs/docs_api.h"
#include "features/gog/gog_api.h"
#include "features/groups/groups_service.h"
#include "features/signaling/realtime.h"
#include "features/storage/store_client.h"
#include "platform_fixture.h"

#include <gtest/gtest.h>
#include <memory>

using namespace quorvane;
using namespace quorvane::test;

namespace {

Json fileDef(const char* field, const char* label) {
    return {{"id", 1},        {"typeId", 1},    {"field", field},
            {"label", label}, {"type", "file"}, {"required", true}};
}

class ProposalSendTest : public PlatformFixture {
protected:
    // The fixture's timers and the realtime service share one manual clock, so time moves only
    // when a test moves it.
    Timers& timers() override { return clock; }

    void SetUp() override {
        PlatformFixture::SetUp();
        ana = &signIn("ana");
        platform.groups.addGroup("g1", "Cartierul Florilor", ana->uid, "primary");
        platform.docs.addGroup("g1", "Cartierul Florilor", ana->uid);
        realtime = std::make_unique<Realtime>(*session, clock);
        groups = std::make_unique<GroupsService>(*session, *realtime);
        store = std::make_unique<StoreClient>(*session);
        docs = std::make_unique<DocsApi>(*store);
    }
    void TearDown() override {
        // Reverse order of creation: the documents API refers to the store client, and the groups
        // service to the realtime one.
        docs.reset();
        store.reset();
        groups.reset();
        realtime.reset();
    }

    // A standard draft gets its sub-kind from the route. A free one starts from a route without it
    // and has it picked afterwards, as a user would do.
    std::shared_ptr<ProposalDraft> draft(ProposalKind kind, std::optional<QString> sub,
                                         bool standard) {
        auto d = std::make_shared<ProposalDraft>();
        d->fromRoute("g1", kind, standard ? sub : std::nullopt, {});
        if (sub) d->pickSub(*sub);
        return d;
    }
    std::optional<DecisionView> send(const std::shared_ptr<ProposalDraft>& d) {
        return run(sendProposal(d, *groups, session->api(), docs.get(), [] { return true; }));
    }
    // Returns the text of the failure, or an empty string when the send went through, so comparing
    // with a message also fails if nothing was thrown.
    QString sendFailure(const std::shared_ptr<ProposalDraft>& d) {
        try {
            send(d);
        } catch (const std::exception& e) {
            return failureText(e);
        }
        return {};
    }
    // The path has to match in full: a request for a number, which ends in "/id", does not count
    // as a posted proposal.
    int posts(const QString& path) const {
        return int(platform.server.requestsTo("POST", path).size());
    }

    ManualTimers clock;
    fake::FakeUser* ana = nullptr;
    std::unique_ptr<Realtime> realtime;
    std::unique_ptr<GroupsService> groups;
    std::unique_ptr<StoreClient> store;
    std::unique_ptr<DocsApi> docs;
};

} // namespace

TEST_F(ProposalSendTest, UploadsOncePerDefinitionAndResendsOnlyWhatFailed) {
    platform.groups.fieldDefs = Json::array({fileDef("act", "Actul"), fileDef("anexa", "Anexa")});
    GroupsApi api(session->api());
    auto d = draft(ProposalKind::groupDecision, QStringLiteral("admissionVote"), true);
    d->defs = run(api.fieldDefs(ProposalKind::groupDecision, QStringLiteral("admissionVote")));
    d->defsLoaded = true;
    // Three files for two definitions: the list takes one per definition, so c.pdf is left out and
    // two remain.
    d->addFiles({{"a.pdf", "AAA", {}}, {"b.pdf", "BBB", {}}, {"c.pdf", "CCC", {}}});
    ASSERT_EQ(d->files.size(), 2u);
    ASSERT_TRUE(d->ready()) << d->missing().toStdString();
    EXPECT_EQ(posts("/api/groups/g1/proposals/id"), 0) << "no number before the send";

    platform.docs.failUploadAt = 2;
    // The number is reserved before the first upload, because each uploaded file carries it. After
    // this failure the draft therefore holds the number and one finished upload, a.pdf.
    EXPECT_EQ(sendFailure(d), "Încărcarea a eșuat.");
    ASSERT_EQ(platform.docs.proposalFiles.size(), 1u);
    EXPECT_TRUE(d->files[0].uploaded.has_value());
    EXPECT_FALSE(d->files[1].uploaded.has_value());
    EXPECT_EQ(posts("/api/groups/g1/proposals"), 0) << "nothing is proposed after a failed upload";
    ASSERT_TRUE(d->proposalId.has_value());
    const QString number = *d->proposalId;

    // Only b.pdf is uploaded now. A second number would leave a.pdf filed under a proposal that
    // was never posted.
    const std::optional<DecisionView> made = send(d);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(posts("/api/groups/g1/proposals/id"), 1) << "the retry keeps the reserved number";
    ASSERT_EQ(platform.docs.proposalFiles.size(), 2u) << "the first file is not uploaded again";
    for (const auto& f : platform.docs.proposalFiles)
        EXPECT_EQ(f.proposalId, number);
    EXPECT_EQ(platform.docs.proposalFiles[1].name, "b.pdf");
    EXPECT_EQ(platform.docs.proposalFiles[1].bytes, "BBB");

    const Json body = platform.server.last("POST", "/api/groups/g1/proposals")->json();
    EXPECT_EQ(body["id"], number.toStdString());
    ASSERT_EQ(body["fields"].size(), 2u);
    EXPECT_EQ(body["fields"][0]["field"], "act");
    EXPECT_EQ(body["fields"][0]["value"], platform.docs.proposalFiles[0].id.toStdString());
    EXPECT_EQ(body["fields"][1]["field"], "anexa");
    EXPECT_EQ(body["fields"][1]["path"], "2026/12/b.pdf");

    // The sent proposal is a decision of the group from now on.
    const auto listed = run(api.decisions("g1"));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, made->id);
    EXPECT_EQ(listed[0].title, "Membrii noi să fie votați de grup");
    EXPECT_EQ(listed[0].status, DecisionStatus::proposal);
    EXPECT_EQ(sentText(*made),
              "Propunerea e trimisă: strânge susținere (1 din 2); la 25% devine inițiativă");
}

TEST_F(ProposalSendTest, SplitGoesAsTheSplitVoteOnceAllowed) {
    fake::FakeUser& dan = platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
    platform.groups.addMember("g1", dan.uid); // a group of one may not split
    auto d = draft(ProposalKind::groupDecision, QStringLiteral("split"), false);
    d->splitName = "  Florile Noi ";
    // The group's split information is not loaded yet, so the send refuses by itself and no
    // request goes out.
    EXPECT_EQ(sendFailure(d), QString::fromUtf8(missing_text::splitLoading));
    EXPECT_EQ(posts("/api/groups/g1/split/vote"), 0);

    d->split = run(GogApi(session->api()).splitInfo("g1"));
    ASSERT_TRUE(d->split->allowed);
    const std::optional<DecisionView> made = send(d);
    ASSERT_TRUE(made.has_value());
    // A split has its own endpoint and sends just the trimmed name: "  Florile Noi " becomes
    // "Florile Noi".
    EXPECT_EQ(platform.server.last("POST", "/api/groups/g1/split/vote")->json(),
              (Json{{"name", "Florile Noi"}}));
    EXPECT_EQ(posts("/api/groups/g1/proposals"), 0);
}

// The send takes the list as it stands after the uploads: a required file
// taken out while an earlier one uploaded stops the proposal.
TEST_F(ProposalSendTest, AFileTakenOutDuringItsUploadStopsTheProposal) {
    platform.groups.fieldDefs = Json::array({fileDef("act", "Actul"), fileDef("anexa", "Anexa")});
    auto d = draft(ProposalKind::groupDecision, QStringLiteral("admissionVote"), true);
    d->defs = run(GroupsApi(session->api())
                      .fieldDefs(ProposalKind::groupDecision, QStringLiteral("admissionVote")));
    d->defsLoaded = true;
    d->addFiles({{"a.pdf", "AAA", {}}, {"b.pdf", "BBB", {}}});
    ASSERT_TRUE(d->ready()) << d->missing().toStdString();
    int uploads = 0;
    platform.storage.node.onRequest = [&](const fake::Request& r) {
        if (r.method != "POST" || !r.path.endsWith("/files")) return;
        // Removing the first entry moves b.pdf to index 0 while the upload of a.pdf is still
        // running. If the result were stored by position, b.pdf would receive the id of a.pdf; the
        // checks at the end rule that out.
        if (++uploads == 1) d->files.erase(d->files.begin()); // a.pdf, while it uploads
    };
    // Two files are required and one is left, so the list is judged again after the uploads,
    // although the draft was ready when the send began.
    EXPECT_EQ(sendFailure(d), "Adaugă fișierele: cel puțin 2");
    platform.storage.node.onRequest = nullptr;
    ASSERT_EQ(platform.docs.proposalFiles.size(), 2u);
    EXPECT_EQ(platform.docs.proposalFiles[0].name, "a.pdf");
    EXPECT_EQ(platform.docs.proposalFiles[1].name, "b.pdf");
    ASSERT_EQ(d->files.size(), 1u);
    ASSERT_TRUE(d->files[0].uploaded.has_value()) << "b.pdf keeps its own upload";
    EXPECT_EQ(d->files[0].uploaded->id, platform.docs.proposalFiles[1].id);
    EXPECT_EQ(posts("/api/groups/g1/proposals"), 0);
}

TEST_F(ProposalSendTest, SendRefusesAReplyWithoutANumber) {
    // An id made of blanks counts as no number.
    platform.server.setReply("POST", "/api/groups/g1/proposals/id",
                             fake::Reply::json({{"id", "  "}}));
    auto d = draft(ProposalKind::groupDecision, QStringLiteral("gogLeave"), true);
    // No definitions are set, and marking them as loaded tells the draft that there is nothing to
    // wait for; otherwise it would not be ready.
    d->defsLoaded = true;
    ASSERT_TRUE(d->ready()) << d->missing().toStdString();
    EXPECT_EQ(sendFailure(d), "Serverul nu a dat un număr propunerii. Încearcă din nou.");
    // The blank id must not be stored, since a number kept in the draft is reused by the next
    // send.
    EXPECT_FALSE(d->proposalId.has_value());
    EXPECT_EQ(posts("/api/groups/g1/proposals"), 0);
}

TEST_F(ProposalSendTest, RefusedProposalKeepsTheDraft) {
    auto d = draft(ProposalKind::groupDecision, QStringLiteral("memberNew"), false);
    d->person = "ion@exemplu.ro";
    platform.server.setReply("POST", "/api/groups/g1/proposals",
                             fake::Reply::error(409, QStringLiteral("Omul e deja propus.")));
    EXPECT_EQ(sendFailure(d), "Omul e deja propus.");
    EXPECT_EQ(d->person, "ion@exemplu.ro");
    platform.server.clearReplies();
    // The same draft goes out again untouched, so whatever the refusal had erased would be missing
    // from this request.
    const auto made = send(d);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(platform.server.last("POST", "/api/groups/g1/proposals")->json()["details"],
              (Json{{"email", "ion@exemplu.ro"}}));
}

TEST_F(ProposalSendTest, DocumentChoicesOfTheGroupThenOfTheSupergroup) {
    platform.docs.addGroup("g9", "Supergrupul Florilor", ana->uid);
    platform.docs.addTopic("g1", "t1", "Regulamente");
    platform.docs.addFile("t1", "f1", "plan.pdf", "P");
    platform.docs.addTopic("g9", "t9", "Statut");
    platform.docs.addFile("t9", "f9", "statut.docx", "S");

    VoteLevel group;
    group.cod = "grup";
    VoteLevel sup;
    sup.cod = "supergrup";
    sup.gogId = "s1";
    GroupView standsFor;
    standsFor.group.id = "g9";
    standsFor.group.supergroupId = "s1";
    GroupView other;
    other.group.id = "g5";
    const std::vector<GroupView> mine = {other, standsFor};
    // At the group's own level only its documents are offered. At the supergroup's level the group
    // that stands for it is added: g9 has the supergroup id "s1", the same as the level, while g5
    // has none and is skipped. The group's own id stays first.
    EXPECT_EQ(docGroups("g1", &group, false, mine), QStringList{"g1"});
    const QStringList both = docGroups("g1", &sup, true, mine);
    EXPECT_EQ(both, (QStringList{"g1", "g9"}));

    const auto own = run(listDocChoices(*docs, {"g1"}));
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].id, "f1");
    EXPECT_EQ(own[0].name, "plan.pdf");
    const auto all = run(listDocChoices(*docs, both));
    ASSERT_EQ(all.size(), 2u);
    // Documents of the supergroup are marked by a prefix in the name; the group's own keep theirs
    // plain, as "plan.pdf" above.
    EXPECT_EQ(all[1].name, "Supergrup · statut.docx");
    EXPECT_TRUE(all[1].path.endsWith("statut.docx"));

    // Removes g9, the group added last. One group that can't be read fails the whole list, so the
    // user isn't given a partial one as if it were complete.
    platform.docs.groups.pop_back(); // the supergroup's documents are gone: the pick fails
    EXPECT_ANY_THROW(run(listDocChoices(*docs, both)));
}
