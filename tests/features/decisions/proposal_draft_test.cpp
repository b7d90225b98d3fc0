/*
 * Checks the proposal being composed: what it still lacks before it can be sent, the title it
 * gives itself, and the JSON it sends. Two builders give a starting draft, either free or
 * standard, the latter with a proposal id and a list of fields defined by the server. Most tests
 * pass such a base and a table of rows to check(), which copies the base, applies the row's
 * changes and compares all the outputs together. The remaining tests look at single rules, such as
 * changing the kind, who can be picked, and which files are uploaded.
 */
#include "features/decisions/proposal_draft.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace quorvane;

namespace {

Member member(const char* uid, const char* name, MemberRole role = MemberRole::member) {
    Member m;
    m.user.uid = uid;
    m.user.name = name;
    m.role = role;
    return m;
}

ProposalFieldDef def(const char* field, const char* label, ProposalFieldType type, bool required) {
    ProposalFieldDef d;
    d.field = field;
    d.label = label;
    d.type = type;
    d.required = required;
    return d;
}

// ana (signed in, leader), dan and eva (also a leader) in group g1.
ProposalDraft freeDraft(ProposalKind kind, const char* sub) {
    // The route gets the kind but no sub-kind; the sub-kind is picked afterwards, as a user would
    // do it. That is what sets a free draft apart from the one stdDraft builds.
    ProposalDraft d;
    d.fromRoute("g1", kind, std::nullopt, {});
    d.myUid = "u-ana";
    GroupDetail detail;
    detail.group.id = "g1";
    detail.group.tier = GroupTier::primary;
    detail.myRole = MemberRole::leader;
    detail.members = {member("u-ana", "Ana", MemberRole::leader), member("u-dan", "Dan Stoica"),
                      member("u-eva", "Eva", MemberRole::leader)};
    d.detail = detail;
    d.pickSub(sub);
    return d;
}

// Starts from a free draft and sends the sub-kind through the route as well. With that, requests
// carry "id" and "fields". The definitions count as loaded but the list is empty, so no field is
// required until a test fills defs. The name must be plain Latin-1 text because of the conversion.
ProposalDraft stdDraft(ProposalKind kind, const char* sub) {
    ProposalDraft d = freeDraft(kind, sub);
    d.fromRoute("g1", kind, QString::fromLatin1(sub), {});
    d.pickSub(sub);
    d.proposalId = "prop-7";
    d.defsLoaded = true;
    return d;
}

// Puts the vote at the second of two levels. levelIndex points into levels, so the two must be
// changed together: index 1 is the entry that carries the gogId.
void atSupergroup(ProposalDraft& d) {
    VoteLevel group;
    group.cod = "grup";
    group.activ = true;
    VoteLevel sup;
    sup.cod = "supergrup";
    sup.activ = true;
    sup.gogId = "gog-1";
    d.levels = {group, sup};
    d.levelIndex = 1;
}

// Reduces a request to the names of its top-level keys, so a row can state which ones are sent
// without repeating their values.
std::set<std::string> keysOf(const Json& obj) {
    std::set<std::string> out;
    for (auto it = obj.begin(); it != obj.end(); ++it)
        out.insert(it.key());
    return out;
}

// Keys that every request in the tables carries, even when the draft is still incomplete.
const std::set<std::string> kBase = {"kind", "subkind", "title", "details"};

// Adds the base keys to a row's extra ones; the set is taken by value, so the caller's copy stays
// as it was.
std::set<std::string> with(std::set<std::string> keys) {
    keys.insert(kBase.begin(), kBase.end());
    return keys;
}

// One case for check(): the change made to the base draft, then the expected missing text, title,
// details and request keys. An empty missing text means the draft is ready to send.
struct Row {
    const char* name;
    std::function<void(ProposalDraft&)> fill;
    QString missing;
    QString title;
    Json details;
    std::set<std::string> keys;
};

void check(const ProposalDraft& base, const std::vector<Row>& rows) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row works on its own copy, so what one row fills in cannot leak into the next.
        ProposalDraft d = base;
        // Rows that test the base as it is pass {} here, and calling an empty std::function would
        // throw.
        if (row.fill) row.fill(d);
        EXPECT_EQ(d.missing(), row.missing);
        EXPECT_EQ(d.autoTitle(), row.title);
        // The whole object is compared, so an unexpected extra key fails the row just as a missing
        // one does.
        EXPECT_EQ(d.details(), row.details) << d.details().dump();
        EXPECT_EQ(keysOf(d.request().toJson()), row.keys) << d.request().toJson().dump();
    }
}

