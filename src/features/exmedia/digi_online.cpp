/*
 * Builds the provider's addresses from one home URL and turns channel slugs into display names,
 * trying a fixed table before a general rule.
 */
#include "digi_online.h"

#include <QHash>
#include <QStringList>

namespace quorvane {

QString DigiOnline::home() {
    return QStringLiteral("https://www.digionline.ro");
}

QString DigiOnline::loginUrl() {
    return home() + QStringLiteral("/auth/login");
}

QString DigiOnline::nameOf(const QString& slug) {
    static const QHash<QString, QString> own{
        {"digi24", "Digi24"},       {"digi-world", "Digi World"},
        {"digi-life", "Digi Life"}, {"digi-animal-world", "Digi Animal World"},
        {"film-now", "Film Now"},   {"hbo", "HBO"},
        {"tvr-1", "TVR 1"},         {"tvr-2", "TVR 2"},
    };
    // The table comes first because the rule below would turn "hbo" into "Hbo" and "tvr-1" into
    // "Tvr 1".
    if (auto it = own.find(slug); it != own.end()) return *it;
    // SkipEmptyParts leaves no empty word, so w[0] exists even for a slug with doubled hyphens.
    QStringList words = slug.split('-', Qt::SkipEmptyParts);
    for (QString& w : words)
        w[0] = w[0].toUpper();
    return words.join(' ');
}

} // namespace quorvane
