#include "drafting_records.h"

namespace quorvane {

DocKey DocKey::fromJson(const Json& obj) {
    DocKey k;
    k.validator = read::record<UserRef>(obj, "validator");
    k.ok = read::booleanOpt(obj, "ok");
    k.motiv = read::textOpt(obj, "motiv");
    return k;
}

Json DocKey::toJson() const {
    Json j = Json::object();
    j["validator"] = validator.toJson();
    write::opt(j, "ok", ok);
    write::opt(j, "motiv", motiv);
    return j;
}

DocCycleView DocCycleView::fromJson(const Json& obj) {
    DocCycleView c;
    c.topicId = read::textOpt(obj, "topicId");
    c.groupId = read::text(obj, "groupId");
    c.trebuieValidat = read::boolean(obj, "trebuieValidat");
    c.round = read::integer(obj, "round");
    c.redactori = read::list<UserRef>(obj, "redactori");
    c.validatori = read::list<UserRef>(obj, "validatori");
    c.keys = read::list<DocKey>(obj, "keys");
    c.back = read::texts(obj, "back");
    c.canDone = read::boolean(obj, "canDone");
    c.canSetValidators = read::boolean(obj, "canSetValidators");
    c.canValidate = read::boolean(obj, "canValidate");
    c.canWithdraw = read::boolean(obj, "canWithdraw");
    return c;
}

Json DocCycleView::toJson() const {
    Json j = Json::object();
    write::opt(j, "topicId", topicId);
    j["groupId"] = ss(groupId);
    j["trebuieValidat"] = trebuieValidat;
    j["round"] = round;
    j["redactori"] = write::records(redactori);
    j["validatori"] = write::records(validatori);
    j["keys"] = write::records(keys);
    j["back"] = write::texts(back);
    j["canDone"] = canDone;
    j["canSetValidators"] = canSetValidators;
    j["canValidate"] = canValidate;
    j["canWithdraw"] = canWithdraw;
    return j;
}

ParagraphItem ParagraphItem::fromJson(const Json& obj) {
    ParagraphItem p;
    p.idx = read::integer(obj, "idx");
    p.fileName = read::textOpt(obj, "fileName");
    p.text = read::text(obj, "text");
    p.newText = read::textOpt(obj, "newText");
    p.state = read::enumeration<ParagraphState>(obj, "state");
    p.yes = read::integer(obj, "yes");
    p.no = read::integer(obj, "no");
    p.myChoice = read::textOpt(obj, "myChoice");
    p.reasons = read::textsOpt(obj, "reasons");
    return p;
}

Json ParagraphItem::toJson() const {
    Json j = Json::object();
    j["idx"] = idx;
    write::opt(j, "fileName", fileName);
    j["text"] = ss(text);
    write::opt(j, "newText", newText);
    j["state"] = ss(wireName(state));
    j["yes"] = yes;
    j["no"] = no;
    write::opt(j, "myChoice", myChoice);
    write::opt(j, "reasons", reasons);
    return j;
}

ParagraphsView ParagraphsView::fromJson(const Json& obj) {
    ParagraphsView v;
    v.phase = read::integerOpt(obj, "phase");
    v.until = read::textOpt(obj, "until");
    v.total = read::integer(obj, "total");
    v.fallen = read::integer(obj, "fallen");
    v.mine = read::boolean(obj, "mine");
    v.items = read::list<ParagraphItem>(obj, "items");
    return v;
}

Json ParagraphsView::toJson() const {
    Json j = Json::object();
    write::opt(j, "phase", phase);
    write::opt(j, "until", until);
    j["total"] = total;
    j["fallen"] = fallen;
    j["mine"] = mine;
    j["items"] = write::records(items);
    return j;
}

AmendmentItem AmendmentItem::fromJson(const Json& obj) {
    AmendmentItem a;
    a.id = read::integer(obj, "id");
    a.author = read::record<UserRef>(obj, "author");
    a.abrogate = read::boolean(obj, "abrogate");
    a.text = read::textOpt(obj, "text");
    a.state = read::enumeration<AmendmentState>(obj, "state");
    a.yes = read::integer(obj, "yes");
    a.no = read::integer(obj, "no");
    a.myChoice = read::textOpt(obj, "myChoice");
    a.mine = read::boolean(obj, "mine");
    return a;
}

Json AmendmentItem::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["author"] = author.toJson();
    j["abrogate"] = abrogate;
    write::opt(j, "text", text);
    j["state"] = ss(wireName(state));
    j["yes"] = yes;
    j["no"] = no;
    write::opt(j, "myChoice", myChoice);
    j["mine"] = mine;
    return j;
}

