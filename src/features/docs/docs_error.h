#pragma once

#include "core/failure.h"

namespace quorvane {

// The failure of a documents request; its text form is the message alone.
class DocsError final : public Failure {
public:
    explicit DocsError(QString message) : Failure(std::move(message)) {}
    const QString& message() const { return text(); }
};

} // namespace quorvane