// A local time in March 2026. The draft sends UTC, so expected values have to be converted from
// the same local time.
QDateTime at(int day, int hour) {
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0));
}

} // namespace

TEST(ProposalDraftTest, NoKindThenNoSubkind) {
    ProposalDraft d;
    // The route names a sub-kind but no kind, and the kind is still asked for first.
    d.fromRoute("g1", std::nullopt, QString("memberNew"), {});
    EXPECT_EQ(d.missing(), "Alege tipul");
    // The sub-kind is set before the kind so that there is something for pickKind to clear.
    d.pickSub("memberNew");
    d.pickKind(ProposalKind::groupDecision);
    EXPECT_FALSE(d.sub.has_value()) << "a new kind clears the sub-kind";
    EXPECT_EQ(d.missing(), "Alege subtipul");
    EXPECT_FALSE(d.standard());
}

TEST(ProposalDraftTest, MemberNewFree) {
    check(freeDraft(ProposalKind::groupDecision, "memberNew"),
          {
              {"no person",
               {},
               "Scrie numele sau emailul omului",
               "Membru nou: ",
               {{"username", ""}},
               kBase},
              {"blank person",
               [](auto& d) { d.person = "   "; },
               "Scrie numele sau emailul omului",
               "Membru nou: ",
               {{"username", ""}},
               kBase},
              {"an e-mail, trimmed",
               [](auto& d) { d.person = " ion@exemplu.ro "; },
               "",
               "Membru nou: ion@exemplu.ro",
               {{"email", "ion@exemplu.ro"}},
               kBase},
              {"a name and a description",
               [](auto& d) {
                   // The description travels beside details in the request, not inside it. The row
                   // checks that its key is present, not its text.
                   d.person = "ion.pop";
                   d.description = "  De ce  ";
               },
               "",
               "Membru nou: ion.pop",
               {{"username", "ion.pop"}},
               with({"description"})},
              {"a written title wins",
               [](auto& d) {
                   // The written title, trimmed, replaces the built one, but the person still goes
                   // out in details.
                   d.person = "ion.pop";
                   d.title = " Ion intră ";
               },
               "",
               "Ion intră",
               {{"username", "ion.pop"}},
               kBase},
              {"days and type only once picked",
               [](auto& d) {
                   // The other rows leave these two unset and expect no such keys: an unpicked
                   // option is left out and not sent as null.
                   d.person = "ion.pop";
                   d.vote.supportDays = 3;
                   d.vote.voteType = VoteType::twoThirds;
               },
               "",
               "Membru nou: ion.pop",
               {{"username", "ion.pop"}},
               with({"supportDays", "voteType"})},
          });
}

