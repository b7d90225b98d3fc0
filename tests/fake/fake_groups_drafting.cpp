/*
 * Plays a document's way from validation through a paragraph round and an article round to the
 * group's vote. Each decision has a drafting record with its cycle, paragraphs and articles;
 * handlers write to it and answer with a copy from cycleFor, paragraphsFor or articlesFor that
 * adds the asking user's own flags. With playRounds set, a handler that completes a step also
 * calls the start and close methods at the end, which move the status through paragraphs and
 * articles to open. Without it the votes are only recorded and the done routes step the phases.
 */
#include "fake_groups.h"

#include "fake_groups_support.h"

#include <vector>

namespace quorvane::fake {

using namespace groups;

namespace {
bool isCreator(const Json& d, const FakeUser& u) {
    return d["createdBy"].value("uid", std::string()) == s8(u.uid);
}

// An accepted choice is used directly as the key of the counter to raise, so this check has to
// come before any write with it.
bool validChoice(const QString& c) {
    return c == "yes" || c == "no";
}

// The item of a round that a path segment names by its index, or none.
Json* itemAt(Json& items, const QString& segment) {
    bool good = false;
    const int n = segment.toInt(&good);
    if (!good || n < 0 || n >= int(items.size())) return nullptr;
    return &items[n];
}

Reply noParagraph() {
    return Reply::error(404, QStringLiteral("Paragraful nu există."));
}
Reply noArticle() {
    return Reply::error(404, QStringLiteral("Articolul nu există."));
}

// Moves a drafting round to its next phase; past the last one only results remain.
void nextPhase(Json& round, int last) {
    const int phase = round.value("phase", 0);
    if (phase >= last)
        round.erase("phase");
    else
        round["phase"] = phase + 1;
}

std::string stateOf(const Json& item) {
    return item.value("state", std::string());
}

// Every item the vote of this round lists carries the voter's choice.
bool allVoted(const Json& items, const char* onlyState = nullptr) {
    for (const auto& item : items)
        if ((!onlyState || stateOf(item) == onlyState) && !item.contains("myChoice")) return false;
    return true;
}

// Needs a strict majority: 2 to 1 passes, while 2 to 2 and 0 to 0 do not.
bool passes(const Json& item) {
    return item.value("yes", 0) > item.value("no", 0);
}

// The decision names the phase a round is in, as the server's list does.
void mirrorPhase(Json& d, const char* key, const Json& round) {
    if (round.contains("phase"))
        d[key] = round["phase"];
    else
        d.erase(key);
}
} // namespace

void FakeGroups::installDrafting() {
    decisionRoute("GET", "/api/decisions/:id/cycle", &FakeGroups::cycle);
    decisionRoute("PUT", "/api/decisions/:id/validators", &FakeGroups::setValidators);
    decisionRoute("POST", "/api/decisions/:id/validation", &FakeGroups::validate);
    decisionRoute("POST", "/api/decisions/:id/withdraw", &FakeGroups::withdraw);
    decisionRoute("POST", "/api/decisions/:id/drafting-done", &FakeGroups::draftingDone);
    decisionRoute("GET", "/api/decisions/:id/paragraphs", &FakeGroups::paragraphs);
    decisionRoute("POST", "/api/decisions/:id/paragraphs/done", &FakeGroups::paragraphsDone);
    // For paragraphs and articles :n is a position in the list, while for amendments it is the
    // amendment's id.
    decisionRoute("POST", "/api/decisions/:id/paragraphs/:n/vote", &FakeGroups::paragraphVote);
    decisionRoute("POST", "/api/decisions/:id/paragraphs/:n/rewrite",
                  &FakeGroups::paragraphRewrite);
    decisionRoute("GET", "/api/decisions/:id/articles", &FakeGroups::articles);
    decisionRoute("POST", "/api/decisions/:id/articles/done", &FakeGroups::articlesDone);
    decisionRoute("POST", "/api/decisions/:id/articles/:n/amendment", &FakeGroups::amendment);
    decisionRoute("POST", "/api/decisions/:id/articles/:n/final", &FakeGroups::articleFinal);
    decisionRoute("POST", "/api/decisions/:id/articles/:n/vote", &FakeGroups::articleVote);
    decisionRoute("POST", "/api/decisions/:id/amendments/:n/vote", &FakeGroups::amendmentVote);
}

// The cycle as one user sees it: the permission flags are the user's own.
Json FakeGroups::cycleFor(const Json& d, const FakeUser& u) {
    // A copy, so the flags set below stay out of the stored cycle and cannot leak into another
    // user's answer.
    Json c = drafting(qtext(d, "id")).cycle;
    const Member* m = member(qtext(d, "groupId"), u.uid);
    bool validator = false, decided = false;
    for (const auto& k : c["keys"])
        if (k["validator"].value("uid", std::string()) == s8(u.uid)) {
            validator = true;
            // The presence of ok marks an answer, whatever its value, so a validator who refused
            // has also decided and gets canValidate false.
            decided = k.contains("ok");
        }
    const std::string status = d.value("status", std::string());
    c["canDone"] = isCreator(d, u) && status != "validating" && status != "cancelled";
    c["canSetValidators"] = m && m->role == "leader";
    c["canValidate"] = validator && !decided && status == "validating";
    c["canWithdraw"] = isCreator(d, u) && status != "cancelled";
    return c;
}

Json FakeGroups::paragraphsFor(const Json& d, const FakeUser& u) {
    Json p = drafting(qtext(d, "id")).paragraphs;
    p["mine"] = isCreator(d, u);
    return p;
}

Json FakeGroups::articlesFor(const Json& d, const FakeUser& u) {
    Drafting& dr = drafting(qtext(d, "id"));
    // Copied before the flags are added, because redactor and mine depend on who asks. The
    // redactor flag comes from the cycle's redactori, not from the creator, and articleFinal
    // relies on it for its permission check.
    Json a = dr.articles;
    bool redactor = false;
    for (const auto& x : dr.cycle["redactori"])
        if (x.value("uid", std::string()) == s8(u.uid)) redactor = true;
    a["redactor"] = redactor;
    for (auto& item : a["items"])
        for (auto& am : item["amendments"])
            am["mine"] = am["author"].value("uid", std::string()) == s8(u.uid);
    return a;
}

Reply FakeGroups::cycle(Request&, FakeUser& u, Json& d) {
    return Reply::json(cycleFor(d, u));
}

Reply FakeGroups::setValidators(Request& r, FakeUser& u, Json& d) {
    const Member* m = member(qtext(d, "groupId"), u.uid);
    if (!m || m->role != "leader") return leaderOnly();
    const Json body = r.json();
    if (!body.is_object() || !body.contains("uids") || !body["uids"].is_array())
        return Reply::error(400, QStringLiteral("Alege validatorii."));
    Json& c = drafting(r.param("id")).cycle;
    c["validatori"] = Json::array();
    // The keys are rebuilt without ok, so answers given by earlier validators are dropped and each
    // new one has yet to decide.
    c["keys"] = Json::array();
    for (const auto& uid : body["uids"]) {
        if (!uid.is_string()) return Reply::error(400, QStringLiteral("Alege validatorii."));
        const Json ref = userRef(QString::fromStdString(uid.get<std::string>()));
        c["validatori"].push_back(ref);
        c["keys"].push_back({{"validator", ref}});
    }
    return Reply::json(cycleFor(d, u));
}

// Records the answer on the first key that belongs to the user; someone without a key falls
// through the loop to the 403. A refusal sends the document back to drafting, and in playRounds
// the last approval opens the paragraph round.
Reply FakeGroups::validate(Request& r, FakeUser& u, Json& d) {
    const Json body = r.json();
    const auto okValue = optBool(body, "ok");
    if (!okValue) return Reply::error(400, QStringLiteral("Spune dacă validezi documentul."));
    Json& c = drafting(r.param("id")).cycle;
    for (auto& k : c["keys"]) {
        if (k["validator"].value("uid", std::string()) != s8(u.uid)) continue;
        k["ok"] = *okValue;
        if (auto motiv = optText(body, "motiv")) {
            k["motiv"] = s8(*motiv);
            // Reasons for a refusal are also gathered in back, which outlives the keys' own motiv
            // when draftingDone clears them.
            if (!*okValue) c["back"].push_back(s8(*motiv));
        }
        if (!*okValue) d["status"] = "drafting";
        if (playRounds && *okValue) {
            // A key without an answer counts as not approved. With two approvals out of three keys
            // the document keeps waiting, and the third one starts the paragraphs.
            bool all = true;
            for (const auto& key : c["keys"])
                all = all && key.value("ok", false);
            if (all) startParagraphs(d);
        }
        return Reply::json(cycleFor(d, u));
    }
    return Reply::error(403, QStringLiteral("Nu ești validator al acestui document."),
                        QStringLiteral("forbidden"));
}

Reply FakeGroups::withdraw(Request&, FakeUser& u, Json& d) {
    if (!isCreator(d, u))
        return Reply::error(403, QStringLiteral("Doar cine a propus poate retrage propunerea."));
    d["status"] = "cancelled";
    return Reply::json(cycleFor(d, u));
}

Reply FakeGroups::draftingDone(Request&, FakeUser& u, Json& d) {
    if (!isCreator(d, u))
        return Reply::error(403, QStringLiteral("Doar redactorii pot încheia redactarea."));
    if (playRounds) {
        Json& c = drafting(qtext(d, "id")).cycle;
        // A document that needs no validation skips the validating status and goes straight to its
        // paragraph round.
        if (!c.value("trebuieValidat", false)) {
            startParagraphs(d);
            return Reply::json(cycleFor(d, u));
        }
        // A document sent back starts a new validation round.
        bool answered = false;
        // Old answers have to go, or canValidate would stay false for validators who had already
        // decided. The round number rises once however many keys were answered, from 1 to 2 for
        // instance, and stays put on a first submission.
        for (auto& k : c["keys"])
            if (k.contains("ok")) {
                answered = true;
                k.erase("ok");
                k.erase("motiv");
            }
        if (answered) c["round"] = c.value("round", 0) + 1;
    }
    d["status"] = "validating";
    return Reply::json(cycleFor(d, u));
}

Reply FakeGroups::paragraphs(Request&, FakeUser& u, Json& d) {
    return Reply::json(paragraphsFor(d, u));
}

// Ends the creator's current stage. In playRounds, phase 2 is the rewriting stage, and leaving it
// sorts the paragraphs before the second vote; other cases only step the phase.
Reply FakeGroups::paragraphsDone(Request& r, FakeUser& u, Json& d) {
    if (!isCreator(d, u))
        return Reply::error(403, QStringLiteral("Doar cine a propus poate încheia etapa."));
    Json& p = drafting(r.param("id")).paragraphs;
    if (playRounds && p.value("phase", 0) == 2) {
        // Rejected paragraphs left without a new form fall; the new forms go to the vote.
        bool voting = false;
        for (auto& item : p["items"]) {
            const std::string state = stateOf(item);
            if (state == "rejected" ||
                (state == "rewritten" && item.value("newText", std::string()).empty())) {
                item["state"] = "fallen";
            } else if (state == "rewritten") {
                voting = true;
                // The new text is judged afresh, so the counts of the old form are reset. Removing
                // myChoice is what lets allVoted wait for new votes instead of finding the round
                // complete at once.
                item["yes"] = 0;
                item["no"] = 0;
                item.erase("myChoice");
                item.erase("reasons");
            }
        }
        p["phase"] = 3;
        mirrorPhase(d, "paragraphPhase", p);
        // With no paragraph left to vote on, no vote would come to close the round, so it is
        // closed here and the articles begin.
        if (!voting) closeParagraphVote(d);
        return Reply::json(paragraphsFor(d, u));
    }
    nextPhase(p, 3);
    return Reply::json(paragraphsFor(d, u));
}

Reply FakeGroups::paragraphVote(Request& r, FakeUser& u, Json& d) {
    const Json body = r.json();
    const QString choice = textOf(body, "choice");
    if (!validChoice(choice)) return Reply::error(400, QStringLiteral("Alege da sau nu."));
    Json* item = itemAt(drafting(r.param("id")).paragraphs["items"], r.param("n"));
    if (!item) return noParagraph();
    (*item)[s8(choice)] = item->value(s8(choice), 0) + 1;
    (*item)["myChoice"] = s8(choice);
    if (auto motiv = optText(body, "motiv")) {
        if (!item->contains("reasons")) (*item)["reasons"] = Json::array();
        (*item)["reasons"].push_back(s8(*motiv));
    }
    // The vote is counted before this check, so the one that completes the round is part of the
    // result. Phase 1 waits for all paragraphs; phase 3 waits only for the rewritten ones, as the
    // others are already settled.
    if (playRounds) {
        const Json& p = drafting(r.param("id")).paragraphs;
        const int phase = p.value("phase", 0);
        if ((phase == 1 && allVoted(p["items"])) ||
            (phase == 3 && allVoted(p["items"], "rewritten")))
            closeParagraphVote(d);
    }
    return Reply::json(paragraphsFor(d, u));
}

// An empty text is accepted here and still marks the paragraph as rewritten; paragraphsDone then
// lets it fall in playRounds.
Reply FakeGroups::paragraphRewrite(Request& r, FakeUser& u, Json& d) {
    if (!isCreator(d, u))
        return Reply::error(403, QStringLiteral("Doar cine a propus poate rescrie paragraful."));
    Json* item = itemAt(drafting(r.param("id")).paragraphs["items"], r.param("n"));
    if (!item) return noParagraph();
    (*item)["newText"] = s8(textOf(r.json(), "text"));
    (*item)["state"] = "rewritten";
    return Reply::json(paragraphsFor(d, u));
}

Reply FakeGroups::articles(Request&, FakeUser& u, Json& d) {
    return Reply::json(articlesFor(d, u));
}

Reply FakeGroups::articlesDone(Request& r, FakeUser& u, Json& d) {
    if (!isCreator(d, u))
        return Reply::error(403, QStringLiteral("Doar cine a propus poate încheia etapa."));
    Json& a = drafting(r.param("id")).articles;
    // Phase 4 is the last one for articles, so a call there removes the phase.
    nextPhase(a, 4);
    if (playRounds) mirrorPhase(d, "articlePhase", a);
    return Reply::json(articlesFor(d, u));
}

// Each user has at most one amendment per article. A new one replaces the old, and a request with
// neither a text nor abrogate set to true simply withdraws it.
Reply FakeGroups::amendment(Request& r, FakeUser& u, Json& d) {
    Json* item = itemAt(drafting(r.param("id")).articles["items"], r.param("n"));
    if (!item) return noArticle();
    const Json body = r.json();
    const bool abrogate = optBool(body, "abrogate").value_or(false);
    const auto text = optText(body, "text");
    Json& list = (*item)["amendments"];
    Json kept = Json::array();
    for (const auto& am : list)
        if (am["author"].value("uid", std::string()) != s8(u.uid)) kept.push_back(am);
    list = kept;
    if (abrogate || text) {
        // The id comes from the shared counter and not from the position in the list, so
        // amendments of different articles stay distinct when amendmentVote searches them all.
        Json am = {{"id", ++m_seq}, {"author", userRef(u.uid)}, {"abrogate", abrogate}};
        if (text) am["text"] = s8(*text);
        am["state"] = "proposed";
        am["yes"] = 0;
        am["no"] = 0;
        list.push_back(am);
    }
    Json& a = drafting(r.param("id")).articles;
    if (playRounds && a.value("phase", 0) == 1) {
        // The proposal phase ends by itself once each article has at least one amendment; with
        // amendments on two of three articles it stays in phase 1.
        bool every = true;
        for (const auto& article : a["items"])
            every = every && !article["amendments"].empty();
        if (every) {
            a["phase"] = 2;
            mirrorPhase(d, "articlePhase", a);
        }
    }
    return Reply::json(articlesFor(d, u));
}

// Writes the final form and clears needsMerge, the mark closeAmendmentVote leaves when several
// amendments passed. A request without abrogate resets abrogated to false, while one without text
// keeps the earlier finalText.
Reply FakeGroups::articleFinal(Request& r, FakeUser& u, Json& d) {
    if (!articlesFor(d, u).value("redactor", false))
        return Reply::error(403, QStringLiteral("Doar redactorii scriu forma finală."));
    Json* item = itemAt(drafting(r.param("id")).articles["items"], r.param("n"));
    if (!item) return noArticle();
    const Json body = r.json();
    (*item)["abrogated"] = optBool(body, "abrogate").value_or(false);
    if (auto text = optText(body, "text")) (*item)["finalText"] = s8(*text);
    (*item)["needsMerge"] = false;
    return Reply::json(articlesFor(d, u));
}

Reply FakeGroups::articleVote(Request& r, FakeUser& u, Json& d) {
    const QString choice = textOf(r.json(), "choice");
    if (!validChoice(choice)) return Reply::error(400, QStringLiteral("Alege da sau nu."));
    Json* item = itemAt(drafting(r.param("id")).articles["items"], r.param("n"));
    if (!item) return noArticle();
    (*item)[s8(choice)] = item->value(s8(choice), 0) + 1;
    (*item)["myChoice"] = s8(choice);
    const Json& a = drafting(r.param("id")).articles;
    // Only the final phase closes by voting; in other phases the choice is just recorded.
    if (playRounds && a.value("phase", 0) == 4 && allVoted(a["items"])) closeArticleVote(d);
    return Reply::json(articlesFor(d, u));
}

Reply FakeGroups::amendmentVote(Request& r, FakeUser& u, Json& d) {
    const QString choice = textOf(r.json(), "choice");
    if (!validChoice(choice)) return Reply::error(400, QStringLiteral("Alege da sau nu."));
    bool good = false;
    const int n = r.param("n").toInt(&good);
    // The id does not say which article the amendment belongs to, so the search goes through them
    // all.
    for (auto& item : drafting(r.param("id")).articles["items"])
        for (auto& am : item["amendments"])
            if (am.value("id", -1) == (good && n >= 0 ? n : -1)) {
                am[s8(choice)] = am.value(s8(choice), 0) + 1;
                am["myChoice"] = s8(choice);
                Json& a = drafting(r.param("id")).articles;
                if (playRounds && a.value("phase", 0) == 2) {
                    // An article without amendments has nothing to vote on and does not hold the
                    // round back.
                    bool all = true;
                    for (const auto& article : a["items"])
                        all = all && allVoted(article["amendments"]);
                    if (all) closeAmendmentVote(d);
                }
                return Reply::json(articlesFor(d, u));
            }
    return Reply::error(404, QStringLiteral("Amendamentul nu există."));
}

// The steps of playRounds, from the end of validation to the final vote.

void FakeGroups::startParagraphs(Json& d) {
    Json& p = drafting(qtext(d, "id")).paragraphs;
    d["status"] = "paragraphs";
    p["phase"] = 1;
    mirrorPhase(d, "paragraphPhase", p);
    d["paragraphTotal"] = p.value("total", 0);
}

// Closes whichever paragraph vote is running. After phase 1 the round moves on to rewriting;
// otherwise the results are final, the phase disappears and the article round begins.
void FakeGroups::closeParagraphVote(Json& d) {
    Json& p = drafting(qtext(d, "id")).paragraphs;
    if (p.value("phase", 0) == 1) {
        // A paragraph nobody opposed is admitted even without votes, which passes alone would
        // refuse: 0 to 0 is admitted, 2 to 2 is rejected.
        for (auto& item : p["items"])
            item["state"] = passes(item) || !item.value("no", 0) ? "admitted" : "rejected";
        p["phase"] = 2;
        mirrorPhase(d, "paragraphPhase", p);
        return;
    }
    int fallen = 0;
    for (auto& item : p["items"]) {
        if (stateOf(item) == "rewritten") item["state"] = passes(item) ? "amended" : "fallen";
        // Counted after the line above has settled the rewritten ones, so the total also includes
        // paragraphs that paragraphsDone had already marked as fallen.
        if (stateOf(item) == "fallen") ++fallen;
    }
    p["fallen"] = fallen;
    p.erase("phase");
    mirrorPhase(d, "paragraphPhase", p);
    d["paragraphFallen"] = fallen;
    startArticles(d);
}

void FakeGroups::startArticles(Json& d) {
    Json& a = drafting(qtext(d, "id")).articles;
    d["status"] = "articles";
    a["phase"] = 1;
    mirrorPhase(d, "articlePhase", a);
    d["articleTotal"] = a.value("total", 0);
}

// Turns the amendment results into the article's next form. One passed amendment is applied
// directly, several need a merged text from articleFinal, and none leaves the article as it was.
// With results of 3 to 1 and 2 to 2 only the first passes, so its text becomes finalText.
void FakeGroups::closeAmendmentVote(Json& d) {
    Json& a = drafting(qtext(d, "id")).articles;
    for (auto& article : a["items"]) {
        std::vector<Json> passed;
        for (auto& am : article["amendments"]) {
            am["state"] = passes(am) ? "passed" : "rejected";
            if (passes(am)) passed.push_back(am);
        }
        if (passed.size() == 1) {
            if (passed[0].value("abrogate", false))
                article["abrogated"] = true;
            else
                article["finalText"] = passed[0].value("text", std::string());
        } else if (passed.size() > 1) {
            article["needsMerge"] = true;
        }
    }
    a["phase"] = 3;
    mirrorPhase(d, "articlePhase", a);
}

void FakeGroups::closeArticleVote(Json& d) {
    Json& a = drafting(qtext(d, "id")).articles;
    int fallen = 0;
    for (auto& article : a["items"]) {
        // A tie falls here, and so does an article without votes, unlike in the first paragraph
        // vote.
        article["state"] = passes(article) ? "passed" : "fallen";
        if (!passes(article)) ++fallen;
    }
    a["fallen"] = fallen;
    a.erase("phase");
    mirrorPhase(d, "articlePhase", a);
    d["articleFallen"] = fallen;
    d["status"] = "open"; // the document in its final form goes to the group's vote
}

} // namespace quorvane::fake
