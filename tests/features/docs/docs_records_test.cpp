/*
 * Checks how the document records are read from JSON and written back, by comparing the exact text
 * that dump() gives. Each table pairs a type-erased reader with input or expected text, so one
 * loop can serve records of unrelated types. Because text is compared, the order of the keys
 * counts as much as their values. The tests go from an empty object, through conversions and
 * failures, to records with their optional keys filled; request bodies come last and are only
 * written, not read. No state passes from one test to the next.
 */
#include "features/docs/doc_tree.h"
#include "features/docs/doc_votes_sync.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorvane;

namespace {

// Whatever fromJson throws passes through unchanged, which lets the rules table expect a
// JsonTypeError from the same call that gives the text in the other rows.
template <typename R> Json again(const Json& in) {
    return R::fromJson(in).toJson();
}

// Hides the record type behind a std::function, since a vector cannot hold readers of different
// template types side by side.
struct Reader {
    // Used only in failure messages. It points at a string literal, so nothing here owns or frees
    // it.
    const char* record;
    std::function<Json(const Json&)> read; // fromJson, then toJson
};
// The name is given by hand next to the template argument and nothing checks that the two agree; a
// wrong name would send the reader of a failure to another record.
template <typename R> Reader reader(const char* name) {
    return {name, &again<R>};
}

} // namespace

// Fixes which keys are written even when nothing was read. Numbers become 0, texts "", lists []
// and enumerations "unknown", while a nested record such as a group's "me" is written as a whole
// object of defaults and not as null. Keys that may be absent, such as a file's ownerUid,
// validation or vote, must not show up here.
TEST(DocsRecords, AnEmptyObjectTakesEveryDefault) {
    // Adjacent raw literals are joined by the compiler without any character between them, so long
    // rows can be split at will. The joined text must stay free of blanks between tokens, because
    // dump() without an indent writes none.
    const std::vector<std::pair<Reader, const char*>> rows{
        {reader<DocFile>("DocFile"),
         R"({"id":"","topicId":"","groupId":"","folder":"unknown","name":"","format":"unknown","lineage":"",)"
         R"("version":0,"hash":"","size":0,"authorCode":"","createdAt":"","updatedAt":"","canEdit":false,)"
         R"("canDelete":false,"onStorage":false})"},
        {reader<DocGroup>("DocGroup"),
         R"({"groupId":"","code":"","name":"","quotaMb":0,"usedBytes":0,"me":{"uid":"","name":"","code":"",)"
         R"("leader":false,"creator":false,"validator":false},"members":[]})"},
        {reader<DocTopic>("DocTopic"),
         R"({"id":"","groupId":"","caen":"","name":"","slug":"","scope":"unknown","createdAt":"","updatedAt":"",)"
         R"("archived":false,"docs":0})"},
        {reader<DocTopicView>("DocTopicView"),
         R"({"topic":{"id":"","groupId":"","caen":"","name":"","slug":"","scope":"unknown","createdAt":"",)"
         R"("updatedAt":"","archived":false,"docs":0},"groupCode":"","path":[],"folders":[],"canDelete":false,)"
         R"("canPropose":false,"canArchive":false,"canMove":false,"mustMove":false})"},
        {reader<DocFileView>("DocFileView"),
         R"({"file":{"id":"","topicId":"","groupId":"","folder":"unknown","name":"","format":"unknown",)"
         R"("lineage":"","version":0,"hash":"","size":0,"authorCode":"","createdAt":"","updatedAt":"",)"
         R"("canEdit":false,"canDelete":false,"onStorage":false},"versions":[],"diskPath":"","publishTo":[],)"
         R"("canCloseValidation":false,"canVote":false,"canSend":false})"},
        {reader<DocProject>("DocProject"),
         R"({"id":"","groupId":"","caen":"","name":"","slug":"","local":false,"createdAt":"","docs":0})"},
        {reader<DocLevel>("DocLevel"), R"({"path":[],"children":[],"projects":[],"topics":[]})"},
        {reader<DocVote>("DocVote"),
         R"({"open":false,"version":0,"members":0,"majority":0,"yes":0,"no":0,"parts":[]})"},
        {reader<CaenNode>("CaenNode"), R"({"code":"","name":"","label":"","leaf":false,"docs":0})"},
        {reader<DocSync>("DocSync"), R"({"quotaMb":0,"files":[]})"},
        {reader<DocGroupCounts>("DocGroupCounts"), R"({"counts":{}})"},
        {reader<DocDomainLevel>("DocDomainLevel"),
         R"({"path":[],"children":[],"docs":[],"more":false})"},
        {reader<DocProposalFile>("DocProposalFile"),
         R"({"id":"","groupId":"","proposalId":"","an":0,"luna":0,"ord":0,"name":"","size":0,"path":"",)"
         R"("byUid":"","createdAt":""})"},
    };
    // The record's name goes with the failure because the loop has a single assertion line for the
    // whole table.
    for (const auto& [r, expected] : rows)
        EXPECT_EQ(r.read(Json::object()).dump(), expected) << r.record;
}

