/*
 * Checks the documents client against a fake storage node: what each call sends, what it makes of
 * replies, how long it waits and how much it reads. operations() is a table that pairs a call with
 * the request expected on the wire; one test replays it with a canned reply per row and another
 * with no storage node configured, so a new row is covered by both. The later tests script
 * replies, delays and a ticket refusal, or let the fake platform hold documents and read back what
 * was uploaded. They share the fixture's state: run() drives a coroutine to its end, node()
 * records requests and clock records the timers started.
 */
#include "docs_fixture.h"

#include "core/api.h"

#include <functional>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Compared as a whole with the header sent, so the charset parameter is part of what a JSON row
// expects.
constexpr const char* kJson = "application/json; charset=utf-8";
constexpr const char* kBytes = "application/octet-stream";

// One row of the table: a call and the request it must cause. Both loops below name a failing row
// by its name field.
struct Op {
    const char* name;
    // Takes the client as an argument instead of capturing it, so the table can be built without
    // the fixture, and nothing is sent until a test invokes the row.
    std::function<QCoro::Task<>(DocsApi&)> call;
    const char* method;
    // The exact encoded form, query included. pathOf() cuts the query off when the reply is
    // registered, while the request check compares the whole string.
    const char* target;      // below "/api/docs"
    const char* contentType; // "" for none
    QByteArray body;
    // Milliseconds. The rows use two values, 20000 for JSON calls and 120000 for those that carry
    // file content, and the check of the other limit relies on there being just these two.
    int timeoutMs;
};

// Awaits the task and drops its value, so calls with different result types fit the one signature
// of Op::call. The task is taken by value and thus lives in the coroutine's frame until it ends;
// an exception from it still passes through to run().
template <typename T> QCoro::Task<> discard(QCoro::Task<T> task) {
    co_await std::move(task);
}
// A call of the client whose reply the row does not read.
#define OP(expr) [](DocsApi& a) { return discard(a.expr); }

// Serves both as the argument and as the expected body in the upload rows, which shows that the
// bytes go out unchanged.
QByteArray pdf() {
    return "%PDF-1.4";
}

