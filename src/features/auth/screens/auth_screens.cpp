/*
 * Binds each account path to a function that builds its screen when the route is opened. The
 * functions take the session from the match's context and hand the screen what the route carries,
 * such as where the user came from or a reset token. Without a session they return null.
 */
#include "auth_screens.h"

#include "change_password_screen.h"
#include "confirm_email_screen.h"
#include "core/env.h"
#include "core/timers.h"
#include "forgot_screen.h"
#include "login_screen.h"
#include "reset_screen.h"
#include "signup_screen.h"
#include "splash_screen.h"
#include "ui/app_context.h"
#include "ui/router/router.h"
#include "ui/routes/route_passes.h"

namespace quorvane {

// The ordinary entry, on the process-wide clock; the other overload lets a caller supply its own.
void registerAuthRoutes(Router& router) {
    registerAuthRoutes(router, Timers::system());
}

void registerAuthRoutes(Router& router, Timers& timers) {
    // Without a session there is nothing to sign in to: the router shows its
    // placeholder instead.
    router.addRoute(routeRow("/", "Quorvane"), [&timers](const RouteMatch& m) -> QWidget* {
        // The timers are captured by reference and used whenever this route is opened, so they
        // must live as long as the router keeps its routes.
        Session* session = m.context().session;
        return session ? new SplashScreen(*session, routePasses(m).next, timers) : nullptr;
    });
    router.addRoute(routeRow("/login", "Intrare în cont"), [](const RouteMatch& m) -> QWidget* {
        Session* session = m.context().session;
        const RoutePasses p = routePasses(m);
        return session ? new LoginScreen(*session, p.from, p.confirmed) : nullptr;
    });
    router.addRoute(routeRow("/signup", "Cont nou"), [](const RouteMatch& m) -> QWidget* {
        Session* session = m.context().session;
        return session ? new SignupScreen(*session, routePasses(m).from) : nullptr;
    });
    router.addRoute(routeRow("/forgot", "Parolă uitată"), [](const RouteMatch& m) -> QWidget* {
        Session* session = m.context().session;
        // The environment is read when the screen is built, not when the route is registered.
        return session ? new ForgotScreen(*session, Env::current()) : nullptr;
    });
    router.addRoute(routeRow("/reset", "Parolă nouă"), [](const RouteMatch& m) -> QWidget* {
        Session* session = m.context().session;
        return session ? new ResetScreen(*session, routePasses(m).resetToken) : nullptr;
    });
    router.addRoute(routeRow("/change-password", "Schimbă parola"),
                    [](const RouteMatch& m) -> QWidget* {
                        Session* session = m.context().session;
                        // The screen picks forced or voluntary mode from the session's user in its
                        // constructor, so the route passes nothing for it.
                        return session ? new ChangePasswordScreen(*session) : nullptr;
                    });
    router.addRoute(routeRow("/confirm-email", "Confirmați adresa de email"),
                    [](const RouteMatch& m) -> QWidget* {
                        Session* session = m.context().session;
                        // A match may have no router. The screen then gets no foreground watch and
                        // does not check again when the application returns.
                        return session
                                   ? new ConfirmEmailScreen(
                                         *session, m.router() ? &m.router()->foreground() : nullptr)
                                   : nullptr;
                    });
}

} // namespace quorvane
