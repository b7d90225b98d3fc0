#include "domenii_screen.h"

#include "core/api.h"
#include "core/failure.h"
#include "core/route_path.h"
#include "features/domenii/domenii_api.h"
#include "ui/kit/big_button.h"
#include "ui/kit/icons.h"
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
// a trailing control may sit at its right.
class DomRow final : public QFrame {
public:
    DomRow(const QString& key, const QString& title, const QString& subtitle,
           std::function<void()> onTap, QWidget* trailing = nullptr)
        : m_onTap(std::move(onTap)) {
        setObjectName(key);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 10, 10);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* t = label(title);
        t->setFont(kitFont(0, QFont::Bold));
        texts->addWidget(t);
        texts->addWidget(label(subtitle, Palette::muted));
        row->addLayout(texts, 1);
        if (trailing) row->addWidget(trailing, 0, Qt::AlignVCenter);
        auto* chevron = new QLabel;
        chevron->setPixmap(Icons::chevronRight(Palette::of(Palette::muted)).pixmap(18, 18));
        row->addWidget(chevron, 0, Qt::AlignVCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Palette::of(Palette::border));
        p.setBrush(Palette::of(Palette::white));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            m_onTap)
            m_onTap();
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onTap;
};

QString groupSubtitle(const DomGrup& g) {
    QStringList lines;
    QString first = g.membri == 1 ? QStringLiteral("%1 membru").arg(g.membri)
                                  : QStringLiteral("%1 membri").arg(g.membri);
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
    connect(m_search, &QLineEdit::textEdited, this, &DomeniiScreen::setQuery);
    searchRow->addWidget(m_search);
    layout->addWidget(searchBox);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(16, 8, 16, 24);
    m_body->setSpacing(8);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new PhoneBody({.child = column, .maxWidth = 520}), 1);
    rebuild();
    load();
}

DomeniiScreen::~DomeniiScreen() = default;

std::optional<DomCaen> DomeniiScreen::current() const {
    if (!m_level || m_level->drum.empty()) return std::nullopt;
    return m_level->drum.back();
}

QString DomeniiScreen::title() const {
    if (auto node = current()) return domCodText(node->cod, node->eticheta);
    return m_pick ? QStringLiteral("Alege un domeniu al grupului")
                  : QStringLiteral("Organizare pe domenii de activitate");
}

void DomeniiScreen::setQuery(const QString& text) {
    m_query = text;
    m_debounce = m_timers.once(kDebounceMs, [this] { load(); });
}

QCoro::Task<> DomeniiScreen::load() {
    QPointer<DomeniiScreen> self(this);
    const QString sent = m_query.trimmed();
    const Generation::Ticket ticket = m_loads.begin();
    try {
        DomeniiApi client(m_api);
        DomNivel level = co_await client.nivel(m_cod, sent);
        if (!self) co_return;
        // A newer search is on its way: its answer is the one to show.
        if (self->m_query.trimmed() != sent || !self->m_loads.take(ticket)) co_return;
        self->m_level = std::move(level);
        self->m_error.reset();
        self->rebuild();
    } catch (const std::exception& e) {
        if (!self) co_return;
        self->m_error = failureText(e);
        if (!self->m_level) self->rebuild();
    }
}

void DomeniiScreen::choose(const DomCaen& node) {
    if (Router* r = Router::forNavigation(this)) r->pop(node);
}

QCoro::Task<> DomeniiScreen::openChild(DomCaen child) {
    QPointer<DomeniiScreen> self(this);
    PushResult closed = pushPage(this, new DomeniiScreen(m_api, child.cod, m_pick, m_timers));
    const std::any value = co_await closed;
    if (!self) co_return;
    if (const DomCaen* chosen = std::any_cast<DomCaen>(&value)) self->choose(*chosen);
}

void DomeniiScreen::rebuild() {
    m_bar->setTitle(title());
    while (QLayoutItem* item = m_body->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (!m_level) {
        if (m_error) {
            auto* error = label(*m_error, Palette::red);
            error->setObjectName(QStringLiteral("dom-error"));
            m_body->addWidget(error);
        } else {
            auto* progress = new QProgressBar;
            progress->setObjectName(QStringLiteral("dom-loading"));
            progress->setRange(0, 0);
            progress->setTextVisible(false);
            progress->setFixedWidth(120);
            m_body->addWidget(progress, 0, Qt::AlignHCenter);
        }
        m_body->addStretch(1);
        return;
    }
    const auto node = current();
    if (node) {
        QStringList path;
        for (const DomCaen& d : m_level->drum)
            path << d.cod;
        auto* legend = label(path.join(QStringLiteral(" › ")) + QLatin1Char('\n') + node->nume,
                             Palette::muted);
        legend->setObjectName(QStringLiteral("dom-legend"));
        m_body->addWidget(legend);
        if (m_pick) {
            const DomCaen here = *node;
            m_body->addWidget(new BigButton({.label = QStringLiteral("✓  Alege ") + here.cod,
                                             .onPressed = [this, here] { choose(here); },
                                             .height = 44,
                                             .key = QStringLiteral("dom-pick-here")}));
        }
    } else {
        auto* legend = label(QStringLiteral("Codurile CAEN (Rev.3): secțiune → diviziune → grupă → "
                                            "clasă. La fiecare cod: câte grupuri activează pe el."),
                             Palette::muted);
        legend->setObjectName(QStringLiteral("dom-legend"));
        m_body->addWidget(legend);
    }
    if (!m_level->grupuri.empty()) {
        auto* heading = label(QStringLiteral("Grupurile de pe acest cod"));
        heading->setFont(kitFont(1, QFont::Bold));
        m_body->addWidget(heading);
        for (const DomGrup& g : m_level->grupuri) {
            m_body->addWidget(
                new DomRow(QStringLiteral("dom-grup-") + g.id, g.nume, groupSubtitle(g), [this, g] {
                    if (g.membru) {
                        if (Router* r = Router::forNavigation(this))
                            r->push(RoutePath("/groups").id(g.id));
                    } else {
                        showToast(this, QStringLiteral("Nu ești în grupul „") + g.nume +
                                            QStringLiteral("”."));
                    }
                }));
        }
    }
    if (!m_query.trimmed().isEmpty() && m_level->copii.empty()) {
        auto* none = label(QStringLiteral("Niciun cod nu se potrivește."), Palette::muted);
        none->setObjectName(QStringLiteral("dom-none"));
        m_body->addWidget(none);
    }
    for (const DomCaen& child : m_level->copii) {
        QString subtitle = domGroupsCount(child.grupuri);
        if (child.nume != child.eticheta) subtitle += QLatin1Char('\n') + child.nume;
        QWidget* pickButton = nullptr;
        if (m_pick)
            pickButton = new SmallAction({.label = QStringLiteral("Alege"),
                                          .onTap = [this, child] { choose(child); },
                                          .filled = true,
                                          .color = Palette::indigo,
                                          .key = QStringLiteral("geo-pick")});
        m_body->addWidget(new DomRow(
            QStringLiteral("dom-cod-") + child.cod, domCodText(child.cod, child.eticheta), subtitle,
            [this, child] { openChild(child); }, pickButton));
    }
    m_body->addStretch(1);
}

QCoro::Task<std::optional<DomCaen>> pickDomeniu(QWidget* context, Api& api, Timers& timers) {
    PushResult closed = pushPage(context, new DomeniiScreen(api, QString(), true, timers));
    const std::any value = co_await closed;
    if (const DomCaen* chosen = std::any_cast<DomCaen>(&value)) co_return *chosen;
    co_return std::nullopt;
}

} // namespace quorvane
