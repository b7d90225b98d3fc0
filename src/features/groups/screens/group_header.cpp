/*
 * Draws the icon row at the top of a group and opens the sheets behind its icons. What it shows
 * comes from group(), which prefers the service's cached copy, and sync() redraws the tier and the
 * red dots whenever the service reports a change or a new detail arrives. A tap on the place or
 * domains icon takes a leader who still lacks that item straight to adding it, and otherwise opens
 * a sheet. Those sheets wrap their content in FollowGroup, so they are rebuilt after an edit made
 * inside them. Work that continues after a wait uses copies, since the header itself may have been
 * replaced.
 */
#include "group_header.h"

#include "core/counted.h"
#include "features/domenii/screens/domenii_screen.h"
#include "features/groups/groups_service.h"
#include "features/groups/tier_label.h"
#include "group_domenii.h"
#include "group_place.h"
#include "my_sectie_settings.h"
#include "sheet_cover.h"
#include "ui/kit/icons.h"
#include "ui/kit/send_action.h"
#include "ui/kit/sheet.h"
#include "ui/kit/sheet_header.h"
#include "ui/kit/symbol.h"
#include "ui/kit/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// An icon button with a tooltip; a small red dot on it tells that something
// is missing.
class HeaderIcon final : public QToolButton {
public:
    HeaderIcon(const QString& key, const QString& tooltip, const QIcon& icon, QWidget* parent)
        : QToolButton(parent) {
        setObjectName(key);
        setToolTip(tooltip);
        setAccessibleName(tooltip);
        setIcon(icon);
        setIconSize(QSize(22, 22));
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(38, 38);
    }
    void setDot(bool dot) {
        // The flag is stored as a dynamic property that paintEvent() reads back. Qt does not
        // repaint for such a property, hence the update().
        setProperty("dot", dot);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        // The button paints first so that the dot lies on top of the icon.
        QToolButton::paintEvent(event);
        if (!property("dot").toBool()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(Palette::of(Palette::red));
        // With the fixed width of 38 the centre is (28, 10), so the dot covers x from 23.5 to 32.5
        // and y from 5.5 to 14.5, plus the white outline, and stays inside the button.
        p.drawEllipse(QPointF(width() - 10, 10), 4.5, 4.5);
    }
};

QLabel* wrapped(const QString& text, QRgb rgb = Palette::text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(rgb));
    label->setPalette(pal);
    return label;
}

// One explanation line: an icon in a narrow cell, then the text.
QWidget* explain(const QString& icon, const QString& text, QRgb rgb, int size) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    auto* mark = wrapped(icon, rgb);
    mark->setWordWrap(false);
    // The font argument follows the icon size: 18 gives kitFont(4) and 12 gives kitFont(-2).
    mark->setFont(kitFont(size - 14));
    // The fixed cell makes the texts of successive lines start at the same x, whatever the size of
    // their icons.
    mark->setFixedWidth(28);
    setSymbol(mark, icon, Palette::of(rgb), size);
    mark->setAlignment(Qt::AlignCenter);
    layout->addWidget(mark, 0, Qt::AlignTop);
    layout->addWidget(wrapped(text), 1);
    return row;
}

// The body of the header's sheets: the sheet's title, then the children.
QWidget* sheetBody(const QString& title, const QList<QWidget*>& children) {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 8, 16, 20);
    layout->setSpacing(8);
    layout->addWidget(new SheetHeader(title));
    for (QWidget* child : children)
        layout->addWidget(child);
    // Takes up the spare height, so short content stays at the top of the sheet.
    layout->addStretch(1);
    return body;
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #E2E5EA;"));
    return line;
}

// Built apart from the waits: g++ 12 mishandles temporaries inside co_await.
Sheet::Options scrollControlled() {
    Sheet::Options options;
    options.isScrollControlled = true;
    return options;
}

// Rebuilds its one view from the groups service's copy of the group on each
// notification, so a sheet follows a change made from inside it.
class FollowGroup final : public QWidget {
public:
    FollowGroup(GroupsService& groups, QString groupId, Group fallback,
                std::function<QWidget*(const Group&)> build)
        : m_groups(groups), m_groupId(std::move(groupId)), m_fallback(std::move(fallback)),
          m_build(std::move(build)) {
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        // The first view is built here, without waiting for a notification. The connection has
        // this widget as its context, so it ends when the widget is destroyed.
        rebuild();
        connect(&groups, &GroupsService::changed, this, [this] { rebuild(); });
    }

private:
    void rebuild() {
        // The notification may come from an action started by a button inside the old view, so
        // that view is released with deleteLater() and not deleted on the spot. It is hidden at
        // once because it would otherwise stay visible beside the new one until the event loop
        // frees it. The layout item is no widget and can be deleted right away.
        while (QLayoutItem* item = m_layout->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        // The fallback, the group as it was when the sheet was opened, serves only while the
        // service has no copy under this id.
        const auto cached = m_groups.byId(m_groupId);
        m_layout->addWidget(m_build(cached ? cached->group : m_fallback));
    }

    GroupsService& m_groups;
    QString m_groupId;
    Group m_fallback;
    std::function<QWidget*(const Group&)> m_build;
    QVBoxLayout* m_layout = nullptr;
};

} // namespace

