/*
 * Paints a span of days as three stacked canvases and turns taps and keys on them into callbacks.
 * The canvases pass painting, mouse and keyboard events to the view, naming the part they stand
 * for. relayout places the entries into band lanes and day columns; chips with pixel rectangles
 * are then worked out afresh from those places for painting, hit tests and focus, so these agree.
 * Press and focus are remembered as item keys, which outlast a new list of entries. The grid's
 * viewport sets the column width of the header and the band too.
 */
#include "calendar_view.h"

#include "features/calendar/calendar_style.h"
#include "ui/kit/theme.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QVBoxLayout>
#include <cmath>

namespace quorvane {

namespace {

constexpr QRgb kGridLine = 0xFFE5E7EB;
constexpr QRgb kTodayTint = 0x146366F1; // indigo at about 8 per cent
constexpr QRgb kDarkText = 0xFF1F2937;
constexpr double kTextSize = 10.5;
constexpr double kTextLine = kTextSize * 1.15;

// The canvas of one part of the view; the view paints it and takes its taps.
class Canvas final : public QWidget {
public:
    Canvas(CalendarView* view, CalendarView::Part part, QWidget* parent)
        : QWidget(parent), m_view(view), m_part(part) {
        // Qt no longer clears the background before a paint, so paintPart has to fill the dirty
        // area itself before drawing.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // The items of the band and the grid are reached with Tab and the arrows.
        if (part != CalendarView::Part::header) setFocusPolicy(Qt::StrongFocus);
    }

protected:
    // Qt calls this for Tab and Shift+Tab; returning true keeps the focus on this canvas.
    bool focusNextPrevChild(bool next) override {
        // Tab goes through the items first, then on to the next control.
        if (m_view->stepFocus(m_part, next)) return true;
        return QWidget::focusNextPrevChild(next);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // A key the view does not use goes to the base class, which ignores it, so it travels up
        // to the scroll area.
        if (!m_view->keyPart(m_part, event->key())) QWidget::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        // Arriving by Shift+Tab starts at the last item, so walking backwards goes through the
        // items in reverse.
        m_view->focusPart(m_part, event->reason() == Qt::BacktabFocusReason);
        QWidget::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        // The view keeps its focus key when the canvas loses focus; this repaint takes the ring
        // away.
        update();
        QWidget::focusOutEvent(event);
    }
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        m_view->paintPart(m_part, p, event->rect());
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) m_view->pressPart(m_part, event->position());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Nothing may follow this call, because the callback it can run may replace the view and
        // this canvas with it.
        if (event->button() == Qt::LeftButton) m_view->releasePart(m_part, event->position());
    }

private:
    CalendarView* m_view;
    CalendarView::Part m_part;
};

// Builds the chip's font from the widget's own, at a fixed pixel size: at 96 dpi, 10.5 px becomes
// 10.5 * 72 / 96 = 7.875 points. The text is both measured and drawn with it, so the line breaks
// match what is painted.
QFont chipFont(const QWidget* w, bool bold) {
    QFont f = w->font();
    // Logical pixels to points at the screen's logical resolution.
    f.setPointSizeF(kTextSize * 72.0 / qMax(1, w->logicalDpiY()));
    f.setBold(bold);
    return f;
}

struct TextLine {
    QString text;
    bool bold = false;
    double indent = 0;
};

// Breaks one paragraph into lines of `width`, the first one `firstIndent`
// narrower; appends them to `out`.
void breakInto(QList<TextLine>& out, const QString& text, const QFont& font, double width,
               double firstIndent, bool bold) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    bool firstLine = true;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        const double indent = firstLine ? firstIndent : 0;
        // In a very narrow chip the indent can exceed the width (5 px less a 9 px indent is -4),
        // so a line is given at least 1 px.
        line.setLineWidth(qMax(1.0, width - indent));
        out << TextLine{text.mid(line.textStart(), line.textLength()), bold, indent};
        firstLine = false;
    }
    layout.endLayout();
    if (out.isEmpty() || text.isEmpty()) out << TextLine{QString(), bold, firstIndent};
}

