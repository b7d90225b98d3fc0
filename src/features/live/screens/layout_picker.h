#pragma once

#include "features/live/stage_arrange.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace quorvane {

class LiveSession;

// The body of the stage layout picker: who is on the stage, the layouts for
// that many people (as seatings for one or two, as shapes and a seating plan
// for more) and the corner of the small pictures. set() shows new content in
// place; the pick of a person for moving survives it.
class LayoutPickerBody final : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QList<ArrangePerson> persons;
        QList<StageLayout> layouts;
        StageLayout layout;
        QList<qint64> order;
        PipCorner corner = PipCorner::bottomRight;
        std::function<void(const QString&, const QList<qint64>&, bool close)> onChoose;
        std::function<void(PipCorner)> onCorner;
        std::function<void()> onDone;
    };
    static constexpr std::array<QRgb, 10> kPalette{0xFF3B82F6, 0xFFF97316, 0xFF22C55E, 0xFFA855F7,
                                                   0xFFEAB308, 0xFF14B8A6, 0xFFEF4444, 0xFF84CC16,
                                                   0xFFEC4899, 0xFF94A3B8};

    explicit LayoutPickerBody(QWidget* parent = nullptr);
    void set(Params params);
    const std::optional<qint64>& picked() const { return m_picked; }
    QString hint() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    QWidget* pairs(int W);
    QWidget* shapesAndPlaces(int W);
    QWidget* corners();
    QWidget* legend();
    void choose(const QString& id, const QList<qint64>& order, bool close);
    void tapPerson(qint64 id);
    void tapCell(int seat);
    QColor colorOf(qint64 id) const;
    QString nameOf(qint64 id) const;
    QString initialOf(qint64 id) const;

    Params m_params;
    std::optional<qint64> m_picked;
    QPointer<QWidget> m_content;
    int m_builtWidth = -1;
};

// Opens the picker over context's window for the session's stage; it follows
// every notification of the session and completes when it closes.
QCoro::Task<> showLayoutPicker(QWidget* context, LiveSession& session);
// What the picker shows for the session now; nothing when the stage has no layout.
std::optional<LayoutPickerBody::Params> layoutPickerParams(LiveSession& session,
                                                           std::function<void()> close);

} // namespace quorvane
