/*
 * Converts storage tickets, items and item pages between JSON and records, writes acknowledgement
 * requests, and checks list positions and blob names. A page can be copied from a const Json,
 * taken over from a parsed one by moving its bodies out, or read straight from its text. On the
 * text route the JSON library's event parser walks the bytes through Reading, which publishes its
 * position, and PageEvents uses that position to cut out a body's own text while it builds the
 * items one by one. All three routes pass "next" through storePosition, so they accept the same
 * range.
 */
#include "store_records.h"

#include <cstddef>
#include <iterator>
#include <nlohmann/detail/input/json_sax.hpp>
#include <string>
#include <utility>

namespace quorvane {

// Both the list and its id must be present and non-empty; one without the other counts as no list.
bool StoreTicket::hasList() const {
    return groups && !groups->isEmpty() && groupsId && !groupsId->isEmpty();
}

StoreTicket StoreTicket::fromJson(const Json& j) {
    StoreTicket t;
    t.ticket = read::text(j, "ticket");
    t.expiresAt = read::text(j, "expiresAt");
    t.urls = read::texts(j, "urls");
    t.groups = read::textOpt(j, "groups");
    t.groupsId = read::textOpt(j, "groupsId");
    return t;
}

Json StoreTicket::toJson() const {
    Json j = Json::object();
    j["ticket"] = write::text(ticket);
    j["expiresAt"] = write::text(expiresAt);
    j["urls"] = write::texts(urls);
    write::opt(j, "groups", groups);
    write::opt(j, "groupsId", groupsId);
    return j;
}

StoreBlobRef StoreBlobRef::fromJson(const Json& j) {
    StoreBlobRef b;
    b.hash = read::text(j, "hash");
    b.size = read::integer(j, "size");
    b.mime = read::text(j, "mime");
    b.available = read::booleanOpt(j, "available");
    return b;
}

Json StoreBlobRef::toJson() const {
    Json j = Json::object();
    j["hash"] = write::text(hash);
    j["size"] = size;
    j["mime"] = write::text(mime);
    write::opt(j, "available", available);
    return j;
}

StoreItem StoreItem::fromJson(const Json& j) {
    StoreItem i;
    i.id = read::text(j, "id");
    i.kind = read::enumeration<StoreKind>(j, "kind");
    i.groupId = read::textOpt(j, "groupId");
    i.to = read::texts(j, "to");
    i.author = read::textOpt(j, "author");
    i.createdAt = read::textOpt(j, "createdAt");
    i.seq = read::integerOpt(j, "seq");
    if (const Json* b = read::find(j, "body")) i.body = *b;
    i.blobs = read::list<StoreBlobRef>(j, "blobs");
    return i;
}

// The body is moved out first, which leaves null in its place, so the const overload has no large
// value to copy. If that overload throws, the caller's Json has already lost its body.
StoreItem StoreItem::fromJson(Json&& j) {
    Json body;
    if (j.is_object())
        if (const auto b = j.find("body"); b != j.end()) body = std::move(*b);
    StoreItem i = fromJson(std::as_const(j));
    i.body = std::move(body);
    return i;
}

Json StoreItem::toJson() const {
    Json j = Json::object();
    j["id"] = write::text(id);
    j["kind"] = write::text(wireName(kind));
    write::opt(j, "groupId", groupId);
    j["to"] = write::texts(to);
    write::opt(j, "author", author);
    write::opt(j, "createdAt", createdAt);
    write::opt(j, "seq", seq);
    // Written even when absent, as an explicit null.
    j["body"] = body;
    j["blobs"] = write::records(blobs);
    return j;
}

StoreItemsPage StoreItemsPage::fromJson(const Json& j) {
    StoreItemsPage p;
    p.items = read::list<StoreItem>(j, "items");
    if (const Json* next = read::find(j, "next")) {
        if (!next->is_number()) read::toInteger(*next, "next"); // a type error
        p.next = storePosition(*next).value_or(0);
    }
    return p;
}

// An "items" that is missing or not an array leaves the list empty, and a missing "next" leaves 0.
StoreItemsPage StoreItemsPage::fromJson(Json&& j) {
    StoreItemsPage p;
    if (j.is_object())
        if (const auto items = j.find("items"); items != j.end() && items->is_array()) {
            p.items.reserve(items->size());
            // An entry that is not an object is read as an empty object instead of being moved
            // from.
            for (Json& item : *items)
                p.items.push_back(item.is_object() ? StoreItem::fromJson(std::move(item))
                                                   : StoreItem::fromJson(Json::object()));
        }
    if (const Json* next = read::find(j, "next")) {
        if (!next->is_number()) read::toInteger(*next, "next"); // a type error
        p.next = storePosition(*next).value_or(0);
    }
    return p;
}

namespace {

// A page's bytes, read one at a time, keeping where the reading is: the
// parser reads no further than the end of the token it reports.
class Reading final {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    Reading(const char* at, const char** read) : m_at(at), m_read(read) {}
    reference operator*() const { return *m_at; }
    // Copies share the target of m_read, so whichever copy the parser advances, the position
    // published is one past the last byte consumed.
    Reading& operator++() {
        *m_read = ++m_at;
        return *this;
    }
    Reading operator++(int) {
        Reading before = *this;
        ++*this;
        return before;
    }
    bool operator==(const Reading& other) const { return m_at == other.m_at; }

private:
    const char* m_at;
    const char** m_read;
};

// Parser events of a page: its own members and each item's are taken here,
// every value under them is built by the library's own builder, and an item
// is read into its record at its end. Any event of another shape stops the
// parse, which makes fromText give none.
class PageEvents final {
public:
    using Builder = nlohmann::detail::json_sax_dom_parser<Json>;