// Draws a chip from the bottom up: colour, press shade, focus ring, then the text. A chip with no
// area is skipped, as happens when the columns shrink to nothing and the 2 px margin makes the
// width negative.
void paintChip(QPainter& p, const QWidget* on, const CalendarView::Chip& chip, bool pressed,
               bool focused = false) {
    const CalItem& item = chip.entry->item();
    const QRectF r = chip.rect;
    if (r.width() <= 0 || r.height() <= 0) return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::of(calColor(item)));
    p.drawRoundedRect(r, 4, 4);
    if (pressed) {
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawRoundedRect(r, 4, 4);
    }
    if (focused) {
        // The keyboard's item: a dark ring just inside the chip.
        p.setPen(QPen(Palette::of(kDarkText), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 3, 3);
        p.setPen(Qt::NoPen);
    }
    const QRectF text = r.adjusted(3, 1, -3, -1);
    // Too little room for text leaves a plain coloured block.
    if (text.width() < 4 || text.height() < 4) return;

    const QFont bold = chipFont(on, true);
    const QFont plain = chipFont(on, false);
    // A 6 px dot and a 3 px gap indent the first label line by 9 px; the wrapped lines after it
    // start at the left edge.
    const double dot = item.acum ? 6 + 3 : 0;
    QList<TextLine> lines;
    breakInto(lines, calLabel(item), bold, text.width(), dot, true);
    // Taken before the subtitle is added, so the drawing loop can tell the white label lines from
    // the faded subtitle lines.
    const int labelLines = int(lines.size());
    // The subtitle needs a second line. A 30-minute item is 24 px tall and gets floor(24 / 12.5) =
    // 1 line, so its hour is left out; an hour-long one has 48 px and 3 lines.
    if (chip.subtitle && chip.lines > 1)
        breakInto(lines, *chip.subtitle, plain, text.width(), 0, false);
    const int shown = qMax(1, chip.lines);
    const bool cut = lines.size() > shown;
    if (cut) lines = lines.mid(0, shown);

    p.save();
    // The line count comes from the chip's full height, margins included, so the last line can
    // reach past the text area. A 32-minute item (25.6 px) gets 2 lines, which need 24.15 px,
    // while its text area has 21.6.
    p.setClipRect(text);
    const QColor white(Qt::white);
    QColor faded = white;
    faded.setAlphaF(0.7);
    for (int i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        const QFont& font = line.bold ? bold : plain;
        const QFontMetricsF fm(font);
        const double top = text.top() + i * kTextLine;
        const double width = text.width() - line.indent;
        QString shownText = line.text.trimmed();
        if (cut && i == lines.size() - 1) {
            // The rest of the paragraph from this line on, ending in an ellipsis.
            const QString ellipsis = QStringLiteral("…");
            shownText = fm.horizontalAdvance(shownText + ellipsis) <= width
                            ? shownText + ellipsis
                            : fm.elidedText(shownText + ellipsis, Qt::ElideRight, width);
        }
        if (i == 0 && item.acum) {
            p.setPen(Qt::NoPen);
            p.setBrush(white);
            p.drawEllipse(QRectF(text.left(), top + (kTextLine - 6) / 2, 6, 6));
        }
        p.setFont(font);
        p.setPen(i < labelLines ? white : faded);
        p.drawText(QRectF(text.left() + line.indent, top, width, kTextLine),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText);
    }
    p.restore();
}

} // namespace

// Identifies an item by its ref rather than by its address, so a remembered press or focus still
// finds it after setData. The prefix means a chip's key is never empty, and an empty remembered
// key matches no chip.
QString CalendarView::Chip::key() const {
    return "cal-item-" + (entry ? entry->item().ref : QString());
}