// Every operation of the client with the request it must make.
std::vector<Op> operations() {
    // Ids and query values are escaped differently: a blank in an id becomes %20 ("x 1" gives
    // x%201), in a query + ("Anexa 1.pdf" gives Anexa+1.pdf), and a slash becomes %2F in both. An
    // absent optional leaves its key out, so moveProject with two nullopts sends {} and not nulls,
    // while an empty code is still sent, as in tree?caen=. Bodies are compared byte for byte, so
    // the order of the JSON keys counts.
    return {
        {"group", OP(group("g1")), "GET", "/groups/g1", "", "", 20000},
        {"level at the root sends an empty code", OP(level("g1", "")), "GET",
         "/groups/g1/tree?caen=", "", "", 20000},
        {"level", OP(level("g1", "01.11")), "GET", "/groups/g1/tree?caen=01.11", "", "", 20000},
        {"archived", OP(archived("g1")), "GET", "/groups/g1/archive", "", "", 20000},
        {"setQuota", OP(setQuota("g1", 250)), "PUT", "/groups/g1/quota", kJson,
         R"({"quotaMb":250})", 20000},
        {"setRoles", OP(setRoles("g1", {DocRole{"u2", "Dan", true, false}})), "PUT",
         "/groups/g1/members", kJson,
         R"({"members":[{"uid":"u2","name":"Dan","creator":true,"validator":false}]})", 20000},
        {"sync", OP(sync("g1")), "GET", "/groups/g1/sync", "", "", 20000},
        {"reupload", OP(reupload("g1", "ab12", pdf())), "PUT", "/groups/g1/blobs/ab12", kBytes,
         pdf(), 120000},
        {"createExtension", OP(createExtension("g1", DocExtensionReq{"01", "Livezi"})), "POST",
         "/groups/g1/extensions", kJson, R"({"parent":"01","name":"Livezi"})", 20000},
        {"renameExtension", OP(renameExtension("g1", "x 1", "Pomi")), "POST",
         "/groups/g1/extensions/x%201/rename", kJson, R"({"name":"Pomi"})", 20000},
        {"deleteExtension", OP(deleteExtension("g1", "x1")), "DELETE", "/groups/g1/extensions/x1",
         "", "", 20000},
        {"project", OP(project("p1")), "GET", "/projects/p1", "", "", 20000},
        {"createProject", OP(createProject("g1", DocProjectReq{"01", "Parc", true, std::nullopt})),
         "POST", "/groups/g1/projects", kJson, R"({"caen":"01","name":"Parc","local":true})",
         20000},
        {"renameProject", OP(renameProject("p1", "Parcul")), "POST", "/projects/p1/rename", kJson,
         R"({"name":"Parcul"})", 20000},
        {"copyProject", OP(copyProject("p1", QString("02"), QString("p9"))), "POST",
         "/projects/p1/copy", kJson, R"({"caen":"02","projectId":"p9"})", 20000},
        {"moveProject without a target", OP(moveProject("p1", std::nullopt, std::nullopt)), "POST",
         "/projects/p1/move", kJson, "{}", 20000},
        {"deleteProject", OP(deleteProject("p1")), "DELETE", "/projects/p1", "", "", 20000},
        {"topic", OP(topic("t1")), "GET", "/topics/t1", "", "", 20000},
        {"createTopic",
         OP(createTopic("g1", DocTopicReq{"01", QString("p1"), "Buget", TopicScope::private_})),
         "POST", "/groups/g1/topics", kJson,
         R"({"caen":"01","projectId":"p1","name":"Buget","scope":"private"})", 20000},
        {"renameTopic", OP(renameTopic("t1", "Buget 2027")), "POST", "/topics/t1/rename", kJson,
         R"({"name":"Buget 2027"})", 20000},
        {"copyTopic", OP(copyTopic("t1", QString("01"), std::nullopt)), "POST", "/topics/t1/copy",
         kJson, R"({"caen":"01"})", 20000},
        {"moveTopic", OP(moveTopic("t1", std::nullopt, QString("p2"))), "POST", "/topics/t1/move",
         kJson, R"({"projectId":"p2"})", 20000},
        {"deleteTopic", OP(deleteTopic("t1")), "DELETE", "/topics/t1", "", "", 20000},
        {"archive", OP(archive("t1")), "POST", "/topics/t1/archive", "", "", 20000},
        {"restore", OP(restore("t1")), "POST", "/topics/t1/restore", "", "", 20000},
        {"voteTopic votes the whole proposal", OP(voteTopic("t1", DocChoice::yes)), "POST",
         "/topics/t1/vote", kJson, R"({"part":-1,"choice":"yes"})", 20000},
        {"createFile: blanks as +, & as %26, the folder as is",
         OP(createFile("t1", DocFolder::groupDraft, "Plan de lucru & buget.pdf", pdf())), "POST",
         "/topics/t1/files?folder=groupDraft&name=Plan+de+lucru+%26+buget.pdf", kBytes, pdf(),
         120000},
        {"file", OP(file("f1")), "GET", "/files/f1", "", "", 20000},
        {"content of the current version", OP(content("f1")), "GET", "/files/f1/content", "", "",
         120000},
        {"content of version 3", OP(content("f1", 3)), "GET", "/files/f1/content?v=3", "", "",
         120000},
        {"liveContent", OP(liveContent("f1", "live/a b?x=1")), "GET",
         "/files/f1/content?link=live%2Fa+b%3Fx%3D1", "", "", 120000},
        {"save as a new version", OP(save("f1", pdf())), "PUT", "/files/f1/content", kBytes, pdf(),
         120000},
        {"save replacing the version", OP(save("f1", pdf(), true)), "PUT",
         "/files/f1/content?replace=true", kBytes, pdf(), 120000},
        {"renameFile", OP(renameFile("f1", "Plan.pdf")), "POST", "/files/f1/rename", kJson,
         R"({"name":"Plan.pdf"})", 20000},
        {"deleteFile", OP(deleteFile("f1")), "DELETE", "/files/f1", "", "", 20000},
        {"deleteVersion", OP(deleteVersion("f1", 2)), "DELETE", "/files/f1/versions/2", "", "",
         20000},
        {"vote on a paragraph", OP(vote("f1", 4, DocChoice::no)), "POST", "/files/f1/vote", kJson,
         R"({"part":4,"choice":"no"})", 20000},
        {"closeValidation", OP(closeValidation("f1")), "POST", "/files/f1/close-validation", "", "",
         20000},
        {"publish", OP(publish("f1", DocCircuit::validators)), "POST", "/files/f1/publish", kJson,
         R"({"circuit":"validators"})", 20000},
        {"send", OP(send("f1", "BIB")), "POST", "/files/f1/send", kJson, R"({"groupCode":"BIB"})",
         20000},
        {"addProposalFile", OP(addProposalFile("g1", "pr 1", "Anexa 1.pdf", pdf())), "POST",
         "/groups/g1/proposals/pr%201/files?name=Anexa+1.pdf", kBytes, pdf(), 120000},
        {"proposalFileContent", OP(proposalFileContent("pf1")), "GET",
         "/proposal-files/pf1/content", "", "", 120000},
        {"domains without groups sends no groups key", OP(domains("01")), "GET", "/domains?caen=01",
         "", "", 20000},
        {"domains: one groups value, its comma as %2C", OP(domains("", QStringList{"g1", "g2"})),
         "GET", "/domains?caen=&groups=g1%2Cg2", "", "", 20000},
        {"domainCounts", OP(domainCounts()), "GET", "/domains/counts", "", "", 20000},
        {"domainFile", OP(domainFile("f1")), "GET", "/domains/files/f1", "", "", 20000},
        {"domainContent", OP(domainContent("f1")), "GET", "/domains/files/f1/content", "", "",
         120000},
        {"an id is one segment", OP(file("../groups/g1")), "GET", "/files/..%2Fgroups%2Fg1", "", "",
         20000},
        {"a code is one segment", OP(deleteExtension("g1", "01/../x")), "DELETE",
         "/groups/g1/extensions/01%2F..%2Fx", "", "", 20000},
    };
}

