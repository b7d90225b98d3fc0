#pragma once

#include "features/decisions/picked_file.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <vector>

namespace quorvane {

// The files attached to a proposal, with their add and remove actions. The
// composer holds the files; the box only shows them.
class ProposalFilesBox final : public QWidget {
    Q_OBJECT
public:
    ProposalFilesBox(const std::vector<PickedFile>& files, qint64 most, qint64 required,
                     std::function<void()> onAdd, std::function<void(const PickedFile&)> onRemove,
                     QWidget* parent = nullptr);
};

// The system's file picker, several files at once, no type filter. A file over
// the size limit is left out with a toast over `context`; an unreadable one
// fails the whole pick (PickError). Cancelling gives an empty list.
QCoro::Task<std::vector<PickedFile>> pickProposalFiles(QWidget* context);

// What the picker gives once paths are chosen: the readable files, and a toast
// for those over the limit.
std::vector<PickedFile> takePickedFiles(QWidget* context, const QStringList& paths,
                                        qint64 maxBytes = kPickedFileMaxBytes);

} // namespace quorvane
