/*
 * Turns locations into pages and keeps them as a stack in m_entries, whose widgets live in
 * m_stack. Navigation runs through shared steps: resolve follows redirects, buildPage makes the
 * screen, showPage raises it, drop completes the result of a leaving page, and settle updates the
 * page history and announces a changed location. Back requests go to the page's HomeOnBack wrapper
 * first, if it has one. A session change resolves the top location again and may replace the whole
 * stack.
 */
#include "router.h"

#include "core/failure.h"
#include "core/session.h"
#include "foreground_watch.h"
#include "home_on_back.h"
#include "page_history.h"
#include "placeholder_screen.h"
#include "reel_chrome.h"
#include "return_observer.h"
#include "route_page.h"
#include "route_table.h"
#include "screen_turn.h"
#include "session_redirect.h"
#include "ui/app_context.h"
#include "ui/kit/desktop_habits.h"
#include "ui/kit/navigation_hooks.h"
#include "ui/kit/sheet.h"

#include <QApplication>
#include <QDebug>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvane {

namespace {
// Has to equal the pattern of the page-history row in routeTable(). Screens cannot be registered
// for it, because buildScreen takes its widgets from m_pages.
const QString kPagePattern = QStringLiteral("/p/:key");
const QString kHome = QStringLiteral("/home");

} // namespace

