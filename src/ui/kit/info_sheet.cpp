/*
 * Wraps ready-made views in a column under a header and waits while the sheet shows it.
 */
#include "info_sheet.h"

#include "sheet.h"
#include "sheet_header.h"

#include <QVBoxLayout>

namespace quorvane {

QCoro::Task<> showInfo(QWidget* context, QString title, QList<QWidget*> info) {
    auto build = [title, info]() -> QWidget* {
        auto* column = new QWidget;
        column->setObjectName(QStringLiteral("info-sheet"));
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(20, 0, 14, 8);
        layout->setSpacing(6);
        layout->addWidget(new SheetHeader(title, nullptr, 0));
        layout->addSpacing(4);
        // The column becomes the parent of each view and deletes it with itself. The lambda holds
        // the widgets themselves, so a second run would pull them out of the first column.
        for (QWidget* view : info)
            layout->addWidget(view);
        layout->addStretch(1);
        return column;
    };
    // With nothing to open over, the views would never get a parent, so they are deleted here.
    if (!context) {
        qDeleteAll(info);
        co_return;
    }
    co_await openSheet(context, build, Sheet::Options{.isScrollControlled = true});
}

} // namespace quorvane
