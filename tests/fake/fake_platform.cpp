/*
 * Joins the separate fakes into one platform and fills it with a demo world. The constructor wires
 * what crosses between them: storage asks the groups for members, and the socket check asks the
 * accounts about tokens. seedDemo then creates the users first, since groups, channels, lives and
 * documents refer to them by uid or numeric id, and calls seedDocs once the groups exist. The same
 * string ids tie a group, its documents and its supergroup together across the fakes, so an id
 * changed in one place must change in the others.
 */
#include "fake_platform.h"

#include "sample_documents.h"

#include <QDateTime>

namespace quorvane::fake {

FakePlatform::FakePlatform() : accounts(server) {
    // params is read on each request, so a test may change it after construction; unlike the
    // lives' routes, this handler asks for no signed-in user.
    server.route("GET", "/api/params", [this](Request&) { return Reply::json(params); });
    // One manifest answers for whatever name ends in ".version.json". Without a manifest, or with
    // another ending, the answer is 404, which is the state until seedDemo or a test sets one.
    server.route("GET", "/download/:file", [this](Request& r) {
        if (!manifest || !r.param("file").endsWith(".version.json"))
            return Reply::error(404, QStringLiteral("Nu există."));
        return Reply::json(*manifest);
    });
    // Runs at each call, so it follows later changes in membership. Someone still "pending" is
    // left out, and an unknown group gives an empty list.
    storage.membersOf = [this](const QString& groupId) {
        QStringList uids;
        if (const FakeGroups::Group* g = groups.group(groupId))
            for (const FakeGroups::Member& m : g->members)
                if (m.role != QLatin1String("pending")) uids << m.uid;
        return uids;
    };
    // Sockets need a known session token.
    server.acceptSocket = [this](const Request& r) {
        // A socket without the "token" parameter is refused before tokenValid is asked, since
        // there is no value to read.
        const auto token = r.queryValue("token");
        return token && accounts.tokenValid(*token);
    };
}

// Builds the demo world in one pass and returns lines in Romanian that tell what was made and who
// can sign in. The references to ana, mihai, dan and elena are used long after later addUser
// calls, so the accounts must keep earlier users in place as new ones are added. Each line of text
// repeats facts set in code nearby; change the two together.
QStringList FakePlatform::seedDemo() {
    QStringList lines;
    FakeUser& ana = accounts.addUser("ana", "ana@quorvane.test", "parola123");
    ana.displayName = "Ana Popescu";
    ana.roles = {"admin"};
    lines << "Utilizator: ana@quorvane.test / parola123";

    FakeUser& mihai = accounts.addUser("mihai", "mihai@quorvane.test", "parola123");
    mihai.displayName = "Mihai Ionescu";
    // Verification is both required and not yet done, which sets up the sign-in that stops at
    // confirming the e-mail.
    mihai.emailVerificationRequired = true;
    mihai.emailVerified = false;
    lines << "Trebuie să confirme e-mailul: mihai@quorvane.test / parola123";

    FakeUser& ioana = accounts.addUser("ioana", "ioana@quorvane.test", "parola123");
    ioana.displayName = "Ioana Marin";
    ioana.mustChangePassword = true;
    lines << "Trebuie să schimbe parola: ioana@quorvane.test / parola123";

    FakeUser& dan = accounts.addUser("dan", "dan@quorvane.test", "parola123");
    dan.displayName = "Dan Stoica";

    groups.addGroup("g-florilor", "Cartierul Florilor", dan.uid, "primary");
    groups.addMember("g-florilor", ana.uid);
    groups.addTopic("g-florilor", "t-principal", "Principal");
    groups.addGroup("g-biblioteca", "Biblioteca de cartier", dan.uid, "startup");
    groups.addGroup("g-parc", "Prietenii parcului", dan.uid, "secondary");
    // Ana is invited to two groups and is a member of neither, so together with "g-florilor" she
    // starts with one group and two open invitations.
    groups.addInvite("g-biblioteca", dan.uid, ana.uid);
    groups.addInvite("g-parc", dan.uid, ana.uid);
    lines << "Ana are un grup și două invitații de la dan@quorvane.test / parola123";
    // Neither notice names "id" or "read", so add() numbers them and marks them unread: ana starts
    // with an unread count of 2.
    notifications.add(ana.uid, Json{{"type", "group"},
                                    {"title", "Bun venit în Cartierul Florilor"},
                                    {"body", "Dan te-a primit în grup."}});
    notifications.add(ana.uid, Json{{"type", "invite"},
                                    {"title", "Invitație nouă"},
                                    {"body", "Biblioteca de cartier te invită."}});

    // This replaces the whole set of parameters, so one set before seedDemo is lost.
    params = {{"storage.pullSec", 60}, {"groups.mainTopicName", "Principal"}};
    manifest = Json{{"version", "0.1.680p"},
                    {"build", 680},
                    {"builtAt", "2026-12-20T10:00:00Z"},
                    {"file", "quorvane-0.1.680p.zip"}};
    lines << "Manifest de actualizare: versiunea 0.1.680p (build 680)";
    geo.seedSample();
    domenii.seedSample();

    // The groups flow: members online, a running live, a group inside a
    // supergroup, and a group ana leads with an invitation code out.
    FakeUser& elena = accounts.addUser("elena", "elena@quorvane.test", "parola123");
    elena.displayName = "Elena Dobre";
    groups.addMember("g-florilor", elena.uid);
    groups.online.insert(dan.uid);
    groups.online.insert(elena.uid);
    lines << "Utilizator: elena@quorvane.test / parola123 (membră în „Cartierul Florilor”)";
    // group() returns a pointer that is dereferenced unchecked, which holds because "g-florilor"
    // was added above under this very id.
    groups.group("g-florilor")->group["geo"] = {{"judet", "CJ"},
                                                {"judetNume", "Cluj"},
                                                {"siruta", "54975"},
                                                {"uat", "Cluj-Napoca"},
                                                {"sectie", 101},
                                                {"sediu", "Școala Gimnazială „Ion Creangă”"},
                                                {"adresa", "Str. Republicii 10"}};
    domenii.setCodes("g-florilor", {"0111"});
    // The negative offset puts the start 25 minutes in the past, so a screen that shows elapsed
    // time has something to count from.
    const Json& meeting =
        lives.addLive("g-florilor", "Ședința de cartier", dan, 4,
                      QDateTime::currentDateTimeUtc().addSecs(-25 * 60).toString(Qt::ISODate));
    // addLive makes the id from its counter, so it is read back here instead of being written out;
    // the first live of a new FakeLives is "live-1".
    demoLiveId = qs(meeting.value("id", std::string()));
    // The live's audience beside whoever opens it: vlad's node watches it.
    FakeUser& vlad = accounts.addUser("vlad", "vlad@quorvane.test", "parola123");
    vlad.displayName = "Vlad Pop";
    lines << "Vlad Pop (vlad@quorvane.test / parola123) urmărește live-ul lui dan";
    // Ana's channel: elena moderates it and mihai is banned for a day.
    channels.addModerator(ana.id, elena.id);
    // Channels go by the numeric id, where groups go by the uid text. The false here goes with the
    // ban of 24 hours that the line below announces.
    channels.ban(ana.id, mihai.id, false);
    lines << "Canalul anei: elena e moderatoare, mihai are ban 24h";
    groups.seedDecisionStages("g-florilor", elena.uid);
    lines << "Cartierul Florilor are câte o decizie în fiecare etapă";
    groups.addGroup("g-vecini", "Vecinii din Mărăști", dan.uid, "primary");
    groups.addMember("g-vecini", ana.uid);
    // Both member groups are created before the supergroup names them; the same two ids return
    // below as the voters.
    gog.addGog("gog-cluj", "Cluj-Napoca", 1, {"g-florilor", "g-vecini"});
    groups.addGroup("g-ana", "Grădina comună", ana.uid, "secondary");
    groups.addMember("g-ana", elena.uid);
    groups.group("g-ana")->group["admission"] = "leader";
    // The invitation is made with a null uid as its target, then rewritten in place: the fields
    // that name a user go, and an e-mail, a link, a code and an expiry take their place. That
    // makes it an invitation for someone without an account here. The block is skipped if the new
    // invitation is not found.
    if (Json* out = groups.invite(groups.addInvite("g-ana", ana.uid, QString()))) {
        out->erase("to");
        out->erase("toUid");
        (*out)["toEmail"] = "vecina@quorvane.test";
        (*out)["emailSent"] = true;
        (*out)["link"] = "https://quorvane.test/app";
        (*out)["code"] = "GRDN2026";
        (*out)["expiresAt"] =
            QDateTime::currentDateTimeUtc().addDays(7).toString(Qt::ISODate).toStdString();
    }
    // The supergroup's own group, its leader's term and a vote on admitting
    // ana's "Grădina comună", which that group's state shows as pending.
    groups.addGroup("g-cluj", "Cluj-Napoca", dan.uid, "secondary");
    groups.addMember("g-cluj", ana.uid);
    // The link is stored on both sides: the group names its supergroup here, and the supergroup
    // names the group as "groupId" below. A reader may start from either, so keep both.
    groups.group("g-cluj")->group["supergroupId"] = "gog-cluj";
    if (Json* cluj = gog.gog("gog-cluj")) {
        // One moment, 90 days from the time of seeding, serves as the end of the leader's term and
        // as the deadline of the vote, so neither has passed however late the demo is run.
        const std::string day =
            QDateTime::currentDateTimeUtc().addDays(90).toString(Qt::ISODate).toStdString();
        (*cluj)["groupId"] = "g-cluj";
        (*cluj)["leaderNow"] = {
            {"groupId", "g-florilor"},
            {"groupName", "Cartierul Florilor"},
            {"leader", {{"uid", dan.uid.toStdString()}, {"name", "Dan Stoica"}}},
            {"start", ""},
            {"end", day}};
        // One of the two voters has said yes and the other is pending. With a majority of 2 the
        // count stands at 1 of 2, which agrees with the "open" status below.
        const Json votes = Json::array(
            {{{"groupId", "g-florilor"}, {"groupName", "Cartierul Florilor"}, {"choice", "yes"}},
             {{"groupId", "g-vecini"},
              {"groupName", "Vecinii din Mărăști"},
              {"choice", "pending"}}});
        // The subject is "g-ana", which is not among the supergroup's two groups, as fits a vote
        // on admitting it.
        const Json admit = {{"id", "gs-gradina"},
                            {"gogId", "gog-cluj"},
                            {"kind", "admitGroup"},
                            {"title", "Primim „Grădina comună”"},
                            {"subject", {{"id", "g-ana"}, {"name", "Grădina comună"}}},
                            {"status", "open"},
                            {"createdAt", ""},
                            {"deadline", day},
                            {"voters", 2},
                            {"majority", 2},
                            {"votes", votes}};
        (*cluj)["sessions"].push_back(admit);
        // The session list and the group's pending vote hold separate copies of this object. A
        // test that changes a vote in one has to change the other as well to keep the two views
        // alike.
        gog.groupGog("g-ana")["pending"] = admit;
    }
    lines << "Supergrupul Cluj-Napoca: două grupuri și votul de primire a „Grădinii comune”";
    lines << "Ana: „Cartierul Florilor” (live pornit, membri online, în supergrupul "
             "Cluj-Napoca) și „Grădina comună” (liderul ei, cu invitația pe e-mail cu codul "
             "GRDN-2026)";
    // Comes after the groups, because it adds a decision to "g-florilor", and before the budget
    // file below, because it creates the topic "t-florilor" that the file goes into.
    seedDocs(ana.uid, dan.uid, elena.uid);
    lines << "Documente: ana conduce documentele „Grădinii comune” (extensii sub 01.13, "
             "proiect cu subproiect, topic rămas pe 01.13, topic arhivat) și e membră simplă "
             "în „Cartierul Florilor”, unde dan are un topic privat";
    // Dan's second live shows the neighbourhood's budget in place of a screen.
    const Json& budget =
        lives.addLive("g-florilor", "Bugetul grădinii", dan, 2,
                      QDateTime::currentDateTimeUtc().addSecs(-10 * 60).toString(Qt::ISODate));
    // Kept at once, since showDocument below needs the id to find the right room.
    demoDocLiveId = qs(budget.value("id", std::string()));
    docs.addFile("t-florilor", "f-buget-florilor", "Bugetul grădinii.xlsx", sampleWorkbook(),
                 "finals");
    // The link is written twice, here and in the "screen" map below, along with the file id. Both
    // must agree, or the live would announce a link that does not lead to this file.
    docs.liveLinks["f-buget-florilor"] = QStringLiteral("live-buget-florilor");
    // Nobody has joined yet: the document waits in the room and reaches members through their
    // "joined". Dan's id marks him as the presenter, whose "screenShare" off clears it.
    live.showDocument(demoDocLiveId, Json{{"userId", dan.id},
                                          {"name", "Dan Stoica"},
                                          {"fileId", "f-buget-florilor"},
                                          {"fileName", "Bugetul grădinii.xlsx"},
                                          {"link", "live-buget-florilor"}});
    lines << "Live-ul „Bugetul grădinii” al lui dan (Cartierul Florilor) arată de la început "
             "documentul „Bugetul grădinii.xlsx” în locul ecranului";
    lines << "Propunerea „Miting pentru parcul din cartier” (Cartierul Florilor) arată câmpurile "
             "ei și două fișiere atașate (pdf, docx); documentele „Planului grădinii” se deschid "
             "în aplicație, iar Note.txt se poate modifica";
    // The shell has lists of its own: "l-dezbatere" is not among the lives added above, so
    // FakeLives::find has no match for it.
    shell.lives = Json::array({{{"id", "l-dezbatere"},
                                {"title", "Dezbatere despre parc"},
                                {"category", "Dezbatere"},
                                {"creator", {{"id", dan.id}, {"displayName", "Dan Stoica"}}},
                                {"viewers", 1500}}});
    shell.creators =
        Json::array({{{"displayName", "Dan Stoica"}, {"username", "dan"}, {"lives", 1}}});
    return lines;
}

// Fills the document side of the groups that seedDemo made, repeating their ids and names, then
// adds a decision with its attachments. The three arguments are uids. References returned by the
// add calls are finished with before the next call of the same kind; keep to that when adding
// steps, so that nothing here depends on where the elements are stored.
void FakePlatform::seedDocs(const QString& ana, const QString& dan, const QString& elena) {
    docs.addGroup("g-ana", "Grădina comună", ana);
    docs.addMember("g-ana", elena, "Elena Dobre").creator = true;
    // Both extensions hang under 0113. Below, "t-bio" uses the id "x-bio" as its code while
    // "t-rasaduri" stays on 0113 itself, which gives one topic on each side of the split.
    docs.addExtension("g-ana", "x-bio", "0113", "Legume bio");
    docs.addExtension("g-ana", "x-rasad", "0113", "Răsaduri");
    // The last argument of the second call puts "p-alee" inside "p-parc"; the next two topics sit
    // one in the project and one in its subproject.
    docs.addProject("g-ana", "p-parc", "Parcul din spate", "0111");
    docs.addProject("g-ana", "p-alee", "Aleea", "0111", "p-parc");
    docs.addTopic("g-ana", "t-plan", "Planul grădinii", "0111").projectId = "p-parc";
    docs.addTopic("g-ana", "t-banci", "Băncile", "0111").projectId = "p-alee";
    FakeDocs::Topic& notes = docs.addTopic("g-ana", "t-notite", "Notițele Anei", "0111");
    // Scope and owner go together: a private topic needs the uid that it belongs to.
    notes.scope = "private";
    notes.ownerUid = ana;
    docs.addTopic("g-ana", "t-rasaduri", "Răsaduri de primăvară", "0113"); // before the extensions
    docs.addTopic("g-ana", "t-bio", "Certificare bio", "x-bio");
    docs.addTopic("g-ana", "t-vechi", "Sezonul trecut", "0111").archived = true;
    // One file of each format, for the working copy and the office pages;
    // ana may edit the text.
    docs.addFile("t-plan", "f-plan", "Plan.docx",
                 sampleDocx(QStringLiteral("Planul grădinii"),
                            {QStringLiteral("Straturile de legume stau pe latura de sud."),
                             QStringLiteral("Compostul rămâne lângă gard.")}));
    // The workbook has two sheets, styles, merged cells, a date and a chain
    // of formulas, for the spreadsheet editor.
    docs.addFile("t-plan", "f-buget", "Buget.xlsx", sampleWorkbook());
    // The content is a short signature and a word, so this file has a name and bytes to download
    // but no slides to show.
    docs.addFile("t-plan", "f-prez", "Prezentare.pptx", "PK\x03\x04 prezentare");
    docs.addFile("t-plan", "f-note", "Note.txt", "Udăm marțea și vinerea.\n");
    // The texts given to samplePdf are plain ASCII, without the Romanian letters that the
    // sampleDocx texts use.
    docs.addFile("t-bio", "f-cert", "Certificat.pdf",
                 samplePdf({QStringLiteral("Certificat de productie ecologica"),
                            QStringLiteral("Pagina 2: anexa")}));
    docs.addFile("t-banci", "f-harta", "Harta.png", "\x89PNG harta");
    // A Word document with styles, a list, a table, a header and an image, for
    // writing in the office page.
    docs.addFile("t-plan", "f-ghid", "Ghidul grădinii.docx", richSampleDocx());

    // The group's rules, voted paragraph by paragraph on version 2 while version
    // 3 (a later edit) is current: the ballot shows version 2's text.
    docs.group("g-ana")->members.front().name = QStringLiteral("Ana Popescu");
    // Elena is looked up by uid, while the line above takes the first member to be ana, the leader
    // named when the group was added.
    for (auto& m : docs.group("g-ana")->members)
        if (m.uid == elena) m.validator = true;
    FakeDocs::Topic& rules =
        docs.addTopic("g-ana", "t-regulament", "Regulamentul grădinii", "0113");
    rules.paragrafe = true;
    rules.folderOwners.insert("draft", {QStringLiteral("ANA"), QStringLiteral("Ana Popescu")});
    FakeDocs::File& ruleFile =
        docs.addFile("t-regulament", "f-regulament", "Regulament.docx",
                     sampleDocx(QStringLiteral("Regulament"),
                                {QStringLiteral("Grădina se deschide la 8."),
                                 QStringLiteral("Fiecare strat are un îngrijitor.")}),
                     "validated");
    // Against the first text, the opening hour moves from 8 to 7 and a paragraph about the tools
    // is added.
    ruleFile.versions.push_back({2,
                                 sampleDocx(QStringLiteral("Regulament"),
                                            {QStringLiteral("Grădina se deschide la 7."),
                                             QStringLiteral("Fiecare strat are un îngrijitor."),
                                             QStringLiteral("Uneltele se pun la loc în magazie.")}),
                                 ana});
    // This version drops the paragraph about the caretakers, so the one about the tools moves up
    // by one place. Paragraph numbers from version 2 therefore cannot be used on this text.
    ruleFile.versions.push_back(
        {3,
         sampleDocx(QStringLiteral("Regulament"),
                    {QStringLiteral("Grădina se deschide la 7 și se închide la 21."),
                     QStringLiteral("Uneltele se pun la loc în magazie.")}),
         ana});
    FakeDocs::Ballot rulesVote;
    // The ballot names its version because the part numbers below count within that text. Elena
    // votes yes on the whole, yes on part 0 and no on part 2; part 1 has no entry, so a vote that
    // is still incomplete is covered too.
    rulesVote.version = 2;
    rulesVote.whole.insert(elena, QStringLiteral("yes"));
    rulesVote.parts[elena].insert(0, QStringLiteral("yes"));
    rulesVote.parts[elena].insert(2, QStringLiteral("no"));
    // The ballot is copied into the file, so it must be complete by now; a later change to
    // rulesVote would not reach it.
    ruleFile.ballot = rulesVote;
    // A group draft waiting for its final vote, and a draft in validation that
    // one of its two validators has closed.
    FakeDocs::File& statute = docs.addFile(
        "t-regulament", "f-statut", "Statutul grădinii.docx",
        sampleDocx(QStringLiteral("Statut"), {QStringLiteral("Grădina e a tuturor vecinilor.")}),
        "groupDraft");
    // A ballot without votes: the voting is there and nobody has answered yet.
    statute.ballot = FakeDocs::Ballot{};
    FakeDocs::File& schedule =
        docs.addFile("t-regulament", "f-program", "Programul de udare.txt",
                     "Luni: Ana\nMiercuri: Elena\nVineri: oricine\n", "validated");
    // Validators are given by name, where the ballot above goes by uid. Elena is in both lists and
    // ana just in the first, so ana's answer is the one awaited. Keep the spelling equal to the
    // members' names.
    schedule.validation =
        FakeDocs::Validation{true,
                             {QStringLiteral("Ana Popescu"), QStringLiteral("Elena Dobre")},
                             {QStringLiteral("Elena Dobre")}};
    // Final documents of three groups under several codes, for the documents
    // by activity domain.
    docs.addFile("t-plan", "f-plan-final", "Planul aprobat.pdf",
                 samplePdf({QStringLiteral("Planul gradinii, aprobat")}), "finals");
    // This one falls under 0113. The other final documents fall under 0111, in both "g-ana" and
    // "g-florilor", and under 10 in "g-vecini", so one code gathers documents from two groups.
    docs.addFile(
        "t-rasaduri", "f-rasad-final", "Calendarul răsadurilor.docx",
        sampleDocx(QStringLiteral("Calendar"), {QStringLiteral("Roșiile se seamănă în martie.")}),
        "finals");

    docs.addGroup("g-florilor", "Cartierul Florilor", dan);
    docs.addMember("g-florilor", ana, "Ana Popescu");
    docs.addTopic("g-florilor", "t-florilor", "Statutul asociației", "0111");
    // Ana is a plain member of this group and the topic is dan's, so the same list should differ
    // between the two accounts.
    FakeDocs::Topic& dans = docs.addTopic("g-florilor", "t-dan", "Ciorna lui Dan", "0111");
    dans.scope = "private";
    dans.ownerUid = dan;
    // The space after \x04 matters: a hex escape takes in every hex digit that follows, so the "c"
    // of the word would otherwise become part of it.
    docs.addFile("t-dan", "f-dan", "Ciorna.docx", "PK\x03\x04 ciorna");
    docs.addFile("t-florilor", "f-statut-florilor", "Statutul asociației.docx",
                 sampleDocx(QStringLiteral("Statut"),
                            {QStringLiteral("Asociația reprezintă locatarii cartierului.")}),
                 "finals");
    docs.addGroup("g-vecini", "Vecinii din Mărăști", dan);
    docs.addMember("g-vecini", ana, "Ana Popescu");
    docs.addTopic("g-vecini", "t-piata", "Piața de cartier", "10");
    docs.addFile("t-piata", "f-piata", "Regulamentul pieței.pdf",
                 samplePdf({QStringLiteral("Regulamentul pietei de cartier")}), "finals");
    docs.addFile("t-piata", "f-piata-prez", "Piața în imagini.pptx", "PK\x03\x04 piata", "finals");

    // A proposal of the neighbourhood with its fields and two attached files.
    Json& rally = groups.addDecision("g-florilor", "d-florilor-miting",
                                     QStringLiteral("Miting pentru parcul din cartier"));
    // These fields are set on the stored decision through the reference that addDecision returned.
    rally["status"] = "SUPPORT";
    rally["kind"] = "event";
    rally["subkind"] = "rally";
    // The form is kept apart from the decision, under the decision's id. For a "file" field the
    // value is a file id, which must match an entry in proposalFiles below, and the path ends in
    // that entry's name. The empty "nota" covers an optional field left blank.
    groups.listedFields["d-florilor-miting"] = Json::array({
        {{"field", "loc"},
         {"label", "Locul"},
         {"type", "text"},
         {"value", "Parcul de pe strada Florilor"},
         {"required", true}},
        {{"field", "participanti"},
         {"label", "Participanți așteptați"},
         {"type", "text"},
         {"value", "200"},
         {"required", false}},
        {{"field", "nota"},
         {"label", "Notă"},
         {"type", "longtext"},
         {"value", ""},
         {"required", false}},
        {{"field", "traseu"},
         {"label", "Traseul"},
         {"type", "file"},
         {"value", "pf-traseu"},
         {"path", "g-florilor/propuneri/d-florilor-miting/Traseul.pdf"},
         {"required", false}},
        {{"field", "cerere"},
         {"label", "Cererea către primărie"},
         {"type", "file"},
         {"value", "pf-cerere"},
         {"path", "g-florilor/propuneri/d-florilor-miting/Cerere.docx"},
         {"required", false}},
    });
    // The order is file id, group, decision, name, the uid of dan and the content; the first four
    // repeat what the "traseu" field above says.
    docs.proposalFiles.push_back(
        {"pf-traseu", "g-florilor", "d-florilor-miting", "Traseul.pdf", dan,
         samplePdf({QStringLiteral("Traseul: Florilor - Republicii - Primaria")})});
    docs.proposalFiles.push_back(
        {"pf-cerere", "g-florilor", "d-florilor-miting", "Cerere.docx", dan,
         sampleDocx(QStringLiteral("Cerere"),
                    {QStringLiteral("Solicităm aprobarea mitingului din 15 ianuarie.")})});
}

} // namespace quorvane::fake