CalendarView::CalendarView(Args args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    setObjectName(QStringLiteral("cal-view"));
    // relayout dereferences the list, so a null one becomes an empty one here and in setData.
    if (!m_args.entries) m_args.entries = std::make_shared<const std::vector<CalEntry>>();
    // columnWidth divides by the day count, which therefore must be at least 1.
    m_args.days = qMax(1, m_args.days);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new Canvas(this, Part::header, this);
    m_header->setObjectName(QStringLiteral("cal-header"));
    m_header->setFixedHeight(kHeaderHeight);
    layout->addWidget(m_header);

    m_bandArea = new QScrollArea(this);
    m_bandArea->setObjectName(QStringLiteral("cal-band"));
    m_bandArea->setFrameShape(QFrame::NoFrame);
    m_bandArea->setWidgetResizable(true);
    m_bandArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bandArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Focus goes to the canvases, whose items the keys move through; keys
    // they leave (Page Up, Page Down) still scroll the area.
    m_bandArea->setFocusPolicy(Qt::NoFocus);
    m_bandCanvas = new Canvas(this, Part::band, m_bandArea);
    m_bandArea->setWidget(m_bandCanvas);
    layout->addWidget(m_bandArea);

    m_rule = new QWidget(this);
    m_rule->setObjectName(QStringLiteral("cal-rule"));
    m_rule->setFixedHeight(1);
    m_rule->setAutoFillBackground(true);
    QPalette rulePal = m_rule->palette();
    rulePal.setColor(QPalette::Window, Palette::of(Palette::border));
    m_rule->setPalette(rulePal);
    layout->addWidget(m_rule);

    m_gridArea = new QScrollArea(this);
    m_gridArea->setObjectName(QStringLiteral("cal-grid"));
    m_gridArea->setFrameShape(QFrame::NoFrame);
    m_gridArea->setWidgetResizable(true);
    // The columns share the width the vertical scroll bar leaves, and the
    // header's and the band's days follow them.
    m_gridArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_gridArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // eventFilter repaints the header and the band canvas, so both are created before the filter
    // is installed.
    m_gridArea->viewport()->installEventFilter(this);
    m_gridArea->setFocusPolicy(Qt::NoFocus);
    m_gridCanvas = new Canvas(this, Part::grid, m_gridArea);
    m_gridCanvas->setFixedHeight(kGridHeight);
    m_gridArea->setWidget(m_gridCanvas);
    layout->addWidget(m_gridArea, 1);
    // actionTriggered comes from the user's scrolling and not from setValue, so the view's own
    // initial scroll does not set the flag.
    connect(m_gridArea->verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { m_userScrolled = true; });

    m_initialScroll = initialScroll(m_args.first, m_args.days, m_args.now);
    relayout();
}

CalendarView::~CalendarView() = default;

// Swaps in the new list and lays it out at once, since the old places were made from the old list.
// Scroll position, focus key and a press in progress are kept; the starting scroll stays the one
// worked out in the constructor.
void CalendarView::setData(Entries entries, QDateTime now) {
    m_args.entries = entries ? std::move(entries) : std::make_shared<const std::vector<CalEntry>>();
    m_args.now = std::move(now);
    relayout();
}

// Starts an hour before now when today is shown, otherwise at 07:00 (336 px). At 14:30 that is 13
// * 48 = 624 px; just after midnight the result would be -48 and is held at 0.
int CalendarView::initialScroll(const QDateTime& first, int days, const QDateTime& now) {
    const int col = daysBetween(first, now);
    if (col >= 0 && col < days) return qMax(0, (now.time().hour() - 1) * kHourHeight);
    return 7 * kHourHeight;
}

// The column can lie outside the days shown, below 0 or past the last; check todayIn before using
// it as a position.
int CalendarView::todayCol() const {
    return daysBetween(m_args.first, m_args.now);
}

bool CalendarView::todayIn() const {
    const int col = todayCol();
    return col >= 0 && col < m_args.days;
}

// Uses the grid's viewport for the three parts, since its scroll bar takes width the others still
// have. With 744 px and 7 days a column is (744 - 44) / 7 = 100 px; below the gutter's width it is
// 0.
double CalendarView::columnWidth() const {
    return qMax(0, m_gridArea->viewport()->width() - kGutter) / double(m_args.days);
}

bool CalendarView::eventFilter(QObject* watched, QEvent* event) {
    // The scroll bar came or went: the days above the grid follow its columns.
    if (watched == m_gridArea->viewport() && event->type() == QEvent::Resize) {
        m_header->update();
        m_bandCanvas->update();
    }
    // The resize is only watched: the base returns false, and the viewport still gets the event.
    return QWidget::eventFilter(watched, event);
}

// The header has no chips, so it gets an empty list.
QList<CalendarView::Chip> CalendarView::chipsOf(Part part) const {
    return part == Part::band ? bandChips() : part == Part::grid ? gridChips() : QList<Chip>{};
}