// Gives the path under which the fake node's reply is registered: "/files/f1/content?v=3" becomes
// "/api/docs/files/f1/content". Percent escapes stay as written, and a target without "?" is used
// whole.
QByteArray pathOf(const char* target) {
    const QByteArray t(target);
    const int q = t.indexOf('?');
    return "/api/docs" + (q < 0 ? t : t.left(q));
}

class DocsApiTest : public DocsFixture {};

} // namespace

// Each row runs alone: its reply is set, the logs are emptied, the call is run and the reply is
// taken away again before the one logged request is compared field by field.
TEST_F(DocsApiTest, EveryOperationMakesItsRequest) {
    for (const Op& row : operations()) {
        SCOPED_TRACE(row.name);
        // Any well-formed object will do: the rows check the request.
        node().setReply(row.method, QString::fromUtf8(pathOf(row.target)),
                        fake::Reply::json(Json::object()));
        // Both logs must be emptied after the previous row and before this call; the count of one
        // request and the two timer checks below would otherwise see older entries.
        clock.clearStarted();
        node().clearRequests();
        run(row.call(*api));
        node().clearReply(row.method, QString::fromUtf8(pathOf(row.target)));

        // Must be an ASSERT: the next line takes the last request, which has to exist.
        ASSERT_EQ(node().requests().size(), 1);
        const fake::Request r = lastNodeRequest();
        EXPECT_EQ(r.method, row.method);
        EXPECT_EQ(r.target, "/api/docs" + QByteArray(row.target));
        // For rows with "" an absent header passes, since a null and an empty QByteArray compare
        // equal.
        EXPECT_EQ(r.header("content-type"), QByteArray(row.contentType));
        EXPECT_EQ(r.body, row.body);
        EXPECT_TRUE(r.header("authorization").startsWith("Bearer st-"))
            << r.header("authorization").constData();
        // Asks whether the limit is among the timers started, not whether it is the sole one, so
        // other timers don't fail the row.
        EXPECT_TRUE(clock.started().contains(row.timeoutMs)) << clock.started().size();
        // Picks the opposite limit: a 20000 row must not have started a 120000 timer, and the
        // reverse. A content call that also started the short timer would be caught here.
        EXPECT_FALSE(clock.started().contains(row.timeoutMs == 20000 ? 120000 : 20000));
    }
}

