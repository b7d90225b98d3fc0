#pragma once

#include "features/evenimente/ev_loc.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QMouseEvent;

namespace quorvane {

// "<lat>, <lon>", six decimals each.
QString evLocCoords(const EvLoc& place);

// Opens the place picker above the page of `context`; completes with the chosen
// place, or none when left without a choice. Until the map module is there the
// page is a placeholder, which always gives none.
QCoro::Task<std::optional<EvLoc>> pickEventPlace(QWidget* context, std::optional<EvLoc> initial);

// Opens the place on the map above the page of `context`; completes when
// closed. Until the map module is there the page is a placeholder.
QCoro::Task<> showEventPlace(QWidget* context, EvLoc place);

// The row of a place: its description and coordinates, with a map icon; a tap
// opens the place on the map.
class EvPlaceRow final : public QWidget {
    Q_OBJECT
public:
    explicit EvPlaceRow(EvLoc place, QWidget* parent = nullptr);
    void setPlace(EvLoc place);
    const EvLoc& place() const { return m_place; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    EvLoc m_place;
    QLabel* m_text;
    QLabel* m_coords;
};

// The place input of a form. The form keeps the picked place and the
// description's text: it hears every edit of the text through `onDescription`
// and rebuilds the field when `onChanged` reports a new place (or none, when
// cleared). A pick sets the description first, then reports the place.
class EvPlaceField final : public QWidget {
    Q_OBJECT
public:
    using Changed = std::function<void(std::optional<EvLoc>)>;
    using Described = std::function<void(const QString&)>;

    EvPlaceField(std::optional<EvLoc> place, QString description, Described onDescription,
                 Changed onChanged, QWidget* parent = nullptr);

    // None when no place is picked; the description is the text trimmed.
    static std::optional<EvLoc> valueOf(const std::optional<EvLoc>& place,
                                        const QString& description);

private:
    QCoro::Task<> pick();

    std::optional<EvLoc> m_place;
    QString m_description;
    Described m_onDescription;
    Changed m_onChanged;
};

} // namespace quorvane
