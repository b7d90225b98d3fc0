/*
 * Lists the five keys of a chat message once, so that reading, writing and the written-form check
 * agree on them.
 */
#include "chat_message.h"

#include "core/record_fields.h"

namespace quorvane {

template <> struct Fields<ChatMessage> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("groupId", r.groupId);
        v("author", r.author);
        v("text", r.text);
        v("createdAt", r.createdAt);
    }
};

ChatMessage ChatMessage::fromJson(const Json& obj) {
    return readFields<ChatMessage>(obj);
}

Json ChatMessage::toJson() const {
    return writeFields(*this);
}

bool ChatMessage::isWrittenForm(const Json& obj) {
    // The namespace is spelled out because the bare name would find this member function, which is
    // no template.
    return quorvane::isWrittenForm<ChatMessage>(obj);
}

} // namespace quorvane
