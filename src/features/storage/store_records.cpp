#include "store_records.h"

#include <utility>

namespace quorvane {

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

StoreItemsPage StoreItemsPage::fromJson(Json&& j) {
    StoreItemsPage p;
    if (j.is_object())
        if (const auto items = j.find("items"); items != j.end() && items->is_array()) {
            p.items.reserve(items->size());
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
        if (!(d >= 0 && d <= double(kMaxStorePosition))) return std::nullopt; // NaN too
        return qint64(d);
    }
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= std::uint64_t(kMaxStorePosition)
                   ? std::optional<qint64>(qint64(value.get<std::uint64_t>()))
                   : std::nullopt;
    const qint64 n = value.get<qint64>();
    if (n < 0 || n > kMaxStorePosition) return std::nullopt;
    return n;
}

bool blobHex(const QString& hex) {
    if (hex.size() != 64) return false;
    for (const QChar c : hex)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
    return true;
}

} // namespace quorvane
