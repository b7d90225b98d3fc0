#include "doc_tree.h"

namespace quorvane {

QString docFolderLabel(DocFolder folder) {
    switch (folder) {
    case DocFolder::draft:
        return QStringLiteral("Draft");
    case DocFolder::validated:
        return QStringLiteral("Draft validat");
    case DocFolder::groupDraft:
        return QStringLiteral("Draft al grupului");
    case DocFolder::finals:
        return QStringLiteral("Documente finale ale grupului");
    case DocFolder::external:
        return QStringLiteral("Documente externe");
    case DocFolder::input:
        return QStringLiteral("Documente de intrare");
    case DocFolder::bibliography:
        return QStringLiteral("Bibliografie");
    case DocFolder::unknown:
        break;
    }
    return QStringLiteral("Folder");
}

QString topicScopeLabel(TopicScope scope) {
    switch (scope) {
    case TopicScope::local:
        return QStringLiteral("al grupului");
    case TopicScope::hierarchical:
        return QStringLiteral("ierarhic");
    case TopicScope::private_:
        return QStringLiteral("privat");
    case TopicScope::unknown:
        break;
    }
    return {};
}

namespace {
std::string wire(auto value) {
    return ss(wireName(value));
}
} // namespace

DocMember DocMember::fromJson(const Json& obj) {
    DocMember m;
    m.uid = read::text(obj, "uid");
    m.name = read::text(obj, "name");
    m.code = read::text(obj, "code");
    m.leader = read::boolean(obj, "leader");
    m.creator = read::boolean(obj, "creator");
    m.validator = read::boolean(obj, "validator");
    return m;
}

Json DocMember::toJson() const {
    return Json{{"uid", ss(uid)},   {"name", ss(name)},   {"code", ss(code)},
                {"leader", leader}, {"creator", creator}, {"validator", validator}};
}

DocGroup DocGroup::fromJson(const Json& obj) {
    DocGroup g;
    g.groupId = read::text(obj, "groupId");
    g.code = read::text(obj, "code");
    g.name = read::text(obj, "name");
    g.quotaMb = read::integer(obj, "quotaMb");
    g.usedBytes = read::integer(obj, "usedBytes");
    g.me = read::record<DocMember>(obj, "me");
    g.members = read::list<DocMember>(obj, "members");
    return g;
}

Json DocGroup::toJson() const {
    return Json{{"groupId", ss(groupId)},
                {"code", ss(code)},
                {"name", ss(name)},
                {"quotaMb", quotaMb},
                {"usedBytes", usedBytes},
                {"me", me.toJson()},
                {"members", write::records(members)}};
}

DocProject DocProject::fromJson(const Json& obj) {
    DocProject p;
    p.id = read::text(obj, "id");
    p.groupId = read::text(obj, "groupId");
    p.caen = read::text(obj, "caen");
    p.name = read::text(obj, "name");
    p.slug = read::text(obj, "slug");
    p.local = read::boolean(obj, "local");
    p.createdAt = read::text(obj, "createdAt");
    p.docs = read::integer(obj, "docs");
    p.parentId = read::textOpt(obj, "parentId");
    return p;
}

Json DocProject::toJson() const {
    Json j = Json::object();
    j["id"] = ss(id);
    j["groupId"] = ss(groupId);
    j["caen"] = ss(caen);
    j["name"] = ss(name);
    j["slug"] = ss(slug);
    j["local"] = local;
    j["createdAt"] = ss(createdAt);
    j["docs"] = docs;
    write::opt(j, "parentId", parentId);
    return j;
}

DocTopic DocTopic::fromJson(const Json& obj) {
    DocTopic t;
    t.id = read::text(obj, "id");
    t.groupId = read::text(obj, "groupId");
    t.caen = read::text(obj, "caen");
    t.projectId = read::textOpt(obj, "projectId");
    t.name = read::text(obj, "name");
    t.slug = read::text(obj, "slug");
    t.scope = read::enumeration<TopicScope>(obj, "scope");
    t.ownerUid = read::textOpt(obj, "ownerUid");
    t.ownerCode = read::textOpt(obj, "ownerCode");
    t.createdAt = read::text(obj, "createdAt");
    t.updatedAt = read::text(obj, "updatedAt");
    t.archived = read::boolean(obj, "archived");
    t.docs = read::integer(obj, "docs");
    t.proposal = read::recordOpt<DocVote>(obj, "proposal");
    t.decisionId = read::textOpt(obj, "decisionId");
    t.paragrafe = read::booleanOpt(obj, "paragrafe");
    return t;
}

Json DocTopic::toJson() const {
    Json j = Json::object();
    j["id"] = ss(id);
    j["groupId"] = ss(groupId);
    j["caen"] = ss(caen);
    write::opt(j, "projectId", projectId);
    j["name"] = ss(name);
    j["slug"] = ss(slug);
    j["scope"] = wire(scope);
    write::opt(j, "ownerUid", ownerUid);
    write::opt(j, "ownerCode", ownerCode);
    j["createdAt"] = ss(createdAt);
    j["updatedAt"] = ss(updatedAt);
    j["archived"] = archived;
    j["docs"] = docs;
    write::optRecord(j, "proposal", proposal);
    write::opt(j, "decisionId", decisionId);
    write::opt(j, "paragrafe", paragrafe);
    return j;
}

DocLevel DocLevel::fromJson(const Json& obj) {
    return DocLevel{read::list<CaenNode>(obj, "path"), read::list<CaenNode>(obj, "children"),
                    read::list<DocProject>(obj, "projects"), read::list<DocTopic>(obj, "topics")};
}

Json DocLevel::toJson() const {
    return Json{{"path", write::records(path)},
                {"children", write::records(children)},
                {"projects", write::records(projects)},
                {"topics", write::records(topics)}};
}

DocProjectView DocProjectView::fromJson(const Json& obj) {
    return DocProjectView{read::record<DocProject>(obj, "project"),
                          read::list<CaenNode>(obj, "path"), read::list<DocTopic>(obj, "topics"),
                          read::list<DocProject>(obj, "parents"),
                          read::list<DocProject>(obj, "projects")};
}

Json DocProjectView::toJson() const {
    return Json{{"project", project.toJson()},
                {"path", write::records(path)},
                {"topics", write::records(topics)},
                {"parents", write::records(parents)},
                {"projects", write::records(projects)}};
}

DocTopics DocTopics::fromJson(const Json& obj) {
    return DocTopics{read::list<DocTopic>(obj, "topics")};
}

Json DocTopics::toJson() const {
    return Json{{"topics", write::records(topics)}};
}

DocValidation DocValidation::fromJson(const Json& obj) {
    return DocValidation{read::boolean(obj, "open"), read::texts(obj, "validators"),
                         read::texts(obj, "closedBy")};
}

Json DocValidation::toJson() const {
    return Json{{"open", open},
                {"validators", write::texts(validators)},
                {"closedBy", write::texts(closedBy)}};
}

DocFile DocFile::fromJson(const Json& obj) {
    DocFile f;
    f.id = read::text(obj, "id");
    f.topicId = read::text(obj, "topicId");
    f.groupId = read::text(obj, "groupId");
    f.folder = read::enumeration<DocFolder>(obj, "folder");
    f.ownerUid = read::textOpt(obj, "ownerUid");
    f.ownerCode = read::textOpt(obj, "ownerCode");
    f.name = read::text(obj, "name");
    f.format = read::enumeration<DocFormat>(obj, "format");
    f.lineage = read::text(obj, "lineage");
    f.version = read::integer(obj, "version");
    f.hash = read::text(obj, "hash");
    f.size = read::integer(obj, "size");
    f.authorCode = read::text(obj, "authorCode");
    f.createdAt = read::text(obj, "createdAt");
    f.updatedAt = read::text(obj, "updatedAt");
    f.canEdit = read::boolean(obj, "canEdit");
    f.canDelete = read::boolean(obj, "canDelete");
    f.onStorage = read::boolean(obj, "onStorage");
    f.validation = read::recordOpt<DocValidation>(obj, "validation");
    f.vote = read::recordOpt<DocVote>(obj, "vote");
    return f;
}

Json DocFile::toJson() const {
    Json j = Json::object();
    j["id"] = ss(id);
    j["topicId"] = ss(topicId);
    j["groupId"] = ss(groupId);
    j["folder"] = wire(folder);
    write::opt(j, "ownerUid", ownerUid);
    write::opt(j, "ownerCode", ownerCode);
    j["name"] = ss(name);
    j["format"] = wire(format);
    j["lineage"] = ss(lineage);
    j["version"] = version;
    j["hash"] = ss(hash);
    j["size"] = size;
    j["authorCode"] = ss(authorCode);
    j["createdAt"] = ss(createdAt);
    j["updatedAt"] = ss(updatedAt);
    j["canEdit"] = canEdit;
    j["canDelete"] = canDelete;
    j["onStorage"] = onStorage;
    write::optRecord(j, "validation", validation);
    write::optRecord(j, "vote", vote);
    return j;
}

DocFolderView DocFolderView::fromJson(const Json& obj) {
    DocFolderView v;
    v.folder = read::enumeration<DocFolder>(obj, "folder");
    v.ownerCode = read::textOpt(obj, "ownerCode");
    v.ownerName = read::textOpt(obj, "ownerName");
    v.canAdd = read::boolean(obj, "canAdd");
    v.files = read::list<DocFile>(obj, "files");
    return v;
}

Json DocFolderView::toJson() const {
    Json j = Json::object();
    j["folder"] = wire(folder);
    write::opt(j, "ownerCode", ownerCode);
    write::opt(j, "ownerName", ownerName);
    j["canAdd"] = canAdd;
    j["files"] = write::records(files);
    return j;
}

DocTopicView DocTopicView::fromJson(const Json& obj) {
    DocTopicView v;
    v.topic = read::record<DocTopic>(obj, "topic");
    v.groupCode = read::text(obj, "groupCode");
    v.path = read::list<CaenNode>(obj, "path");
    v.project = read::recordOpt<DocProject>(obj, "project");
    v.folders = read::list<DocFolderView>(obj, "folders");
    v.canDelete = read::boolean(obj, "canDelete");
    v.canPropose = read::boolean(obj, "canPropose");
    v.canArchive = read::boolean(obj, "canArchive");
    v.canMove = read::boolean(obj, "canMove");
    v.mustMove = read::boolean(obj, "mustMove");
    return v;
}

Json DocTopicView::toJson() const {
    Json j = Json::object();
    j["topic"] = topic.toJson();
    j["groupCode"] = ss(groupCode);
    j["path"] = write::records(path);
    write::optRecord(j, "project", project);
    j["folders"] = write::records(folders);
    j["canDelete"] = canDelete;
    j["canPropose"] = canPropose;
    j["canArchive"] = canArchive;
    j["canMove"] = canMove;
    j["mustMove"] = mustMove;
    return j;
}

DocVersion DocVersion::fromJson(const Json& obj) {
    DocVersion v;
    v.n = read::integer(obj, "n");
    v.hash = read::text(obj, "hash");
    v.size = read::integer(obj, "size");
    v.authorUid = read::text(obj, "authorUid");
    v.authorCode = read::text(obj, "authorCode");
    v.createdAt = read::text(obj, "createdAt");
    v.note = read::textOpt(obj, "note");
    v.archived = read::booleanOpt(obj, "archived");
    return v;
}

Json DocVersion::toJson() const {
    Json j = Json::object();
    j["n"] = n;
    j["hash"] = ss(hash);
    j["size"] = size;
    j["authorUid"] = ss(authorUid);
    j["authorCode"] = ss(authorCode);
    j["createdAt"] = ss(createdAt);
    write::opt(j, "note", note);
    write::opt(j, "archived", archived);
    return j;
}

DocFileView DocFileView::fromJson(const Json& obj) {
    DocFileView v;
    v.file = read::record<DocFile>(obj, "file");
    v.versions = read::list<DocVersion>(obj, "versions");
    v.diskPath = read::text(obj, "diskPath");
    if (const Json* list = read::find(obj, "publishTo"); list && list->is_array())
        for (const Json& item : *list)
            v.publishTo.push_back(enumFromJson<DocCircuit>(&item));
    v.canCloseValidation = read::boolean(obj, "canCloseValidation");
    v.canVote = read::boolean(obj, "canVote");
    v.canSend = read::boolean(obj, "canSend");
    return v;
}

Json DocFileView::toJson() const {
    Json circuits = Json::array();
    for (DocCircuit c : publishTo)
        circuits.push_back(wire(c));
    Json j = Json::object();
    j["file"] = file.toJson();
    j["versions"] = write::records(versions);
    j["diskPath"] = ss(diskPath);
    j["publishTo"] = circuits;
    j["canCloseValidation"] = canCloseValidation;
    j["canVote"] = canVote;
    j["canSend"] = canSend;
    return j;
}

Json DocTopicReq::toJson() const {
    Json j = Json::object();
    j["caen"] = ss(caen);
    write::opt(j, "projectId", projectId);
    j["name"] = ss(name);
    j["scope"] = wire(scope);
    return j;
}

Json DocProjectReq::toJson() const {
    Json j = Json::object();
    j["caen"] = ss(caen);
    j["name"] = ss(name);
    j["local"] = local;
    write::opt(j, "parentId", parentId);
    return j;
}

Json DocExtensionReq::toJson() const {
    return Json{{"parent", ss(parent)}, {"name", ss(name)}};
}

Json DocRenameReq::toJson() const {
    Json j = Json::object();
    j["name"] = ss(name);
    return j;
}

Json DocMoveReq::toJson() const {
    Json j = Json::object();
    write::opt(j, "caen", caen);
    write::opt(j, "projectId", projectId);
    return j;
}

Json DocSendReq::toJson() const {
    Json j = Json::object();
    j["groupCode"] = ss(groupCode);
    return j;
}

Json DocPublishReq::toJson() const {
    Json j = Json::object();
    j["circuit"] = wire(circuit);
    return j;
}

Json DocQuotaReq::toJson() const {
    Json j = Json::object();
    j["quotaMb"] = quotaMb;
    return j;
}

Json DocRole::toJson() const {
    return Json{
        {"uid", ss(uid)}, {"name", ss(name)}, {"creator", creator}, {"validator", validator}};
}

Json DocRolesReq::toJson() const {
    Json j = Json::object();
    j["members"] = write::records(members);
    return j;
}

} // namespace quorvane
