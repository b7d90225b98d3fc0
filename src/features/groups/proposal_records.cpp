#include "proposal_records.h"

#include "core/record_fields.h"

namespace quorvane {

template <> struct Fields<ProposalTypeView> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("categorie", r.categorie);
        v("kind", r.kind);
        v("subkind", r.subkind);
        v("label", r.label);
        v("activ", r.activ);
    }
};

ProposalTypeView ProposalTypeView::fromJson(const Json& obj) {
    return readFields<ProposalTypeView>(obj);
}
Json ProposalTypeView::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<VoteLevel> {
    static void list(auto& r, auto& v) {
        v("cod", r.cod);
        v("eticheta", r.eticheta);
        v("activ", r.activ);
        v("nota", r.nota);
        v("gogId", r.gogId);
        v("nivel", r.nivel);
    }
};

VoteLevel VoteLevel::fromJson(const Json& obj) {
    return readFields<VoteLevel>(obj);
}
Json VoteLevel::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<ProposalField> {
    static void list(auto& r, auto& v) {
        v("fieldDefId", r.fieldDefId);
        v("typeId", r.typeId);
        v("field", r.field);
        v("label", r.label);
        v("type", r.type);
        v("value", r.value);
        v("path", r.path);
        v("required", r.required);
        v("used", r.used);
    }
};

ProposalField ProposalField::fromJson(const Json& obj) {
    return readFields<ProposalField>(obj);
}
Json ProposalField::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<ProposalIdView> {
    static void list(auto& r, auto& v) { v("id", r.id); }
};

ProposalIdView ProposalIdView::fromJson(const Json& obj) {
    return readFields<ProposalIdView>(obj);
}
Json ProposalIdView::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<OnlineMember> {
    static void list(auto& r, auto& v) {
        v("uid", r.uid);
        v("peerId", r.peerId);
    }
};

OnlineMember OnlineMember::fromJson(const Json& obj) {
    return readFields<OnlineMember>(obj);
}
Json OnlineMember::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GroupOnline> {
    static void list(auto& r, auto& v) {
        v("groupId", r.groupId);
        v("members", r.members);
    }
};

GroupOnline GroupOnline::fromJson(const Json& obj) {
    return readFields<GroupOnline>(obj);
}
Json GroupOnline::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<CreateGroupReq> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("name", r.name);
        v("tier", r.tier);
        v("kind", r.kind);
        v("description", r.description);
        v("admission", r.admission);
    }
};

Json CreateGroupReq::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<InviteReq> {
    static void list(auto& r, auto& v) {
        v("username", r.username);
        v("email", r.email);
    }
};

Json InviteReq::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GroupNotifyReq> {
    static void list(auto& r, auto& v) {
        v("notifyPosts", r.notifyPosts);
        v("notifyChat", r.notifyChat);
        v("admission", r.admission);
        v("noticeKeepHours", r.noticeKeepHours);
    }
};

Json GroupNotifyReq::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
