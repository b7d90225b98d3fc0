#pragma once

#include <QString>
#include <QtGlobal>

namespace quorvane {

// Identifiers for objects the client creates: prefix, "_", and a ULID (10
// Crockford base-32 characters of milliseconds, 16 of 80 secure random bits).
class GlobalIds {
public:
    static QString newId(const QString& prefix);
    static QString ulid(qint64 ms);
};

} // namespace quorvane
