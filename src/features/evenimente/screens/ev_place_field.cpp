/*
 * Shows a picked place as a tappable row and lets a form pick, describe, change or clear it. The
 * field's constructor builds one of two layouts, depending on whether a place is set, and the
 * field never switches between them itself: a pick or a clear only calls the form's callbacks, and
 * the form builds a new field. The picker and the map view are both pages awaited through
 * pushPage.
 */
#include "ev_place_field.h"

#include "ui/router/page_history.h"
#include "ui/router/placeholder_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

// Fixed notation keeps trailing zeros, and QString::number writes a decimal point whatever the
// locale: 44.4325 and 26.1 give "44.432500, 26.100000".
QString evLocCoords(const EvLoc& place) {
    return QString::number(place.lat, 'f', 6) + QStringLiteral(", ") +
           QString::number(place.lon, 'f', 6);
}

QCoro::Task<std::optional<EvLoc>> pickEventPlace(QWidget* context, std::optional<EvLoc> initial) {
    Q_UNUSED(initial);
    // The map module is not there yet: its page is the placeholder.
    auto* page = new PlaceholderScreen(QStringLiteral("Locul"));
    co_await pushPage(context, page);
    // With none as the result, pick() returns before it calls either callback, so the form keeps
    // its place and text.
    co_return std::nullopt;
}

QCoro::Task<> showEventPlace(QWidget* context, EvLoc place) {
    QString title = place.descriere;
    if (title.isEmpty()) title = QStringLiteral("Locul");
    auto* page = new PlaceholderScreen(title);
    co_await pushPage(context, page);
}

EvPlaceRow::EvPlaceRow(EvLoc place, QWidget* parent)
    : QWidget(parent), m_text(new QLabel(this)), m_coords(new QLabel(this)) {
    setObjectName(QStringLiteral("ev-place-map"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    auto* texts = new QVBoxLayout;
    m_text->setStyleSheet(QStringLiteral("font-weight: 600;"));
    m_coords->setStyleSheet(QStringLiteral("color: #667085; font-size: 11px;"));
    texts->addWidget(m_text);
    texts->addWidget(m_coords);
    row->addLayout(texts, 1);
    setPlace(std::move(place));
}

void EvPlaceRow::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    // The tap counts on release and only inside the row, so dragging off before letting go cancels
    // it. The task is not awaited: QCoro starts it at once and it runs on after the handle is
    // dropped.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        showEventPlace(this, m_place);
}

// Updates the stored place together with both labels, so a later tap opens what the row shows.
void EvPlaceRow::setPlace(EvLoc place) {
    m_place = std::move(place);
    m_text->setText(m_place.descriere);
    m_coords->setText(evLocCoords(m_place));
}

std::optional<EvLoc> EvPlaceField::valueOf(const std::optional<EvLoc>& place,
                                           const QString& description) {
    if (!place) return std::nullopt;
    return EvLoc{description.trimmed(), place->lat, place->lon};
}

EvPlaceField::EvPlaceField(std::optional<EvLoc> place, QString description, Described onDescription,
                           Changed onChanged, QWidget* parent)
    : QWidget(parent), m_place(std::move(place)), m_description(std::move(description)),
      m_onDescription(std::move(onDescription)), m_onChanged(std::move(onChanged)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto value = valueOf(m_place, m_description);
    if (!value) {
        auto* hint =
            new QLabel(QStringLiteral("Poate fi oriunde: îl cauți pe hartă și îl selectezi."));
        hint->setWordWrap(true);
        layout->addWidget(hint);
        auto* pickButton = new QPushButton(QStringLiteral("Selectează loc"));
        pickButton->setObjectName(QStringLiteral("ev-place-pick"));
        connect(pickButton, &QPushButton::clicked, this, [this] { pick(); });
        layout->addWidget(pickButton);
        return;
    }
    layout->addWidget(new QLabel(QStringLiteral("Descrierea locului")));
    auto* text = new QLineEdit(m_description);
    text->setObjectName(QStringLiteral("ev-place-text"));
    layout->addWidget(text);
    auto* row = new EvPlaceRow(*value);
    layout->addWidget(row);
    // textEdited fires for the user's typing, not for setText. The row shows the trimmed text
    // while the form gets it as typed. With row as the context object, the connection ends when
    // the row is destroyed.
    connect(text, &QLineEdit::textEdited, row, [this, row](const QString& now) {
        m_description = now;
        if (const auto v = valueOf(m_place, m_description)) row->setPlace(*v);
        if (m_onDescription) m_onDescription(now);
    });
    auto* buttons = new QHBoxLayout;
    auto* change = new QPushButton(QStringLiteral("Schimbă locul"));
    change->setObjectName(QStringLiteral("ev-place-change"));
    change->setFlat(true);
    connect(change, &QPushButton::clicked, this, [this] { pick(); });
    auto* clear = new QPushButton(QStringLiteral("Fără loc"));
    clear->setObjectName(QStringLiteral("ev-place-clear"));
    clear->setFlat(true);
    // Reports only the missing place; the description held by the form is not changed from here.
    connect(clear, &QPushButton::clicked, this, [this] {
        if (m_onChanged) m_onChanged(std::nullopt);
    });
    buttons->addWidget(change);
    buttons->addWidget(clear);
    buttons->addStretch();
    layout->addLayout(buttons);
}

QCoro::Task<> EvPlaceField::pick() {
    // The form may be gone by the time the picker closes, so the field is watched through a
    // QPointer and checked before its members are used again.
    QPointer<EvPlaceField> self(this);
    const auto chosen = co_await pickEventPlace(this, valueOf(m_place, m_description));
    if (!self || !chosen) co_return;
    if (m_onDescription) m_onDescription(chosen->descriere);
    // The description callback may itself lead the form to delete this field, hence the second
    // check. The place goes last because the form rebuilds on it, by then holding the new
    // description.
    if (self && m_onChanged) m_onChanged(chosen);
}

} // namespace quorvane
