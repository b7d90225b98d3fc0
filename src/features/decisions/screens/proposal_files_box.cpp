/*
 * Draws the attached files with their count, sizes and remove buttons, and runs the system picker
 * that supplies new ones. The widget has no list of its own: it is filled once from the files
 * handed in and reports clicks through two callbacks, so the owner of the files has to build a new
 * box after a change. Picking goes from the dialog's paths through takePickedFiles, which reads
 * them and tells about the oversized ones.
 */
#include "proposal_files_box.h"

#include "ui/kit/icons.h"
#include "ui/kit/toast.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

ProposalFilesBox::ProposalFilesBox(const std::vector<PickedFile>& files, qint64 most,
                                   qint64 required, std::function<void()> onAdd,
                                   std::function<void(const PickedFile&)> onRemove, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QString title = QStringLiteral("Fișiere atașate (%1 din %2)").arg(files.size()).arg(most);
    // The star marks that files are required: with 1 file, a limit of 3 and 1 required, the
    // heading ends in "(1 din 3) *".
    if (required > 0) title += QStringLiteral(" *");
    auto* heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("prop-files-title"));
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(heading);
    for (const auto& file : files) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("prop-file-") + file.name);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* icon = new QLabel;
        icon->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16));
        line->addWidget(icon);
        line->addWidget(new QLabel(file.name), 1);
        auto* size = new QLabel(QString::number(file.sizeKb()) + QStringLiteral(" KB"));
        size->setObjectName(QStringLiteral("prop-file-size"));
        line->addWidget(size);
        auto* remove = new QToolButton;
        remove->setObjectName(QStringLiteral("prop-file-remove"));
        remove->setIcon(Icons::close(QColor(0x66, 0x70, 0x85)));
        remove->setToolTip(QStringLiteral("Scoate"));
        // Captured by value, because the loop's reference points into the caller's list, which can
        // change before the click.
        const PickedFile copy = file;
        connect(remove, &QToolButton::clicked, this, [onRemove, copy] {
            if (onRemove) onRemove(copy);
        });
        line->addWidget(remove);
        layout->addWidget(row);
    }
    // At the limit there is no add button: with a limit of 3, two files show it and three do not.
    if (qint64(files.size()) < most) {
        auto* add = new QPushButton(QStringLiteral("Adaugă fișiere (CV, documente)"));
        add->setObjectName(QStringLiteral("prop-add-files"));
        add->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
        connect(add, &QPushButton::clicked, this, [onAdd] {
            if (onAdd) onAdd();
        });
        layout->addWidget(add);
    }
}

std::vector<PickedFile> takePickedFiles(QWidget* context, const QStringList& paths,
                                        qint64 maxBytes) {
    PickedFiles picked = readPickedFiles(paths, maxBytes);
    if (!picked.tooBig.isEmpty()) showToast(context, tooBigText(picked.tooBig, maxBytes));
    // A member of a local is not moved implicitly on return; without std::move the vector would be
    // copied.
    return std::move(picked.files);
}

QCoro::Task<std::vector<PickedFile>> pickProposalFiles(QWidget* context) {
    // The dialog runs its own event loop, so the widget can be destroyed before it returns; the
    // pick then counts as empty.
    QPointer<QWidget> guard(context);
    const QStringList paths = QFileDialog::getOpenFileNames(context);
    if (paths.isEmpty() || !guard) co_return std::vector<PickedFile>{};
    co_return takePickedFiles(context, paths);
}

} // namespace quorvane
