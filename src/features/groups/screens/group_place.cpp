/*
 * Shows the polling section that stands for a group's place and gives the leader the buttons to
 * choose, change or reset it. The constructor picks the layout from two facts, whether there is a
 * place and whether the viewer is the leader, and the view is not updated afterwards.
 * myAddressButton() and resetMySectie() stand apart from the class and work on the user's own
 * address and section. Both wait on work that can outlast the widget that started it, so they hold
 * it through a QPointer.
 */
#include "group_place.h"

#include "core/failure.h"
#include "features/geo/geo_api.h"
#include "features/groups/groups_service.h"
#include "sheet_cover.h"
#include "ui/kit/big_button.h"
#include "ui/kit/icons.h"
#include "ui/kit/send_action.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/router/placeholder_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

QLabel* text(const QString& value, QRgb rgb, QWidget* parent = nullptr) {
    auto* label = new QLabel(value, parent);
    label->setWordWrap(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(rgb));
    label->setPalette(pal);
    return label;
}

// The tappable block of a place.
class PlaceBlock final : public QFrame {
public:
    PlaceBlock(const GeoPlace& place, bool isLeader, std::function<void()> onTap)
        : m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("group-place"));
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(QStringLiteral("#group-place { background: #F5F7FB; border: 1px solid "
                                     "#E2E5EA; border-radius: 12px; }"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 10, 12, 10);
        layout->setSpacing(2);
        auto* placeLine = new QHBoxLayout;
        auto* mark = new QLabel;
        mark->setPixmap(Icons::pixmap(Icons::pin(Palette::of(Palette::muted)), 16, mark));
        placeLine->addWidget(mark);
        placeLine->addWidget(text(isLeader ? QStringLiteral("Locul grupului = secția ta de votare")
                                           : QStringLiteral("Locul grupului (secția liderului)"),
                                  Palette::muted),
                             1);
        layout->addLayout(placeLine);
        auto* title = text(QStringLiteral("Secția %1 · %2").arg(place.sectie).arg(place.sediu),
                           Palette::text);
        title->setObjectName(QStringLiteral("group-place-title"));
        title->setFont(kitFont(0, QFont::Bold));
        layout->addWidget(title);
        auto* where = text(place.adresa + QLatin1Char('\n') + place.uat + QStringLiteral(" · ") +
                               place.judetNume,
                           Palette::muted);
        where->setObjectName(QStringLiteral("group-place-address"));
        layout->addWidget(where);
    }

protected:
    // Acts on release, so a press can be abandoned by moving off the block before letting go. The
    // event position and rect() are both in the block's own coordinates.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            m_onTap)
            m_onTap();
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

// The outline marks a change to an existing address, while the filled button invites a first
// choice. An empty `after` is allowed and skipped.
QAbstractButton* myAddressButton(bool hasAddress, const QString& key, std::function<void()> after,
                                 QWidget* parent) {
    auto* button = new BigButton({.label = hasAddress ? QStringLiteral("⌂  Schimbă adresa")
                                                      : QStringLiteral("⌂  Alege adresa ta"),
                                  .color = Palette::indigo,
                                  .outlined = hasAddress,
                                  .height = 44,
                                  .key = key},
                                 parent);
    QPointer<BigButton> self(button);
    button->setOnPressed([self, after = std::move(after)]() {
        if (!self) return;
        // The coroutine takes its values as parameters, which are copied into its frame. Captures
        // would live in this temporary lambda, which is gone once the statement ends, while the
        // coroutine is still waiting for the location page.
        [](QPointer<BigButton> from, std::function<void()> then) -> QCoro::Task<> {
            const bool confirmed = co_await openMyLocationOverSheet(from);
            // Runs only after a confirmed place, and also when the button has gone in the
            // meantime, so `after` must not depend on the button still existing.
            if (confirmed && then) then();
        }(self, after);
    });
    return button;
}

QCoro::Task<bool> resetMySectie(QWidget* context, Api& api, GroupsService& groups) {
    QPointer<QWidget> view(context);
    // Widget and service are watched separately, as either may be destroyed while the request
    // runs.
    QPointer<GroupsService> service(&groups);
    try {
        GeoApi client(api);
        // Called with no place, which is what clears the section.
        co_await client.setMine();
    } catch (const std::exception& e) {
        // A failure is reported here as a toast, so callers need the returned false only to decide
        // what to do next.
        if (view) showToast(view, failureText(e));
        co_return false;
    }
    // The reset has already succeeded, so the answer is true even with no widget left to show it
    // on.
    if (!view) co_return true;
    if (service) service->mySectieChanged();
    showToast(view, QStringLiteral("Secția ta de votare e resetată"));
    co_return true;
}

namespace {
// What a reset found is shown by the reset; the button only waits for it.
QCoro::Task<> resetAndWait(QWidget* context, Api& api, GroupsService& groups) {
    // Drops the bool because the action given to bindSend() is a task without a result.
    co_await resetMySectie(context, api, groups);
}
} // namespace

GroupPlace::GroupPlace(Api& api, GroupsService& groups, std::optional<GeoPlace> place,
                       bool isLeader, QWidget* parent)
    : QWidget(parent), m_api(api), m_groups(groups), m_place(std::move(place)) {
    setObjectName(QStringLiteral("group-place-view"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Without a place the leader gets the choose button and others a grey line, and the layout
    // ends there. With one, both see the block, and only the leader gets the change and reset
    // buttons under it.
    if (!m_place) {
        if (isLeader) {
            layout->addWidget(myAddressButton(false, QStringLiteral("group-place-choose")));
        } else {
            auto* none =
                text(QStringLiteral("Locul grupului: neales (liderul nu și-a ales încă adresa)"),
                     Palette::muted);
            none->setObjectName(QStringLiteral("group-place-none"));
            layout->addWidget(none);
        }
        return;
    }
    // Capturing `this` is sound because the block becomes a child of this view and is destroyed
    // with it.
    layout->addWidget(new PlaceBlock(*m_place, isLeader, [this] { openSection(); }));
    if (isLeader) {
        layout->addWidget(myAddressButton(true, QStringLiteral("group-place-change")));
        auto* reset = new QPushButton(QStringLiteral("Resetează secția"));
        reset->setObjectName(QStringLiteral("group-place-reset"));
        reset->setFlat(true);
        reset->setStyleSheet(QStringLiteral("QPushButton { color: #EF4444; font-weight: 600; }"
                                            "QPushButton:disabled { color: #F7A1A1; }"));
        // The view passes itself as the toast's context; resetMySectie() checks that it still
        // exists before showing anything.
        bindSend(reset, [this] { return resetAndWait(this, m_api, m_groups); });
        layout->addWidget(reset, 0, Qt::AlignLeft);
    }
}

void GroupPlace::openSection() {
    // The polling section's own screen belongs to the geography area; until it
    // is there the page says so.
    pushPageOverSheet(
        this, new PlaceholderScreen(
                  QStringLiteral("Secția %1 · %2").arg(m_place->sectie).arg(m_place->judetNume)));
}

} // namespace quorvane
