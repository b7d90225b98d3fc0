/*
 * Converts the proposal catalogue, the filled fields and the body of a new proposal between
 * records and JSON. As with the notices, one Fields list per record drives whichever directions
 * that record offers. The two request records have only toJson, while the others can also be read
 * back.
 */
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

// Here nivel is an optional whole number, while the key of the same name in ProposalReq holds
// text, so the one can't be copied straight into the other.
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
        // Travels as one of the four names in EnumNames. The enum value unknown is 4, one past the
        // last name (special is 3), so it has no wire name of its own.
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

// Must stay above ProposalReq::toJson, since writing a request with fields also writes its
// ProposalFieldIn entries through this list.
template <> struct Fields<ProposalFieldIn> {
    static void list(auto& r, auto& v) {
        v("field", r.field);
        v("value", r.value);
        v("path", r.path);
        v("used", r.used);
    }
};

Json ProposalFieldIn::toJson() const {
    return writeFields(*this);
}

// Most members are optional, but kind starts as unknown and the subkind and title start empty, and
// nothing here checks them. The caller has to fill them before the request is written.
template <> struct Fields<ProposalReq> {
    static void list(auto& r, auto& v) {
        v("kind", r.kind);
        v("subkind", r.subkind);
        v("title", r.title);
        v("description", r.description);
        v("details", r.details);
        v("nivel", r.nivel);
        v("gogId", r.gogId);
        v("supportDays", r.supportDays);
        v("presentDays", r.presentDays);
        v("voteDays", r.voteDays);
        v("voteType", r.voteType);
        v("countMode", r.countMode);
        v("id", r.id);
        v("fields", r.fields);
    }
};

Json ProposalReq::toJson() const {
    return writeFields(*this);
}

// A definition has a typeId in every case; the filled ProposalField has it as an optional, next to
// an optional fieldDefId.
template <> struct Fields<ProposalFieldDef> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("typeId", r.typeId);
        v("field", r.field);
        v("label", r.label);
        v("type", r.type);
        v("required", r.required);
        v("maxChars", r.maxChars);
    }
};

ProposalFieldDef ProposalFieldDef::fromJson(const Json& obj) {
    return readFields<ProposalFieldDef>(obj);
}

Json ProposalFieldDef::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