TEST(ProposalDraftTest, MemberNewStandard) {
    // In the standard form the person comes from the server's fields and not from d.person.
    // Details stay an empty object, since the values go out under "fields".
    ProposalDraft base = stdDraft(ProposalKind::groupDecision, "memberNew");
    // The field names matter: the title and the check for a named person rely on "prenume" and
    // "nume".
    base.defs = {def("prenume", "Prenume", ProposalFieldType::text, true),
                 def("nume", "Nume", ProposalFieldType::text, true),
                 def("motiv", "Motivul", ProposalFieldType::longtext, false)};
    // An optional field that is not ticked is sent with used false and without a "value" key, even
    // if text was typed into it.
    const Json fields = Json::array({{{"field", "prenume"}, {"value", "Ion"}, {"used", true}},
                                     {{"field", "nume"}, {"value", "Pop"}, {"used", true}},
                                     {{"field", "motiv"}, {"used", false}}});
    check(base,
          {
              {"definitions not arrived", [](auto& d) { d.defsLoaded = false; },
               "Se pregătește propunerea…", "Membru nou:", Json::object(), with({"id", "fields"})},
              {"first required field empty",
               {},
               "Completează: Prenume",
               "Membru nou:",
               Json::object(),
               with({"id", "fields"})},
              {"filled; an unticked optional field goes unused and empty",
               [](auto& d) {
                   // The title shows " Ion " trimmed. The description is set on purpose to show
                   // that a standard request does not carry it.
                   d.fieldTexts = {{"prenume", " Ion "}, {"nume", "Pop"}, {"motiv", "scris"}};
                   d.description = "nu se trimite";
               },
               "", "Membru nou: Ion Pop", Json::object(), with({"id", "fields"})},
          });
    // Fields that would let it go without naming anyone.
    ProposalDraft nobody = base;
    // With one optional field nothing required is left empty, so the draft reaches the separate
    // check that somebody is named.
    nobody.defs = {def("motiv", "Motivul", ProposalFieldType::longtext, false)};
    check(nobody,
          {{"no field names the person",
            {},
            "Scrie numele omului",
            "Membru nou:",
            Json::object(),
            with({"id", "fields"})},
           {"a name typed in a field the server did not list",
            [](auto& d) {
                // The text reaches the title but does not count as naming anyone, because "nume"
                // is not in defs. The expected title has two spaces before Pop, the place of the
                // empty first name between them.
                d.fieldTexts = {{"nume", "Pop"}};
            },
            "Scrie numele omului", "Membru nou:  Pop", Json::object(), with({"id", "fields"})}});
    ProposalDraft d = base;
    d.fieldTexts = {{"prenume", "Ion"}, {"nume", "Pop"}, {"motiv", "scris"}};
    EXPECT_EQ(d.request().toJson()["fields"], fields);
    // Ticking the field is enough: the text typed earlier was kept and now goes out with used
    // true.
    d.usedOptional.insert("motiv");
    EXPECT_EQ(d.request().toJson()["fields"][2],
              (Json{{"field", "motiv"}, {"value", "scris"}, {"used", true}}));
}

