/*
 * Shows one level of the CAEN tree with its groups, and goes deeper by pushing another page of the
 * same kind. An edit in the search field starts a timer, its load asks the server with the current
 * query, and rebuild() turns the level held by the loader into keyed rows. In pick mode a chosen
 * node closes its page as the result; each page below awaits the one it pushed and closes with the
 * same node, until pickDomeniu() receives it.
 */
#include "domenii_screen.h"

#include "core/api.h"
#include "core/counted.h"
#include "core/failure.h"
#include "core/route_path.h"
#include "features/domenii/domenii_api.h"
#include "ui/kit/big_button.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/small_action.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/page_history.h"
#include "ui/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

namespace quorvane {

namespace {

QLabel* label(const QString& text, QRgb rgb = Palette::text) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Palette::of(rgb));
    l->setPalette(pal);
    return l;
}

// A white bordered row with a title and subtitle; the whole row is tapped, and
// a trailing control may sit at its right. A reload updates it in place.
class DomRow final : public QFrame {
public:
    // The layout makes the row the parent of the trailing control. That control has to consume its
    // own mouse events, or pressing it would tap the row as well; the labels ignore theirs, so
    // those climb to this frame.
    DomRow(const QString& key, QWidget* trailing = nullptr) {
        setObjectName(key);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 10, 10);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        m_title = label(QString());
        m_title->setFont(kitFont(0, QFont::Bold));
        texts->addWidget(m_title);
        m_subtitle = label(QString(), Palette::muted);
        texts->addWidget(m_subtitle);
        row->addLayout(texts, 1);
        if (trailing) row->addWidget(trailing, 0, Qt::AlignVCenter);
        auto* chevron = new QLabel;
        chevron->setPixmap(Icons::chevronRight(Palette::of(Palette::muted)).pixmap(18, 18));
        row->addWidget(chevron, 0, Qt::AlignVCenter);
    }

    // Called again for a kept row, so the texts and the tap both follow the newest level.
    void set(const QString& title, const QString& subtitle, std::function<void()> onTap) {
        m_title->setText(title);
        m_subtitle->setText(subtitle);
        m_onTap = std::move(onTap);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Palette::of(Palette::border));
        p.setBrush(Palette::of(Palette::white));
        // Inset by half a pixel so that the one-pixel border is drawn sharp and not cut at the
        // edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Releasing outside the row cancels the tap, as with a button.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            m_onTap)
            m_onTap();
        QFrame::mouseReleaseEvent(event);
    }

private:
    QLabel* m_title;
    QLabel* m_subtitle;
    std::function<void()> m_onTap;
};

// A label of the column whose text follows the level.
KeyedRows::Part textPart(const QString& key, const QString& text, QRgb rgb,
                         const QString& name = {}, int delta = 0) {
    // A kept label gets only its new text; colour, object name and font are fixed when it is made.
    // Parts that share a key must agree on those, as the two "legend" parts do.
    return {key,
            [text, rgb, name, delta] {
                auto* l = label(text, rgb);
                if (!name.isEmpty()) l->setObjectName(name);
                if (delta) l->setFont(kitFont(delta, QFont::Bold));
                return l;
            },
            [text](QWidget* w) { static_cast<QLabel*>(w)->setText(text); }};
}

// One to three facts on separate lines: the member count with the leader if there is one, a line
// for the user's own membership, and the codes. A group with codes 6201 and 6202 ends with
// "Domenii: 6201, 6202".
QString groupSubtitle(const DomGrup& g) {
    QStringList lines;
    QString first = memberCount(g.membri);
    if (g.lider) first += QStringLiteral(" · lider: ") + *g.lider;
    lines << first;
    if (g.membru) lines << QStringLiteral("ești în acest grup");
    QStringList codes;
    for (const DomCod& c : g.coduri)
        codes << c.cod;
    lines << QStringLiteral("Domenii: ") + codes.join(QStringLiteral(", "));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString domCodText(const QString& cod, const QString& eticheta) {
    return cod + QStringLiteral(" · ") + eticheta;
}

// None and one have their own wording; 5 gives "5 grupuri".
QString domGroupsCount(qint64 n) {
    if (n == 0) return QStringLiteral("niciun grup");
    if (n == 1) return QStringLiteral("1 grup");
    return QStringLiteral("%1 grupuri").arg(n);
}

DomeniiScreen::DomeniiScreen(Api& api, QString cod, bool pick, Timers& timers, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_api(api), m_cod(std::move(cod)), m_pick(pick),
      m_timers(timers) {
    setObjectName(QStringLiteral("domenii-screen"));
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new TopBar({.title = title(),
                        .showBack = true,
                        .onBack =
                            [this] {
                                // The router is looked up at the tap and not when the page is
                                // built, and without one the tap does nothing.
                                if (Router* r = Router::forNavigation(this)) r->pop();
                            },
                        .showHome = true});
    layout->addWidget(m_bar);

    auto* searchBox = new QWidget;
    auto* searchRow = new QVBoxLayout(searchBox);
    searchRow->setContentsMargins(16, 12, 16, 4);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("dom-search"));
    m_search->setClearButtonEnabled(true);
    m_search->setPlaceholderText(m_cod.isEmpty() ? QStringLiteral("Caută în toate codurile CAEN")
                                                 : QStringLiteral("Caută sub ") + m_cod);
    // textEdited fires for the user's edits and not for a setText() from code, so filling the
    // field from code would start no search.
    connect(m_search, &QLineEdit::textEdited, this, &DomeniiScreen::setQuery);
    searchRow->addWidget(m_search);
    layout->addWidget(searchBox);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 8, 16, 24);
    bodyColumn->setSpacing(0);
    m_rows = new KeyedRows(8);
    bodyColumn->addWidget(m_rows);
    bodyColumn->addStretch(1);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new PhoneBody({.child = column, .maxWidth = 520}), 1);
    // Puts up the loading row first. The task of load() is not awaited here: a QCoro task starts
    // running when it is called and goes on by itself.
    rebuild();
    load();
}

