#pragma once

#include "core/timers.h"
#include "rtc/rtc_stack.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace quorvane {

class ScreenFrame;
class ScreenPickCard;
class ScreenPickGrid;

// Where the user chooses what to show everyone in a live: a whole screen or
// one window, with thumbnails listed anew every 3 s while the page is open.
class ScreenPickPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int pollMs = 3000;
    static inline const QSize thumbnailSize{320, 180};

    ScreenPickPage(rtc::RtcStack& stack, Timers& timers, QWidget* parent = nullptr);
    ~ScreenPickPage() override;

    // Pushes the page over the one holding `context`; ends with the source
    // tapped, or with none when the page was left by its back control.
    static QCoro::Task<std::optional<rtc::DesktopSource>>
    pick(QWidget* context, rtc::RtcStack& stack, Timers& timers);

    // What the page keeps, in its order: screens, then the named windows.
    const std::optional<QList<rtc::DesktopSource>>& sources() const { return m_sources; }
    const std::optional<QString>& error() const { return m_error; }

signals:
    // A card was tapped (the page pops itself with that source too).
    void picked(const rtc::DesktopSource& source);

private:
    QCoro::Task<> load();
    void show();
    void choose(const rtc::DesktopSource& source);

    rtc::RtcStack& m_stack;
    ScreenFrame* m_frame = nullptr;
    ScreenPickGrid* m_grid = nullptr;
    QHash<QString, QPointer<ScreenPickCard>> m_cards;
    std::optional<QList<rtc::DesktopSource>> m_sources;
    std::optional<QString> m_error;
    quint64 m_loadsStarted = 0;
    quint64 m_loadsShown = 0;
    Timer m_poll;
};

} // namespace quorvane