// Pins down which odd inputs are tolerated and which throw. Null counts as an absent key, and a
// real number is cut to an integer, but a text where a number or a truth value belongs, or a
// number where a text belongs, is a failure and not a conversion.
TEST(DocsRecords, ReadingRules) {
    struct Row {
        const char* name;
        Reader reader;
        const char* in;
        const char* out; // the record written back; null: the read fails
    };
    // The numbers tell similar rules apart: -2.5 must give -2, where rounding down would give -3.
    // Null means different things by place: as a field it yields the default, while inside a list
    // of texts it keeps its position as "", so ["ana",null] still has two elements. In a list of
    // records, an element that is no object, like the 7 in "parts", becomes a record of defaults
    // instead of being dropped.
    const std::vector<Row> rows{
        {"a real number is truncated toward zero", reader<DocVersion>("DocVersion"),
         R"({"n":3.9,"size":-2.5})",
         R"({"n":3,"hash":"","size":-2,"authorUid":"","authorCode":"","createdAt":""})"},
        {"a number as text fails", reader<DocVersion>("DocVersion"), R"({"n":"3"})", nullptr},
        {"a text as number fails", reader<DocSyncFile>("DocSyncFile"), R"({"path":7})", nullptr},
        {"a truth value as text fails", reader<DocVote>("DocVote"), R"({"open":"true"})", nullptr},
        {"null reads as the default", reader<DocSyncFile>("DocSyncFile"),
         R"({"id":null,"size":null,"onStorage":null})",
         R"({"id":"","path":"","hash":"","size":0,"onStorage":false})"},
        {"a null nested record is none", reader<DocValidation>("DocValidation"),
         R"({"validators":null})", R"({"open":false,"validators":[],"closedBy":[]})"},
        {"a list of texts with a null element", reader<DocValidation>("DocValidation"),
         R"({"validators":["ana",null]})",
         R"({"open":false,"validators":["ana",""],"closedBy":[]})"},
        {"a list of texts with a number fails", reader<DocValidation>("DocValidation"),
         R"({"closedBy":[1]})", nullptr},
        {"a members object is an empty list; a member that is no object takes defaults",
         reader<DocGroup>("DocGroup"), R"({"members":{},"me":5})",
         R"({"groupId":"","code":"","name":"","quotaMb":0,"usedBytes":0,"me":{"uid":"","name":"","code":"",)"
         R"("leader":false,"creator":false,"validator":false},"members":[]})"},
        {"an unknown enumeration name, another case, and null",
         reader<DocFolderView>("DocFolderView"),
         R"({"folder":"Draft","files":[{"folder":"finals","format":"odt","name":"x"}]})",
         R"({"folder":"unknown","canAdd":false,"files":[{"id":"","topicId":"","groupId":"","folder":"finals",)"
         R"("name":"x","format":"unknown","lineage":"","version":0,"hash":"","size":0,"authorCode":"",)"
         R"("createdAt":"","updatedAt":"","canEdit":false,"canDelete":false,"onStorage":false}]})"},
        {"a topic's null scope is unknown; its optional keys stay absent",
         reader<DocTopic>("DocTopic"),
         R"({"id":"t1","scope":null,"proposal":null,"paragrafe":null})",
         R"({"id":"t1","groupId":"","caen":"","name":"","slug":"","scope":"unknown","createdAt":"",)"
         R"("updatedAt":"","archived":false,"docs":0})"},
        {"a mine of an unknown name is unknown, not none", reader<DocVote>("DocVote"),
         R"({"mine":"maybe","parts":[7,{"index":2,"yes":1.8,"mine":null}]})",
         R"({"open":false,"version":0,"members":0,"majority":0,"yes":0,"no":0,"mine":"unknown",)"
         R"("parts":[{"index":0,"yes":0,"no":0},{"index":2,"yes":1,"no":0}]})"},
        {"counts: a list is empty", reader<DocGroupCounts>("DocGroupCounts"), R"({"counts":[]})",
         R"({"counts":{}})"},
        {"counts: reals truncate, null is 0", reader<DocGroupCounts>("DocGroupCounts"),
         R"({"counts":{"g1":2.7,"g2":null}})", R"({"counts":{"g1":2,"g2":0}})"},
        {"counts: a text fails", reader<DocGroupCounts>("DocGroupCounts"),
         R"({"counts":{"g1":"2"}})", nullptr},
        {"a caen node writes ext and items only when present", reader<CaenNode>("CaenNode"),
         R"({"code":"01","ext":false,"items":4.2})",
         R"({"code":"01","name":"","label":"","leaf":false,"docs":0,"ext":false,"items":4})"},
    };
    for (const Row& row : rows) {
        // Parsed before the checks, so a malformed row in the table shows up as a parse error and
        // cannot pass for the type error that a failing row expects.
        const Json in = Json::parse(row.in);
        // These rows have no text to compare, and row.out must not reach the comparison below as
        // null.
        if (!row.out) {
            EXPECT_THROW(row.reader.read(in), JsonTypeError) << row.name;
            continue;
        }
        // An unexpected exception would otherwise end the test at this row. Caught here, it is
        // reported under the row's name and the later rows still run.
        try {
            EXPECT_EQ(row.reader.read(in).dump(), row.out) << row.name;
        } catch (const std::exception& e) {
            ADD_FAILURE() << row.name << ": " << e.what();
        }
    }

    // publishTo keeps known and unknown names in order.
    const DocFileView view =
        DocFileView::fromJson(Json::parse(R"({"publishTo":["group","elsewhere",3]})"));
    // Three elements in, three out: the name "elsewhere" and even the number 3 become unknown. A
    // list of enumeration names is thus more lenient than a list of texts, where the 1 in
    // "closedBy" throws.
    EXPECT_EQ(view.publishTo, (std::vector<DocCircuit>{DocCircuit::group, DocCircuit::unknown,
                                                       DocCircuit::unknown}));
    // "validation": 5 is a validation with every default; null is none.
    EXPECT_TRUE(DocFile::fromJson(Json::parse(R"({"validation":5})")).validation.has_value());
    EXPECT_FALSE(DocFile::fromJson(Json::parse(R"({"validation":null})")).validation.has_value());
}

