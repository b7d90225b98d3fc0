/*
 * Shows one level of a group's documents tree, either an activity code or a project, and lets the
 * user open, create, rename, delete, cut, copy and paste what is on it. Loading fills one Level
 * value, and rebuild() redraws the widgets from that value, the selection, the clip and the
 * hide-empty choice. A first tap selects a row, which decides the enabled tools; a second tap
 * opens it. Server commands go through command() and then runRequest(), which reloads the level on
 * success. The clip is held by DocsService, so something cut on one level can be pasted from the
 * screen of another.
 */
#include "docs_screen.h"

#include "core/route_path.h"
#include "docs_list.h"
#include "docs_pick.h"
#include "docs_pick_banner.h"
#include "features/docs/doc_routes.h"
#include "features/docs/docs_prefs.h"
#include "features/docs/docs_service.h"
#include "ui/kit/icons.h"
#include "ui/kit/info_divider.h"
#include "ui/kit/info_para.h"
#include "ui/kit/send_action.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Appears in the info panel only where isStranded() holds; infoViews() adds it.
const QString kStrandedInfo = QStringLiteral(
    "Acest cod are extensii. Topicurile de la „Topicuri la acest nivel” au rămas pe el; se pot "
    "muta pe una dintre extensii („Taie”, intri în extensie, „Lipește”). Topicurile noi se fac pe "
    "nivelul cel mai de jos.");

// Supplies the prefix of the double-tap key in tap(). The topic case breaks out to the final
// return, so every path returns a string.
QString kindName(DocsScreen::Kind kind) {
    switch (kind) {
    case DocsScreen::Kind::caen:
        return QStringLiteral("caen");
    case DocsScreen::Kind::project:
        return QStringLiteral("project");
    case DocsScreen::Kind::topic:
        break;
    }
    return QStringLiteral("topic");
}

QLabel* greyLabel(const QString& text, const QString& key, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(key);
    label->setWordWrap(true);
    QPalette grey = label->palette();
    grey.setColor(QPalette::WindowText, Palette::of(Palette::muted));
    label->setPalette(grey);
    return label;
}

} // namespace

