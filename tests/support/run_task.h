#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>

namespace quorvane::test {

// Runs a task to its end on a nested event loop; rethrows its failure.
template <typename T> T run(QCoro::Task<T>&& task) { return QCoro::waitFor(std::move(task)); }
inline void run(QCoro::Task<>&& task) { QCoro::waitFor(std::move(task)); }

} // namespace quorvane::test