    // `read` is where the parser's reading is.
    PageEvents(StoreItemsPage& page, const char* const* read) : m_page(page), m_read(read) {}

    bool null() {
        return scalar([](Builder& b) { return b.null(); });
    }
    bool boolean(bool v) {
        return scalar([v](Builder& b) { return b.boolean(v); });
    }
    bool number_integer(Json::number_integer_t v) {
        return scalar([v](Builder& b) { return b.number_integer(v); });
    }
    bool number_unsigned(Json::number_unsigned_t v) {
        return scalar([v](Builder& b) { return b.number_unsigned(v); });
    }
    bool number_float(Json::number_float_t v, const Json::string_t& s) {
        return scalar([v, &s](Builder& b) { return b.number_float(v, s); });
    }
    bool string(Json::string_t& v) {
        return scalar([&v](Builder& b) { return b.string(v); });
    }
    bool binary(Json::binary_t& v) {
        return scalar([&v](Builder& b) { return b.binary(v); });
    }
    // With a value under construction the event belongs to the builder. Otherwise only the page's
    // own brace and an entry of "items" may open an object. For "body":{"a":{}} the outer brace
    // comes at depth 0 and marks the start; the inner one comes at depth 1 and does not.
    bool start_object(std::size_t n) {
        if (m_value) {
            if (m_inBody && m_depth == 0) m_bodyFrom = *m_read - 1; // its "{"
            return ++m_depth, m_value->start_object(n);
        }
        if (m_at == At::start) return m_at = At::page, true;
        if (m_at != At::items) return false;
        m_at = At::item;
        m_item = Json::object();
        // The body state is cleared for each item, so one without a body cannot inherit the text
        // of the item before it.
        m_body = Json();
        m_hasBody = false;
        m_bodyFrom = m_bodyTo = nullptr;
        return true;
    }
    bool end_object() {
        if (m_value) {
            // Checked before closed() lowers the depth, so 1 means the body's own brace. A body
            // that is an array never set m_bodyFrom and gets no text.
            if (m_inBody && m_depth == 1 && m_bodyFrom) m_bodyTo = *m_read; // past its "}"
            return closed(m_value->end_object());
        }
        if (m_at == At::item) return m_at = At::items, take();
        if (m_at == At::page) return m_at = At::end, true;
        return false;
    }
    bool start_array(std::size_t n) {
        if (m_value) return ++m_depth, m_value->start_array(n);
        if (m_at != At::itemsNext) return false;
        m_at = At::items;
        return true;
    }
    bool end_array() {
        if (m_value) return closed(m_value->end_array());
        if (m_at != At::items) return false;
        m_at = At::page;
        return true;
    }
    bool key(Json::string_t& k) {
        if (m_value) return m_value->key(k);
        if (m_at == At::page) {
            if (k == "items") {
                if (m_hasItems) return false;
                m_hasItems = true;
                m_at = At::itemsNext;
                return true;
            }
            if (k == "next") {
                if (m_hasNext) return false;
                m_hasNext = true;
                return build(m_next);
            }
            // Other members still have to be parsed through; they share one slot that nothing
            // reads.
            return build(m_other);
        }
        if (m_at == At::item) {
            // The builder keeps a reference into m_item; no other key is added until this value is
            // complete, so the reference stays valid.
            if (k != "body") return build(m_item[k]); // twice: the last, as parsed whole
            if (m_hasBody) return false;
            m_hasBody = true;
            build(m_body);
            // Must follow build(), which clears the flag.
            m_inBody = true;
            return true;
        }
        return false;
    }
    template <typename Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&) {
        return false;
    }