GroupHeader::GroupHeader(Api& api, GroupsService& groups, Timers& timers, GroupDetail detail,
                         bool leader, std::function<void()> liveAction, QWidget* parent)
    : QWidget(parent), m_api(api), m_groups(groups), m_timers(timers), m_detail(std::move(detail)),
      m_leader(leader) {
    setObjectName(QStringLiteral("group-header"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(2);
    m_tier = wrapped(QString(), Palette::muted);
    m_tier->setObjectName(QStringLiteral("group-tier"));
    row->addWidget(m_tier, 1);
    const QColor ink = Palette::of(Palette::text);
    // Without a live action the icon is left out altogether, not shown disabled.
    if (liveAction) {
        auto* live =
            new HeaderIcon(QStringLiteral("group-live-icon"),
                           QStringLiteral("Pornește un live în grup"), Icons::video(ink), this);
        connect(live, &QToolButton::clicked, this, [liveAction] { liveAction(); });
        row->addWidget(live);
    }
    m_place = new HeaderIcon(QStringLiteral("group-place-icon"), QStringLiteral("Locul grupului"),
                             Icons::pin(ink), this);
    connect(m_place, &QToolButton::clicked, this, [this] { tapPlace(); });
    row->addWidget(m_place);
    m_domenii =
        new HeaderIcon(QStringLiteral("group-dom-icon"), QStringLiteral("Domeniile de activitate"),
                       Icons::briefcase(ink), this);
    // Without domains the leader's tap goes to the picker and sends its choice.
    bindSend(m_domenii, [this] { return tapDomenii(); });
    row->addWidget(m_domenii);
    auto* info = new HeaderIcon(QStringLiteral("group-info"), QStringLiteral("Despre grup"),
                                Icons::info(ink), this);
    connect(info, &QToolButton::clicked, this, [this] { infoSheet(); });
    row->addWidget(info);

    // Connected last, because sync() uses m_tier, m_place and m_domenii without checking them. The
    // direct call sets the first text and dots.
    connect(&m_groups, &GroupsService::changed, this, &GroupHeader::sync);
    sync();
}

void GroupHeader::setDetail(GroupDetail detail, bool leader) {
    // A cached copy in the service still wins over the new detail in group(). The detail supplies
    // the id and the fallback, so passing a different group here would also change which cached
    // copy is followed.
    m_detail = std::move(detail);
    m_leader = leader;
    sync();
}

Group GroupHeader::group() const {
    const auto cached = m_groups.byId(m_detail.group.id);
    return cached ? cached->group : m_detail.group;
}

bool GroupHeader::placeDot() const {
    return !group().geo;
}

bool GroupHeader::domeniiDot() const {
    // One copy serves both tests, so they look at the same state. Domains that are absent and a
    // list that is empty both count as missing.
    const Group g = group();
    return !g.domenii || g.domenii->empty();
}

void GroupHeader::sync() {
    m_tier->setText(QStringLiteral("Grup ") + tierLabel(group().tier));
    // The casts hold because the constructor assigns nothing but HeaderIcon objects to these two
    // members.
    static_cast<HeaderIcon*>(m_place)->setDot(placeDot());
    static_cast<HeaderIcon*>(m_domenii)->setDot(domeniiDot());
}

QCoro::Task<> GroupHeader::tapPlace() {
    // The group's place is its leader's polling section: the leader sets it
    // by validating their own address.
    if (m_leader && placeDot()) {
        co_await openMyLocationOverSheet(holder());
        co_return;
    }
    co_await placeSheet();
}

QCoro::Task<> GroupHeader::tapDomenii() {
    // The dot is worked out afresh at the tap. A leader with no domains goes to the picker; a
    // leader with some, or a member in either case, gets the sheet.
    if (m_leader && domeniiDot()) {
        co_await addDomain();
        co_return;
    }
    co_await domSheet();
}

QCoro::Task<> GroupHeader::infoSheet() {
    // Read once: this sheet shows the group as it was at the tap and does not follow later
    // changes, unlike the place and domains sheets.
    const Group g = group();
    QList<QWidget*> children;
    children << wrapped(QStringLiteral("Grup ") + tierLabel(g.tier) + QStringLiteral(" · ") +
                        g.kind + QStringLiteral(" · ") + memberCount(g.memberCount));
    auto* admission =
        wrapped(QStringLiteral("Membrii noi: ") + (g.admission == Admission::leader
                                                       ? QStringLiteral("îi acceptă liderul")
                                                       : QStringLiteral("se aleg prin vot")));
    admission->setObjectName(QStringLiteral("group-admission"));
    children << admission;
    // The description is optional, and an empty one is treated like a missing one so that no blank
    // line appears.
    if (g.description && !g.description->isEmpty()) {
        auto* about = wrapped(*g.description);
        about->setContentsMargins(0, 6, 0, 0);
        children << about;
    }
    children << divider();
    children << explain(
        QStringLiteral("📍"),
        QStringLiteral("Locul grupului = secția de votare a liderului. Cu el grupul "
                       "apare în „Organizare geografică”."),
        Palette::indigo, 18);
    children << explain(QStringLiteral("💼"),
                        QStringLiteral("Domeniile de activitate = codurile CAEN alese de lider. Cu "
                                       "ele grupul apare în „Domenii de activitate”."),
                        Palette::indigo, 18);
    children << explain(QStringLiteral("●"),
                        QStringLiteral("Punctul roșu pe iconiță: lipsește, e de adăugat."),
                        Palette::red, 12);
    auto* hint = wrapped(QStringLiteral("Apeși pe iconiță și vezi / schimbi."), Palette::muted);
    hint->setFont(kitFont(-1));
    hint->setContentsMargins(0, 6, 0, 0);
    children << hint;
    // The widgets already exist when the builder runs. They have no parent until sheetBody() adds
    // them to its layout, which hands them to the body.
    std::function<QWidget*()> builder = [children] {
        return sheetBody(QStringLiteral("Despre grup"), children);
    };
    co_await openSheet(this, std::move(builder), scrollControlled());
}

QCoro::Task<> GroupHeader::domSheet() {
    // The builder and the rebuilds inside the sheet can run after this header is gone. Copying
    // pointers, id, fallback and role into locals keeps `this` out of the [=] captures.
    Api* api = &m_api;
    GroupsService* groups = &m_groups;
    Timers* timers = &m_timers;
    const QString id = m_detail.group.id;
    const Group fallback = m_detail.group;
    const bool leader = m_leader;
    std::function<QWidget*()> builder = [=] {
        auto* follow = new FollowGroup(*groups, id, fallback, [=](const Group& g) {
            // A new GroupDomenii is built for each notification because that view never updates
            // its own codes. Absent domains are passed as an empty list. The leader flag stays as
            // it was when the sheet opened.
            return new GroupDomenii(*api, *groups, *timers, id,
                                    g.domenii.value_or(std::vector<DomCod>{}), leader);
        });
        return sheetBody(QStringLiteral("Domeniile de activitate"), {follow});
    };
    co_await openSheet(this, std::move(builder), scrollControlled());
}

QCoro::Task<> GroupHeader::placeSheet() {
    Api* api = &m_api;
    GroupsService* groups = &m_groups;
    const QString id = m_detail.group.id;
    const Group fallback = m_detail.group;
    const bool leader = m_leader;
    std::function<QWidget*()> builder = [=] {
        QList<QWidget*> children;
        children << new FollowGroup(*groups, id, fallback, [=](const Group& g) {
            return new GroupPlace(*api, *groups, g.geo, leader);
        });
        // A member cannot change the group's place, so the sheet adds the settings for their own
        // section. These stand outside FollowGroup and are not rebuilt when the group changes; a
        // leader has the matching buttons inside GroupPlace.
        if (!leader) {
            children << divider();
            children << new MySectieSettings(*api, *groups);
        }
        return sheetBody(QStringLiteral("Locul grupului"), children);
    };
    co_await openSheet(this, std::move(builder), scrollControlled());
}

QCoro::Task<> GroupHeader::addDomain() {
    // The screen redraws its header on every change; what must still be shown
    // after the picker is the screen that holds it.
    QPointer<QWidget> view(holder());
    // These references are bound to the service objects themselves, not to the header's members,
    // so they remain usable if the header is destroyed during the picker.
    Api& api = m_api;
    GroupsService& groups = m_groups;
    const QString id = m_detail.group.id;
    const std::optional<DomCaen> chosen = co_await pickDomeniu(this, m_api, m_timers);
    if (!chosen || !view) co_return;
    // tapDomenii() comes here only when the group has no domains, so the complete list to send is
    // this one code. Calling it for a group that has domains would replace them all.
    const QStringList codes{chosen->cod};
    const QString success =
        QString::fromUtf8("Domeniul ") + chosen->cod + QString::fromUtf8(" e acum al grupului");
    co_await setGroupDomenii(view, api, groups, id, codes, success);
}

QWidget* GroupHeader::holder() {
    // Climbs from the header itself to the nearest ancestor named "group-screen". The name is the
    // only link, so renaming the screen object would make this fall back to the header, which does
    // not outlive a redraw.
    for (QWidget* w = this; w; w = w->parentWidget())
        if (w->objectName() == QLatin1String("group-screen")) return w;
    return this;
}

} // namespace quorvane
