#include "shell_screens.h"

#include "ui/router/router.h"
#include "welcome_screen.h"

namespace quorvane {

void registerShellScreens(Router& router) {
    router.setScreen(QStringLiteral("/home"),
                     [](const RouteMatch& m) { return new WelcomeScreen(m.context()); });
}

} // namespace quorvane
