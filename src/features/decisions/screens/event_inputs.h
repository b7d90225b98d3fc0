/*
 * Declares the event proposal form and the bundle of values and callbacks it is built from; data
 * comes in through the props and edits go out through the callbacks.
 */
#pragma once

#include "features/evenimente/ev_loc.h"
#include "features/groups/dom_cod.h"

#include <QCoroTask>
#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;

namespace quorvane {

class FieldFlags;

// The inputs of an event proposal. The composer owns every value below and
// rebuilds the view after each callback.
struct EventInputsProps {
    // Compared as text; "presentation" adds the format choice and lets the format change the
    // location control.
    QString subkind;
    // Borrowed, not owned.
    const FieldFlags* flags = nullptr; // none: FieldFlags::none()
    QString mode = QStringLiteral("organize");
    std::function<void(const QString&)> onMode;
    QString format = QStringLiteral("online");
    std::function<void(const QString&)> onFormat;
    std::optional<QDateTime> start;
    std::function<void(const QDateTime&)> onStart;
    std::optional<QDateTime> end;
    std::function<void(const QDateTime&)> onEnd;
    std::optional<EvLoc> place;
    QString placeText;
    std::function<void(const QString&)> onPlaceText;
    std::function<void(std::optional<EvLoc>)> onPlace;
    QString link;
    std::function<void(const QString&)> onLink;
    // An empty list hides the domain field.
    std::vector<DomCod> domenii;
    std::optional<QString> cod;
    // Receives an empty optional when the user picks the "no domain" row.
    std::function<void(std::optional<QString>)> onCod;
};

class EventInputs final : public QWidget {
    Q_OBJECT
public:
    explicit EventInputs(EventInputsProps props, QWidget* parent = nullptr);

private:
    QCoro::Task<> pickStart();
    QCoro::Task<> pickEnd();
    const FieldFlags& flags() const;

    // Kept after construction because the signal handlers and both pickers read it later.
    EventInputsProps m_props;
};

} // namespace quorvane
