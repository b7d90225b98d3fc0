#pragma once

#include "features/calendar/cal_layout.h"

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QScrollArea;

namespace quorvane {

// One period of the calendar, a day or seven, painted: a header of the days,
// a band of the items that last a day or more, and a 24-hour grid of the timed
// items as coloured blocks, scrolling vertically with a scroll bar. Its items
// are reached with the keyboard too. It reports a tap (or Enter) on an item
// and on a day's header; the page owns the data and gives a fresh view for
// every new period.
class CalendarView final : public QWidget {
    Q_OBJECT
public:
    using Entries = std::shared_ptr<const std::vector<CalEntry>>;

    struct Args {
        QDateTime first{}; // midnight of the first day shown
        int days = 7;
        Entries entries{};
        QDateTime now{};
        std::function<void(const CalItem&)> onItem{};
        std::function<void(const QDateTime&)> onDay{};
    };

    static constexpr int kGutter = 44;
    static constexpr int kHourHeight = 48;
    static constexpr int kGridHeight = 24 * kHourHeight;
    static constexpr double kMinuteHeight = 0.8;
    static constexpr int kLabelWidth = 38;
    static constexpr int kLaneHeight = 20;
    static constexpr int kBandChipHeight = 18;
    static constexpr int kBandMax = 90;
    static constexpr double kChipLine = 12.5;
    static constexpr int kCircle = 28;
    static constexpr int kHeaderHeight = 52;

    // One item as drawn: where (in its canvas) and how many text lines.
    struct Chip {
        QWidget* canvas = nullptr;
        QRectF rect;
        const CalEntry* entry = nullptr;
        std::optional<QString> subtitle;
        int lines = 1;
        QString key() const;
    };

    explicit CalendarView(Args args, QWidget* parent = nullptr);
    ~CalendarView() override;

    // The same period with a new list of items and a new "now".
    void setData(Entries entries, QDateTime now);

    const QDateTime& first() const { return m_args.first; }
    int days() const { return m_args.days; }
    int todayCol() const;
    bool todayIn() const;
    double columnWidth() const;

    int bandLanes() const { return m_bandLanes; }
    // The band's shown height; 0 when no item runs in it.
    int bandHeight() const;
    int bandContentHeight() const { return m_bandLanes * kLaneHeight + 2; }
    int gridScroll() const;
    void setGridScroll(int value);
    static int initialScroll(const QDateTime& first, int days, const QDateTime& now);

    QWidget* headerCanvas() const { return m_header; }
    QWidget* bandCanvas() const { return m_bandCanvas; }
    QWidget* gridCanvas() const { return m_gridCanvas; }
    // A day's header cell, in the header canvas.
    QRectF dayCell(int index) const;
    // Every chip, the band's first, then the grid's day by day.
    QList<Chip> chips() const;
    std::optional<Chip> chip(const QString& key) const;

    enum class Part { header, band, grid };
    void paintPart(Part part, QPainter& p, const QRect& dirty);
    void pressPart(Part part, const QPointF& at);
    void releasePart(Part part, const QPointF& at);
    // The keyboard: the band and the grid each take focus and move it through
    // their items (Tab and the arrows); Enter or Space opens the item.
    void focusPart(Part part, bool fromEnd);
    bool stepFocus(Part part, bool next);
    bool keyPart(Part part, int key);
    // The key of the item the keyboard is on, or empty.
    const QString& focusedKey() const { return m_focusKey; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    void applyInitialScroll();
    QList<Chip> bandChips() const;
    QList<Chip> gridChips() const;
    std::optional<Chip> chipAt(Part part, const QPointF& at) const;
    QList<Chip> chipsOf(Part part) const;
    void showFocus(Part part, const QString& key);
    int dayAt(const QPointF& at) const;

    Args m_args;
    std::vector<BandPlace> m_band;
    std::vector<std::vector<TimedPlace>> m_daysPlaces;
    int m_bandLanes = 0;

    QWidget* m_header = nullptr;
    QScrollArea* m_bandArea = nullptr;
    QWidget* m_bandCanvas = nullptr;
    QWidget* m_rule = nullptr;
    QScrollArea* m_gridArea = nullptr;
    QWidget* m_gridCanvas = nullptr;

    int m_initialScroll = 0;
    bool m_userScrolled = false;
    // What a press is on, so the release acts only on the same thing.
    QString m_pressedKey;
    int m_pressedDay = -1;
    QString m_focusKey;
};

} // namespace quorvane
