#include "doc_votes_sync.h"

namespace quorvane {

DocPartVote DocPartVote::fromJson(const Json& obj) {
    DocPartVote v;
    v.index = read::integer(obj, "index");
    v.yes = read::integer(obj, "yes");
    v.no = read::integer(obj, "no");
    v.mine = read::enumerationOpt<DocChoice>(obj, "mine");
    return v;
}

Json DocPartVote::toJson() const {
    Json j = Json::object();
    j["index"] = index;
    j["yes"] = yes;
    j["no"] = no;
    write::optEnum(j, "mine", mine);
    return j;
}

DocVote DocVote::fromJson(const Json& obj) {
    DocVote v;
    v.open = read::boolean(obj, "open");
    v.version = read::integer(obj, "version");
    v.members = read::integer(obj, "members");
    v.majority = read::integer(obj, "majority");
    v.yes = read::integer(obj, "yes");
    v.no = read::integer(obj, "no");
    v.mine = read::enumerationOpt<DocChoice>(obj, "mine");
    v.passed = read::booleanOpt(obj, "passed");
    v.parts = read::list<DocPartVote>(obj, "parts");
    return v;
}

Json DocVote::toJson() const {
    Json j = Json::object();
    j["open"] = open;
    j["version"] = version;
    j["members"] = members;
    j["majority"] = majority;
    j["yes"] = yes;
    j["no"] = no;
    write::optEnum(j, "mine", mine);
    write::opt(j, "passed", passed);
    j["parts"] = write::records(parts);
    return j;
}

Json DocVoteReq::toJson() const {
    return Json{{"part", part}, {"choice", ss(wireName(choice))}};
}

CaenNode CaenNode::fromJson(const Json& obj) {
    CaenNode n;
    n.code = read::text(obj, "code");
    n.parent = read::textOpt(obj, "parent");
    n.name = read::text(obj, "name");
    n.label = read::text(obj, "label");
    n.leaf = read::boolean(obj, "leaf");
    n.docs = read::integer(obj, "docs");
    n.ext = read::booleanOpt(obj, "ext");
    n.items = read::integerOpt(obj, "items");
    return n;
}

Json CaenNode::toJson() const {
    Json j = Json::object();
    j["code"] = ss(code);
    write::opt(j, "parent", parent);
    j["name"] = ss(name);
    j["label"] = ss(label);
    j["leaf"] = leaf;
    j["docs"] = docs;
    write::opt(j, "ext", ext);
    write::opt(j, "items", items);
    return j;
}

DocSyncFile DocSyncFile::fromJson(const Json& obj) {
    DocSyncFile f;
    f.id = read::text(obj, "id");
    f.path = read::text(obj, "path");
    f.hash = read::text(obj, "hash");
    f.size = read::integer(obj, "size");
    f.onStorage = read::boolean(obj, "onStorage");
    return f;
}

Json DocSyncFile::toJson() const {
    return Json{{"id", ss(id)},
                {"path", ss(path)},
                {"hash", ss(hash)},
                {"size", size},
                {"onStorage", onStorage}};
}

DocSync DocSync::fromJson(const Json& obj) {
    return DocSync{read::integer(obj, "quotaMb"), read::list<DocSyncFile>(obj, "files")};
}

Json DocSync::toJson() const {
    return Json{{"quotaMb", quotaMb}, {"files", write::records(files)}};
}

DocProposalFile DocProposalFile::fromJson(const Json& obj) {
    DocProposalFile f;
    f.id = read::text(obj, "id");
    f.groupId = read::text(obj, "groupId");
    f.proposalId = read::text(obj, "proposalId");
    f.an = read::integer(obj, "an");
    f.luna = read::integer(obj, "luna");
    f.ord = read::integer(obj, "ord");
    f.name = read::text(obj, "name");
    f.size = read::integer(obj, "size");
    f.path = read::text(obj, "path");
    f.byUid = read::text(obj, "byUid");
    f.createdAt = read::text(obj, "createdAt");
    return f;
}

Json DocProposalFile::toJson() const {
    return Json{{"id", ss(id)},
                {"groupId", ss(groupId)},
                {"proposalId", ss(proposalId)},
                {"an", an},
                {"luna", luna},
                {"ord", ord},
                {"name", ss(name)},
                {"size", size},
                {"path", ss(path)},
                {"byUid", ss(byUid)},
                {"createdAt", ss(createdAt)}};
}

DocGroupCounts DocGroupCounts::fromJson(const Json& obj) {
    DocGroupCounts c;
    const Json& counts = read::object(obj, "counts");
    for (auto it = counts.begin(); it != counts.end(); ++it)
        c.counts.insert(qs(it.key()), it->is_null() ? 0 : read::toInteger(*it, "counts"));
    return c;
}

Json DocGroupCounts::toJson() const {
    Json map = Json::object();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        map[ss(it.key())] = it.value();
    return Json{{"counts", map}};
}

DocDomainDoc DocDomainDoc::fromJson(const Json& obj) {
    DocDomainDoc d;
    d.id = read::text(obj, "id");
    d.name = read::text(obj, "name");
    d.format = read::enumeration<DocFormat>(obj, "format");
    d.version = read::integer(obj, "version");
    d.updatedAt = read::text(obj, "updatedAt");
    d.caen = read::text(obj, "caen");
    d.groupId = read::text(obj, "groupId");
    d.groupCode = read::text(obj, "groupCode");
    d.groupName = read::text(obj, "groupName");
    d.topicId = read::text(obj, "topicId");
    d.where = read::text(obj, "where");
    return d;
}

Json DocDomainDoc::toJson() const {
    return Json{
        {"id", ss(id)},           {"name", ss(name)},           {"format", ss(wireName(format))},
        {"version", version},     {"updatedAt", ss(updatedAt)}, {"caen", ss(caen)},
        {"groupId", ss(groupId)}, {"groupCode", ss(groupCode)}, {"groupName", ss(groupName)},
        {"topicId", ss(topicId)}, {"where", ss(where)}};
}

DocDomainLevel DocDomainLevel::fromJson(const Json& obj) {
    return DocDomainLevel{read::list<CaenNode>(obj, "path"), read::list<CaenNode>(obj, "children"),
                          read::list<DocDomainDoc>(obj, "docs"), read::boolean(obj, "more")};
}

Json DocDomainLevel::toJson() const {
    return Json{{"path", write::records(path)},
                {"children", write::records(children)},
                {"docs", write::records(docs)},
                {"more", more}};
}

} // namespace quorvane