// Makes the key the focused one, names the canvas after the item for assistive tools and scrolls
// it into view. An empty key matches no chip and just clears the ring.
void CalendarView::showFocus(Part part, const QString& key) {
    m_focusKey = key;
    QWidget* canvas = part == Part::band ? m_bandCanvas : m_gridCanvas;
    for (const Chip& c : chipsOf(part)) {
        if (c.key() != key) continue;
        canvas->setAccessibleName(calLabel(c.entry->item()) +
                                  (c.subtitle ? QStringLiteral(", ") + *c.subtitle : QString()));
        QScrollArea* area = part == Part::band ? m_bandArea : m_gridArea;
        const QPointF mid = c.rect.center();
        // ensureVisible does not trigger the scroll bar's action signal, so the flag is set by
        // hand; otherwise the next resize would jump back to the starting hour.
        m_userScrolled = true;
        // The margin is half the chip's height plus 8, measured from its centre, so the whole chip
        // shows with some room: a 46 px chip gets 23 + 8 = 31 px above and below.
        area->ensureVisible(int(mid.x()), int(mid.y()), 0, int(c.rect.height() / 2) + 8);
        break;
    }
    m_bandCanvas->update();
    m_gridCanvas->update();
}

// The band and the grid share one focus key. If it belongs to this part, the focus returns to that
// item; otherwise it starts at the first or last one.
void CalendarView::focusPart(Part part, bool fromEnd) {
    const QList<Chip> list = chipsOf(part);
    for (const Chip& c : list)
        if (c.key() == m_focusKey) {
            showFocus(part, m_focusKey);
            return;
        }
    showFocus(part, list.isEmpty() ? QString() : (fromEnd ? list.last() : list.first()).key());
}

// Returns false when there is nothing to move to: past either end, or when the focused key is not
// in this part. Tab then leaves the canvas. From the last of 3 items, going on gives index 3 and
// so false.
bool CalendarView::stepFocus(Part part, bool next) {
    const QList<Chip> list = chipsOf(part);
    int at = -1;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].key() == m_focusKey) at = i;
    const int to = at < 0 ? -1 : at + (next ? 1 : -1);
    if (to < 0 || to >= list.size()) return false;
    showFocus(part, list[to].key());
    return true;
}

bool CalendarView::keyPart(Part part, int key) {
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        // The result is ignored, so unlike Tab the arrows stop at the ends. They follow the order
        // of the chip list, not positions on screen.
        stepFocus(part, true);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Left:
        stepFocus(part, false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        for (const Chip& c : chipsOf(part))
            if (c.key() == m_focusKey && m_args.onItem) {
                // The callback may replace this view: nothing of it is touched after.
                const CalItem item = c.entry->item();
                // Calling a copy keeps the function alive even if the view, and m_args with it, is
                // destroyed while it runs.
                auto onItem = m_args.onItem;
                onItem(item);
                return true;
            }
        return true;
    default:
        return false;
    }
}

// Three lanes need 3 * 20 + 2 = 62 px; five need 102 and are held at 90, the rest being reached by
// scrolling.
int CalendarView::bandHeight() const {
    return m_bandLanes == 0 ? 0 : qMin(bandContentHeight(), kBandMax);
}

int CalendarView::gridScroll() const {
    return m_gridArea->verticalScrollBar()->value();
}

// Does not count as a scroll by the user, so until there is one, the next resize goes back to the
// starting hour.
void CalendarView::setGridScroll(int value) {
    m_gridArea->verticalScrollBar()->setValue(value);
}

// Rebuilds the places after a change of entries. The lanes are counted first because both band
// heights depend on them; rows start at 0, so the count is the highest row plus 1.
void CalendarView::relayout() {
    const auto& entries = *m_args.entries;
    m_band = layoutBand(entries, m_args.first, m_args.days);
    m_bandLanes = 0;
    for (const BandPlace& b : m_band)
        m_bandLanes = qMax(m_bandLanes, b.row + 1);
    m_daysPlaces.clear();
    // One list per day, even an empty one, because gridChips uses the index as the column.
    for (int i = 0; i < m_args.days; ++i)
        m_daysPlaces.push_back(layoutDay(entries, addDays(m_args.first, i)));

    m_bandArea->setVisible(m_bandLanes > 0);
    m_bandArea->setFixedHeight(bandHeight());
    m_bandCanvas->setFixedHeight(m_bandLanes > 0 ? bandContentHeight() : 0);
    m_header->update();
    m_bandCanvas->update();
    m_gridCanvas->update();
}

