/*
 * Lays out the creator's hub as a fixed column of cards and sends each tap to a route. Four cards
 * push their location directly; the moderation card first opens a sheet, waits for a choice and
 * pushes that. Both ways end in push(), the one place that looks up the router. Nothing is loaded,
 * so the constructor shows the content straight away.
 */
#include "creator_center_screen.h"

#include "core/route_path.h"
#include "ui/kit/info_card.h"
#include "ui/kit/pill.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/sheet.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {
// QRgb is laid out as 0xAARRGGBB, so the leading FF makes the colour fully opaque.
constexpr QRgb kCreatePink = 0xFFFDE7EF;
constexpr int kCreateHeight = 96;
} // namespace

CreatorCenterScreen::CreatorCenterScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("creator-center"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new ScreenFrame({.scrollKey = QStringLiteral("creator-scroll")}, this);
    m_frame->setTopBar(new TopBar({.title = QStringLiteral("Creator Center"), .showHome = true}));
    QVBoxLayout* column = m_frame->column();

    column->addWidget(new InfoCard(
        {.title = QStringLiteral("Create Live"),
         .subtitle = QStringLiteral("Pornește un live nou"),
         .trailing = new Pill(
             {.text = QStringLiteral("GO"), .color = Palette::text, .textColor = Palette::white}),
         .onTap = [this] { push(QStringLiteral("/create")); },
         .color = kCreatePink,
         .height = kCreateHeight,
         .key = QStringLiteral("cc-create")}));
    column->addWidget(new InfoCard(
        {.title = QStringLiteral("Live templates"),
         .onTap = [this] { push(RoutePath(QStringLiteral("/soon")).id("Live templates")); },
         .key = QStringLiteral("cc-templates")}));
    column->addWidget(new InfoCard({.title = QStringLiteral("Moderation rules"),
                                    .subtitle = QStringLiteral("Moderatori si ban-uri pe canal"),
                                    .onTap = [this] { moderationMenu(); },
                                    .key = QStringLiteral("cc-moderation")}));
    column->addWidget(new InfoCard({.title = QStringLiteral("Analytics"),
                                    .onTap = [this] { push(QStringLiteral("/mylives")); },
                                    .key = QStringLiteral("cc-analytics")}));
    column->addWidget(new InfoCard({.title = QStringLiteral("Saved devices"),
                                    .onTap = [this] { push(QStringLiteral("/devices")); },
                                    .key = QStringLiteral("cc-devices")}));
    column->addStretch(1);
    layout->addWidget(m_frame);
    m_frame->showContent();
}

void CreatorCenterScreen::push(const QString& location) {
    // Without a router for this widget the tap does nothing.
    if (Router* router = Router::forNavigation(this)) router->push(location);
}

// The sheet's result is the location itself: a row closes the sheet with its route, the wait
// yields that text, and push() opens it. Navigation therefore starts from this screen after the
// sheet has ended, not from a button inside it.
QCoro::Task<> CreatorCenterScreen::moderationMenu() {
    QPointer<CreatorCenterScreen> self(this);
    // Named apart from the wait: g++ 12 mishandles temporaries inside co_await.
    std::function<QWidget*()> menu = [] {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("cc-moderation-menu"));
        auto* col = new QVBoxLayout(box);
        // Adds one row to the sheet. The pointers are captured by value, and box is the parent of
        // each button, so the rows are destroyed with it.
        const auto entry = [box, col](const QString& text, const QString& key,
                                      const QString& location) {
            auto* b = new QPushButton(text, box);
            b->setObjectName(key);
            b->setFlat(true);
            b->setFont(kitFont(1));
            // The location is copied into the handler because the reference parameter is gone by
            // the time of a click. Using the button as context ends the connection together with
            // it.
            QObject::connect(b, &QPushButton::clicked, b,
                             [b, location] { closeSheet(b, location); });
            col->addWidget(b);
        };
        entry(QStringLiteral("Moderators"), QStringLiteral("cc-moderators"),
              QStringLiteral("/channel/moderators"));
        entry(QStringLiteral("Ban List"), QStringLiteral("cc-bans"),
              QStringLiteral("/channel/bans"));
        return box;
    };
    const std::optional<QString> chosen = co_await showSheet<QString>(this, std::move(menu));
    // An empty result means the sheet closed without a choice. The screen may also have been
    // destroyed during the wait, so self is checked before push() uses it.
    if (!self || !chosen) co_return;
    push(*chosen);
}

} // namespace quorvane
