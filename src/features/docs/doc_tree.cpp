/*
 * Converts the documents records between JSON and C++ structs and gives folders and topic scopes
 * their Romanian labels. For most records a Fields specialization names the keys once; fromJson
 * hands the object to readFields and toJson hands the record to writeFields, and both work from
 * that list. The file view and the request bodies have no such list and name their keys by hand.
 * Larger views nest smaller records, so a changed key also changes the views that carry the
 * record.
 */
#include "doc_tree.h"

#include "core/record_fields.h"

namespace quorvane {

// The switch has no default, so unknown and any value outside the enumerators leave it and get the
// neutral label at the end.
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

// Unlike a folder, an unknown scope has no label: the result is an empty string, which a caller
// can test with isEmpty().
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
// Json takes std::string here, not QString, so the wire name passes through ss first. The auto
// parameter lets one helper serve TopicScope and DocCircuit alike.
std::string wire(auto value) {
    return ss(wireName(value));
}
} // namespace

// Reading and writing both go through this list, so a field left out here is lost in both
// directions. r is auto& so that the list accepts a record being filled as well as the const one
// that toJson passes on. The specialization has to stand above fromJson and toJson, since C++
// wants it declared before the first use that would instantiate it.
template <> struct Fields<DocMember> {
    static void list(auto& r, auto& v) {
        v("uid", r.uid);
        v("name", r.name);
        v("code", r.code);
        v("leader", r.leader);
        v("creator", r.creator);
        v("validator", r.validator);
    }
};

DocMember DocMember::fromJson(const Json& obj) {
    return readFields<DocMember>(obj);
}

Json DocMember::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<DocGroup> {
    static void list(auto& r, auto& v) {
        v("groupId", r.groupId);
        v("code", r.code);
        v("name", r.name);
        v("quotaMb", r.quotaMb);
        v("usedBytes", r.usedBytes);
        v("me", r.me);
        v("members", r.members);
    }
};

DocGroup DocGroup::fromJson(const Json& obj) {
    return readFields<DocGroup>(obj);
}

Json DocGroup::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<DocProject> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("groupId", r.groupId);
        v("caen", r.caen);
        v("name", r.name);
        v("slug", r.slug);
        v("local", r.local);
        v("createdAt", r.createdAt);
        v("docs", r.docs);
        v("parentId", r.parentId);
    }
};

DocProject DocProject::fromJson(const Json& obj) {
    return readFields<DocProject>(obj);
}

Json DocProject::toJson() const {
    return writeFields(*this);
}

// proposal is a DocVote, whose field list lives in doc_votes_sync.cpp and cannot be seen here;
// what this file can reach is its fromJson and toJson. A new vote key is therefore added there,
// not here.
template <> struct Fields<DocTopic> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("groupId", r.groupId);
        v("caen", r.caen);
        v("projectId", r.projectId);
        v("name", r.name);
        v("slug", r.slug);
        v("scope", r.scope);
        v("ownerUid", r.ownerUid);
        v("ownerCode", r.ownerCode);
        v("createdAt", r.createdAt);
        v("updatedAt", r.updatedAt);
        v("archived", r.archived);
        v("docs", r.docs);
        v("proposal", r.proposal);
        v("decisionId", r.decisionId);
        v("paragrafe", r.paragrafe);
    }
};

DocTopic DocTopic::fromJson(const Json& obj) {
    return readFields<DocTopic>(obj);
}

Json DocTopic::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<DocLevel> {
    static void list(auto& r, auto& v) {
        v("path", r.path);
        v("children", r.children);
        v("projects", r.projects);
        v("topics", r.topics);
    }
};

DocLevel DocLevel::fromJson(const Json& obj) {
    return readFields<DocLevel>(obj);
}

Json DocLevel::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<DocProjectView> {
    static void list(auto& r, auto& v) {
        v("project", r.project);
        v("path", r.path);
        v("topics", r.topics);
        v("parents", r.parents);
        v("projects", r.projects);
    }
};

DocProjectView DocProjectView::fromJson(const Json& obj) {
    return readFields<DocProjectView>(obj);
}

Json DocProjectView::toJson() const {
    return writeFields(*this);
}

// Wraps a bare list of topics, so that the JSON stays an object with one key, topics.
template <> struct Fields<DocTopics> {
    static void list(auto& r, auto& v) { v("topics", r.topics); }
};

DocTopics DocTopics::fromJson(const Json& obj) {
    return readFields<DocTopics>(obj);
}

Json DocTopics::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<DocValidation> {
    static void list(auto& r, auto& v) {
        v("open", r.open);
        v("validators", r.validators);
        v("closedBy", r.closedBy);
    }
};

DocValidation DocValidation::fromJson(const Json& obj) {
    return readFields<DocValidation>(obj);
}

