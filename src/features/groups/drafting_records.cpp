/*
 * Reads and writes the state of a document decision's rounds, and writes the bodies the client
 * answers with. The views go both ways, while the request bodies, from ValidatorsReq on, have only
 * toJson(). Views nest: ArticlesView holds articles and each article its amendments, so reading
 * the outer record brings the whole tree. Each Fields specialization stands before the functions
 * that use it, because C++ wants an explicit specialization declared before the use that would
 * instantiate the template.
 */
#include "drafting_records.h"

#include "core/record_fields.h"

namespace quorvane {

template <> struct Fields<DocKey> {
    static void list(auto& r, auto& v) {
        v("validator", r.validator);
        // An optional bool has three states. Testing the optional itself asks whether there is an
        // answer, not whether the answer is yes, so the value has to be looked at separately.
        v("ok", r.ok);
        v("motiv", r.motiv);
    }
};

DocKey DocKey::fromJson(const Json& obj) {
    return readFields<DocKey>(obj);
}
Json DocKey::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<DocCycleView> {
    static void list(auto& r, auto& v) {
        v("topicId", r.topicId);
        v("groupId", r.groupId);
        v("trebuieValidat", r.trebuieValidat);
        v("round", r.round);
        v("redactori", r.redactori);
        v("validatori", r.validatori);
        // Each key names its validator, so an answer can be matched to its person without relying
        // on positions in validatori.
        v("keys", r.keys);
        v("back", r.back);
        v("canDone", r.canDone);
        v("canSetValidators", r.canSetValidators);
        v("canValidate", r.canValidate);
        v("canWithdraw", r.canWithdraw);
    }
};

DocCycleView DocCycleView::fromJson(const Json& obj) {
    return readFields<DocCycleView>(obj);
}
Json DocCycleView::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<ParagraphItem> {
    static void list(auto& r, auto& v) {
        v("idx", r.idx);
        v("fileName", r.fileName);
        v("text", r.text);
        v("newText", r.newText);
        v("state", r.state);
        v("yes", r.yes);
        v("no", r.no);
        v("myChoice", r.myChoice);
        // A list here, while each voter sends a single reason, under the key "motiv" of
        // ParagraphVoteReq.
        v("reasons", r.reasons);
    }
};

ParagraphItem ParagraphItem::fromJson(const Json& obj) {
    return readFields<ParagraphItem>(obj);
}
Json ParagraphItem::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<ParagraphsView> {
    static void list(auto& r, auto& v) {
        v("phase", r.phase);
        v("until", r.until);
        v("total", r.total);
        v("fallen", r.fallen);
        v("mine", r.mine);
        v("items", r.items);
    }
};

ParagraphsView ParagraphsView::fromJson(const Json& obj) {
    return readFields<ParagraphsView>(obj);
}
Json ParagraphsView::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<AmendmentItem> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("author", r.author);
        v("abrogate", r.abrogate);
        v("text", r.text);
        v("state", r.state);
        v("yes", r.yes);
        v("no", r.no);
        v("myChoice", r.myChoice);
        v("mine", r.mine);
    }
};

AmendmentItem AmendmentItem::fromJson(const Json& obj) {
    return readFields<AmendmentItem>(obj);
}
Json AmendmentItem::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<ArticleItem> {
    static void list(auto& r, auto& v) {
        v("idx", r.idx);
        v("fileName", r.fileName);
        v("number", r.number);
        v("text", r.text);
        v("finalText", r.finalText);
        // Spelled "abrogated" for an article, but "abrogate" in AmendmentItem, AmendmentReq and
        // ArticleFinalReq; the two keys must not be mixed up.
        v("abrogated", r.abrogated);
        v("state", r.state);
        v("yes", r.yes);
        v("no", r.no);
        v("myChoice", r.myChoice);
        v("needsMerge", r.needsMerge);
        v("amendments", r.amendments);
    }
};

ArticleItem ArticleItem::fromJson(const Json& obj) {
    return readFields<ArticleItem>(obj);
}
Json ArticleItem::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<ArticlesView> {
    static void list(auto& r, auto& v) {
        // Phase numbers differ from those of ParagraphsView: 3 is the second vote there, but the
        // writing of common forms here.
        v("phase", r.phase);
        v("until", r.until);
        v("total", r.total);
        v("fallen", r.fallen);
        v("redactor", r.redactor);
        v("items", r.items);
    }
};

ArticlesView ArticlesView::fromJson(const Json& obj) {
    return readFields<ArticlesView>(obj);
}
Json ArticlesView::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<DecisionMessage> {
    static void list(auto& r, auto& v) {
        // A number, unlike the text id of a ChatMessage.
        v("id", r.id);
        v("user", r.user);
        v("text", r.text);
        v("at", r.at);
    }
};

DecisionMessage DecisionMessage::fromJson(const Json& obj) {
    return readFields<DecisionMessage>(obj);
}
Json DecisionMessage::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<DecisionMessages> {
    // The messages sit under a key of an enclosing object, so this is read as one record and not
    // as a bare list.
    static void list(auto& r, auto& v) { v("items", r.items); }
};

DecisionMessages DecisionMessages::fromJson(const Json& obj) {
    return readFields<DecisionMessages>(obj);
}
Json DecisionMessages::toJson() const {
    return writeFields(*this);
}

// Sends bare uids, although DocCycleView reports the validators as full UserRef records.
template <> struct Fields<ValidatorsReq> {
    static void list(auto& r, auto& v) { v("uids", r.uids); }
};

Json ValidatorsReq::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<ValidationReq> {
    static void list(auto& r, auto& v) {
        v("ok", r.ok);
        v("motiv", r.motiv);
    }
};

Json ValidationReq::toJson() const {
    return writeFields(*this);
}

// The choice goes out as the text it holds; keeping it to "yes" or "no" is up to the caller.
template <> struct Fields<ParagraphVoteReq> {
    static void list(auto& r, auto& v) {
        v("choice", r.choice);
        v("motiv", r.motiv);
    }
};

Json ParagraphVoteReq::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<ParagraphRewriteReq> {
    static void list(auto& r, auto& v) { v("text", r.text); }
};

Json ParagraphRewriteReq::toJson() const {
    return writeFields(*this);
}

// The optional text lets two keys express three requests: abrogate true asks for abrogation, false
// with a text for a change, and false without one for withdrawal.
template <> struct Fields<AmendmentReq> {
    static void list(auto& r, auto& v) {
        v("abrogate", r.abrogate);
        v("text", r.text);
    }
};

Json AmendmentReq::toJson() const {
    return writeFields(*this);
}

// Has the same two keys as AmendmentReq, so it is the route, "final" or "amendment", that tells
// the two bodies apart.
template <> struct Fields<ArticleFinalReq> {
    static void list(auto& r, auto& v) {
        v("abrogate", r.abrogate);
        v("text", r.text);
    }
};

Json ArticleFinalReq::toJson() const {
    return writeFields(*this);
}

// Serves votes on articles and on amendments alike, because the item voted on is named in the path
// and not in the body.
template <> struct Fields<ArticleVoteReq> {
    static void list(auto& r, auto& v) { v("choice", r.choice); }
};

Json ArticleVoteReq::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<DecisionMessageReq> {
    static void list(auto& r, auto& v) { v("text", r.text); }
};

Json DecisionMessageReq::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