DomeniiScreen::~DomeniiScreen() = default;

// The last node of the path is the one this page shows: for J, 62, 620 it is 620. Empty before the
// first load and at the root, whose path is empty.
std::optional<DomCaen> DomeniiScreen::current() const {
    if (!level() || level()->drum.empty()) return std::nullopt;
    return level()->drum.back();
}

// Until the level arrives, a child page also has the general title, worded by whether a code is
// being picked.
QString DomeniiScreen::title() const {
    if (auto node = current()) return domCodText(node->cod, node->eticheta);
    return m_pick ? QStringLiteral("Alege un domeniu al grupului")
                  : QStringLiteral("Organizare pe domenii de activitate");
}

void DomeniiScreen::setQuery(const QString& text) {
    // Stored at once, while the load waits for the timer. In between, load() can already tell that
    // a reply belongs to an older text and refuse it.
    m_query = text;
    m_debounce = m_timers.once(kDebounceMs, [this] { load(); });
}

QCoro::Task<> DomeniiScreen::load() {
    // Fixed for this load, because m_query may change while the reply is awaited. Blanks at the
    // ends are cut here and in the comparison below.
    const QString sent = m_query.trimmed();
    // Named apart from the wait: g++ 12 mishandles temporaries inside co_await.
    ScreenLoader<DomNivel>::Call call = [this, sent]() -> QCoro::Task<DomNivel> {
        // Lives in this coroutine's frame, so it lasts until the reply has been read.
        DomeniiApi client(m_api);
        co_return co_await client.nivel(m_cod, sent);
    };
    // A newer search is on its way: its answer is the one to show.
    ScreenLoader<DomNivel>::Accept current = [this, sent](DomNivel&) {
        // If "62" was sent and "620" typed before the reply, the texts differ and the reply is not
        // taken. A blank added at the end changes nothing.
        return m_query.trimmed() == sent;
    };
    // A failed load keeps the level shown; its text shows while there is none.
    co_await m_loader.load(std::move(call), std::move(current));
}

// Closes this page with the node as its result, which goes to the coroutine awaiting the page:
// openChild() of the page below, or pickDomeniu().
void DomeniiScreen::choose(const DomCaen& node) {
    if (Router* r = Router::forNavigation(this)) r->pop(node);
}

// Takes the node by value, since the coroutine goes on after the tap has returned and a load may
// have replaced the level by then.
QCoro::Task<> DomeniiScreen::openChild(DomCaen child) {
    QPointer<DomeniiScreen> self(this);
    PushResult closed = pushPage(this, new DomeniiScreen(m_api, child.cod, m_pick, m_timers));
    const std::any value = co_await closed;
    // This page may have been destroyed while the child was open, so no member is touched before
    // the check.
    if (!self) co_return;
    // A child closed without a choice brings no DomCaen, the cast gives null and this page stays
    // open. With a choice this page closes too, so a node picked three levels down climbs back one
    // page at a time. The pointer leads into value, which must stay alive until choose() has been
    // called.
    if (const DomCaen* chosen = std::any_cast<DomCaen>(&value)) self->choose(*chosen);
}

