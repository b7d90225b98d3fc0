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

namespace quorvane {

void registerAuthScreens(Router& router) {
    registerAuthScreens(router, Timers::system());
}

void registerAuthScreens(Router& router, Timers& timers) {
    // Without a session there is nothing to sign in to: the router shows its
    // placeholder instead.
    router.setScreen("/", [&timers](const RouteMatch& m) -> QWidget* {
        Session* session = m.context().session;
        return session ? new SplashScreen(*session, m.query("next"), timers) : nullptr;
    });
    router.setScreen("/login", [](const RouteMatch& m) -> QWidget* {
        Session* session = m.context().session;
        return session ? new LoginScreen(*session, m.query("from"), m.queryIs("confirmed", "1"))
                       : nullptr;
    });
    router.setScreen("/signup", [](const RouteMatch& m) -> QWidget* {
        Session* session = m.context().session;
        return session ? new SignupScreen(*session, m.query("from")) : nullptr;
    });
    router.setScreen("/forgot", [](const RouteMatch& m) -> QWidget* {
        Session* session = m.context().session;
        return session ? new ForgotScreen(*session, Env::current()) : nullptr;
    });
    router.setScreen("/reset", [](const RouteMatch& m) -> QWidget* {
        Session* session = m.context().session;
        return session ? new ResetScreen(*session, m.queryOr("token", QString())) : nullptr;
    });
    router.setScreen("/change-password", [](const RouteMatch& m) -> QWidget* {
        Session* session = m.context().session;
        return session ? new ChangePasswordScreen(*session) : nullptr;
    });
    router.setScreen("/confirm-email", [](const RouteMatch& m) -> QWidget* {
        Session* session = m.context().session;
        return session ? new ConfirmEmailScreen(*session,
                                                m.router() ? &m.router()->foreground() : nullptr)
                       : nullptr;
    });
}

} // namespace quorvane
