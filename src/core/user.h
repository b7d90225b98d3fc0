#pragma once

#include "json.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace quorvane {

// The signed-in user and its rights (no toJson: only read from "/me").
struct User {
    qint64 id = 0;
    QString uid;
    QString username;
    QString displayName;
    std::optional<QString> email;
    std::optional<QString> bio;
    bool guest = false;
    bool mustChangePassword = false;
    std::optional<bool> emailVerified;
    QStringList roles;
    std::optional<QStringList> actions;
    bool emailVerificationRequired = false;

    static User fromJson(const Json& obj);
    // A user without an actions list may do everything.
    bool can(const QString& action) const;
    bool isAdmin() const;
};

// A person named inside another record.
struct UserRef {
    QString uid;
    QString name;
    std::optional<qint64> legacyId;
    std::optional<QString> avatar;

    static UserRef fromJson(const Json& obj);
    Json toJson() const;
    static bool isWrittenForm(const Json& obj);
    bool operator==(const UserRef&) const = default;
};

} // namespace quorvane
