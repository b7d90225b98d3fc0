/*
 * Shows the user's address and polling section and offers the ways to change them. load() asks for
 * both through m_loader, which calls rebuild() to draw the outcome. rebuild() discards the rows
 * and makes them again from the loader's value and error, so no row holds state of its own. The
 * address button's callback, the retry button and a successful reset() all lead back to load().
 */
#include "my_sectie_settings.h"

#include "core/failure.h"
#include "features/geo/geo_api.h"
#include "group_place.h"
#include "ui/kit/send_action.h"
#include "ui/kit/theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// A key becomes the object name, by which the row can be found; without one the label stays
// unnamed.
QLabel* line(const QString& value, QRgb rgb, const QString& key = {}) {
    auto* label = new QLabel(value);
    label->setWordWrap(true);
    if (!key.isEmpty()) label->setObjectName(key);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(rgb));
    label->setPalette(pal);
    return label;
}

QLabel* bold(const QString& value) {
    auto* label = line(value, Palette::text);
    label->setFont(kitFont(0, QFont::Bold));
    return label;
}

} // namespace

MySectieSettings::MySectieSettings(Api& api, GroupsService& groups, QWidget* parent)
    : QWidget(parent), m_api(api), m_groups(groups), m_resetting(new SendAction(this)) {
    setObjectName(QStringLiteral("my-sectie-settings"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);
    // Needs m_layout. Drawing before the load puts the "…" placeholders in place while the answers
    // are on their way.
    rebuild();
    load();
}

QCoro::Task<> MySectieSettings::load() {
    // The number this load will have once the loader has counted it. If started() is 3, newest is
    // 4; should another load begin meanwhile, started() becomes 5, the check below fails and the
    // older answer is dropped.
    const int newest = m_loader.started() + 1;
    co_await m_loader.load(
        [this]() -> QCoro::Task<Mine> {
            QPointer<MySectieSettings> self(this);
            GeoApi client(m_api);
            Mine out;
            GeoMine mine = co_await client.mine();
            // Gone meanwhile: the loader drops what comes back.
            if (!self) co_return out;
            out.place = std::move(mine.place);
            // Both answers make one value. If either request throws, nothing is returned, so a
            // section never appears with an address that was not read.
            out.loc = co_await client.loc();
            co_return out;
        },
        [this, newest](Mine&) { return newest == m_loader.started(); });
}

QCoro::Task<> MySectieSettings::reset() {
    QPointer<MySectieSettings> self(this);
    const bool ok = co_await resetMySectie(this, m_api, m_groups);
    // A reset that reports false leaves the rows alone. The reload is started but not awaited, so
    // it is not part of the reset itself.
    if (ok && self) self->load();
}

void MySectieSettings::rebuild() {
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Deletion is deferred because a rebuild can begin in the click of one of these
            // buttons, which must outlive its own signal. Until then the widget is still a child
            // here, so it is hidden to keep it from showing among the new rows.
            w->hide();
            w->deleteLater();
        }
        // The button row is a nested layout, and taking it out does not remove its widgets. One
        // level is enough, as rebuild() nests nothing deeper.
        if (QLayout* l = item->layout()) {
            while (QLayoutItem* inner = l->takeAt(0)) {
                if (QWidget* w = inner->widget()) {
                    w->hide();
                    w->deleteLater();
                }
                delete inner;
            }
        }
        delete item;
    }
    const bool known = m_loader.value.has_value();
    // Gives the reference below something to bind to while nothing is loaded, which avoids copying
    // the place.
    const std::optional<GeoPlace> none;
    const std::optional<GeoPlace>& place = known ? m_loader.value->place : none;
    const GeoLocMine* where = known ? &m_loader.value->loc : nullptr;
    m_layout->addWidget(bold(QStringLiteral("Adresa mea")));
    QLabel* loc = nullptr;
    // Three cases are kept apart: not read yet, read with no address chosen, and read with an
    // address. After a failed first load the row still shows "…", and the error row below explains
    // it.
    if (!known)
        loc = line(QStringLiteral("…"), Palette::muted, QStringLiteral("my-loc-current"));
    else if (!where || !where->loc)
        loc = line(QStringLiteral("Nealeasă: nu poți vota"), Palette::red,
                   QStringLiteral("my-loc-current"));
    else
        loc = line(where->loc->text.value_or(QString()), Palette::text,
                   QStringLiteral("my-loc-current"));
    loc->setFont(kitFont(-1));
    m_layout->addWidget(loc);

    m_layout->addSpacing(6);
    m_layout->addWidget(bold(QStringLiteral("Secția mea de votare")));
    QString sectie = QStringLiteral("…");
    // The section is filled in first, so 12 gives "Secția 12 · %2, %3" and so on. The three texts
    // then go in with one call, so a percent sign inside one of them is not taken for a
    // placeholder.
    if (known)
        sectie = place ? QStringLiteral("Secția %1 · %2, %3\n%4")
                             .arg(place->sectie)
                             .arg(place->uat, place->judetNume, place->sediu)
                       : QStringLiteral("Nealeasă");
    auto* sectieLine =
        line(sectie, known ? Palette::text : Palette::muted, QStringLiteral("my-sectie-current"));
    sectieLine->setFont(kitFont(-1));
    m_layout->addWidget(sectieLine);

    if (error()) {
        auto* failed = line(QStringLiteral("Nu am putut citi adresa și secția: ") + *error(),
                            Palette::red, QStringLiteral("my-sectie-error"));
        m_layout->addWidget(failed);
        auto* retry = new QPushButton(QStringLiteral("Reîncearcă"));
        retry->setObjectName(QStringLiteral("my-sectie-retry"));
        retry->setFlat(true);
        connect(retry, &QPushButton::clicked, this, [this] { load(); });
        m_layout->addWidget(retry, 0, Qt::AlignLeft);
    }

    m_layout->addSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    QPointer<MySectieSettings> self(this);
    // where is set exactly when known is true, so the test order keeps it from being read as null.
    // The callback checks self, so calling it after this widget is gone does nothing.
    row->addWidget(myAddressButton(known && where->loc, QStringLiteral("my-loc-open"),
                                   [self] {
                                       if (self) self->load();
                                   }),
                   1);
    // There is something to reset only once a section has been read.
    if (known && place) {
        auto* resetButton = new QPushButton(QStringLiteral("Resetează secția"));
        resetButton->setObjectName(QStringLiteral("my-sectie-settings-reset"));
        resetButton->setFlat(true);
        // The disabled colour is spelled out because the plain rule would otherwise keep the full
        // red on a button that cannot be pressed.
        resetButton->setStyleSheet(
            QStringLiteral("QPushButton { color: #EF4444; font-weight: 600; }"
                           "QPushButton:disabled { color: #F7A1A1; }"));
        m_resetting->bind(resetButton, [this] { return reset(); });
        row->addWidget(resetButton);
    }
    m_layout->addLayout(row);
}

} // namespace quorvane