// Complements the test of defaults: here the keys that may be absent are present, among them
// ownerUid, vote, mine, passed, note, projectId, decisionId and parentId. It would catch a key
// that is read but not written, one written under another name, or one that moved. The letters
// with diacritics must also come back as they are, not as escapes.
TEST(DocsRecords, FullRecordsReadAndWriteTheSameKeys) {
    // Each text must already be in the order in which the record writes its keys, such as ownerUid
    // right after folder. A new field has to be added at its written position, or the comparison
    // fails.
    const std::vector<std::pair<Reader, const char*>> rows{
        {reader<DocFileView>("DocFileView"),
         R"({"file":{"id":"f1","topicId":"t1","groupId":"g1","folder":"groupDraft","ownerUid":"u1",)"
         R"("ownerCode":"ANA","name":"Statut.docx","format":"docx","lineage":"l1","version":3,)"
         R"("hash":"sha256:ab","size":1200,"authorCode":"ANA","createdAt":"2026-12-01T10:00:00Z",)"
         R"("updatedAt":"2026-12-02T10:00:00Z","canEdit":true,"canDelete":false,"onStorage":true,)"
         R"("validation":{"open":true,"validators":["Ana"],"closedBy":[]},)"
         R"("vote":{"open":true,"version":3,"members":9,"majority":5,"yes":2,"no":1,"mine":"yes","passed":false,)"
         R"("parts":[{"index":0,"yes":2,"no":0,"mine":"no"}]}},)"
         R"("versions":[{"n":3,"hash":"sha256:ab","size":1200,"authorUid":"u1","authorCode":"ANA",)"
         R"("createdAt":"2026-12-02T10:00:00Z","note":"corectură","archived":true}],)"
         R"("diskPath":"Statut/Statut.docx","publishTo":["validators","group"],"canCloseValidation":true,)"
         R"("canVote":true,"canSend":false})"},
        {reader<DocTopicView>("DocTopicView"),
         R"({"topic":{"id":"t1","groupId":"g1","caen":"01","projectId":"p1","name":"Buget","slug":"buget",)"
         R"("scope":"private","ownerUid":"u1","ownerCode":"ANA","createdAt":"a","updatedAt":"b","archived":false,)"
         R"("docs":2,"proposal":{"open":false,"version":1,"members":3,"majority":2,"yes":2,"no":0,"passed":true,)"
         R"("parts":[]},"decisionId":"d1","paragrafe":true},"groupCode":"FLO",)"
         R"("path":[{"code":"01","name":"Agricultură","label":"01","leaf":false,"docs":4}],)"
         R"("project":{"id":"p1","groupId":"g1","caen":"01","name":"Parc","slug":"parc","local":true,)"
         R"("createdAt":"a","docs":1,"parentId":"p0"},)"
         R"("folders":[{"folder":"finals","ownerCode":"ANA","ownerName":"Ana","canAdd":true,"files":[]}],)"
         R"("canDelete":true,"canPropose":false,"canArchive":true,"canMove":false,"mustMove":true})"},
        {reader<DocDomainLevel>("DocDomainLevel"),
         R"({"path":[{"code":"A","name":"Agricultură","label":"A","leaf":false,"docs":1,"ext":true,"items":3}],)"
         R"("children":[],"docs":[{"id":"f1","name":"Statut.pdf","format":"pdf","version":2,"updatedAt":"x",)"
         R"("caen":"01","groupId":"g1","groupCode":"FLO","groupName":"Florilor","topicId":"t1",)"
         R"("where":"Florilor / Statut"}],"more":true})"},
        {reader<DocSync>("DocSync"),
         R"({"quotaMb":5,"files":[{"id":"f1","path":"a/b/c.txt","hash":"sha256:00","size":3,"onStorage":true}]})"},
    };
    // The same text serves as input and as expected output, so a row cannot drift from its own
    // expectation.
    for (const auto& [r, json] : rows)
        EXPECT_EQ(r.read(Json::parse(json)).dump(), json) << r.record;
}