// With an empty address list the whole table must fail with the same text, given both by message()
// and by what(), and without a single request.
TEST_F(DocsApiTest, WithoutAStorageNodeNothingIsSent) {
    platform.storage.urls = QStringList{};
    for (const Op& row : operations()) {
        SCOPED_TRACE(row.name);
        try {
            run(row.call(*api));
            // Reached when the call returned normally. ADD_FAILURE records that and lets the loop
            // go on, so one run reports all the rows that fail this way.
            ADD_FAILURE() << "no error";
        } catch (const DocsError& e) {
            EXPECT_EQ(e.message(), "Niciun server de storage legat de server");
            // what() is a C string, so the texts need EXPECT_STREQ; EXPECT_EQ would compare
            // pointers.
            EXPECT_STREQ(e.what(), "Niciun server de storage legat de server");
        }
    }
    EXPECT_TRUE(node().requests().isEmpty());
}

// Escaping can't help with these ids: dots are not escaped in a URL, so "." and ".." would act as
// path steps, and an empty id would leave an empty segment. "../groups/g1" is another matter: its
// slashes become %2F, and the table above expects it to be sent.
TEST_F(DocsApiTest, IdsThatNameNoSegmentAreRefusedBeforeSending) {
    for (const QString id : {"", ".", ".."}) {
        EXPECT_THROW(run(api->topic(id)), DocsError) << id.toStdString();
        // Here the bad id sits in the middle of the path, behind a valid group id.
        EXPECT_THROW(run(api->renameExtension("g1", id, "x")), DocsError) << id.toStdString();
    }
    EXPECT_TRUE(node().requests().isEmpty());
}

// The text shown is the reply's message if the body is a JSON object with a non-null one, and
// otherwise "Eroare" with the status. A number is turned into text, so 42 gives "42".
TEST_F(DocsApiTest, ErrorRepliesGiveTheirMessageOrTheStatus) {
    struct Row {
        const char* name;
        fake::Reply reply;
        QString message;
    };
    // In the last row the byte 0xff can't occur in UTF-8, so the body doesn't count as JSON and
    // the status is shown although a message key is there. The list row holds the word "message"
    // as an element, not as a key.
    const std::vector<Row> rows{
        {"a message", fake::Reply::error(403, "Nu ai voie aici.", "forbidden"), "Nu ai voie aici."},
        {"only an error code", fake::Reply::json({{"error", "forbidden"}}, 403), "Eroare 403"},
        {"not JSON", fake::Reply::raw(500, "<html>oops</html>"), "Eroare 500"},
        {"a message that is a number", fake::Reply::json({{"message", 42}}, 400), "42"},
        {"a null message", fake::Reply::json({{"message", nullptr}}, 404), "Eroare 404"},
        {"a list", fake::Reply::json(Json::array({"message"}), 409), "Eroare 409"},
        {"not UTF-8", fake::Reply::raw(502, "{\"message\":\"\xff\"}", "application/json"),
         "Eroare 502"},
    };
    for (const Row& row : rows) {
        node().setReply("GET", "/api/docs/files/f1", row.reply);
        try {
            run(api->file("f1"));
            ADD_FAILURE() << row.name << ": no error";
        } catch (const DocsError& e) {
            EXPECT_EQ(e.message(), row.message) << row.name;
        }
    }
}

