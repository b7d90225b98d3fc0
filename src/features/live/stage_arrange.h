#pragma once

#include "screen_view.h"
#include "stage_layouts.h"

#include "core/live_records.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>

namespace quorvane {

namespace rtc {
class VideoRenderer;
}

// One tile of the stage: a person, or the presented screen (id -2).
struct StagePerson {
    static constexpr qint64 kScreenId = ScreenView::kScreenId;
    static constexpr qint64 kUnknownCreator = -1;

    qint64 id = 0;
    QString name;
    std::shared_ptr<rtc::VideoRenderer> renderer;
    bool mirror = false;
    bool muted = false;
    QPointer<QObject> screen; // the view of the presented screen, on its tile only
};

// A person as the pickers list them.
struct ArrangePerson {
    qint64 id = 0;
    QString name;
    bool me = false;
    bool operator==(const ArrangePerson&) const = default;
};

// What the people lists read of a live session.
struct StageFacts {
    Json live; // the live's description ("creatorId", "creatorName")
    qint64 myUserId = -1;
    bool isSource = false;
    bool privateLive = false;
    QList<StageSpeaker> stage;
    // The program picture's renderer when the engine shows one, else null.
    std::shared_ptr<rtc::VideoRenderer> programRenderer;
    // The engine's renderer of a guest slot when it holds one with a stream.
    std::function<std::shared_ptr<rtc::VideoRenderer>(qint64 slot)> guestRenderer;
    // The session's order of ids given in natural order.
    std::function<QList<qint64>(const QList<qint64>&)> orderFor;
    std::optional<qint64> screenUserId;
    std::optional<QString> presentDocId;
    ScreenView screenView;
};

namespace StageArrange {

// Where cell index of layout lies in an area; small pictures of a
// picture-in-picture layout stack from corner. Nothing for an invalid index or
// an area without width or height.
std::optional<QRectF> rect(const StageLayout& layout, int index, QSizeF area, PipCorner corner,
                           double gap = 2.0);
QList<qint64> moved(const QList<qint64>& order, qint64 id, int index);
QList<qint64> callOrder(const QList<qint64>& ids, qint64 me, std::optional<int> position);
QList<QList<qint64>> pairOrders(const QList<qint64>& ids);
// Sorts people by their first position in order; those it lacks follow in
// their own order.
QList<StagePerson> ranked(const QList<StagePerson>& people, const QList<qint64>& order);

} // namespace StageArrange

QList<StagePerson> stageNatural(const StageFacts& facts);
QList<StagePerson> stagePeople(const StageFacts& facts);
std::optional<StageLayout> screenLayout(const StageFacts& facts, int n);
QList<StagePerson> screenPeople(const StageFacts& facts, QObject* screen, bool all = false);

} // namespace quorvane
