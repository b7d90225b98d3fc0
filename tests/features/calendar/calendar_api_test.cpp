/*
 * Runs CalendarApi against the fixture's fake server and checks both directions: the method, path,
 * query and body of each request, and the record or exception that comes back. SetUp signs a user
 * in and adds a group with her uid; each call is then driven to its end by run. last() gives the
 * most recent request, so it must be read before the next call goes out. Canned replies set on the
 * server take the place of its own answers to test failures.
 */
#include "core/api.h"
#include "features/calendar/calendar_api.h"
#include "platform_fixture.h"

#include <QUrlQuery>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class CalendarApiTest : public PlatformFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, since signIn and platform belong to it.
        PlatformFixture::SetUp();
        ana = &signIn("ana");
        ana->displayName = "Ana Pop";
        // The group id holds a space on purpose, so that each request carrying it in a query has
        // to encode it.
        platform.groups.addGroup("g 1", "Vecinii", ana->uid);
    }
    // Builds a new object for each call. As a temporary it lives until the end of the full
    // expression, so it outlasts the run call around it.
    CalendarApi api() { return CalendarApi(session->api()); }
    // Returns a copy, which later requests cannot change. At least one request must have been made
    // before.
    fake::Request last() const { return platform.server.requests().last(); }
    // Keeps the order in which the keys were sent, so the tests compare order as well as presence.
    QStringList queryKeys() const {
        QStringList keys;
        for (const auto& [k, v] : QUrlQuery(QString::fromUtf8(last().query)).queryItems())
            keys << k;
        return keys;
    }
    // With no zone given, QDateTime takes these as local time, which the API has to turn into UTC.
    static QDateTime local(int y, int m, int d, int h = 0, int min = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min));
    }

    fake::FakeUser* ana = nullptr;
};

// Only the title varies. The times are already UTC text, and groupId matches the group added in
// SetUp.
ProgramareReq meeting(const char* titlu) {
    return ProgramareReq{.groupId = "g 1",
                         .fel = ProgFel::eveniment,
                         .titlu = titlu,
                         .inceput = "2024-06-03T07:00:00.000Z",
                         .sfarsit = "2024-06-03T08:00:00.000Z",
                         .loc = ProgLoc{"Parcul Central", 46.77, 23.59},
                         .nivel = 1};
}

} // namespace

TEST_F(CalendarApiTest, PeriodReadSendsUtcInstantsAndTheGroupOnlyWhenGiven) {
    platform.calendar.addItem({{"kind", "event"},
                               {"groupId", "g 1"},
                               {"titlu", "Târg"},
                               {"start", "2024-06-04T08:00:00Z"},
                               {"end", "2024-06-04T10:00:00Z"}});
    platform.calendar.addItem({{"kind", "live"},
                               {"groupId", "g2"},
                               {"titlu", "Live"},
                               {"start", "2024-06-05T17:00:00Z"},
                               {"end", "2024-06-05T18:00:00Z"}});
    // Belongs to the group but starts on 20 June, after the week asked for, so it must be missing
    // from both rows.
    platform.calendar.addItem({{"kind", "vote"},
                               {"groupId", "g 1"},
                               {"titlu", "Mai târziu"},
                               {"start", "2024-06-20T08:00:00Z"},
                               {"end", "2024-06-21T08:00:00Z"}});
    struct Row {
        const char* name;
        std::optional<QString> group;
        QStringList keys;
        QStringList titles;
    };
    // Without a group the query has no such key at all, rather than an empty one.
    const std::vector<Row> rows{
        {"whole calendar", std::nullopt, {"from", "to"}, {"Târg", "Live"}},
        {"one group", QStringLiteral("g 1"), {"from", "to", "group"}, {"Târg"}},
    };
    // Local midnights of a summer week: Romania is three hours ahead of UTC.
    for (const auto& row : rows) {
        const Calendar c = run(api().get(local(2024, 6, 3), local(2024, 6, 10), row.group));
        // Read straight after the call, while the last request is still the one made for this row.
        EXPECT_EQ(queryKeys(), row.keys) << row.name;
        EXPECT_EQ(last().queryValue("from"), "2024-06-02T21:00:00.000Z") << row.name;
        EXPECT_EQ(last().queryValue("to"), "2024-06-09T21:00:00.000Z") << row.name;
        QStringList titles;
        for (const auto& item : c.items)
            titles << item.titlu;
        EXPECT_EQ(titles, row.titles) << row.name;
    }
    // The loop ended with the row for one group, so its request is still the last one.
    EXPECT_EQ(last().queryValue("group"), "g 1");
    // Winter: two hours ahead, milliseconds kept.
    run(api().get(local(2024, 1, 15).addMSecs(5), local(2024, 1, 16)));
    // Midnight plus 5 ms on 15 January is 22:00:00.005 UTC on the day before.
    EXPECT_EQ(last().queryValue("from"), "2024-01-14T22:00:00.005Z");
}