// The start location is parsed and written out again so that it has the same form as the page
// locations it is compared with later. The top page is handed over as a callback because no page
// exists yet.
Router::Router(AppContext& context, QString startLocation, QWidget* parent)
    : QWidget(parent), m_context(context), m_start(Location::parse(startLocation).text()),
      m_routes(homeOnBack(routeTable())), m_pages(std::make_unique<PageHistory>()),
      m_stack(new QStackedWidget(this)), m_foreground(new ForegroundWatch(this)),
      m_turn(new ScreenTurn(this)),
      m_returns(new ReturnObserver(this, [this] { return static_cast<QWidget*>(topPage()); })),
      m_chrome(new ReelChrome(this)), m_hooks(new NavigationHooks(this)) {
    setObjectName(QStringLiteral("router"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    if (m_context.session) connect(m_context.session, &Session::changed, this, &Router::refresh);
    installHooks();

    // Escape, the wheel and Tab behave as on the desktop on every page shown.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        installDesktopHabits(*app);

    // The desktop's back action (Alt+Left).
    auto* back = new QShortcut(QKeySequence::Back, this);
    // The shortcut works only while the focus is inside this router, so another router in the same
    // window keeps its own back action.
    back->setContext(Qt::WidgetWithChildrenShortcut);
    connect(back, &QShortcut::activated, this, [this] { backRequest(nullptr); });
}

Router::~Router() {
    // Pages and their overlays go after this body; nothing may ask for the top page then.
    m_returns->stop();
    // Pages that are still open answer their callers with an empty value.
    for (Entry& e : m_entries)
        PushResult::complete(e.result, {});
    m_entries.clear();
    m_pages->retain({});
    m_hooks->followSession(nullptr);
}

void Router::installHooks() {
    NavigationHooks& hooks = *m_hooks;
    NavigationHooks::setFor(this, m_hooks);
    // The hooks hold a guarded pointer, so a call that comes after the router is gone does
    // nothing.
    QPointer<Router> self(this);
    hooks.back = [self](QWidget* from) {
        if (self) self->backFromBar(from);
    };
    hooks.go = [self](const QString& location) {
        if (self) self->go(location);
    };
    hooks.maybePop = [self](QWidget* from) { return self && self->backRequest(from); };
    hooks.followSession(m_context.session);
}

Router* Router::of(const QWidget* widget) {
    const QWidget* w = widget;
    while (w) {
        if (auto* router = qobject_cast<const Router*>(w)) return const_cast<Router*>(router);
        // A sheet lies over the whole window, outside every router: its content
        // belongs to the page it was opened from.
        if (auto* sheet = qobject_cast<const Sheet*>(w); sheet && sheet->opener()) {
            w = sheet->opener();
            continue;
        }
        w = w->parentWidget();
    }
    return nullptr;
}

Router* Router::forNavigation(const QWidget* widget) {
    Router* router = of(widget);
    if (!router)
        qCritical("[router] navigation from %s finds no router",
                  widget ? widget->metaObject()->className() : "nothing");
    return router;
}

const Route* Router::routeByPattern(const QString& pattern) const {
    for (const Route& r : m_routes)
        if (r.pattern == pattern) return &r;
    return nullptr;
}

bool Router::addRoute(Route route, ScreenFactory factory) {
    if (route.pattern.isEmpty() || !route.pattern.startsWith(QLatin1Char('/')) ||
        route.pattern == kPagePattern) {
        qWarning() << "[router] refused route" << route.pattern;
        return false;
    }
    route = homeOnBack({std::move(route)}).front();
    // Copied because the row may be moved into the table before the pattern is used for the
    // screen.
    const QString pattern = route.pattern;
    bool replaced = false;
    for (Route& r : m_routes)
        if (r.pattern == pattern) {
            r = route;
            replaced = true;
        }
    // Rows are found by pattern and matched by specificity, so the place of a
    // new row does not matter.
    if (!replaced) m_routes.push_back(std::move(route));
    return setScreen(pattern, std::move(factory));
}

bool Router::setScreen(const QString& pattern, ScreenFactory factory) {
    return setScreen(pattern, std::move(factory), nullptr);
}

bool Router::setScreen(const QString& pattern, ScreenFactory factory,
                       std::function<bool(const std::any&)> accepts) {
    if (!routeByPattern(pattern) || pattern == kPagePattern) {
        qWarning() << "[router] no route" << pattern;
        return false;
    }
    // A second registration for the same pattern replaces the first one; pages already built keep
    // their screens.
    m_screens.insert(pattern, Screen{std::move(factory), std::move(accepts)});
    return true;
}

QString Router::location() const {
    // Before the first page exists the start location stands in. Starting there without a redirect
    // therefore leaves the location unchanged, and settle emits no signal.
    if (m_entries.empty()) return m_start;
    return m_entries.back().page->match().location();
}

QString Router::path() const {
    return Location::parse(location()).path;
}

QStringList Router::history() const {
    QStringList out;
    for (const Entry& e : m_entries)
        out << e.page->match().location();
    return out;
}

RoutePage* Router::topPage() const {
    return m_entries.empty() ? nullptr : m_entries.back().page;
}

QWidget* Router::topScreen() const {
    RoutePage* page = topPage();
    return page ? page->screen() : nullptr;
}

bool Router::inHistory(const RoutePage* page) const {
    if (!page) return false;
    for (const Entry& e : m_entries)
        if (e.page == page) return true;
    return false;
}

Router::Target Router::resolve(const QString& text) const {
    const User* user = nullptr;
    if (m_context.session && m_context.session->user()) user = &*m_context.session->user();

    Target t;
    t.location = Location::parse(text);
    // The starting location counts as visited, so a redirect that leads back to it is found as a
    // loop.
    QStringList seen{t.location.text()};
    for (int hops = 0;; ++hops) {
        t.route = findRoute(m_routes, t.location.path);
        t.params = t.route ? t.route->match(t.location.path).value_or(QHash<QString, QString>{})
                           : QHash<QString, QString>{};
        // The session's rule comes first on each round; the route's own redirect is asked only
        // when that rule has nothing to say, and it sees no extra object.
        std::optional<QString> next = sessionRedirect(t.location.text(), user);
        if (!next && t.route && t.route->redirect) next = t.route->redirect(matchFor(t, {}));
        if (!next) return t;
        const Location to = Location::parse(*next);
        // A redirect to the current location means it is already where it should be, not that it
        // loops.
        if (to.text() == t.location.text()) return t;
        // At most redirectLimit redirects are followed. With A leading to B and B back to A, the
        // second round finds A in the list and stops, leaving B as the location that the error
        // page shows.
        if (hops >= redirectLimit || seen.contains(to.text())) {
            qWarning() << "[router] redirect loop at" << to.text();
            t.redirectLoop = true;
            return t;
        }
        t.location = to;
        seen << to.text();
    }
}

RouteMatch Router::matchFor(const Target& t, std::any extra) const {
    RouteMatch::Parts parts;
    parts.pattern = t.route ? t.route->pattern : QString();
    parts.location = t.location;
    parts.params = t.params;
    parts.extra = std::move(extra);
    parts.context = &m_context;
    parts.router = const_cast<Router*>(this);
    // An address without a route is known by its full text.
    const Route::Key key = t.route ? t.route->key : Route::Key::Location;
    switch (key) {
    case Route::Key::Path:
        parts.pageKey = t.location.path;
        break;
    case Route::Key::Location:
        parts.pageKey = t.location.text();
        break;
    case Route::Key::Live: {
        // A temporary match lends its lookups before the key is known. "/live/7?call=3" gives
        // "live:7:3", and without the query "live:7:".
        const RouteMatch probe(parts);
        parts.pageKey = QStringLiteral("live:") + probe.param(QStringLiteral("id")) +
                        QLatin1Char(':') + probe.queryOr(QStringLiteral("call"), QString());
        break;
    }
    }
    return RouteMatch(std::move(parts));
}

QWidget* Router::placeholderFor(const Route& route, const RouteMatch& m) const {
    QString title = route.title;
    // This row takes its title from the address, already percent-decoded.
    if (route.pattern == QLatin1String("/soon/:title")) title = m.param(QStringLiteral("title"));
    const bool showBack = route.pattern != QLatin1String("/") && route.pattern != kHome;
    return new PlaceholderScreen(title, QStringLiteral("în curând"), showBack);
}

QWidget* Router::buildScreen(const Route& route, const RouteMatch& m) {
    if (route.pattern == kPagePattern) {
        QWidget* page = m_pages->at(m.param(QStringLiteral("key")));
        // A page still shown lower in the stack cannot be in two places.
        if (page && !inHistory(RoutePage::of(page))) return page;
        if (const Route* home = routeByPattern(kHome)) return buildScreen(*home, m);
        return nullptr;
    }
    const auto it = m_screens.constFind(route.pattern);
    const Screen* screen = it == m_screens.constEnd() ? nullptr : &*it;
    // The route's own screen needs a check that accepts the extra object. Without a registered
    // screen or without a check, the other screen is shown; if that pattern has no row, the code
    // goes on with this route.
    if (route.extra == Route::Extra::OtherScreen &&
        !(screen && screen->accepts && screen->accepts(m.extra()))) {
        if (const Route* other = routeByPattern(route.otherScreen)) {
            RouteMatch::Parts parts;
            // The other screen gets its own pattern but the original location and page key. Its
            // path parameters stay empty, as they are not copied.
            parts.pattern = other->pattern;
            parts.location = Location::parse(m.location());
            parts.extra = m.extra();
            parts.pageKey = m.pageKey();
            parts.context = &m_context;
            parts.router = this;
            return buildScreen(*other, RouteMatch(std::move(parts)));
        }
    }
    if (screen && screen->factory) {
        try {
            // A factory that returns null falls through to the placeholder.
            if (QWidget* w = screen->factory(m)) return w;
        } catch (const std::exception& e) {
            return new PlaceholderScreen(route.title, failureText(e));
        }
    }
    return placeholderFor(route, m);
}

RoutePage* Router::buildPage(const Target& t, std::any extra) {
    // The factory receives a reference to this local, which is moved into the page below, so a
    // screen that needs the match later has to copy it.
    RouteMatch m = matchFor(t, std::move(extra));
    QWidget* screen = nullptr;
    // Stays true for the two error screens, which have no route to decide it, so they are wrapped
    // as well.
    bool wrap = true;
    if (t.redirectLoop) {
        screen = new PlaceholderScreen(QStringLiteral("Pagină indisponibilă"),
                                       QStringLiteral("Adresa se tot redirecționează: ") +
                                           t.location.text());
    } else if (!t.route) {
        screen =
            new PlaceholderScreen(QStringLiteral("Pagină inexistentă"),
                                  QStringLiteral("Nicio pagină la adresa ") + t.location.text());
    } else {
        screen = buildScreen(*t.route, m);
        wrap = t.route->homeOnBack;
    }
    // buildScreen gives null when a kept page cannot be shown and there is no home row; the page
    // still needs a content widget.
    if (!screen) screen = new QWidget;
    QWidget* content = wrap ? new HomeOnBack(screen) : screen;
    auto* page = new RoutePage(std::move(m), content);
    // Adding a page raises it only when the stack is empty. Otherwise showPage has to do it, which
    // lets replacePage build a page below the top unseen.
    m_stack->addWidget(page);
    return page;
}

void Router::showPage(RoutePage* page) {
    m_stack->setCurrentWidget(page);
}

void Router::drop(Entry& entry, std::any value) {
    PushResult::complete(entry.result, std::move(value));
    if (!entry.page) return;
    // Removal from the stack does not delete the widget or change its parent, so it is hidden
    // until the deferred deletion runs.
    m_stack->removeWidget(entry.page);
    entry.page->hide();
    // Later: the request to leave may come from a control on this very page.
    entry.page->deleteLater();
    entry.page = nullptr;
}

void Router::settle(const QString& before) {
    // Only the keys of "/p/" pages still in the stack are passed to the page history.
    QSet<QString> keys;
    for (const Entry& e : m_entries)
        if (e.page->match().pattern() == kPagePattern)
            keys.insert(e.page->match().param(QStringLiteral("key")));
    m_pages->retain(keys);
    const QString now = location();
    // A change below the top page leaves the location as it was and sends no signal.
    if (now != before) emit locationChanged(now);
}

PushResult Router::push(const QString& location, std::any extra) {
    const QString before = this->location();
    const Target t = resolve(location);
    PushResult result;
    RoutePage* page = buildPage(t, std::move(extra));
    // The entry shares its state with the returned result, which is how drop later reaches the
    // caller.
    m_entries.push_back(Entry{page, result.state()});
    showPage(page);
    settle(before);
    return result;
}

PushResult Router::pushReplacement(const QString& location, std::any extra) {
    if (m_entries.empty()) return push(location, std::move(extra));
    const QString before = this->location();
    const Target t = resolve(location);
    Entry old = m_entries.back();
    // The old entry leaves the list before the new page is built, so a kept "/p/" page it was
    // showing counts as free and can move into the new page.
    m_entries.pop_back();
    PushResult result;
    RoutePage* page = buildPage(t, std::move(extra));
    m_entries.push_back(Entry{page, result.state()});
    // The new page is raised before the old one is removed; otherwise the stack would pick another
    // page to show in between.
    showPage(page);
    drop(old, {});
    settle(before);
    return result;
}

PushResult Router::replacePage(const QWidget* within, const QString& location, std::any extra) {
    RoutePage* page = within ? RoutePage::of(within) : nullptr;
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [page](const Entry& e) { return page && e.page == page; });
    // A null widget, or one outside the pages of this stack, changes nothing and gets a finished
    // result.
    if (it == m_entries.end()) return PushResult::finished();
    if (std::next(it) == m_entries.end()) return pushReplacement(location, std::move(extra));
    const QString before = this->location();
    const Target t = resolve(location);
    // The entry is changed in place to keep its position. The iterator holds only while m_entries
    // neither grows nor shrinks, so building the page must not navigate.
    Entry old = *it;
    PushResult result;
    // Built under the pages above it, which stay shown.
    it->page = buildPage(t, std::move(extra));
    it->result = result.state();
    drop(old, {});
    settle(before);
    return result;
}

void Router::go(const QString& location, std::any extra) {
    const QString before = this->location();
    const Target t = resolve(location);
    // As in pushReplacement, the old entries are set aside first so that buildScreen does not
    // count their pages as still in use.
    std::vector<Entry> old = std::move(m_entries);
    m_entries.clear();
    // The same location again, with nothing new beside it, keeps its page.
    if (!old.empty() && !extra.has_value() && !t.redirectLoop &&
        !old.front().page->match().hasExtra() &&
        old.front().page->match().location() == t.location.text()) {
        m_entries.push_back(old.front());
        // The kept entry is taken out of the old list so that the loop below does not drop it:
        // with A, B and C open, going to A keeps A and drops B and C.
        old.erase(old.begin());
    } else {
        // No caller waits for a result here, but drop still needs a state to complete.
        m_entries.push_back(Entry{buildPage(t, std::move(extra)), PushResult().state()});
    }
    showPage(m_entries.back().page);
    for (Entry& e : old)
        drop(e, {});
    settle(before);
}

bool Router::pop(std::any value) {
    // The code below reads the last entry after removing one, so canPop() has to ensure that a
    // page lies underneath.
    if (!canPop()) return false;
    const QString before = location();
    Entry top = m_entries.back();
    m_entries.pop_back();
    showPage(m_entries.back().page);
    drop(top, std::move(value));
    // Subscribers hear of the return once the lower page is shown and the popped page's result is
    // complete, but before the location change is announced.
    m_returns->didPopNext(m_entries.back().page);
    settle(before);
    return true;
}

bool Router::backRequest(QWidget* from) {
    if (m_entries.empty()) return false;
    RoutePage* page = from ? RoutePage::of(from) : nullptr;
    // A widget outside every page, or none at all, speaks for the top page.
    if (!page) page = topPage();
    if (HomeOnBack* wrapper = page->homeOnBack()) {
        // The wrapper decides what back means for its page, and the request counts as handled
        // whatever it does.
        wrapper->handleBack();
        return true;
    }
    // The toolkit's own answer for pages that are not wrapped: pop when possible.
    if (page != topPage()) return false;
    return pop();
}

void Router::backFromBar(QWidget* from) {
    // A bar's back button always leads somewhere: when the request is not taken, as on a lone page
    // without a wrapper, it goes home.
    if (!backRequest(from)) go(kHome);
}

void Router::start() {
    // Does nothing once a page exists, so navigation that came earlier is not undone.
    if (m_entries.empty()) go(m_start);
}

void Router::refresh() {
    if (m_entries.empty()) return;
    const QString now = location();
    const Target t = resolve(now);
    // Only a redirect that now applies, for example after signing out, replaces the stack;
    // otherwise the pages and their state stay.
    if (t.location.text() != now) go(t.location.text());
}

} // namespace quorvane