ArticleItem ArticleItem::fromJson(const Json& obj) {
    ArticleItem a;
    a.idx = read::integer(obj, "idx");
    a.fileName = read::textOpt(obj, "fileName");
    a.number = read::text(obj, "number");
    a.text = read::text(obj, "text");
    a.finalText = read::textOpt(obj, "finalText");
    a.abrogated = read::boolean(obj, "abrogated");
    a.state = read::enumeration<ArticleState>(obj, "state");
    a.yes = read::integer(obj, "yes");
    a.no = read::integer(obj, "no");
    a.myChoice = read::textOpt(obj, "myChoice");
    a.needsMerge = read::boolean(obj, "needsMerge");
    a.amendments = read::list<AmendmentItem>(obj, "amendments");
    return a;
}

Json ArticleItem::toJson() const {
    Json j = Json::object();
    j["idx"] = idx;
    write::opt(j, "fileName", fileName);
    j["number"] = ss(number);
    j["text"] = ss(text);
    write::opt(j, "finalText", finalText);
    j["abrogated"] = abrogated;
    j["state"] = ss(wireName(state));
    j["yes"] = yes;
    j["no"] = no;
    write::opt(j, "myChoice", myChoice);
    j["needsMerge"] = needsMerge;
    j["amendments"] = write::records(amendments);
    return j;
}

ArticlesView ArticlesView::fromJson(const Json& obj) {
    ArticlesView v;
    v.phase = read::integerOpt(obj, "phase");
    v.until = read::textOpt(obj, "until");
    v.total = read::integer(obj, "total");
    v.fallen = read::integer(obj, "fallen");
    v.redactor = read::boolean(obj, "redactor");
    v.items = read::list<ArticleItem>(obj, "items");
    return v;
}

Json ArticlesView::toJson() const {
    Json j = Json::object();
    write::opt(j, "phase", phase);
    write::opt(j, "until", until);
    j["total"] = total;
    j["fallen"] = fallen;
    j["redactor"] = redactor;
    j["items"] = write::records(items);
    return j;
}

DecisionMessage DecisionMessage::fromJson(const Json& obj) {
    DecisionMessage m;
    m.id = read::integer(obj, "id");
    m.user = read::record<UserRef>(obj, "user");
    m.text = read::text(obj, "text");
    m.at = read::text(obj, "at");
    return m;
}

Json DecisionMessage::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["user"] = user.toJson();
    j["text"] = ss(text);
    j["at"] = ss(at);
    return j;
}

DecisionMessages DecisionMessages::fromJson(const Json& obj) {
    return {read::list<DecisionMessage>(obj, "items")};
}

Json DecisionMessages::toJson() const {
    return Json{{"items", write::records(items)}};
}

Json ValidatorsReq::toJson() const {
    return Json{{"uids", write::texts(uids)}};
}

Json ValidationReq::toJson() const {
    Json j = Json::object();
    j["ok"] = ok;
    write::opt(j, "motiv", motiv);
    return j;
}

Json ParagraphVoteReq::toJson() const {
    Json j = Json::object();
    j["choice"] = ss(choice);
    write::opt(j, "motiv", motiv);
    return j;
}

Json ParagraphRewriteReq::toJson() const {
    return Json{{"text", ss(text)}};
}

Json AmendmentReq::toJson() const {
    Json j = Json::object();
    j["abrogate"] = abrogate;
    write::opt(j, "text", text);
    return j;
}

Json ArticleFinalReq::toJson() const {
    Json j = Json::object();
    j["abrogate"] = abrogate;
    write::opt(j, "text", text);
    return j;
}

Json ArticleVoteReq::toJson() const {
    return Json{{"choice", ss(choice)}};
}

Json DecisionMessageReq::toJson() const {
    return Json{{"text", ss(text)}};
}

} // namespace quorvane