void CalendarView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyInitialScroll();
}

void CalendarView::applyInitialScroll() {
    if (m_userScrolled) return;
    // The range is known only once the grid has a height; until the user
    // scrolls, every new size puts the chosen hour back at the top.
    if (QLayout* l = layout()) l->activate();
    // The scroll bar limits the value to its range: in a 600 px viewport the 1152 px grid scrolls
    // to 552 at most, so a start of 1008 ends there.
    setGridScroll(m_initialScroll);
}

QRectF CalendarView::dayCell(int index) const {
    const double w = columnWidth();
    return QRectF(kGutter + index * w, 0, w, kHeaderHeight);
}

QList<CalendarView::Chip> CalendarView::bandChips() const {
    QList<Chip> out;
    const double w = columnWidth();
    // The last day is included, hence the + 1 in the width. With 100 px columns, days 1 to 3 in
    // row 2 give x 145, y 41 and width 298, leaving 1 px free at either side.
    for (const BandPlace& b : m_band)
        out << Chip{m_bandCanvas,
                    QRectF(kGutter + b.from * w + 1, b.row * kLaneHeight + 1,
                           (b.to - b.from + 1) * w - 2, kBandChipHeight),
                    b.entry, std::nullopt, 1};
    return out;
}

QList<CalendarView::Chip> CalendarView::gridChips() const {
    QList<Chip> out;
    const double w = columnWidth();
    for (int i = 0; i < int(m_daysPlaces.size()); ++i) {
        for (const TimedPlace& t : m_daysPlaces[size_t(i)]) {
            // Top and bottom are minutes of the day at 0.8 px each, so 09:00 to 10:30 runs from
            // 432 to 504 px and has room for 5 lines.
            const double height = (t.bottom - t.top) * kMinuteHeight;
            // Overlapping items share the day's column: the second of two in a 100 px column
            // starts 51 px in and is 48 px wide.
            out << Chip{m_gridCanvas,
                        QRectF(kGutter + i * w + t.col * w / t.cols + 1, t.top * kMinuteHeight + 1,
                               w / t.cols - 2, height - 2),
                        t.entry, calHour(t.entry->start()), int(std::floor(height / kChipLine))};
        }
    }
    return out;
}

QList<CalendarView::Chip> CalendarView::chips() const {
    return bandChips() + gridChips();
}

std::optional<CalendarView::Chip> CalendarView::chip(const QString& key) const {
    for (const Chip& c : chips())
        if (c.key() == key) return c;
    return std::nullopt;
}

std::optional<CalendarView::Chip> CalendarView::chipAt(Part part, const QPointF& at) const {
    // The callers deal with the header first; here a part other than the band means the grid.
    const QList<Chip> list = part == Part::band ? bandChips() : gridChips();
    // The last drawn lies on top.
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (it->rect.contains(at)) return *it;
    return std::nullopt;
}

int CalendarView::dayAt(const QPointF& at) const {
    for (int i = 0; i < m_args.days; ++i)
        if (dayCell(i).contains(at)) return i;
    return -1;
}

void CalendarView::pressPart(Part part, const QPointF& at) {
    // Both are reset first, so a press on empty space leaves nothing for the release to match.
    m_pressedKey.clear();
    m_pressedDay = -1;
    if (part == Part::header) {
        m_pressedDay = dayAt(at);
    } else if (auto c = chipAt(part, at)) {
        m_pressedKey = c->key();
    }
    m_header->update();
    m_bandCanvas->update();
    m_gridCanvas->update();
}

// Acts only if the release is on the day or item that was pressed; sliding off before letting go
// cancels the tap. The remembered press is cleared and the repaints are asked for before a
// callback runs.
void CalendarView::releasePart(Part part, const QPointF& at) {
    const QString pressedKey = std::exchange(m_pressedKey, QString());
    const int pressedDay = std::exchange(m_pressedDay, -1);
    m_header->update();
    m_bandCanvas->update();
    m_gridCanvas->update();
    // The callbacks may replace this view: nothing of it is touched after them.
    if (part == Part::header) {
        const int day = dayAt(at);
        // A press and a release that both miss the days are both -1, so equality alone would not
        // do.
        if (day >= 0 && day == pressedDay && m_args.onDay) {
            auto onDay = m_args.onDay;
            onDay(addDays(m_args.first, day));
        }
        return;
    }
    // The chip is looked up again by position and compared by key, so a tap still works if setData
    // ran in between and the item is still there.
    const auto c = chipAt(part, at);
    if (c && c->key() == pressedKey && m_args.onItem) {
        const CalItem item = c->entry->item();
        auto onItem = m_args.onItem;
        onItem(item);
    }
}

