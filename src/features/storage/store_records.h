#pragma once

#include "core/json.h"

#include <QByteArray>
#include <QStringList>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvane {

enum class StoreKind { chat, post, gone, unknown };
template <> struct EnumNames<StoreKind> {
    static constexpr std::array<std::string_view, 3> names{"chat", "post", "gone"};
};

// The storage ticket the main server hands out.
struct StoreTicket {
    QString ticket;
    QString expiresAt;
    QStringList urls;
    std::optional<QString> groups;   // passed on to the nodes unread
    std::optional<QString> groupsId; // names that group list

    bool hasList() const;
    static StoreTicket fromJson(const Json& j);
    Json toJson() const;
};

// A media file of a stored item.
struct StoreBlobRef {
    QString hash; // "sha256:" + lowercase hex
    qint64 size = 0;
    QString mime;
    std::optional<bool> available; // set by the node

    static StoreBlobRef fromJson(const Json& j);
    Json toJson() const;
};

// One stored thing on a node.
struct StoreItem {
    QString id;
    StoreKind kind = StoreKind::unknown;
    std::optional<QString> groupId;
    QStringList to;
    std::optional<QString> author; // set by the node from the ticket
    std::optional<QString> createdAt;
    std::optional<qint64> seq;
    Json body; // null when absent
    std::vector<StoreBlobRef> blobs;
    // The body object's text as the node sent it, when read by
    // StoreItemsPage::fromText; never written.
    QByteArray bodyText;

    static StoreItem fromJson(const Json& j);
    // The same, taking the body over instead of copying it.
    static StoreItem fromJson(Json&& j);
    Json toJson() const;
};

// The positions a node's list may be read from: whole numbers a double still
// holds exactly, so that a position read back from a file is the one written.
constexpr qint64 kMaxStorePosition = qint64(1) << 53;
// A position read from JSON; none for anything else or out of range.
std::optional<qint64> storePosition(const Json& value);

// Exactly 64 lowercase hexadecimal digits: the only blob name that goes into
// a node's address or a file name.
bool blobHex(const QString& hex);

struct StoreItemsPage {
    std::vector<StoreItem> items;
    qint64 next = 0; // 0 as well for a position out of range

    static StoreItemsPage fromJson(const Json& j);
    // The same, taking the items' bodies over from the parsed page.
    static StoreItemsPage fromJson(Json&& j);
    // The same read from the page's text as it is parsed, each item as soon
    // as it ends, so the page is never held whole as JSON. None for a text
    // that does not parse or is of any other shape than a plain page (not an
    // object, "items" twice or no list, an item that is no object or does not
    // read, a "next" that is no number), which fromJson is then to read.
    static std::optional<StoreItemsPage> fromText(const QByteArray& text);
    Json toJson() const;
};

struct StoreAckReq {
    QStringList items;
    QStringList blobs;

    Json toJson() const;
};

} // namespace quorvane
