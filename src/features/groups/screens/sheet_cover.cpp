/*
 * Hides the sheet around a widget, waits for the page opened from it, then shows the sheet again
 * and hands on the page's result. Without a sheet the page just opens.
 */
#include "sheet_cover.h"

#include "features/geo/screens/loc_validare_page.h"
#include "ui/kit/sheet.h"
#include "ui/router/page_history.h"

#include <QPointer>

namespace quorvane {

QCoro::Task<std::any> pushPageOverSheet(QWidget* from, QWidget* page) {
    QPointer<Sheet> sheet(Sheet::of(from));
    if (sheet) sheet->hide();
    PushResult closed = pushPage(from, page);
    std::any value = co_await closed;
    // The sheet may be destroyed while the coroutine is suspended; QPointer then reads as null.
    if (sheet) sheet->show();
    co_return value;
}

QCoro::Task<bool> openMyLocationOverSheet(QWidget* from) {
    QPointer<Sheet> sheet(Sheet::of(from));
    if (sheet) sheet->hide();
    const bool changed = co_await openMyLocation(from);
    if (sheet) sheet->show();
    co_return changed;
}

} // namespace quorvane