// Builds the whole list again from the loader's state and leaves it to KeyedRows to keep the
// widgets whose keys return.
void DomeniiScreen::rebuild() {
    m_bar->setTitle(title());
    std::vector<KeyedRows::Part> parts;
    // An error takes the page only while nothing is loaded; after that the level stays in place.
    if (!level()) {
        if (error()) {
            parts.push_back(textPart(QStringLiteral("error"), *error(), Palette::red,
                                     QStringLiteral("dom-error")));
        } else {
            parts.push_back({QStringLiteral("loading"), [] {
                                 auto* holder = new QWidget;
                                 auto* centre = new QHBoxLayout(holder);
                                 centre->setContentsMargins(0, 0, 0, 0);
                                 auto* progress = new QProgressBar;
                                 progress->setObjectName(QStringLiteral("dom-loading"));
                                 progress->setRange(0, 0);
                                 progress->setTextVisible(false);
                                 progress->setFixedWidth(120);
                                 centre->addWidget(progress, 0, Qt::AlignHCenter);
                                 return holder;
                             }});
        }
        m_rows->show(parts);
        return;
    }
    const DomNivel& shown = *level();
    const auto node = current();
    if (node) {
        QStringList path;
        for (const DomCaen& d : shown.drum)
            path << d.cod;
        parts.push_back(textPart(QStringLiteral("legend"),
                                 path.join(QStringLiteral(" › ")) + QLatin1Char('\n') + node->nume,
                                 Palette::muted, QStringLiteral("dom-legend")));
        if (m_pick) {
            // A copy for the button's callback, which can outlive the level that node was taken
            // from. The code is part of the key, so another node gets a new button; this part has
            // no update function.
            const DomCaen here = *node;
            parts.push_back({QStringLiteral("pick-here-") + here.cod, [this, here] {
                                 return new BigButton(
                                     {.label = QStringLiteral("✓  Alege ") + here.cod,
                                      .onPressed = [this, here] { choose(here); },
                                      .height = 44,
                                      .key = QStringLiteral("dom-pick-here")});
                             }});
        }
    } else {
        parts.push_back(
            textPart(QStringLiteral("legend"),
                     QStringLiteral("Codurile CAEN (Rev.3): secțiune → diviziune → grupă → "
                                    "clasă. La fiecare cod: câte grupuri activează pe el."),
                     Palette::muted, QStringLiteral("dom-legend")));
    }
    if (!shown.grupuri.empty())
        parts.push_back(textPart(QStringLiteral("groups-heading"),
                                 QStringLiteral("Grupurile de pe acest cod"), Palette::text, {},
                                 1));
    for (const DomGrup& g : shown.grupuri) {
        const QString key = QStringLiteral("dom-grup-") + g.id;
        parts.push_back({key, [key] { return new DomRow(key); },
                         [this, g](QWidget* w) {
                             // Only a member is taken to the group's page; others are told why
                             // nothing opens. The group is captured by value because the level may
                             // be replaced before the tap.
                             static_cast<DomRow*>(w)->set(g.nume, groupSubtitle(g), [this, g] {
                                 if (g.membru) {
                                     if (Router* r = Router::forNavigation(this))
                                         r->push(RoutePath("/groups").id(g.id));
                                 } else {
                                     showToast(this, QStringLiteral("Nu ești în grupul „") +
                                                         g.nume + QStringLiteral("”."));
                                 }
                             });
                         }});
    }
    // Said only for a search. A class has no children either, and there an empty list is normal
    // and needs no text.
    if (!m_query.trimmed().isEmpty() && shown.copii.empty())
        parts.push_back(textPart(QStringLiteral("none"),
                                 QStringLiteral("Niciun cod nu se potrivește."), Palette::muted,
                                 QStringLiteral("dom-none")));
    for (const DomCaen& child : shown.copii) {
        const QString key = QStringLiteral("dom-cod-") + child.cod;
        parts.push_back({key,
                         [this, key, cod = child.cod] {
                             QWidget* pickButton = nullptr;
                             // The row outlives reloads: the tap chooses the node as last loaded.
                             auto pickIt = [this, cod] {
                                 // Looks the code up in the level loaded now, and does nothing
                                 // when that code is no longer in it.
                                 if (!level()) return;
                                 for (const DomCaen& c : level()->copii)
                                     if (c.cod == cod) return choose(c);
                             };
                             // In pick mode the button chooses the node, while a tap on the rest
                             // of the row still goes one level down.
                             if (m_pick)
                                 pickButton = new SmallAction({.label = QStringLiteral("Alege"),
                                                               .onTap = pickIt,
                                                               .filled = true,
                                                               .color = Palette::indigo,
                                                               .key = QStringLiteral("geo-pick")});
                             return new DomRow(key, pickButton);
                         },
                         [this, child](QWidget* w) {
                             QString subtitle = domGroupsCount(child.grupuri);
                             // The full name gets a line of its own only when it differs from the
                             // label already in the title.
                             if (child.nume != child.eticheta)
                                 subtitle += QLatin1Char('\n') + child.nume;
                             static_cast<DomRow*>(w)->set(domCodText(child.cod, child.eticheta),
                                                          subtitle,
                                                          [this, child] { openChild(child); });
                         }});
    }
    m_rows->show(parts);
}

// Opens the tree at its root in pick mode and waits until that page closes, giving nothing when it
// closes without a choice. The context is used only before the wait, but api and timers are kept
// by reference in the pages and must outlive them.
QCoro::Task<std::optional<DomCaen>> pickDomeniu(QWidget* context, Api& api, Timers& timers) {
    PushResult closed = pushPage(context, new DomeniiScreen(api, QString(), true, timers));
    const std::any value = co_await closed;
    if (const DomCaen* chosen = std::any_cast<DomCaen>(&value)) co_return *chosen;
    co_return std::nullopt;
}

} // namespace quorvane
