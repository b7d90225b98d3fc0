#include "formatted_text.h"

namespace quorvane {

TextPart TextPart::fromJson(const Json& obj) {
    TextPart p;
    p.t = read::text(obj, "t");
    p.b = read::booleanOpt(obj, "b");
    p.i = read::booleanOpt(obj, "i");
    p.s = read::booleanOpt(obj, "s");
    p.u = read::booleanOpt(obj, "u");
    p.code = read::booleanOpt(obj, "code");
    p.link = read::textOpt(obj, "link");
    p.mention = read::textOpt(obj, "mention");
    p.tag = read::textOpt(obj, "tag");
    return p;
}

Json TextPart::toJson() const {
    Json j = Json::object();
    j["t"] = ss(t);
    write::opt(j, "b", b);
    write::opt(j, "i", i);
    write::opt(j, "s", s);
    write::opt(j, "u", u);
    write::opt(j, "code", code);
    write::opt(j, "link", link);
    write::opt(j, "mention", mention);
    write::opt(j, "tag", tag);
    return j;
}

FormattedText FormattedText::fromJson(const Json& value) {
    FormattedText f;
    if (value.is_string()) {
        return plain(qs(value.get<std::string>()));
    } else if (value.is_array()) {
        for (const auto& item : value) {
            if (item.is_string()) f.parts.push_back(plain(qs(item.get<std::string>())).parts.front());
            else if (item.is_object()) f.parts.push_back(TextPart::fromJson(item));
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

Json FormattedText::toJson() const { return write::records(parts); }

QString FormattedText::plainText() const {
    QString out;
    for (const auto& p : parts) out += p.t;
    return out;
}

} // namespace quorvane
