#include "proposal_records.h"

namespace quorvane {

ProposalTypeView ProposalTypeView::fromJson(const Json& obj) {
    ProposalTypeView t;
    t.id = read::integer(obj, "id");
    t.categorie = read::text(obj, "categorie");
    t.kind = read::enumeration<ProposalKind>(obj, "kind");
    t.subkind = read::text(obj, "subkind");
    t.label = read::text(obj, "label");
    t.activ = read::boolean(obj, "activ");
    return t;
}

Json ProposalTypeView::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["categorie"] = ss(categorie);
    j["kind"] = ss(wireName(kind));
    j["subkind"] = ss(subkind);
    j["label"] = ss(label);
    j["activ"] = activ;
    return j;
}

VoteLevel VoteLevel::fromJson(const Json& obj) {
    VoteLevel l;
    l.cod = read::text(obj, "cod");
    l.eticheta = read::text(obj, "eticheta");
    l.activ = read::boolean(obj, "activ");
    l.nota = read::textOpt(obj, "nota");
    l.gogId = read::textOpt(obj, "gogId");
    l.nivel = read::integerOpt(obj, "nivel");
    return l;
}

Json VoteLevel::toJson() const {
    Json j = Json::object();
    j["cod"] = ss(cod);
    j["eticheta"] = ss(eticheta);
    j["activ"] = activ;
    write::opt(j, "nota", nota);
    write::opt(j, "gogId", gogId);
    write::opt(j, "nivel", nivel);
    return j;
}

ProposalField ProposalField::fromJson(const Json& obj) {
    ProposalField f;
    f.fieldDefId = read::integerOpt(obj, "fieldDefId");
    f.typeId = read::integerOpt(obj, "typeId");
    f.field = read::text(obj, "field");
    f.label = read::text(obj, "label");
    f.type = read::enumeration<ProposalFieldType>(obj, "type");
    f.value = read::textOpt(obj, "value");
    f.path = read::textOpt(obj, "path");
    f.required = read::boolean(obj, "required");
    f.used = read::boolean(obj, "used");
    return f;
}

Json ProposalField::toJson() const {
    Json j = Json::object();
    write::opt(j, "fieldDefId", fieldDefId);
    write::opt(j, "typeId", typeId);
    j["field"] = ss(field);
    j["label"] = ss(label);
    j["type"] = ss(wireName(type));
    write::opt(j, "value", value);
    write::opt(j, "path", path);
    j["required"] = required;
    j["used"] = used;
    return j;
}

ProposalIdView ProposalIdView::fromJson(const Json& obj) {
    return {read::text(obj, "id")};
}

Json ProposalIdView::toJson() const {
    return Json{{"id", ss(id)}};
}

OnlineMember OnlineMember::fromJson(const Json& obj) {
    return {read::text(obj, "uid"), read::text(obj, "peerId")};
}

Json OnlineMember::toJson() const {
    Json j = Json::object();
    j["uid"] = ss(uid);
    j["peerId"] = ss(peerId);
    return j;
}

GroupOnline GroupOnline::fromJson(const Json& obj) {
    return {read::text(obj, "groupId"), read::list<OnlineMember>(obj, "members")};
}

Json GroupOnline::toJson() const {
    Json j = Json::object();
    j["groupId"] = ss(groupId);
    j["members"] = write::records(members);
    return j;
}

Json CreateGroupReq::toJson() const {
    Json j = Json::object();
    j["id"] = ss(id);
    j["name"] = ss(name);
    j["tier"] = ss(wireName(tier));
    j["kind"] = ss(kind);
    write::opt(j, "description", description);
    j["admission"] = ss(wireName(admission));
    return j;
}

Json InviteReq::toJson() const {
    Json j = Json::object();
    write::opt(j, "username", username);
    write::opt(j, "email", email);
    return j;
}

Json GroupNotifyReq::toJson() const {
    Json j = Json::object();
    j["notifyPosts"] = notifyPosts;
    j["notifyChat"] = notifyChat;
    write::optEnum(j, "admission", admission);
    write::opt(j, "noticeKeepHours", noticeKeepHours);
    return j;
}

} // namespace quorvane