// Calls whose result is not read accept a bare 204. A call that returns data needs a body: none at
// all is a format error, and a body of the wrong shape is a type error.
TEST_F(DocsApiTest, SuccessWithoutABodyIsEnoughOnlyWhereNoReplyIsRead) {
    // The method is chosen by the path's ending: the one that ends in f1 belongs to deleteFile and
    // gets DELETE, the other two get POST.
    for (const char* path :
         {"/api/docs/files/f1", "/api/docs/topics/t1/archive", "/api/docs/files/f1/send"})
        node().setReply(QByteArray(path).endsWith("f1") ? "DELETE" : "POST", path,
                        fake::Reply::empty(204));
    run(api->deleteFile("f1"));
    run(api->archive("t1"));
    run(api->send("f1", "BIB"));

    node().setReply("GET", "/api/docs/files/f1", fake::Reply::empty(204));
    EXPECT_THROW(run(api->file("f1")), JsonFormatError);
    node().setReply("GET", "/api/docs/files/f1", fake::Reply::json(Json::array()));
    EXPECT_THROW(run(api->file("f1")), JsonTypeError);
    // A version sent as the text "3" is refused, not converted, unlike the numeric error message
    // above.
    node().setReply("GET", "/api/docs/files/f1", fake::Reply::json({{"file", {{"version", "3"}}}}));
    EXPECT_THROW(run(api->file("f1")), JsonTypeError);
}

// Both calls wait side by side on the fake clock, so one run shows that the short limit ends the
// JSON call and leaves the content call waiting.
TEST_F(DocsApiTest, JsonRequestsWaitTwentySecondsAndContentTwoMinutes) {
    platform.docs.addTopic("g1", "t1", "Buget");
    platform.docs.addFile("t1", "f1", "plan.txt", "plan");
    // With -1 no reply may arrive, so the timers are what ends the two calls.
    node().setDelay("GET", "/api/docs/files/f1", -1);
    node().setDelay("GET", "/api/docs/files/f1/content", -1);

    std::exception_ptr jsonFailure, contentFailure;
    bool jsonDone = false, contentDone = false;
    // Keeps a task's exception for the test to look at instead of letting it escape. done is set
    // last, after success as well as failure, so once it is true the exception can be read.
    auto watch = [](QCoro::Task<> t, std::exception_ptr& failure, bool& done) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    // The inner lambda captures nothing and gets the client as a parameter. It is a temporary, and
    // a coroutine that read its captures after this statement would read a destroyed object.
    auto json = watch([](DocsApi& a) -> QCoro::Task<> { co_await a.file("f1"); }(*api), jsonFailure,
                      jsonDone);
    auto bytes = watch([](DocsApi& a) -> QCoro::Task<> { co_await a.content("f1"); }(*api),
                       contentFailure, contentDone);
    // Both requests must have reached the node before the clock moves; a timer started after the
    // advance would not expire when expected.
    ASSERT_TRUE(waitUntil([&] { return node().requests().size() == 2; }));

    clock.advance(20000);
    ASSERT_TRUE(waitUntil([&] { return jsonDone; }));
    EXPECT_FALSE(contentDone);
    EXPECT_THROW(std::rethrow_exception(jsonFailure), TimeoutError);

    // 20000 + 100000 makes the 120000 ms at which the content call gives up.
    clock.advance(100000);
    ASSERT_TRUE(waitUntil([&] { return contentDone; }));
    EXPECT_THROW(std::rethrow_exception(contentFailure), TimeoutError);
}

// After a refusal the client fetches a new ticket and repeats the request with the same body and
// content type. The caller sees one successful save.
TEST_F(DocsApiTest, ARefusedTicketIsRenewedAndTheSameRequestBuiltAgain) {
    platform.docs.addTopic("g1", "t1", "Buget");
    platform.docs.addFile("t1", "f1", "plan.txt", "versiunea 1");
    // Makes the client obtain its first ticket, which is noted here so that the refused attempt
    // can be told from the repeated one.
    run(api->file("f1"));
    const QByteArray firstTicket = lastNodeRequest().header("authorization");

    platform.storage.revokeTickets();
    node().clearRequests();
    const DocFile saved = run(api->save("f1", "versiunea 2"));
    // Version 2, not 3: of the two PUTs, the refused one stored nothing.
    EXPECT_EQ(saved.version, 2);

    const QList<fake::Request> puts = node().requestsTo("PUT", "/api/docs/files/f1/content");
    ASSERT_EQ(puts.size(), 2);
    EXPECT_EQ(puts[0].header("authorization"), firstTicket);
    EXPECT_NE(puts[1].header("authorization"), firstTicket);
    for (const auto& put : puts) {
        EXPECT_EQ(put.body, "versiunea 2");
        EXPECT_EQ(put.header("content-type"), kBytes);
    }
    // One ticket for the first call and one for the renewal; the retried save and its refusal cost
    // no more than that.
    EXPECT_EQ(platform.storage.ticketsIssued(), 2);
    EXPECT_EQ(run(api->content("f1")), "versiunea 2");
    EXPECT_EQ(run(api->content("f1", 1)), "versiunea 1");
}