Json DocValidation::toJson() const {
    return writeFields(*this);
}

// canEdit, canDelete and onStorage are carried over as received; no rule in this file works them
// out from the owner, the folder or the state of the vote.
template <> struct Fields<DocFile> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("topicId", r.topicId);
        v("groupId", r.groupId);
        v("folder", r.folder);
        v("ownerUid", r.ownerUid);
        v("ownerCode", r.ownerCode);
        v("name", r.name);
        v("format", r.format);
        v("lineage", r.lineage);
        v("version", r.version);
        v("hash", r.hash);
        v("size", r.size);
        v("authorCode", r.authorCode);
        v("createdAt", r.createdAt);
        v("updatedAt", r.updatedAt);
        v("canEdit", r.canEdit);
        v("canDelete", r.canDelete);
        v("onStorage", r.onStorage);
        v("validation", r.validation);
        v("vote", r.vote);
    }
};

DocFile DocFile::fromJson(const Json& obj) {
    return readFields<DocFile>(obj);
}

Json DocFile::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<DocFolderView> {
    static void list(auto& r, auto& v) {
        v("folder", r.folder);
        v("ownerCode", r.ownerCode);
        v("ownerName", r.ownerName);
        v("canAdd", r.canAdd);
        v("files", r.files);
    }
};

DocFolderView DocFolderView::fromJson(const Json& obj) {
    return readFields<DocFolderView>(obj);
}

Json DocFolderView::toJson() const {
    return writeFields(*this);
}

// The deepest nesting of the file: a topic view holds folder views, these hold files, and a file
// may hold a validation and a vote. Renaming a key of DocFile thus changes this JSON too, and that
// of DocFolderView and DocFileView.
template <> struct Fields<DocTopicView> {
    static void list(auto& r, auto& v) {
        v("topic", r.topic);
        v("groupCode", r.groupCode);
        v("path", r.path);
        v("project", r.project);
        v("folders", r.folders);
        v("canDelete", r.canDelete);
        v("canPropose", r.canPropose);
        v("canArchive", r.canArchive);
        v("canMove", r.canMove);
        v("mustMove", r.mustMove);
    }
};

DocTopicView DocTopicView::fromJson(const Json& obj) {
    return readFields<DocTopicView>(obj);
}

Json DocTopicView::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<DocVersion> {
    static void list(auto& r, auto& v) {
        v("n", r.n);
        v("hash", r.hash);
        v("size", r.size);
        v("authorUid", r.authorUid);
        v("authorCode", r.authorCode);
        v("createdAt", r.createdAt);
        v("note", r.note);
        v("archived", r.archived);
    }
};

DocVersion DocVersion::fromJson(const Json& obj) {
    return readFields<DocVersion>(obj);
}

Json DocVersion::toJson() const {
    return writeFields(*this);
}

// No Fields list backs this record, so each key stands here and again in toJson; a change to one
// needs the same change in the other.
DocFileView DocFileView::fromJson(const Json& obj) {
    DocFileView v;
    v.file = read::record<DocFile>(obj, "file");
    v.versions = read::list<DocVersion>(obj, "versions");
    v.diskPath = read::text(obj, "diskPath");
    // The pointer is tested before it is read. A missing key or a value that is not an array
    // leaves publishTo empty instead of failing; otherwise the circuits are added in the order
    // received.
    if (const Json* list = read::find(obj, "publishTo"); list && list->is_array())
        for (const Json& item : *list)
            v.publishTo.push_back(enumFromJson<DocCircuit>(&item));
    v.canCloseValidation = read::boolean(obj, "canCloseValidation");
    v.canVote = read::boolean(obj, "canVote");
    v.canSend = read::boolean(obj, "canSend");
    return v;
}

Json DocFileView::toJson() const {
    // Started as an array so that a file with no circuits writes [] and not null.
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
    // A braced list in which each element is a pair headed by a string becomes an object, not an
    // array; a third part in either pair would change that.
    return Json{{"parent", ss(parent)}, {"name", ss(name)}};
}

Json DocRenameReq::toJson() const {
    Json j = Json::object();
    j["name"] = ss(name);
    return j;
}

Json DocMoveReq::toJson() const {
    // Both targets may be absent at once, and starting from Json::object() keeps the body an
    // object even then.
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
    // No range check happens here: the number goes out as the caller set it, so the bounds that
    // readQuotaMb keeps must be met before.
    j["quotaMb"] = quotaMb;
    return j;
}

Json DocRole::toJson() const {
    // Both roles are written even when false, so the body states a role not held instead of
    // leaving it out.
    return Json{
        {"uid", ss(uid)}, {"name", ss(name)}, {"creator", creator}, {"validator", validator}};
}

Json DocRolesReq::toJson() const {
    Json j = Json::object();
    j["members"] = write::records(members);
    return j;
}

} // namespace quorvane