// The steps share one appointment and depend on their order: it is answered and started before it
// is cancelled, and the last reply must still show what the earlier steps did.
TEST_F(CalendarApiTest, AppointmentsFromCreationToLive) {
    const Programare created = run(api().create(meeting("Curățenie în parc")));
    const auto post = platform.server.last("POST", "/api/calendar/programari");
    ASSERT_TRUE(post);
    // The body must be exactly what toJson gives for the request, with nothing added on the way.
    EXPECT_EQ(post->json(), meeting("Curățenie în parc").toJson());
    EXPECT_EQ(created.titlu, "Curățenie în parc");
    EXPECT_EQ(created.grup, "Vecinii");
    EXPECT_EQ(created.organizator.uid, ana->uid);
    EXPECT_TRUE(created.mine);
    EXPECT_EQ(created.loc, (ProgLoc{"Parcul Central", 46.77, 23.59}));

    const Programare read = run(api().programare(created.id));
    EXPECT_EQ(read, created);

    const Programare answered = run(api().answer(created.id, ProgRaspuns::tentativ));
    const auto put =
        platform.server.last("PUT", "/api/calendar/programari/" + created.id + "/raspuns");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->json(), Json::parse(R"({"raspuns": "tentativ"})"));
    EXPECT_EQ(answered.raspuns, ProgRaspuns::tentativ);
    EXPECT_EQ(answered.tentativ, 1);

    // The fake builds the live id from the appointment's id, which lets the cancelled record be
    // checked against it below.
    EXPECT_EQ(run(api().startLive(created.id)), "live-" + created.id);
    const auto live =
        platform.server.last("POST", "/api/calendar/programari/" + created.id + "/live");
    ASSERT_TRUE(live);
    // The call has no parameters but still sends an empty JSON object, not an empty body.
    EXPECT_EQ(live->body, "{}");

    const Programare cancelled = run(api().cancel(created.id));
    EXPECT_TRUE(cancelled.anulata);
    EXPECT_EQ(cancelled.liveId, "live-" + created.id);
    EXPECT_TRUE(platform.server.last("DELETE", "/api/calendar/programari/" + created.id));

    const CalNiveluri levels = run(api().levels("g 1"));
    // Compares the raw target, because a decoded value would not show that the space went out as
    // %20 and not as a plus sign.
    EXPECT_EQ(last().target, "/api/calendar/programari/niveluri?group=g%201");
    EXPECT_TRUE(levels.direct);
    ASSERT_EQ(levels.niveluri.size(), 1u);
}

TEST_F(CalendarApiTest, IdsTravelAsOneEncodedSegment) {
    struct Row {
        const char* name;
        std::function<void()> call;
        QByteArray method;
        QByteArray path;
    };
    // Unencoded, the slash would split the id into two path segments and the question mark would
    // start a query.
    const QString id = QStringLiteral("a/b?c");
    const std::vector<Row> rows{
        {"read", [&] { run(api().programare(id)); }, "GET", "/api/calendar/programari/a%2Fb%3Fc"},
        {"answer", [&] { run(api().answer(id, ProgRaspuns::nu)); }, "PUT",
         "/api/calendar/programari/a%2Fb%3Fc/raspuns"},
        {"cancel", [&] { run(api().cancel(id)); }, "DELETE", "/api/calendar/programari/a%2Fb%3Fc"},
        {"live", [&] { (void)run(api().startLive(id)); }, "POST",
         "/api/calendar/programari/a%2Fb%3Fc/live"},
    };
    // The method and path can be checked after the exception because the server records the
    // request even when it answers with an error.
    for (const auto& row : rows) {
        // No such appointment: the fake answers 404, which reaches the caller.
        EXPECT_THROW(row.call(), ApiError) << row.name;
        EXPECT_EQ(last().method, row.method) << row.name;
        EXPECT_EQ(last().path, row.path) << row.name;
        // An empty query proves that the question mark stayed inside the path.
        EXPECT_TRUE(last().query.isEmpty()) << row.name;
    }
}

TEST_F(CalendarApiTest, FailuresReachTheCaller) {
    const Programare created = run(api().create(meeting("Ședință")));
    const QString path = "/api/calendar/programari/" + created.id;
    struct Row {
        const char* name;
        fake::Reply reply;
        QString message; // empty: a type failure
    };
    // Error statuses give an ApiError with the server's message or, when there is none, a text
    // made from the status, as in Eroare 500. A successful status with an unusable body gives a
    // JsonTypeError instead.
    const std::vector<Row> rows{
        {"error with message", fake::Reply::error(403, "Nu ai voie."), "Nu ai voie."},
        {"error without message", fake::Reply::json({{"error", "x"}}, 500), "Eroare 500"},
        {"list instead of object", fake::Reply::json(Json::array()), {}},
        {"empty body", fake::Reply::empty(200), {}},
        {"wrong type inside", fake::Reply::json({{"titlu", 3}}), {}},
    };
    for (const auto& row : rows) {
        platform.server.setReply("GET", path, row.reply);
        // Each row accepts one kind of failure: an ApiError must carry the row's message, a
        // JsonTypeError passes only where the message is empty, and a normal return is reported as
        // a failure.
        try {
            run(api().programare(created.id));
            ADD_FAILURE() << row.name << ": no failure";
        } catch (const ApiError& e) {
            EXPECT_EQ(e.message(), row.message) << row.name;
        } catch (const JsonTypeError&) {
            EXPECT_TRUE(row.message.isEmpty()) << row.name;
        }
    }
    // A reply without the id does not throw; the caller gets an empty string and has to check for
    // it.
    platform.server.setReply("POST", path + "/live", fake::Reply::json(Json::object()));
    EXPECT_EQ(run(api().startLive(created.id)), "");
    // The wrong type sits inside a list element, so this shows that a failure deep in the reply
    // also comes out of get.
    platform.server.setReply("GET", "/api/calendar",
                             fake::Reply::json({{"items", {{{"acum", "da"}}}}}));
    EXPECT_THROW(run(api().get(local(2024, 6, 3), local(2024, 6, 4))), JsonTypeError);
}
