#pragma once

#include "back_hook.h"
#include "location.h"
#include "push_result.h"
#include "route.h"
#include "route_match.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <any>
#include <functional>
#include <memory>
#include <vector>

class QStackedWidget;

namespace quorvane {

struct AppContext;
class ForegroundWatch;
class NavigationHooks;
class PageHistory;
class ReelChrome;
class ReturnObserver;
class ScreenTurn;
class RoutePage;

// Turns every location of the application into a page: holds the page stack
// and the history, runs the redirects that keep signed-out users and users with
// a pending account step in place (again on every change of the session), and
// builds each page from its rows: those of the central table (routeTable())
// and those each feature adds with its screens. A route whose screen is not
// registered shows a placeholder page.
class Router final : public QWidget {
    Q_OBJECT
public:
    using ScreenFactory = std::function<QWidget*(const RouteMatch&)>;
    static constexpr int redirectLimit = 5;

    explicit Router(AppContext& context, QString startLocation = QStringLiteral("/"),
                    QWidget* parent = nullptr);
    ~Router() override;

    // The router that shows `widget` (for a widget in a sheet, the router of the
    // page the sheet was opened from); null when it is in none.
    static Router* of(const QWidget* widget);
    // The router a navigation from `widget` (push, go, pop) goes through. None
    // is a fault of the caller: it is logged, never passed over in silence.
    static Router* forNavigation(const QWidget* widget);

    const std::vector<Route>& routes() const { return m_routes; }
    AppContext& context() const { return m_context; }
    // Announces the window's return to the foreground.
    ForegroundWatch& foreground() const { return *m_foreground; }
    // Lets the screen shown swallow back requests.
    BackHook& backHook() { return m_backHook; }
    // Whether a player shows its page turned on its side.
    ScreenTurn& screenTurn() const { return *m_turn; }
    // The views pushed at "/p/<key>" on this router.
    PageHistory& pages() const { return *m_pages; }
    // Tells this router's screens when what was above their page closed.
    ReturnObserver& returns() const { return *m_returns; }
    // Whether the controls over this router's reels and players are visible.
    ReelChrome& reelChrome() const { return *m_chrome; }

    // Registers the screen of a route of the table; false for an unknown pattern.
    bool setScreen(const QString& pattern, ScreenFactory factory);
    // A feature's own route row with its screen: added, or put in place of the
    // row with the same pattern. Wrapped by the home-on-back behaviour like
    // every row but the entry pages. False for an empty or page-history pattern.
    bool addRoute(Route route, ScreenFactory factory);
    // For a route whose screen takes an extra object of type T: the factory gets
    // the extra when it is a T; otherwise the route's table entry decides (a
    // default T, or another route's screen in its place).
    template <typename T, typename F> bool setExtraScreen(const QString& pattern, F factory) {
        return setScreen(
            pattern,
            [factory](const RouteMatch& m) -> QWidget* {
                if (const T* value = m.extraAs<T>()) return factory(m, *value);
                return factory(m, T{});
            },
            [](const std::any& extra) { return std::any_cast<T>(&extra) != nullptr; });
    }

    // A feature's own row for a screen that takes an extra object of type T.
    template <typename T, typename F> bool addExtraRoute(Route route, F factory) {
        const QString pattern = route.pattern;
        return addRoute(std::move(route), nullptr) &&
               setExtraScreen<T>(pattern, std::move(factory));
    }

    // Shows the start location unless something was shown already.
    void start();

    // The location of the top page (path and query), or the start location
    // before anything is shown.
    QString location() const;
    QString path() const;

    // Pushes a location above the current page.
    PushResult push(const QString& location, std::any extra = {});
    // Puts a location in place of the top page.
    PushResult pushReplacement(const QString& location, std::any extra = {});
    // Puts a location in place of the page that holds `within`, which need not
    // be the top one: the pages above it stay. Nothing happens (and the result
    // is finished) when that page is no longer in the history.
    PushResult replacePage(const QWidget* within, const QString& location, std::any extra = {});
    // Replaces the whole stack with a location.
    void go(const QString& location, std::any extra = {});
    void replace(const QString& location, std::any extra = {}) { go(location, std::move(extra)); }
    // Pops the top page with an optional value; false when it is the only one.
    bool pop(std::any value = {});
    bool canPop() const { return m_entries.size() > 1; }
    // A back request from the page that holds `from` (the top page when null or
    // in none); false when nothing handled it.
    bool backRequest(QWidget* from = nullptr);

    int depth() const { return int(m_entries.size()); }
    // Locations from the bottom of the stack to the top.
    QStringList history() const;
    RoutePage* topPage() const;
    QWidget* topScreen() const;
    bool inHistory(const RoutePage* page) const;

signals:
    void locationChanged(const QString& location);

private:
    struct Screen {
        ScreenFactory factory;
        std::function<bool(const std::any&)> accepts;
    };
    struct Entry {
        RoutePage* page = nullptr;
        std::shared_ptr<PushResult::State> result;
    };
    struct Target {
        Location location;
        const Route* route = nullptr;
        QHash<QString, QString> params;
        bool redirectLoop = false;
    };

    bool setScreen(const QString& pattern, ScreenFactory factory,
                   std::function<bool(const std::any&)> accepts);
    Target resolve(const QString& location) const;
    RouteMatch matchFor(const Target& target, std::any extra) const;
    RoutePage* buildPage(const Target& target, std::any extra);
    QWidget* buildScreen(const Route& route, const RouteMatch& match);
    QWidget* placeholderFor(const Route& route, const RouteMatch& match) const;
    const Route* routeByPattern(const QString& pattern) const;
    void showPage(RoutePage* page);
    void drop(Entry& entry, std::any value);
    void settle(const QString& before);
    void refresh();
    void installHooks();
    void backFromBar(QWidget* from);

    AppContext& m_context;
    QString m_start;
    std::vector<Route> m_routes;
    QHash<QString, Screen> m_screens;
    std::vector<Entry> m_entries;
    std::unique_ptr<PageHistory> m_pages;
    BackHook m_backHook;
    QStackedWidget* m_stack;
    ForegroundWatch* m_foreground;
    ScreenTurn* m_turn;
    ReturnObserver* m_returns;
    ReelChrome* m_chrome;
    NavigationHooks* m_hooks;
};

} // namespace quorvane