// Follows a document through create, save, listing and version removal. The blanks and the & in
// its name show that the query encoding is undone on the other side.
TEST_F(DocsApiTest, WhatIsUploadedReadsBack) {
    platform.docs.addTopic("g1", "t1", "Buget");
    // Holds a letter that takes two bytes in UTF-8, so hash and content are compared as bytes, not
    // as characters.
    const QByteArray first = "Planul de lucru, prima variantă.";
    const DocFile created =
        run(api->createFile("t1", DocFolder::draft, "Plan de lucru & buget.txt", first));
    EXPECT_EQ(created.name, "Plan de lucru & buget.txt");
    EXPECT_EQ(created.format, DocFormat::txt);
    EXPECT_EQ(created.hash, fake::FakeStorage::hashOf(first));

    run(api->save(created.id, "a doua variantă"));
    const DocFileView view = run(api->file(created.id));
    ASSERT_EQ(view.versions.size(), 2u);
    EXPECT_EQ(view.file.version, 2);
    EXPECT_EQ(view.diskPath, "Buget/Plan de lucru & buget.txt");
    EXPECT_EQ(run(api->content(created.id, 1)), first);

    // Removing the current version makes the one before it current again, and a read without a
    // version number then gives the first text.
    const DocFile afterDelete = run(api->deleteVersion(created.id, 2));
    EXPECT_EQ(afterDelete.version, 1);
    EXPECT_EQ(run(api->content(created.id)), first);

    const DocTopicView topic = run(api->topic("t1"));
    ASSERT_FALSE(topic.folders.empty());
    EXPECT_EQ(topic.folders[0].folder, DocFolder::draft);
    ASSERT_EQ(topic.folders[0].files.size(), 1u);
    EXPECT_EQ(topic.folders[0].files[0].id, created.id);

    // Another group's documents are not this member's.
    platform.docs.addGroup("g2", "Alt grup", "someone-else");
    EXPECT_THROW(run(api->group("g2")), DocsError);
}

// A document is read whole: its content reads stop at 50 MiB, past the cap
// of a JSON reply (32 MiB) and below the storage client's own.
TEST_F(DocsApiTest, ContentReadsStopAtFiftyMebibytes) {
    // 52428800 bytes. The LL suffix makes the product 64 bits wide.
    constexpr qint64 kLimit = 50LL * 1024 * 1024;
    platform.docs.addTopic("g1", "t1", "Buget");
    // The two files sit on either side of the limit, which is inclusive: exactly kLimit bytes can
    // be read, one more can't.
    platform.docs.addFile("t1", "mare", "mare.bin", QByteArray(kLimit, 'm'));
    platform.docs.addFile("t1", "prea", "prea.bin", QByteArray(kLimit + 1, 'p'));

    EXPECT_EQ(run(api->content("mare")).size(), kLimit);
    EXPECT_EQ(run(api->content("mare", std::nullopt, kLimit)).size(), kLimit);
    try {
        // No size is passed here, so the excess shows during the read itself and must end in the
        // fixed text, not in a shortened result.
        run(api->content("prea"));
        ADD_FAILURE() << "read past the limit";
    } catch (const DocsError& e) {
        EXPECT_EQ(e.message(), DocsApi::tooLargeText());
    }
    // A listed size past the limit is refused before anything is sent.
    node().clearRequests();
    // The third argument is the size the listing gave. At 52428801 the call fails on that number
    // alone, which the empty request log confirms.
    EXPECT_THROW(run(api->content("prea", std::nullopt, kLimit + 1)), DocsError);
    EXPECT_TRUE(node().requestsTo("GET", "/api/docs/files/prea/content").isEmpty());
}
