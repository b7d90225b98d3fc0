/*
 * Shows one calendar item in a sheet and, if the user asks to open it, pushes the screen it leads
 * to. buildCalItemSheet lays out the content, and its button closes the sheet with the value true.
 * showCalItem waits for that result and does the navigation itself, after the sheet has closed.
 * Both work from the item alone, so nothing is fetched here.
 */
#include "cal_item_sheet.h"

#include "cal_icon.h"
#include "features/calendar/cal_entry.h"
#include "features/calendar/cal_route.h"
#include "features/calendar/calendar_style.h"
#include "ui/kit/big_button.h"
#include "ui/kit/sheet.h"
#include "ui/kit/sheet_header.h"
#include "ui/kit/theme.h"
#include "ui/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// The key becomes the object name, by which the label can be found; an empty key leaves the label
// unnamed.
QLabel* line(const QString& text, const QString& key, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (!key.isEmpty()) label->setObjectName(key);
    return label;
}

// Changes a copy of the label's palette and sets it back, so the other colour roles keep their
// values.
void colour(QLabel* label, QRgb rgb, bool bold = false) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(rgb));
    label->setPalette(pal);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
}

} // namespace

QWidget* buildCalItemSheet(const CalItem& item) {
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("cal-sheet"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(8);
    layout->addWidget(new SheetHeader(calKindText(item), nullptr, 16, content));

    auto* body = new QVBoxLayout();
    body->setContentsMargins(16, 0, 16, 0);
    body->setSpacing(8);
    layout->addLayout(body);

    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(10);
    const QColor color = Palette::of(calColor(item));
    auto* icon = new CalIconView(calIcon(item), color, 26, content);
    icon->setObjectName(QStringLiteral("cal-sheet-icon"));
    titleRow->addWidget(icon, 0, Qt::AlignTop);
    QLabel* title = line(item.titlu, QStringLiteral("cal-sheet-title"), content);
    QFont big = title->font();
    // Scaled from the label's own font, so a 10 point base gives a 13.5 point title.
    big.setPointSizeF(big.pointSizeF() * 1.35);
    big.setBold(true);
    title->setFont(big);
    titleRow->addWidget(title, 1);
    body->addLayout(titleRow);

    QLabel* group = line("Grupul: " + item.grup, QStringLiteral("cal-sheet-group"), content);
    colour(group, Palette::muted);
    body->addWidget(group);

    // Items reach the sheet from the view, which read their times already; a
    // time that still does not read leaves the lines empty rather than failing.
    QString range;
    QString duration;
    // If the entry cannot be built, both strings stay empty: the range line is blank and the
    // duration line shows only its prefix.
    try {
        const CalEntry entry(item);
        range = calRange(entry.start(), entry.end());
        duration = calDuration(entry.start().msecsTo(entry.end()));
    } catch (const CalTimeError&) {
    }
    body->addWidget(line(range, QStringLiteral("cal-sheet-range"), content));
    body->addWidget(line("Durata: " + duration, QStringLiteral("cal-sheet-duration"), content));
    if (item.acum) {
        QLabel* now =
            line(QStringLiteral("Acum, în curs"), QStringLiteral("cal-sheet-now"), content);
        colour(now, Palette::green, true);
        body->addWidget(now);
    }
    // No answer means no line at all, unlike the range and duration lines, which are added in any
    // case.
    if (item.raspuns)
        body->addWidget(line("Răspunsul tău: " + calAnswerText(*item.raspuns),
                             QStringLiteral("cal-sheet-answer"), content));

    body->addSpacing(8);
    auto* open = new BigButton({.label = QStringLiteral("Deschide"),
                                .color = Palette::indigo,
                                .height = 48,
                                .key = QStringLiteral("cal-sheet-open")},
                               content);
    // The handler is stored in the button it refers to, so it holds a guarded pointer that turns
    // null when the button is destroyed.
    QPointer<BigButton> button(open);
    open->setOnPressed([button] {
        if (button) closeSheet(button.data(), true);
    });
    body->addWidget(open);
    return content;
}

// The item is taken by value because the coroutine outlives the call: a reference could dangle by
// the time the sheet closes.
QCoro::Task<> showCalItem(QWidget* context, CalItem item) {
    QPointer<QWidget> from(context);
    // Locals rather than temporaries inside the awaited call: g++ 12 may
    // destroy such temporaries twice.
    std::function<QWidget*()> builder = [item] { return buildCalItemSheet(item); };
    const Sheet::Options options{.isScrollControlled = true};
    const std::optional<bool> opened = co_await showSheet<bool>(context, builder, options);
    // Leaves without navigating when the sheet closed with no result, when the result is false, or
    // when the context widget was destroyed during the wait.
    if (!opened || !*opened || !from) co_return;
    if (Router* router = Router::forNavigation(from)) router->push(calRoute(item));
}

} // namespace quorvane