    bool whole() const { return m_at == At::end; }
    const Json& next() const { return m_next; }

private:
    // A plain page goes start, page, itemsNext at the "items" key, items at "[", item and back for
    // each entry, page at "]", end at the last "}". The state stands still while m_value is set.
    enum class At { start, page, itemsNext, items, item, end };

    // Routes the coming events into `into` until the value is complete. The false turns off the
    // builder's exceptions, so its errors come back as a false result.
    bool build(Json& into) {
        m_value.emplace(into, false);
        m_depth = 0;
        m_inBody = false;
        return true;
    }
    // A scalar at depth 0 is the whole value, so the builder is dropped; deeper down it is only a
    // part. With no builder, a scalar stands where the page allows none, such as a number inside
    // "items".
    template <typename F> bool scalar(F&& event) {
        if (!m_value) return false;
        const bool ok = event(*m_value);
        if (m_depth == 0) m_value.reset();
        return ok;
    }
    // Depth 0 after the decrement means the outermost bracket has closed and the value is
    // complete.
    bool closed(bool ok) {
        if (--m_depth == 0) m_value.reset();
        return ok;
    }
    // The body is kept apart so that it is neither copied as the item's
    // members grow nor read twice.
    bool take() {
        // A record that does not read becomes a false result, which stops the parse, instead of an
        // exception passing through the parser.
        try {
            StoreItem item = StoreItem::fromJson(std::as_const(m_item));
            item.body = std::move(m_body);
            if (m_bodyFrom && m_bodyTo)
                item.bodyText = QByteArray(m_bodyFrom, qsizetype(m_bodyTo - m_bodyFrom));
            m_page.items.push_back(std::move(item));
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }

    StoreItemsPage& m_page;
    // Points at the variable in fromText that Reading updates; it is only read here.
    const char* const* m_read;
    At m_at = At::start;
    std::optional<Builder> m_value; // the value being built, with its depth
    int m_depth = 0;
    Json m_item, m_body, m_next, m_other;
    bool m_hasItems = false, m_hasNext = false, m_hasBody = false;
    bool m_inBody = false; // the value being built is the item's body
    const char* m_bodyFrom = nullptr;
    const char* m_bodyTo = nullptr;
};

} // namespace

std::optional<StoreItemsPage> StoreItemsPage::fromText(const QByteArray& text) {
    StoreItemsPage page;
    // Shared by both iterators and the events, and pointing into `text`, so it has to outlive the
    // parse. The body texts are copied out of that buffer.
    const char* read = text.constData();
    PageEvents events(page, &read);
    const char* const end = text.constData() + text.size();
    if (!Json::sax_parse(Reading(text.constData(), &read), Reading(end, &read), &events) ||
        !events.whole())
        return std::nullopt;
    // A missing "next" and an explicit null look alike here, and both leave 0.
    if (!events.next().is_null()) {
        if (!events.next().is_number()) return std::nullopt;
        page.next = storePosition(events.next()).value_or(0);
    }
    return page;
}

Json StoreItemsPage::toJson() const {
    Json j = Json::object();
    j["items"] = write::records(items);
    j["next"] = next;
    return j;
}

Json StoreAckReq::toJson() const {
    Json j = Json::object();
    j["items"] = write::texts(items);
    j["blobs"] = write::texts(blobs);
    return j;
}

std::optional<qint64> storePosition(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Written as a negated range test because each comparison with NaN is false. A fraction is
        // cut off afterwards: 3.7 gives 3, while -0.5 gives none.
        if (!(d >= 0 && d <= double(kMaxStorePosition))) return std::nullopt; // NaN too
        return qint64(d);
    }
    // Compared as unsigned before the conversion, since a value above the qint64 range would
    // otherwise change its meaning. 9007199254740992 (2^53) passes and 9007199254740993 does not.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= std::uint64_t(kMaxStorePosition)
                   ? std::optional<qint64>(qint64(value.get<std::uint64_t>()))
                   : std::nullopt;
    // Signed integers end up here, such as a parsed -1, which gives none.
    const qint64 n = value.get<qint64>();
    if (n < 0 || n > kMaxStorePosition) return std::nullopt;
    return n;
}

// Takes the bare digits: with the "sha256:" prefix the name has 71 characters and fails on length.
// Uppercase A to F is refused too, so one hash has a single spelling.
bool blobHex(const QString& hex) {
    if (hex.size() != 64) return false;
    for (const QChar c : hex)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
    return true;
}

} // namespace quorvane