// Builds the fixed widgets once; later changes only refill or hide them through rebuild(). The
// parts that depend on a loaded level start hidden or are hidden by the first rebuild().
DocsScreen::DocsScreen(DocsService& docs, AppConfig& config, Timers& timers, QString groupId,
                       QString caen, std::optional<QString> project, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_docs(docs), m_config(config),
      m_gid(std::move(groupId)), m_caen(std::move(caen)), m_project(std::move(project)),
      m_doubleTap(timers) {
    setObjectName(QStringLiteral("docs-screen"));
    m_busy = new SendAction(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // While something is being picked, the bar gets neither the home button nor the group id. This
    // is read once, at construction, whereas goTo() asks again at each press.
    const bool picking = DocsPick::active();
    m_trailing = new QWidget;
    auto* trailing = new QHBoxLayout(m_trailing);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(2);
    m_menu = new QToolButton(m_trailing);
    m_menu->setObjectName(QStringLiteral("docs-menu"));
    m_menu->setIcon(Icons::menu(Palette::of(Palette::text)));
    m_menu->setAccessibleName(QStringLiteral("Meniu"));
    m_menu->setAutoRaise(true);
    m_menu->hide();
    connect(m_menu, &QToolButton::clicked, this, [this] {
        // The menu is built anew at each press, so its entries follow the level loaded by then,
        // for example a leader entry that was not due before loading.
        QMenu menu(this);
        for (const auto& [value, label] : menuEntries()) {
            const QString v = value;
            menu.addAction(label, this, [this, v] { runMenu(v); });
        }
        menu.exec(m_menu->mapToGlobal(QPoint(0, m_menu->height())));
    });
    TopBar::Args bar;
    bar.title = title();
    bar.showHome = !picking;
    if (!picking) bar.groupId = m_gid;
    trailing->addWidget(m_menu);
    bar.trailing = m_trailing;
    column->addWidget(new TopBar(std::move(bar), this));
    column->addWidget(new DocsPickBanner(this));

    m_tools = new DocsTools(this);
    m_tools->hide();
    column->addWidget(m_tools);

    m_clipLine = new QWidget(this);
    m_clipLine->setAutoFillBackground(true);
    QPalette light = m_clipLine->palette();
    light.setColor(QPalette::Window, QColor(0xEE, 0xEF, 0xFE));
    m_clipLine->setPalette(light);
    auto* clipRow = new QHBoxLayout(m_clipLine);
    clipRow->setContentsMargins(16, 2, 8, 2);
    m_clipText = new QLabel(m_clipLine);
    m_clipText->setObjectName(QStringLiteral("docs-clip"));
    m_clipText->setTextFormat(Qt::PlainText);
    clipRow->addWidget(m_clipText, 1);
    clipRow->addWidget(new DocsBarButton(
        DocsBarButton::Glyph::close, QStringLiteral("Golește memoria"),
        [this] {
            // The clip belongs to the service, so clearing it here clears it for the other levels
            // too. The rebuild then hides this line and disables the paste button.
            m_docs.setClip(std::nullopt);
            rebuild();
        },
        false, QStringLiteral("docs-clip-clear"), m_clipLine));
    m_clipLine->hide();
    column->addWidget(m_clipLine);

    m_head = new QWidget(this);
    auto* head = new QVBoxLayout(m_head);
    head->setContentsMargins(16, 8, 16, 0);
    head->setSpacing(6);
    m_crumbs = new QWidget(m_head);
    m_crumbs->setObjectName(QStringLiteral("docs-crumbs"));
    m_crumbRow = new QHBoxLayout(m_crumbs);
    m_crumbRow->setContentsMargins(0, 0, 0, 0);
    m_crumbRow->setSpacing(4);
    head->addWidget(m_crumbs);
    m_hideBox = new QWidget(m_head);
    m_hideBox->setObjectName(QStringLiteral("docs-hide-empty"));
    auto* hideRow = new QHBoxLayout(m_hideBox);
    hideRow->setContentsMargins(0, 0, 0, 0);
    m_hideCheck = new QCheckBox(QStringLiteral("Nu afișa folderele goale"), m_hideBox);
    // Listens to clicked, not toggled: rebuild() calls setChecked(), which does not emit clicked,
    // so redrawing cannot write the preference back or start another rebuild.
    connect(m_hideCheck, &QCheckBox::clicked, this, [this](bool on) { setHideEmpty(on); });
    hideRow->addWidget(m_hideCheck);
    hideRow->addStretch(1);
    head->addWidget(m_hideBox);
    m_allEmpty = greyLabel(QStringLiteral("Niciun folder cu ceva în el la acest nivel. Debifează "
                                          "„Nu afișa folderele goale” ca să le vezi pe toate."),
                           QStringLiteral("docs-all-empty"), m_head);
    head->addWidget(m_allEmpty);
    column->addWidget(m_head);

    m_list = new DocsListView(this);
    connect(m_list, &DocsListView::tapped, this, &DocsScreen::onTapped);
    column->addWidget(m_list, 1);

    // Comes after all the widgets exist, since rebuild() touches every one of them, and shows the
    // loading note at once. The two tasks that follow are started without being awaited; each
    // brings in its results later.
    rebuild();
    load();
    syncCopy();
}

DocsScreen::~DocsScreen() = default;

// Derived values.

bool DocsScreen::isRoot() const {
    // A level that is not loaded yet counts as the root, which keeps the breadcrumbs hidden until
    // there is something to show.
    return !level() || (level()->path.empty() && !level()->current);
}
bool DocsScreen::isLeaf() const {
    return level() && !level()->path.empty() && level()->path.back().leaf;
}
bool DocsScreen::isPlace() const {
    // A place is where projects and topics can be put: a lowest code or the inside of a project.
    // The buttons for new items and for pasting depend on it, as do the two sections of the list.
    return isLeaf() || (level() && level()->current);
}
bool DocsScreen::isStranded() const {
    // True for a code that is not the lowest level but still has topics directly on it. Such
    // topics get a section of their own, since the regular ones are drawn only at a place.
    return level() && !isLeaf() && !level()->current && !level()->topics.empty();
}
bool DocsScreen::isLeader() const {
    return level() && level()->group.me.leader;
}
// A leader may add an extension on a lowest code, or on a code whose children are all extensions
// already. Children marked true and true allow it; true and unset do not, because an unset mark
// counts as false. The check for no children is needed because all_of is true for an empty range.
bool DocsScreen::canExtend() const {
    if (!isLeader() || level()->current || level()->path.empty()) return false;
    if (isLeaf()) return true;
    const auto& children = level()->children;
    return !children.empty() &&
           std::all_of(children.begin(), children.end(),
                       [](const CaenNode& c) { return c.ext.value_or(false); });
}
// Tells whether the user may change the topic: a leader may change any, others only a private one
// whose owner code equals their own. It reads the level when the user is no leader, so call it
// only with a level loaded; topics from selTopic() meet that.
bool DocsScreen::mine(const DocTopic& topic) const {
    if (isLeader()) return true;
    return topic.scope == TopicScope::private_ && topic.ownerCode &&
           *topic.ownerCode == level()->group.me.code;
}
std::vector<CaenNode> DocsScreen::shown() const {
    std::vector<CaenNode> out;
    if (!level()) return out;
    for (const auto& c : level()->children)
        if (!m_hideEmpty || c.ext.value_or(false) || c.items.value_or(1) > 0) out.push_back(c);
    return out;
}
// Inside a project the code comes from the project itself, because a project address carries no
// code and m_caen can then be empty.
QString DocsScreen::caenHere() const {
    return level() && level()->current ? level()->current->caen : m_caen;
}
QString DocsScreen::title() const {
    if (level() && level()->current) return level()->current->name;
    if (!level() || level()->path.empty()) return QStringLiteral("Documente");
    return level()->path.back().label;
}

// The query names "caen" here and "project" in projectRoute() are the ones the route in
// docs_routes.cpp reads back, so they have to change together.
QString DocsScreen::caenRoute(const QString& code) const {
    return RoutePath(QStringLiteral("/groups"))
        .id(m_gid)
        .add(QStringLiteral("docs"))
        .query(QStringLiteral("caen"), code);
}
QString DocsScreen::projectRoute(const QString& id) const {
    return RoutePath(QStringLiteral("/groups"))
        .id(m_gid)
        .add(QStringLiteral("docs"))
        .query(QStringLiteral("project"), id);
}
QString DocsScreen::topicRoute(const QString& id) {
    return RoutePath(QStringLiteral("/docs/topics")).id(id);
}

// A cut topic named Acte reads: topicul „Acte” (tăiat). The clip line and the paste button share
// this wording.
QString DocsScreen::clipName(const DocsClip& clip) {
    return (clip.project ? QStringLiteral("proiectul") : QStringLiteral("topicul")) +
           QStringLiteral(" „") + clip.name + QStringLiteral("” (") +
           (clip.cut ? QStringLiteral("tăiat") : QStringLiteral("copiat")) + QStringLiteral(")");
}

// Looks the selection up in the current level each time. If a reload dropped the item the result
// is null, and the buttons that need it turn off without the selection being cleared. The pointer
// leads into the level's own vector, so do not keep it across a co_await, during which a reload
// may replace the level. The same goes for the two lookups below.
const CaenNode* DocsScreen::selCaen() const {
    if (!level() || !m_selection || m_selection->kind != Kind::caen) return nullptr;
    for (const auto& c : level()->children)
        if (c.code == m_selection->id) return &c;
    return nullptr;
}
const DocProject* DocsScreen::selProject() const {
    if (!level() || !m_selection || m_selection->kind != Kind::project) return nullptr;
    for (const auto& p : level()->projects)
        if (p.id == m_selection->id) return &p;
    return nullptr;
}
const DocTopic* DocsScreen::selTopic() const {
    if (!level() || !m_selection || m_selection->kind != Kind::topic) return nullptr;
    for (const auto& t : level()->topics)
        if (t.id == m_selection->id) return &t;
    return nullptr;
}
// The service holds a single clip, whatever group it came from. One taken in another group is
// treated here as no clip, so it is neither shown nor pasted.
std::optional<DocsClip> DocsScreen::ownClip() const {
    const auto& clip = m_docs.clip();
    if (clip && clip->groupId == m_gid) return clip;
    return std::nullopt;
}

// Loading.

void DocsScreen::reload() {
    load();
}

QCoro::Task<> DocsScreen::load() {
    // The preference is stored per group and code and is read again on each load, so a reload
    // picks up a change made elsewhere. It is stored as "show empty", hence the negation here and
    // in setHideEmpty().
    m_hideEmpty = !DocsPrefs::showEmpty(m_config, m_gid, m_caen);
    DocsApi& api = m_docs.api();
    // The request works on copies of these values and on the api, not on members, so the coroutine
    // inside does not reach into the screen while it waits.
    const QString gid = m_gid, caen = m_caen;
    const std::optional<QString> project = m_project;
    // Named apart from the wait: g++ 12 mishandles temporaries inside co_await.
    ScreenLoader<Level>::Call call = [&api, gid, caen, project]() -> QCoro::Task<Level> {
        Level out;
        // The group is fetched for both kinds of level, because the user's leadership and own
        // code, which decide the permissions, come with it.
        out.group = co_await api.group(gid);
        if (!project) {
            DocLevel l = co_await api.level(gid, caen);
            out.path = std::move(l.path);
            out.children = std::move(l.children);
            out.projects = std::move(l.projects);
            out.topics = std::move(l.topics);
        } else {
            // A project view also brings the project itself and its parent projects. It has no
            // children codes, so children stays empty and the hide-empty box is not shown inside a
            // project.
            DocProjectView v = co_await api.project(*project);
            out.current = std::move(v.project);
            out.parents = std::move(v.parents);
            out.path = std::move(v.path);
            out.projects = std::move(v.projects);
            out.topics = std::move(v.topics);
        }
        co_return out;
    };
    co_await m_loader.load(std::move(call));
}

// Runs only for the screen of the root, where neither a code nor a project is given, so going
// deeper does not start it again. Its result feeds the info panel through m_summary. Without a
// result the earlier summary and the display stay as they are.
QCoro::Task<> DocsScreen::syncCopy() {
    if (!m_caen.isEmpty() || m_project) co_return;
    QPointer<DocsScreen> self(this);
    DocsCopy& copy = m_docs.copy();
    const QString gid = m_gid;
    const std::optional<DocsCopyResult> result = co_await copy.sync(gid);
    // The screen may have been closed during the wait, so self is tested before any member is
    // touched.
    if (!self || !result) co_return;
    m_summary = result;
    rebuild();
}

void DocsScreen::setHideEmpty(bool value) {
    m_hideEmpty = value;
    rebuild();
    DocsPrefs::setShowEmpty(m_config, m_gid, m_caen, !value);
}

// Showing.

void DocsScreen::rebuildCrumbs() {
    // takeAt() hands over the layout item, so both the widget and the item have to be deleted
    // here. The stretch at the end has no widget, and deleting the null pointer does nothing.
    while (QLayoutItem* item = m_crumbRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool show = level() && !isRoot();
    m_crumbs->setVisible(show);
    if (!show) return;
    // An empty route makes plain text, for the place the user is at; any other makes a link. The
    // chevron goes before each crumb but the first, which is why the row must be empty when this
    // starts.
    const auto crumb = [this](const QString& text, const QString& route, const QString& key) {
        if (m_crumbRow->count() > 0) {
            auto* chevron = new QLabel(m_crumbs);
            chevron->setPixmap(Icons::pixmap(Icons::chevronRight(Palette::of(Palette::muted)), 14));
            m_crumbRow->addWidget(chevron);
        }
        QWidget* w = nullptr;
        if (route.isEmpty()) {
            auto* label = new QLabel(text, m_crumbs);
            label->setTextFormat(Qt::PlainText);
            w = label;
        } else {
            auto* button = new QToolButton(m_crumbs);
            button->setText(text);
            button->setAutoRaise(true);
            button->setCursor(Qt::PointingHandCursor);
            connect(button, &QToolButton::clicked, this, [this, route] { goTo(route); });
            w = button;
        }
        w->setObjectName(key);
        w->setFont(kitFont(0, QFont::Bold));
        QPalette ink = w->palette();
        const QColor color = Palette::of(route.isEmpty() ? Palette::text : Palette::indigo);
        ink.setColor(QPalette::WindowText, color);
        ink.setColor(QPalette::ButtonText, color);
        w->setPalette(ink);
        m_crumbRow->addWidget(w);
    };
    crumb(QStringLiteral("Documente"),
          RoutePath(QStringLiteral("/groups")).id(m_gid).add(QStringLiteral("docs")),
          QStringLiteral("crumb-root"));
    for (const auto& n : level()->path) {
        // On code 620 under 62, the root and 62 are links and 620 is plain text. Inside a project
        // the codes all stay links, as do the parent projects, and only the project itself is
        // plain.
        const bool here = n.code == m_caen && !level()->current;
        crumb(n.label, here ? QString() : caenRoute(n.code), QStringLiteral("crumb-") + n.code);
    }
    for (const auto& p : level()->parents)
        crumb(p.name, projectRoute(p.id), QStringLiteral("crumb-project-") + p.slug);
    if (level()->current)
        crumb(level()->current->name, {},
              QStringLiteral("crumb-project-") + level()->current->slug);
    m_crumbRow->addStretch(1);
}

// Redraws everything from the current state and can be called at any time, loaded or not. Code
// that changes the selection, the clip or the hide-empty choice has to call it, or the buttons and
// rows go on showing the old state.
void DocsScreen::rebuild() {
    if (auto* bar = findChild<TopBar*>()) bar->setTitle(title());
    const bool loaded = level().has_value();
    m_menu->setVisible(loaded);
    // The info button receives its views when constructed, so it is replaced, not updated, to show
    // the current level and summary.
    delete m_info;
    if (loaded) {
        m_info = new InfoButton(QStringLiteral("Documentele grupului"), infoViews(), m_trailing);
        m_info->setObjectName(QStringLiteral("docs-info"));
        static_cast<QHBoxLayout*>(m_trailing->layout())->insertWidget(0, m_info);
    }
    m_tools->setVisible(loaded);
    const std::optional<DocsClip> clip = ownClip();
    m_clipLine->setVisible(loaded && clip);
    if (clip) m_clipText->setText(QStringLiteral("În memorie: ") + clipName(*clip));
    rebuildCrumbs();
    if (loaded) rebuildBars();

    const bool children = loaded && !level()->children.empty();
    const std::vector<CaenNode> nodes = shown();
    // Depends on all the children, not on those left after filtering. If the filter hides every
    // folder, the box is still there to turn it off, next to the message that says so.
    m_hideBox->setVisible(children);
    m_hideCheck->setChecked(m_hideEmpty);
    m_allEmpty->setVisible(children && nodes.empty());

    std::vector<DocsListItem> items;
    // Before a level exists the list holds a single note, either the load error or the loading
    // text. Returning here keeps the code below free to read the level.
    if (!loaded) {
        DocsListItem state;
        state.kind = DocsListItem::Kind::note;
        state.key = QStringLiteral("docs-state");
        state.title = error() ? *error() : QStringLiteral("Se încarcă…");
        items.push_back(state);
        m_list->items().show(std::move(items));
        return;
    }
    const auto selectedIs = [this](Kind kind, const QString& id) {
        return m_selection && m_selection->kind == kind && m_selection->id == id;
    };
    const QColor grey = Palette::of(Palette::muted), indigo = Palette::of(Palette::indigo);
    for (const auto& n : nodes) {
        DocsListItem it;
        it.key = QStringLiteral("caen-") + n.code;
        const bool ext = n.ext.value_or(false);
        it.icon = ext ? Icons::tree(grey) : Icons::folder(grey);
        it.title = n.label;
        // An extension is labelled as such. Otherwise the name appears only if it differs from the
        // label, so the same text is not shown twice.
        it.subtitle =
            ext ? QStringLiteral("extensie CAEN") : (n.name != n.label ? n.name : QString());
        it.count = n.docs;
        it.background = QColor(0xF4, 0xF5, 0xF7);
        it.selected = selectedIs(Kind::caen, n.code);
        items.push_back(it);
    }
    const auto section = [&items](const QString& title, const QString& key) {
        DocsListItem it;
        it.kind = DocsListItem::Kind::section;
        it.key = key;
        it.title = title;
        items.push_back(it);
    };
    const auto note = [&items](const QString& text, const QString& key) {
        DocsListItem it;
        it.kind = DocsListItem::Kind::note;
        it.key = key;
        it.title = text;
        items.push_back(it);
    };
    const auto topicRow = [&](const DocTopic& t) {
        DocsListItem it;
        it.key = QStringLiteral("topic-") + t.slug;
        it.icon = Icons::topic(indigo);
        it.title = t.name;
        it.titleColor = indigo;
        if (t.scope == TopicScope::private_)
            it.subtitle = QStringLiteral("al lui ") + t.ownerCode.value_or(QString());
        // An open proposal wins over the scope: a local topic under vote shows "la vot", not "al
        // grupului".
        if (t.proposal)
            it.chip = QStringLiteral("la vot");
        else if (t.scope == TopicScope::local)
            it.chip = QStringLiteral("al grupului");
        else if (t.scope == TopicScope::hierarchical)
            it.chip = QStringLiteral("ierarhic");
        else if (t.scope == TopicScope::private_)
            it.chip = QStringLiteral("privat");
        it.count = t.docs;
        it.selected = selectedIs(Kind::topic, t.id);
        items.push_back(it);
    };
    // This block and the next exclude each other, since isStranded() requires a level that is
    // neither a lowest code nor a project. A topic therefore gets one row at most, and its key
    // stays unique in the list.
    if (isStranded()) {
        section(QStringLiteral("Topicuri la acest nivel"), QStringLiteral("docs-stranded"));
        for (const auto& t : level()->topics)
            topicRow(t);
    }
    if (isPlace()) {
        section(QStringLiteral("Proiecte"), QStringLiteral("docs-projects"));
        if (level()->projects.empty())
            note(QStringLiteral("Niciun proiect aici."), QStringLiteral("docs-no-projects"));
        for (const auto& p : level()->projects) {
            DocsListItem it;
            it.key = QStringLiteral("project-") + p.slug;
            it.icon = Icons::folderStar(indigo);
            it.title = p.name;
            it.titleColor = indigo;
            it.count = p.docs;
            it.selected = selectedIs(Kind::project, p.id);
            items.push_back(it);
        }
        section(QStringLiteral("Topicuri"), QStringLiteral("docs-topics"));
        if (level()->topics.empty())
            note(QStringLiteral("Niciun topic aici."), QStringLiteral("docs-no-topics"));
        for (const auto& t : level()->topics)
            topicRow(t);
    }
    m_list->items().show(std::move(items));
}

// Turns a row key back into the item it was made from, so the prefixes have to match those in
// rebuild(). Projects and topics are matched by slug but passed on by id. Keys of sections and
// notes match nothing and are ignored.
void DocsScreen::onTapped(const QString& key) {
    if (!level()) return;
    for (const auto& n : level()->children)
        if (key == QStringLiteral("caen-") + n.code)
            return tap(Kind::caen, n.code, caenRoute(n.code));
    for (const auto& p : level()->projects)
        if (key == QStringLiteral("project-") + p.slug)
            return tap(Kind::project, p.id, projectRoute(p.id));
    for (const auto& t : level()->topics)
        if (key == QStringLiteral("topic-") + t.slug)
            return tap(Kind::topic, t.id, topicRoute(t.id));
}

void DocsScreen::tap(Kind kind, const QString& id, const QString& route) {
    // The kind is part of the key, so that tapping project 7 and then topic 7 compares "project:7"
    // with "topic:7" and is not taken for a double tap.
    if (m_doubleTap.second(kindName(kind) + QLatin1Char(':') + id)) {
        open(route);
        return;
    }
    m_selection = Selection{kind, id};
    rebuild();
}

void DocsScreen::open(const QString& route) {
    Router* router = Router::forNavigation(this);
    if (!router) return;
    router->push(route);
}

// Used by the breadcrumbs. Normally it goes to the route instead of pushing it on top as open()
// does; during a pick it pushes as well.
void DocsScreen::goTo(const QString& route) {
    if (DocsPick::active()) return open(route);
    if (Router* router = Router::forNavigation(this)) router->go(route);
}

QList<QPair<QString, QString>> DocsScreen::menuEntries() const {
    QList<QPair<QString, QString>> out;
    if (isLeader()) out.append({QStringLiteral("roles"), QStringLiteral("Roluri și spațiu")});
    out.append({QStringLiteral("archive"), QStringLiteral("Topicuri arhivate")});
    return out;
}

// Reloads once the sheet has closed, whether or not anything was saved in it, because both the
// roles and the quota belong to the group data shown here.
QCoro::Task<> DocsScreen::rolesThenReload() {
    QPointer<DocsScreen> self(this);
    QCoro::Task<> sheet = openRoles(this, m_gid);
    co_await sheet;
    if (self) self->reload();
}

void DocsScreen::runMenu(const QString& value) {
    if (value == QLatin1String("archive")) {
        open(RoutePath(QStringLiteral("/groups")).id(m_gid).add(QStringLiteral("docs/archive")));
    } else if (value == QLatin1String("roles") && isLeader() && openRoles) {
        rolesThenReload();
    }
}

// The tree's own text comes from the treeInfo function given by the route; if that is unset or no
// level is loaded, the part is left out. The summary is filled only on the root's screen.
QList<InfoView> DocsScreen::infoViews() const {
    QList<InfoView> out;
    if (level() && treeInfo) out = treeInfo(level()->group, m_summary);
    if (isStranded()) {
        out << InfoDivider::view(QStringLiteral("La acest nivel"))
            << InfoPara::view(QStringLiteral("Topicuri rămase pe un cod cu extensii"),
                              kStrandedInfo);
    }
    return out;
}

void DocsScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        // The desktop's pull-to-refresh; a failed first load is retried on return only.
        if (level()) reload();
        // Returning without the base call leaves the event accepted, so F5 does not travel on to
        // the parent widget, even when nothing is reloaded.
        return;
    }
    QWidget::keyPressEvent(event);
}

// Commands.

void DocsScreen::rebuildBars() {
    const bool leader = isLeader();
    const DocTopic* topic = selTopic();
    const bool topicMine = topic && mine(*topic);
    // Projects can be cut or copied by a leader only, topics by whoever may change them, and codes
    // by nobody.
    const bool canClip = (leader && selProject()) || topicMine;
    const std::optional<DocsClip> clip = ownClip();
    // Whether a button is enabled is expressed by its action: an empty function means disabled.
    // act() is for work that waits on a dialog or the server and sends it through command();
    // plain() is for immediate steps such as opening or taking a clip, which may happen while a
    // command runs.
    const auto act = [this](bool enabled,
                            std::function<QCoro::Task<>()> body) -> std::function<void()> {
        if (!enabled) return {};
        return [this, body] { command(body); };
    };
    const auto plain = [](bool enabled, std::function<void()> fn) -> std::function<void()> {
        return enabled ? fn : std::function<void()>();
    };
    using G = DocsBarButton::Glyph;
    QList<QWidget*> bars;
    // Emptied first so that the list names only the buttons made in this pass, not those of the
    // bars being replaced.
    m_buttons.clear();
    const auto button = [this](G glyph, const QString& label, std::function<void()> action,
                               bool destructive, const QString& key) {
        auto* b = new DocsBarButton(glyph, label, std::move(action), destructive, key);
        m_buttons << b;
        return b;
    };
    const CaenNode* code = selCaen();
    const bool extSelected = code && code->ext.value_or(false);
    if (leader) {
        bars << new DocsBar(QStringLiteral("Extensie CAEN"),
                            {button(G::add, QStringLiteral("Extensie CAEN nouă"),
                                    act(canExtend(), [this] { return newExtension(); }), false,
                                    QStringLiteral("docs-new-extension")),
                             button(G::rename, QStringLiteral("Redenumește extensia"),
                                    act(extSelected, [this] { return renameSelected(); }), false,
                                    QStringLiteral("docs-rename-extension")),
                             button(G::remove, QStringLiteral("Șterge extensia"),
                                    act(extSelected, [this] { return deleteSelected(); }), true,
                                    QStringLiteral("docs-delete-extension"))});
        bars << new DocsBar(QStringLiteral("Proiect"),
                            {button(G::newFolder, QStringLiteral("Proiect nou"),
                                    act(isPlace(), [this] { return newProject(); }), false,
                                    QStringLiteral("docs-new-project")),
                             button(G::rename, QStringLiteral("Redenumește proiectul"),
                                    act(selProject(), [this] { return renameSelected(); }), false,
                                    QStringLiteral("docs-rename-project")),
                             button(G::remove, QStringLiteral("Șterge proiectul"),
                                    act(selProject(), [this] { return deleteSelected(); }), true,
                                    QStringLiteral("docs-delete-project"))});
    }
    QList<DocsBarButton*> topicButtons;
    if (leader)
        topicButtons << button(G::add, QStringLiteral("Topic nou al grupului"),
                               act(isPlace(), [this] { return newTopic(false); }), false,
                               QStringLiteral("docs-new-topic"));
    topicButtons << button(G::lock, QStringLiteral("Topicul meu (privat)"),
                           act(isPlace(), [this] { return newTopic(true); }), false,
                           QStringLiteral("docs-new-private"))
                 << button(G::rename, QStringLiteral("Redenumește topicul"),
                           act(topicMine, [this] { return renameSelected(); }), false,
                           QStringLiteral("docs-rename-topic"))
                 << button(G::remove, QStringLiteral("Șterge topicul"),
                           act(topicMine, [this] { return deleteSelected(); }), true,
                           QStringLiteral("docs-delete-topic"));
    bars << new DocsBar(QStringLiteral("Topic"), topicButtons);
    bars << new DocsBar(
        QStringLiteral("Editare"),
        {button(G::open, QStringLiteral("Deschide (sau dublă apăsare)"),
                plain(selCaen() || selProject() || topic, [this] { openSelected(); }), false,
                QStringLiteral("docs-open")),
         button(G::cut, QStringLiteral("Taie"), plain(canClip, [this] { takeClip(true); }), false,
                QStringLiteral("docs-cut")),
         button(G::copy, QStringLiteral("Copiază"), plain(canClip, [this] { takeClip(false); }),
                false, QStringLiteral("docs-copy")),
         button(G::paste,
                clip ? QStringLiteral("Lipește ") + clipName(*clip) : QStringLiteral("Lipește"),
                act(clip && isPlace(), [this] { return paste(); }), false,
                QStringLiteral("docs-paste"))});
    m_tools->setBars(bars);
}

void DocsScreen::command(std::function<QCoro::Task<>()> body) {
    // One command at a time: presses while one runs do nothing.
    m_busy->trigger(std::move(body));
}

// Takes the request by value on purpose. The request is a lambda coroutine that reads its captures
// from the closure object, so that object has to live until the coroutine ends; as a parameter it
// is kept in this coroutine's frame. A reference to the caller's function would not give that
// guarantee.
QCoro::Task<> DocsScreen::runRequest(std::function<QCoro::Task<>()> request) {
    QPointer<DocsScreen> self(this);
    try {
        co_await request();
    } catch (const std::exception& e) {
        // On failure the user sees the reason and the level is not reloaded, so the rows and the
        // selection stay as they were.
        if (self) showToast(self, failureText(e));
        co_return;
    }
    if (self) co_await self->load();
}

QCoro::Task<> DocsScreen::newExtension() {
    QPointer<DocsScreen> self(this);
    const QString label = QStringLiteral("Numele extensiei");
    const QString heading = QStringLiteral("Extensie CAEN nouă");
    const QString initial, create = QStringLiteral("Creează");
    const auto name = co_await askText(this, label, heading, initial, create);
    // A closed screen, a cancelled dialog and an empty name all end here without a request. The
    // other naming commands follow the same rule.
    if (!self || !name || name->isEmpty()) co_return;
    DocsApi& api = m_docs.api();
    // Captures the api and copies of the values instead of this, so a request under way does not
    // depend on the screen still being open.
    std::function<QCoro::Task<>()> request = [&api, gid = m_gid, parent = caenHere(),
                                              n = *name]() -> QCoro::Task<> {
        const DocExtensionReq req{parent, n};
        co_await api.createExtension(gid, req);
    };
    co_await runRequest(std::move(request));
}

QCoro::Task<> DocsScreen::newProject() {
    QPointer<DocsScreen> self(this);
    const QString label = QStringLiteral("Numele proiectului");
    const QString heading = QStringLiteral("Proiect nou");
    const QString initial, create = QStringLiteral("Creează");
    const auto name = co_await askText(this, label, heading, initial, create);
    if (!self || !name || name->isEmpty()) co_return;
    DocsApi& api = m_docs.api();
    std::optional<QString> parent;
    // Inside a project the new one becomes its child; on a code the parent stays unset and the
    // project sits directly on the code.
    if (level() && level()->current) parent = level()->current->id;
    std::function<QCoro::Task<>()> request = [&api, gid = m_gid, caen = caenHere(), n = *name,
                                              parent]() -> QCoro::Task<> {
        const DocProjectReq req{caen, n, true, parent};
        co_await api.createProject(gid, req);
    };
    co_await runRequest(std::move(request));
}

// The two scopes take different paths: a group topic only opens the proposal screen and creates
// nothing here, while a private one asks for a name and is created at once.
QCoro::Task<> DocsScreen::newTopic(bool privateScope) {
    QPointer<DocsScreen> self(this);
    if (!privateScope) {
        // A group topic is the group's decision: its proposal screen puts it to
        // a vote, and this level reloads when that screen closes.
        std::optional<QString> projectId, projectName;
        if (level() && level()->current) {
            projectId = level()->current->id;
            projectName = level()->current->name;
        }
        open(topicProposalRoute(m_gid, caenHere(), projectId, projectName));
        co_return;
    }
    const QString label = QStringLiteral("Numele topicului");
    const QString heading = QStringLiteral("Topicul meu (privat)");
    const QString initial, create = QStringLiteral("Creează");
    const auto name = co_await askText(this, label, heading, initial, create);
    if (!self || !name || name->isEmpty()) co_return;
    DocsApi& api = m_docs.api();
    std::function<QCoro::Task<>()> request = [&api, gid = m_gid, caen = caenHere(), n = *name,
                                              project = m_project]() -> QCoro::Task<> {
        const DocTopicReq req{caen, project, n, TopicScope::private_};
        co_await api.createTopic(gid, req);
    };
    co_await runRequest(std::move(request));
}

QCoro::Task<> DocsScreen::renameSelected() {
    QPointer<DocsScreen> self(this);
    const CaenNode* code = selCaen();
    const DocProject* project = selProject();
    const DocTopic* topic = selTopic();
    if (!code && !project && !topic) co_return;
    // The values are copied out before the dialog opens, because the level the pointers lead into
    // can be replaced while it is open. At most one of the three pointers is set, as a selection
    // has a single kind.
    QString old, id;
    Kind kind = Kind::topic;
    if (code) {
        old = code->label;
        id = code->code;
        kind = Kind::caen;
    } else if (project) {
        old = project->name;
        id = project->id;
        kind = Kind::project;
    } else {
        old = topic->name;
        id = topic->id;
    }
    const QString label = QStringLiteral("Numele nou");
    const QString heading = QStringLiteral("Redenumește");
    const auto name = co_await askText(this, label, heading, old, heading);
    // An unchanged name also ends the command, so confirming the dialog as it opened sends
    // nothing.
    if (!self || !name || name->isEmpty() || *name == old) co_return;
    DocsApi& api = m_docs.api();
    std::function<QCoro::Task<>()> request = [&api, gid = m_gid, kind, id,
                                              n = *name]() -> QCoro::Task<> {
        // An extension is identified by the group and its code together; projects and topics by
        // their id alone. Deletion follows the same pattern.
        if (kind == Kind::caen)
            co_await api.renameExtension(gid, id, n);
        else if (kind == Kind::project)
            co_await api.renameProject(id, n);
        else
            co_await api.renameTopic(id, n);
    };
    co_await runRequest(std::move(request));
}

QCoro::Task<> DocsScreen::deleteSelected() {
    QPointer<DocsScreen> self(this);
    const CaenNode* code = selCaen();
    const DocProject* project = selProject();
    const DocTopic* topic = selTopic();
    if (!code && !project && !topic) co_return;
    QString name, id, word;
    Kind kind = Kind::topic;
    if (code) {
        name = code->label;
        id = code->code;
        kind = Kind::caen;
        word = QStringLiteral("extensia");
    } else if (project) {
        name = project->name;
        id = project->id;
        kind = Kind::project;
        word = QStringLiteral("proiectul");
    } else {
        name = topic->name;
        id = topic->id;
        word = QStringLiteral("topicul");
    }
    // The warning depends on the kind: deleting an extension or a project moves its contents up a
    // level, while deleting a topic also deletes its files for good.
    QString text = QStringLiteral("Topicurile și proiectele dinăuntru nu se pierd: urcă un nivel.");
    if (kind == Kind::topic)
        text = QStringLiteral("Se șterg și fișierele din el. Nu se mai poate reveni.");
    const QString heading =
        QStringLiteral("Ștergi ") + word + QStringLiteral(" „") + name + QStringLiteral("”?");
    const QString yesLabel = QStringLiteral("Șterge");
    const bool yes = co_await askYes(this, heading, text, yesLabel);
    // Nothing is sent without an explicit yes, and the screen must still be there to show the
    // outcome.
    if (!self || !yes) co_return;
    DocsApi& api = m_docs.api();
    std::function<QCoro::Task<>()> request = [&api, gid = m_gid, kind, id]() -> QCoro::Task<> {
        if (kind == Kind::caen)
            co_await api.deleteExtension(gid, id);
        else if (kind == Kind::project)
            co_await api.deleteProject(id);
        else
            co_await api.deleteTopic(id);
    };
    co_await runRequest(std::move(request));
}

// Leads to the same routes as a double tap on the row, but works from the selection.
void DocsScreen::openSelected() {
    if (const CaenNode* c = selCaen())
        open(caenRoute(c->code));
    else if (const DocProject* p = selProject())
        open(projectRoute(p->id));
    else if (const DocTopic* t = selTopic())
        open(topicRoute(t->id));
}

// Only notes what is to be moved or copied; nothing changes on the server until paste(). The id
// and name are copied into the clip, so it stays usable after this level is gone. With neither a
// project nor a topic selected, the earlier clip is kept.
void DocsScreen::takeClip(bool cut) {
    DocsClip clip;
    clip.groupId = m_gid;
    clip.cut = cut;
    if (const DocProject* p = selProject()) {
        clip.project = true;
        clip.id = p->id;
        clip.name = p->name;
    } else if (const DocTopic* t = selTopic()) {
        clip.id = t->id;
        clip.name = t->name;
    } else {
        return;
    }
    m_docs.setClip(clip);
    rebuild();
    showToast(this, (cut ? QStringLiteral("Tăiat") : QStringLiteral("Copiat")) +
                        QStringLiteral(": ") + clip.name +
                        QStringLiteral(". Intră unde vrei să-l pui și apasă „Lipește”, (iconița "
                                       "de lângă „Copiază”)."));
}

QCoro::Task<> DocsScreen::paste() {
    const std::optional<DocsClip> clip = ownClip();
    if (!clip || !level()) co_return;
    // Exactly one of the two is set and names the destination. In project p1 the call gets no code
    // and project p1; on code 6201 it gets code 6201 and no project.
    std::optional<QString> caen, projectId;
    if (level()->current)
        projectId = level()->current->id;
    else
        caen = m_caen;
    QPointer<DocsScreen> self(this);
    DocsService& docs = m_docs;
    DocsApi& api = docs.api();
    const DocsClip c = *clip;
    std::function<QCoro::Task<>()> request = [&docs, &api, c, caen, projectId]() -> QCoro::Task<> {
        if (c.project && c.cut)
            co_await api.moveProject(c.id, caen, projectId);
        else if (c.project)
            co_await api.copyProject(c.id, caen, projectId);
        else if (c.cut)
            co_await api.moveTopic(c.id, caen, projectId);
        else
            co_await api.copyTopic(c.id, caen, projectId);
        // A moved item is where it belongs now; a copied one can be pasted again.
        if (c.cut && docs.clip() == c) docs.setClip(std::nullopt);
    };
    co_await runRequest(std::move(request));
}

} // namespace quorvane
