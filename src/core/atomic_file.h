#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace quorvane {

// Writes `bytes` as the whole of `path` through a temporary file beside it and
// a rename, so a crash or a failed write never leaves a half-written file
// under the final name: the old file, if any, stays whole until the rename.
// Every write, the flush to the disk and the rename are checked (a full disk
// shows on the first of them that fails), and the folder is synced after the
// rename so the new name survives a power cut. With `previous`, the file
// being replaced stays under that name too (a second link to it, no copy), so
// a reader that finds the file damaged has the version before it. Returns the
// Romanian text of the failure, or nothing when the file is written.
std::optional<QString> writeWholeFile(const QString& path, const QByteArray& bytes,
                                      const QString& previous = {});

// The steps of writeWholeFile, in order.
enum class WriteStep { create, write, flush, rename, syncFolder };

// Test seam: while set, every write asks `fault` before each step, and a true
// answer fails that step as a full disk would. An empty function unsets it.
using WriteFault = std::function<bool(WriteStep step, const QString& path)>;
void setWriteFault(WriteFault fault);

} // namespace quorvane
