#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace quorvane {

// Writes `bytes` as the whole of `path` through a temporary name and a rename
// (QSaveFile), so a crash or a failed write never leaves a half-written file
// under the final name: the old file, if any, stays until the rename. Returns
// the Romanian text of the failure, or nothing when the file is written.
std::optional<QString> writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace quorvane