TEST(ProposalDraftTest, AChangeOfKindDropsAVoteTypeTheNewKindDoesNotOffer) {
    struct Case {
        const char* name;
        ProposalKind from;
        VoteType picked;
        ProposalKind to;
        std::optional<VoteType> kept;
    };
    // Vote types for kinds about persons and for the other kinds do not mix. simple survives the
    // move from groupDecision to event, but is dropped on the way to externalRole; topTwo is
    // dropped in the opposite direction.
    const Case cases[] = {
        {"persons to a group decision", ProposalKind::externalRole, VoteType::topTwo,
         ProposalKind::groupDecision, std::nullopt},
        {"a group decision to persons", ProposalKind::groupDecision, VoteType::simple,
         ProposalKind::externalRole, std::nullopt},
        {"between kinds not about persons", ProposalKind::groupDecision, VoteType::simple,
         ProposalKind::event, VoteType::simple},
        {"persons to persons", ProposalKind::externalRole, VoteType::dropLast,
         ProposalKind::externalRole, VoteType::dropLast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProposalDraft d = freeDraft(c.from, "other");
        // The vote type is set after this call, so only the second pickKind can be what drops it.
        d.pickKind(c.from);
        d.vote.voteType = c.picked;
        d.pickKind(c.to);
        EXPECT_EQ(d.vote.voteType, c.kept);
        Json body = Json::object();
        // The body must agree with the field: a dropped type leaves no key behind.
        d.vote.writeTo(body, false);
        EXPECT_EQ(body.contains("voteType"), c.kept.has_value());
    }
}

TEST(ProposalDraftTest, PeoplePickedFromTheGroup) {
    // missing() asks only that a uid be chosen, not that it belong to a member. With u-x the draft
    // counts as ready, the uid is sent, and the title ends without a name.
    check(freeDraft(ProposalKind::groupDecision, "memberExclude"),
          {
              {"nobody chosen", {}, "Alege pe cine", "Eliminarea lui ", {{"uid", ""}}, kBase},
              {"a member",
               [](auto& d) { d.chosenPerson = "u-dan"; },
               "",
               "Eliminarea lui Dan Stoica",
               {{"uid", "u-dan"}},
               kBase},
              {"a uid not among the members",
               [](auto& d) { d.chosenPerson = "u-x"; },
               "",
               "Eliminarea lui ",
               {{"uid", "u-x"}},
               kBase},
          });
    // Same shape as an exclusion: the uid goes into details, while the title looks up the member's
    // name, so u-dan reads Dan Stoica.
    check(
        freeDraft(ProposalKind::groupDecision, "leaderNew"),
        {
            {"nobody chosen", {}, "Alege cine să fie liderul", "Lider nou: ", {{"uid", ""}}, kBase},
            {"a member",
             [](auto& d) { d.chosenPerson = "u-dan"; },
             "",
             "Lider nou: Dan Stoica",
             {{"uid", "u-dan"}},
             kBase},
        });
    const ProposalDraft d = freeDraft(ProposalKind::groupDecision, "leaderNew");
    const auto uids = [](const std::vector<Member>& list) {
        QStringList out;
        for (const auto& m : list)
            out << m.user.uid;
        return out;
    };
    // Ana, who is signed in, is left out of both lists. With true, Eva goes too, because she is
    // already a leader; with false she stays, after Dan as in the group.
    EXPECT_EQ(uids(d.pickable(true)), QStringList{"u-dan"});
    EXPECT_EQ(uids(d.pickable(false)), (QStringList{"u-dan", "u-eva"}));
}

TEST(ProposalDraftTest, GroupRulesAndSupergroups) {
    // Nothing has to be filled in for this sub-kind, so the draft is ready at once and details
    // stay empty.
    check(freeDraft(ProposalKind::groupDecision, "admissionVote"),
          {{"always ready", {}, "", "Membrii noi să fie votați de grup", Json::object(), kBase}});
    // The target goes out in details alone; the title reads the same with or without it.
    check(stdDraft(ProposalKind::groupDecision, "gogJoin"),
          {
              {"no target",
               {},
               "Alege supergrupul",
               "Decizie de grup: Afilierea la un supergrup",
               {{"target", ""}},
               with({"id", "fields"})},
              {"a target",
               [](auto& d) { d.target = "gog-2"; },
               "",
               "Decizie de grup: Afilierea la un supergrup",
               {{"target", "gog-2"}},
               with({"id", "fields"})},
          });
    // Unlike joining, leaving needs no target.
    check(stdDraft(ProposalKind::groupDecision, "gogLeave"),
          {{"always ready",
            {},
            "",
            "Decizie de grup: Dezafilierea de la supergrup",
            Json::object(),
            with({"id", "fields"})}});
    check(freeDraft(ProposalKind::externalRole, "mayor"),
          {{"always ready", {}, "", "Funcție externă: Primar", Json::object(), kBase}});
}

TEST(ProposalDraftTest, SplitWaitsForTheServer) {
    const ProposalDraft base = freeDraft(ProposalKind::groupDecision, "split");
    // The server's answer has three states in these rows: not there yet, refused and allowed.
    SplitInfo allowed;
    allowed.allowed = true;
    SplitInfo refused;
    refused.reason = "Grupul are prea puțini membri.";
    // Most rows already carry a valid name, which shows that the server's answer is looked at
    // before the name. The name appears in neither the title nor the details, so both stay empty
    // even when the draft is ready.
    const auto rows = std::vector<Row>{
        {"information not arrived, even with a name", [](auto& d) { d.splitName = "Noul grup"; },
         QString::fromUtf8(missing_text::splitLoading), "", Json::object(), kBase},
        {"refused with a reason",
         [refused](auto& d) {
             d.split = refused;
             d.splitName = "Noul grup";
         },
         "Grupul are prea puțini membri.", "", Json::object(), kBase},
        {"refused without a reason",
         [](auto& d) {
             // A default SplitInfo counts as a refusal. Its reason is empty, so a general text
             // takes its place.
             d.split = SplitInfo{};
             d.splitName = "Noul grup";
         },
         "Acum nu poți porni un grup nou", "", Json::object(), kBase},
        {"allowed, blank name",
         [allowed](auto& d) {
             // Once the split is allowed the name matters, and spaces alone do not count as one.
             d.split = allowed;
             d.splitName = "   ";
         },
         "Scrie numele grupului nou", "", Json::object(), kBase},
        {"allowed and named",
         [allowed](auto& d) {
             d.split = allowed;
             d.splitName = "Noul grup";
         },
         "", "", Json::object(), kBase},
    };
    check(base, rows);
}

TEST(ProposalDraftTest, Documents) {
    // The project is set on the base, so every row below must repeat "proiect" in its details.
    ProposalDraft topicNew = freeDraft(ProposalKind::document, "topicNew");
    topicNew.project = PrefillRef{"pr-1", "Parcul"};
    // Shared by several rows, here and in the CAEN table. The name has spaces around it so that
    // trimming is tested as well.
    const auto named = [](ProposalDraft& d) {
        d.cod = "62.01";
        d.docName = " Regulament ";
    };
    // The rows fill in one more thing each time, which fixes the order of the questions: code,
    // name, then who drafts. Unfilled values are still sent, as empty texts, empty lists or false.
    check(topicNew, {
                        {"no code",
                         {},
                         "Alege codul CAEN",
                         "Topic nou: ",
                         {{"cod", ""},
                          {"nume", ""},
                          {"redactori", Json::array()},
                          {"validatori", Json::array()},
                          {"paragrafe", false},
                          {"articole", false},
                          {"trebuieValidat", false},
                          {"proiect", {{"id", "pr-1"}, {"nume", "Parcul"}}}},
                         kBase},
                        {"no name",
                         [](auto& d) { d.cod = "62.01"; },
                         "Scrie numele",
                         "Topic nou: ",
                         {{"cod", "62.01"},
                          {"nume", ""},
                          {"redactori", Json::array()},
                          {"validatori", Json::array()},
                          {"paragrafe", false},
                          {"articole", false},
                          {"trebuieValidat", false},
                          {"proiect", {{"id", "pr-1"}, {"nume", "Parcul"}}}},
                         kBase},
                        {"no drafter",
                         named,
                         "Alege cine redactează",
                         "Topic nou: Regulament",
                         {{"cod", "62.01"},
                          {"nume", "Regulament"},
                          {"redactori", Json::array()},
                          {"validatori", Json::array()},
                          {"paragrafe", false},
                          {"articole", false},
                          {"trebuieValidat", false},
                          {"proiect", {{"id", "pr-1"}, {"nume", "Parcul"}}}},
                         kBase},
                        {"ready, people in the group's order",
                         [named](auto& d) {
                             // Eva is given before Ana but expected after her: the lists are sent
                             // in the order of the group's members, not in the order of picking.
                             named(d);
                             d.drafters = {"u-eva", "u-ana"};
                             d.validators = {"u-dan"};
                             // This mode turns on "articole" alone; "paragrafe" stays false.
                             d.docVoteMode = "articole";
                             d.mustValidate = true;
                         },
                         "",
                         "Topic nou: Regulament",
                         {{"cod", "62.01"},
                          {"nume", "Regulament"},
                          {"redactori", {"u-ana", "u-eva"}},
                          {"validatori", {"u-dan"}},
                          {"paragrafe", false},
                          {"articole", true},
                          {"trebuieValidat", true},
                          {"proiect", {{"id", "pr-1"}, {"nume", "Parcul"}}}},
                         kBase},
                    });
    // A new code needs just the code and the name, so the same filler that left a topic without a
    // drafter makes this draft ready.
    check(freeDraft(ProposalKind::document, "caenNew"),
          {
              {"no name",
               [](auto& d) { d.cod = "62"; },
               "Scrie numele",
               "Cod CAEN nou: ",
               {{"cod", "62"}, {"nume", ""}},
               kBase},
              {"ready",
               [named](auto& d) { named(d); },
               "",
               "Cod CAEN nou: Regulament",
               {{"cod", "62.01"}, {"nume", "Regulament"}},
               kBase},
          });
    // The expected details of the last row come from this object's own details(), so that row
    // proves they are passed on unchanged, not what they contain.
    FinalDoc final;
    final.id = "f1";
    final.name = "regulament.docx";
    final.groupId = "g1";
    final.topicId = "t1";
    final.version = 3;
    final.path = "t1/regulament.docx";
    check(freeDraft(ProposalKind::document, "validate"),
          {
              {"no document",
               {},
               "Alege documentul de validat",
               "Votul final pe documentul „”",
               Json::object(),
               kBase},
              {"document not read yet",
               [](auto& d) {
                   // Choosing a document is enough for the title. Details stay empty and sending
                   // is held back until finalDoc is set too.
                   d.chosenDoc = ChosenDoc{"f1", "regulament.docx", "p"};
               },
               "Se citește documentul…", "Votul final pe documentul „regulament.docx”",
               Json::object(), kBase},
              {"read",
               [final](auto& d) {
                   d.chosenDoc = ChosenDoc{"f1", "regulament.docx", "p"};
                   d.finalDoc = final;
               },
               "", "Votul final pe documentul „regulament.docx”", final.details(), kBase},
          });
    // Without a topic nothing can be picked here: the text sends the user to Documents, where such
    // a proposal starts.
    check(stdDraft(ProposalKind::document, "topicAdopt"),
          {
              {"no topic",
               {},
               "Topicul tău se propune din Documente: „Propune grupului”",
               "Topicul „” devine al grupului",
               Json::object(),
               with({"id", "fields"})},
              {"a topic",
               [](auto& d) {
                   // The reference goes out with the key "name", while the project of a new topic
                   // uses "nume" for the same kind of value.
                   d.topic = PrefillRef{"t9", "Piața"};
               },
               "",
               "Topicul „Piața” devine al grupului",
               {{"topic", {{"id", "t9"}, {"name", "Piața"}}}},
               with({"id", "fields"})},
          });
    // The title is built even without a code, which leaves a space before the closing bracket.
    check(stdDraft(ProposalKind::document, "draft"), {
                                                         {"no code",
                                                          {},
                                                          "Alege codul CAEN",
                                                          "Document nou (CAEN )",
                                                          {{"cod", ""}},
                                                          with({"id", "fields"})},
                                                         {"a code",
                                                          [](auto& d) { d.cod = "62.01"; },
                                                          "",
                                                          "Document nou (CAEN 62.01)",
                                                          {{"cod", "62.01"}},
                                                          with({"id", "fields"})},
                                                     });
}

TEST(ProposalDraftTest, Events) {
    // Makes a row filler with a fixed start, 5 March at 10:00, and the given end. The inner lambda
    // must copy the day and hour, since it runs after the outer one has returned.
    const auto when = [](int endDay, int endHour) {
        return [=](ProposalDraft& d) {
            d.start = at(5, 10);
            d.end = at(endDay, endHour);
        };
    };
    // Builds the expected text from local time, as the draft does, so the test holds in any time
    // zone. At UTC+2, 10:00 on 5 March gives 2026-03-05T08:00:00.000Z.
    const auto utc = [](int day, int hour) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, 0)).toUTC().toString(Qt::ISODateWithMs);
    };
    const std::string s = utc(5, 10).toStdString();
    const std::string e = utc(5, 12).toStdString();
    // The end must come strictly after the start: an equal time gets the same message as an
    // earlier one. A time not yet chosen leaves its key out of details, while a wrong one is still
    // sent.
    check(freeDraft(ProposalKind::event, "rally"),
          {
              {"no end",
               [](auto& d) { d.start = at(5, 10); },
               "Alege începutul și sfârșitul",
               "Organizăm: Miting",
               {{"mode", "organize"}, {"inceput", s}},
               kBase},
              {"end before start",
               when(4, 10),
               "Sfârșitul e înaintea începutului",
               "Organizăm: Miting",
               {{"mode", "organize"}, {"inceput", s}, {"sfarsit", utc(4, 10).toStdString()}},
               kBase},
              {"end equal to start",
               when(5, 10),
               "Sfârșitul e înaintea începutului",
               "Organizăm: Miting",
               {{"mode", "organize"}, {"inceput", s}, {"sfarsit", s}},
               kBase},
              {"a place and a code",
               [when](auto& d) {
                   // when() returns a filler, which is called on the draft at once.
                   when(5, 12)(d);
                   // The place has no description of its own; the one that is sent comes from
                   // placeText, trimmed, beside the coordinates.
                   d.place = EvLoc{"", 44.5, 26.0};
                   d.placeText = " Piața Mare ";
                   d.cod = "93.29";
               },
               "",
               "Organizăm: Miting",
               {{"mode", "organize"},
                {"inceput", s},
                {"sfarsit", e},
                {"loc", {{"descriere", "Piața Mare"}, {"lat", 44.5}, {"lon", 26.0}}},
                {"cod", "93.29"}},
               kBase},
              {"at the supergroup",
               [when](auto& d) {
                   // The level adds keys to the request itself, not to details, which match those
                   // of an event in the group.
                   when(5, 12)(d);
                   atSupergroup(d);
                   d.title = "Marș";
               },
               "",
               "Marș",
               {{"mode", "organize"}, {"inceput", s}, {"sfarsit", e}},
               with({"nivel", "gogId", "countMode"})},
          });
    check(freeDraft(ProposalKind::event, "presentation"),
          {
              {"online, with its link",
               [when](auto& d) {
                   when(5, 12)(d);
                   // Taking part instead of organizing changes both "mode" and the start of the
                   // title.
                   d.eventMode = "participate";
                   d.link = " https://meet.exemplu.ro/a ";
                   // A place is set on purpose: an online event sends its link as "locOnline" and
                   // leaves "loc" out.
                   d.place = EvLoc{"x", 1, 2};
               },
               "",
               "Participăm la: Prezentare",
               {{"mode", "participate"},
                {"format", "online"},
                {"inceput", s},
                {"sfarsit", e},
                {"locOnline", "https://meet.exemplu.ro/a"}},
               kBase},
          });
    // The table above compares key names only, so the values of the level are checked here.
    ProposalDraft d = freeDraft(ProposalKind::event, "rally");
    atSupergroup(d);
    const Json body = d.request().toJson();
    EXPECT_EQ(body["nivel"], "supergrup");
    EXPECT_EQ(body["gogId"], "gog-1");
    EXPECT_EQ(body["countMode"], "group");
}

