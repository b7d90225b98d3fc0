#pragma once

#include <QString>

namespace quorvane {

// The Digi Online provider: its sign-in page and the display names of its
// channel slugs.
class DigiOnline {
public:
    static QString home();
    static QString loginUrl();
    // "digi-sport-1" → "Digi Sport 1"; a few slugs have a name of their own.
    static QString nameOf(const QString& slug);
};

// A Digi Online channel, named by its category and slug on the provider's site.
struct DigiChannel {
    QString category;
    QString slug;

    QString url() const { return DigiOnline::home() + "/" + category + "/" + slug; }
    QString name() const { return DigiOnline::nameOf(slug); }
    bool operator==(const DigiChannel&) const = default;
};

} // namespace quorvane
