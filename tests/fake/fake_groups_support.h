/*
 * Small helpers for reading request bodies, formatting the time and giving the same error replies
 * from each groups handler. The readers check the JSON type first, so a wrongly typed field is
 * treated like a missing one instead of throwing.
 */
#pragma once

// Helpers shared by the files of the fake groups endpoints.

#include "fake_accounts.h"
#include "fake_server.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <string>

namespace quorvane::fake::groups {

inline std::string s8(const QString& s) {
    return s.toStdString();
}

// Use this where missing and empty mean the same, as with a required title; optText() is for
// fields where the difference matters.
inline QString textOf(const Json& body, const char* key) {
    if (!body.is_object()) return {};
    auto it = body.find(key);
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                               : QString();
}

// An empty text is still a value here; nullopt means the field is absent or no text, so a caller
// can leave the stored value alone.
inline std::optional<QString> optText(const Json& body, const char* key) {
    if (!body.is_object()) return std::nullopt;
    auto it = body.find(key);
    if (it == body.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// Numbers and texts such as 1 or "true" are not converted; they give nullopt.
inline std::optional<bool> optBool(const Json& body, const char* key) {
    if (!body.is_object()) return std::nullopt;
    auto it = body.find(key);
    if (it == body.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

inline QString nowIso() {
    // This is the real time in UTC, not the clock() the decision stages run on.
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// The text of a JSON field as a QString; "" when missing or not text.
inline QString qtext(const Json& obj, const char* key) {
    return QString::fromStdString(obj.value(key, std::string()));
}

inline Reply notSignedIn() {
    return FakeAccounts::unauthorized();
}
inline Reply noGroup() {
    return Reply::error(404, QStringLiteral("Grupul nu există."));
}
inline Reply noDecision() {
    return Reply::error(404, QStringLiteral("Decizia nu există."));
}
inline Reply noInvite() {
    return Reply::error(404, QStringLiteral("Invitația nu există."));
}
inline Reply notMember() {
    return Reply::error(403, QStringLiteral("Nu ești membru al acestui grup."),
                        QStringLiteral("forbidden"));
}
inline Reply leaderOnly() {
    return Reply::error(403, QStringLiteral("Doar liderul grupului poate face asta."),
                        QStringLiteral("forbidden"));
}
inline Reply ok() {
    return Reply::json({{"ok", true}});
}

} // namespace quorvane::fake::groups
