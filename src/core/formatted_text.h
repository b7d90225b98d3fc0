#pragma once

#include "json.h"

#include <QString>
#include <optional>
#include <vector>

namespace quorvane {

// One run of formatted text. Style and link fields are carried through
// reading, storing and writing; screens show the plain text.
struct TextPart {
    QString t;
    std::optional<bool> b, i, s, u, code;
    std::optional<QString> link, mention, tag;

    static TextPart fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const TextPart&) const = default;
};

struct FormattedText {
    std::vector<TextPart> parts;

    // Any JSON value: null → empty, a text → one part, a list → one part per
    // text or map item (other items skipped), anything else → empty.
    static FormattedText fromJson(const Json& value);
    static FormattedText plain(const QString& text);
    Json toJson() const;
    QString plainText() const;
    bool operator==(const FormattedText&) const = default;
};

} // namespace quorvane