void CalendarView::paintPart(Part part, QPainter& p, const QRect& dirty) {
    QWidget* canvas = part == Part::header ? m_header
                      : part == Part::band ? m_bandCanvas
                                           : m_gridCanvas;
    // The canvas is opaque to Qt, so old pixels would show through without this fill.
    p.fillRect(dirty, Palette::of(Palette::white));
    const double w = columnWidth();
    const bool today = todayIn();
    const int col = todayCol();

    if (part == Part::header) {
        p.setRenderHint(QPainter::Antialiasing);
        QFont small = canvas->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        small.setBold(true);
        QFont number = canvas->font();
        for (int i = 0; i < m_args.days; ++i) {
            const QRectF cell = dayCell(i);
            const QDate date = m_args.first.date().addDays(i);
            // No range check is needed: a column outside the period equals no index here.
            const bool isToday = i == col;
            if (i == m_pressedDay) p.fillRect(cell, QColor(0, 0, 0, 14));
            p.setFont(small);
            p.setPen(Palette::of(isToday ? Palette::indigo : Palette::muted));
            p.drawText(QRectF(cell.left(), 4, cell.width(), 16), Qt::AlignCenter,
                       calWeekday(date.dayOfWeek()));
            const QRectF circle(cell.center().x() - kCircle / 2.0, 20, kCircle, kCircle);
            if (isToday) {
                p.setPen(Qt::NoPen);
                p.setBrush(Palette::of(Palette::indigo));
                p.drawEllipse(circle);
            }
            p.setFont(number);
            p.setPen(isToday ? QColor(Qt::white) : Palette::of(kDarkText));
            p.drawText(circle, Qt::AlignCenter, QString::number(date.day()));
        }
        return;
    }

    // The focus key stays set while another widget has the focus, so the ring also depends on the
    // canvas having it.
    const bool focus = canvas->hasFocus();
    if (part == Part::band) {
        for (const Chip& c : bandChips())
            if (c.rect.intersects(dirty))
                paintChip(p, canvas, c, c.key() == m_pressedKey, focus && c.key() == m_focusKey);
        return;
    }

    // The grid, from the bottom layer up.
    const int right = canvas->width();
    // The tint goes down first, so that the grid lines and the chips lie over it.
    if (today)
        p.fillRect(QRectF(kGutter + col * w, 0, w, kGridHeight), QColor::fromRgba(kTodayTint));
    QFont label = canvas->font();
    label.setPointSizeF(label.pointSizeF() * 0.8);
    p.setFont(label);
    for (int h = 0; h < 24; ++h) {
        const int y = h * kHourHeight;
        p.fillRect(QRect(kGutter, y, right - kGutter, 1), QColor::fromRgba(kGridLine));
        // Midnight keeps its line but gets no label, which would be centred on the canvas's top
        // edge and half cut off.
        if (h == 0) continue;
        p.setPen(Palette::of(Palette::muted));
        p.drawText(QRectF(0, y - 7, kLabelWidth, 14), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
    }
    for (int i = 0; i <= m_args.days; ++i)
        p.fillRect(QRectF(kGutter + i * w, 0, 1, kGridHeight), QColor::fromRgba(kGridLine));
    for (const Chip& c : gridChips())
        if (c.rect.intersects(dirty))
            paintChip(p, canvas, c, c.key() == m_pressedKey, focus && c.key() == m_focusKey);
    // Drawn last, so items do not hide the current time. At 14:30 it lies at 870 * 0.8 = 696 px,
    // halfway between the lines at 672 and 720. It moves when setData brings a new time.
    if (today) {
        const QTime t = m_args.now.time();
        const double y = (t.hour() * 60 + t.minute()) * kMinuteHeight;
        const double left = kGutter + col * w;
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRectF(left, y - 1, w, 2), Palette::of(Palette::red));
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::of(Palette::red));
        p.drawEllipse(QPointF(left, y), 4, 4);
    }
}

} // namespace quorvane