// Shows what separates an empty value from an absent one when writing: std::nullopt leaves the key
// out, while an empty text is sent, as in "caen":"". An empty list of members is likewise sent as
// [].
TEST(DocsRecords, RequestBodies) {
    // The requests are aggregates filled by position, so reordering their fields changes what
    // these rows mean. The part -1 is a value like any other and is written as it stands.
    const std::vector<std::pair<Json, const char*>> rows{
        {DocMoveReq{}.toJson(), "{}"},
        {DocMoveReq{QString("01"), std::nullopt}.toJson(), R"({"caen":"01"})"},
        {DocTopicReq{"", std::nullopt, "Buget", TopicScope::local}.toJson(),
         R"({"caen":"","name":"Buget","scope":"local"})"},
        {DocProjectReq{"01", "Parc", true, QString("p0")}.toJson(),
         R"({"caen":"01","name":"Parc","local":true,"parentId":"p0"})"},
        {DocVoteReq{-1, DocChoice::no}.toJson(), R"({"part":-1,"choice":"no"})"},
        {DocPublishReq{DocCircuit::group}.toJson(), R"({"circuit":"group"})"},
        {DocRolesReq{}.toJson(), R"({"members":[]})"},
    };
    for (const auto& [json, expected] : rows)
        EXPECT_EQ(json.dump(), expected);
}