TEST(ProposalDraftTest, SpecialTextsAndStandardChecks) {
    ProposalDraft base = stdDraft(ProposalKind::event, "rally");
    // Special fields have no typed text: "persoana" is answered by chosenPerson and "loc" by the
    // place. File fields are not asked for by name either, but counted together.
    base.defs = {def("persoana", "Persoana", ProposalFieldType::special, true),
                 def("loc", "Locul", ProposalFieldType::special, false),
                 def("act", "Actul", ProposalFieldType::file, true),
                 def("anexa", "Anexa", ProposalFieldType::file, false)};
    base.start = at(5, 10);
    base.end = at(5, 12);
    // No upload has happened yet, and the last case still counts this file as enough: missing()
    // looks at picked files, not uploaded ones.
    const PickedFile a{"a.pdf", "A", std::nullopt};
    const PickedFile b{"b.pdf", "B", std::nullopt};
    struct Case {
        const char* name;
        std::function<void(ProposalDraft&)> fill;
        QString missing;
    };
    // Fields are checked before files. One of the two file fields is required, so the minimum is
    // 1.
    const std::vector<Case> cases = {
        {"special field without its value", {}, "Completează: Persoana"},
        {"an unticked optional field is skipped; a required file is missing",
         [](auto& d) { d.chosenPerson = "u-dan"; }, "Adaugă fișierele: cel puțin 1"},
        {"a ticked optional special field must have its value",
         [](auto& d) {
             d.chosenPerson = "u-dan";
             // Ticking an optional field makes it binding, so its empty value now comes ahead of
             // the missing file.
             d.usedOptional.insert("loc");
         },
         "Completează: Locul"},
        {"files enough",
         [a](auto& d) {
             d.chosenPerson = "u-dan";
             d.files = {a};
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProposalDraft d = base;
        if (c.fill) c.fill(d);
        EXPECT_EQ(d.missing(), c.missing);
    }

    ProposalDraft optionalFiles = stdDraft(ProposalKind::groupDecision, "admissionVote");
    optionalFiles.defs = {def("anexa", "Anexa", ProposalFieldType::file, false)};
    EXPECT_EQ(optionalFiles.missing(), "");
    // All the file fields share the one tick "fisiere"; the name of the field, "anexa", is not
    // what is ticked.
    optionalFiles.usedOptional.insert("fisiere");
    EXPECT_EQ(optionalFiles.missing(), "Adaugă cel puțin un fișier (ai bifat „Fișiere atașate”)");
    // The tick is removed before the file is added, so a file is present and yet nothing waits for
    // upload.
    optionalFiles.usedOptional.clear();
    optionalFiles.addFiles({b});
    EXPECT_TRUE(optionalFiles.pendingUploads().empty()) << "unticked: files are not sent";

    ProposalDraft place = base;
    // Without a description or typed text the coordinates stand in. A whole number keeps one
    // decimal, 44.0, and 26.125 is not rounded.
    place.place = EvLoc{"", 44.0, 26.125};
    EXPECT_EQ(place.specialText("loc"), "44.0, 26.125");
    // Spaces alone count as no text, so the coordinates are still used.
    place.placeText = "  ";
    EXPECT_EQ(place.specialText("loc"), "44.0, 26.125");
    place.placeText = " Piața ";
    EXPECT_EQ(place.specialText("loc"), "Piața");
    place.chosenPerson = "u-x";
    EXPECT_EQ(place.specialText("persoana"), "u-x") << "an unknown uid stands for itself";
    // A name that is not a known special field gives no value, which differs from an empty text.
    EXPECT_EQ(place.specialText("titlu"), std::nullopt);
}

TEST(ProposalDraftTest, FilesAndAttachments) {
    ProposalDraft d = stdDraft(ProposalKind::groupDecision, "admissionVote");
    // Two file fields also set the maximum: the draft holds two files at most.
    d.defs = {def("act", "Actul", ProposalFieldType::file, true),
              def("anexa", "Anexa", ProposalFieldType::file, true)};
    // The first a.pdf is kept and the second refused for its name, whatever its bytes. b.pdf then
    // takes the last place and c.pdf finds none.
    d.addFiles(
        {{"a.pdf", "A", {}}, {"a.pdf", "other", {}}, {"b.pdf", "B", {}}, {"c.pdf", "C", {}}});
    ASSERT_EQ(d.files.size(), 2u) << "a twin name and the file over the maximum are dropped";
    EXPECT_EQ(d.files[0].bytes, "A");
    EXPECT_EQ(d.files[1].name, "b.pdf");
    // These are positions in d.files, so they hold only while that list keeps its order.
    EXPECT_EQ(d.pendingUploads(), (std::vector<int>{0, 1}));
    DocProposalFile up;
    up.id = "pf1";
    up.path = "2026/12/a.pdf";
    // Storing the upload result in the file itself marks it as done; only position 1 is left.
    d.files[0].uploaded = up;
    EXPECT_EQ(d.pendingUploads(), (std::vector<int>{1}));
    // Both fields are required, yet the one without an uploaded file has no entry.
    EXPECT_EQ(d.fieldsIn().size(), 1u) << "a file counts only once uploaded";

    // A free draft has no file fields. It points to documents by id and name, and they travel in
    // details under "files".
    ProposalDraft loose = freeDraft(ProposalKind::groupDecision, "admissionLeader");
    loose.attach({"d1", "plan.pdf"});
    // Attaching the same document again must not list it twice.
    loose.attach({"d1", "plan.pdf"});
    loose.attach({"d2", "buget.xlsx"});
    EXPECT_EQ(loose.details()["files"], Json::array({{{"id", "d1"}, {"name", "plan.pdf"}},
                                                     {{"id", "d2"}, {"name", "buget.xlsx"}}}));
}
