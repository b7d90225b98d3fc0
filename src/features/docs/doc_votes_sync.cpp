/*
 * Converts votes, tree nodes, the sync listing, proposal files and domain documents between JSON
 * and C++ structs. Most records pass through a Fields list that names the keys for both
 * directions. The sync listing and the group counts are read by hand instead: the first bounds its
 * figures, the second has group ids as keys and not fixed names. Nested records, such as the files
 * within a listing, come along when the outer one is converted.
 */
#include "doc_votes_sync.h"

#include "core/record_fields.h"

namespace quorvane {

namespace {

// A figure of the listing within [0, hi]; not a number fails as usual.
qint64 boundedFigure(const Json& obj, const char* key, qint64 hi) {
    const Json* v = read::find(obj, key);
    // An absent figure counts as 0 and is not an error.
    if (!v) return 0;
    // With hi at 2^53, a size of 2^60 comes back as 2^53 and -5 as 0; a value that yields no
    // number here goes on to toInteger.
    if (const auto n = read::clampedInteger(*v, 0, hi)) return *n;
    return read::toInteger(*v, key);
}

} // namespace

template <> struct Fields<DocPartVote> {
    static void list(auto& r, auto& v) {
        v("index", r.index);
        v("yes", r.yes);
        v("no", r.no);
        v("mine", r.mine);
    }
};

DocPartVote DocPartVote::fromJson(const Json& obj) {
    return readFields<DocPartVote>(obj);
}

Json DocPartVote::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<DocVote> {
    static void list(auto& r, auto& v) {
        v("open", r.open);
        v("version", r.version);
        v("members", r.members);
        v("majority", r.majority);
        v("yes", r.yes);
        v("no", r.no);
        v("mine", r.mine);
        v("passed", r.passed);
        v("parts", r.parts);
    }
};

DocVote DocVote::fromJson(const Json& obj) {
    return readFields<DocVote>(obj);
}

Json DocVote::toJson() const {
    return writeFields(*this);
}

Json DocVoteReq::toJson() const {
    // part is written in each ballot, so a vote on the whole document sends -1 rather than
    // omitting the key.
    return Json{{"part", part}, {"choice", ss(wireName(choice))}};
}

// ext and items are optional in the struct, so a node without them can stay distinct from one with
// false and 0.
template <> struct Fields<CaenNode> {
    static void list(auto& r, auto& v) {
        v("code", r.code);
        v("parent", r.parent);
        v("name", r.name);
        v("label", r.label);
        v("leaf", r.leaf);
        v("docs", r.docs);
        v("ext", r.ext);
        v("items", r.items);
    }
};

CaenNode CaenNode::fromJson(const Json& obj) {
    return readFields<CaenNode>(obj);
}

Json CaenNode::toJson() const {
    return writeFields(*this);
}

// Serves toJson alone, since fromJson below names its keys by hand: a new key goes into both
// places.
template <> struct Fields<DocSyncFile> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("path", r.path);
        v("hash", r.hash);
        v("size", r.size);
        v("onStorage", r.onStorage);
    }
};

// Read by hand: the field list's rule refuses a size beyond 64 bits where
// this listing bounds it.
DocSyncFile DocSyncFile::fromJson(const Json& obj) {
    DocSyncFile r;
    r.id = read::text(obj, "id");
    r.path = read::text(obj, "path");
    r.hash = read::text(obj, "hash");
    r.size = boundedFigure(obj, "size", kMaxDocBytes);
    r.onStorage = read::boolean(obj, "onStorage");
    return r;
}

Json DocSyncFile::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<DocSync> {
    static void list(auto& r, auto& v) {
        v("quotaMb", r.quotaMb);
        v("files", r.files);
    }
};

DocSync DocSync::fromJson(const Json& obj) {
    DocSync r;
    // kMaxDocQuotaMb is 2^53 / 2^20 = 8589934592, so this quota turned into bytes is at most 2^53
    // and cannot overflow 64 bits.
    r.quotaMb = boundedFigure(obj, "quotaMb", kMaxDocQuotaMb);
    r.files = read::list<DocSyncFile>(obj, "files");
    return r;
}

Json DocSync::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<DocProposalFile> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("groupId", r.groupId);
        v("proposalId", r.proposalId);
        v("an", r.an);
        v("luna", r.luna);
        v("ord", r.ord);
        v("name", r.name);
        v("size", r.size);
        v("path", r.path);
        v("byUid", r.byUid);
        v("createdAt", r.createdAt);
    }
};

DocProposalFile DocProposalFile::fromJson(const Json& obj) {
    return readFields<DocProposalFile>(obj);
}

Json DocProposalFile::toJson() const {
    return writeFields(*this);
}

DocGroupCounts DocGroupCounts::fromJson(const Json& obj) {
    DocGroupCounts c;
    const Json& counts = read::object(obj, "counts");
    // Each key is a group id, taken as it comes. A null count becomes 0 before toInteger could see
    // it.
    for (auto it = counts.begin(); it != counts.end(); ++it)
        c.counts.insert(qs(it.key()), it->is_null() ? 0 : read::toInteger(*it, "counts"));
    return c;
}

Json DocGroupCounts::toJson() const {
    // Starting from an object lets an empty map write {} and not null, which the loop in fromJson
    // then reads back as no groups.
    Json map = Json::object();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        map[ss(it.key())] = it.value();
    return Json{{"counts", map}};
}

template <> struct Fields<DocDomainDoc> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("name", r.name);
        v("format", r.format);
        v("version", r.version);
        v("updatedAt", r.updatedAt);
        v("caen", r.caen);
        v("groupId", r.groupId);
        v("groupCode", r.groupCode);
        v("groupName", r.groupName);
        v("topicId", r.topicId);
        v("where", r.where);
    }
};

DocDomainDoc DocDomainDoc::fromJson(const Json& obj) {
    return readFields<DocDomainDoc>(obj);
}

Json DocDomainDoc::toJson() const {
    return writeFields(*this);
}

// more travels beside docs because the list may be partial: when it is true, the length of docs is
// not the total.
template <> struct Fields<DocDomainLevel> {
    static void list(auto& r, auto& v) {
        v("path", r.path);
        v("children", r.children);
        v("docs", r.docs);
        v("more", r.more);
    }
};

DocDomainLevel DocDomainLevel::fromJson(const Json& obj) {
    return readFields<DocDomainLevel>(obj);
}

Json DocDomainLevel::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
