/*
 * Converts formatted text between JSON and a list of parts, each a piece of text with its marks.
 * One field list serves both reading and writing a part, so the two directions use the same keys.
 */
#include "formatted_text.h"

#include "record_fields.h"

namespace quorvane {

// Must stand before the functions below that use it, since a template has to be specialized before
// its first use.
template <> struct Fields<TextPart> {
    static void list(auto& r, auto& v) {
        v("t", r.t);
        v("b", r.b);
        v("i", r.i);
        v("s", r.s);
        v("u", r.u);
        v("code", r.code);
        v("link", r.link);
        v("mention", r.mention);
        v("tag", r.tag);
    }
};

TextPart TextPart::fromJson(const Json& obj) {
    return readFields<TextPart>(obj);
}
Json TextPart::toJson() const {
    return writeFields(*this);
}

// Takes a bare string as one unmarked part, or an array mixing strings and objects. Other array
// items are skipped, and any other value gives no parts.
FormattedText FormattedText::fromJson(const Json& value) {
    FormattedText f;
    if (value.is_string()) {
        return plain(qs(value.get<std::string>()));
    } else if (value.is_array()) {
        for (const auto& item : value) {
            if (item.is_string())
                f.parts.push_back(plain(qs(item.get<std::string>())).parts.front());
            else if (item.is_object())
                f.parts.push_back(TextPart::fromJson(item));
        }
    }
    return f;
}

FormattedText FormattedText::plain(const QString& text) {
    FormattedText f;
    TextPart p;
    p.t = text;
    f.parts.push_back(p);
    return f;
}

Json FormattedText::toJson() const {
    return write::records(parts);
}

QString FormattedText::plainText() const {
    QString out;
    for (const auto& p : parts)
        out += p.t;
    return out;
}

} // namespace quorvane
