/*
 * Turns the global "place required" signal into a question over the top screen, and opens the
 * validation page if the user agrees. start() links the signal to ask(), and m_busy makes ask()
 * return at once while an earlier run is still waiting.
 */
#include "loc_required_watcher.h"

#include "core/api.h"
#include "loc_validare_page.h"
#include "ui/kit/ask_dialog.h"
#include "ui/router/router.h"

#include <QPointer>

namespace quorvane {

namespace {
QList<AskDialog::Choice> choices() {
    return {
        {.label = QStringLiteral("Nu acum"), .key = QStringLiteral("loc-required-no"), .value = 0},
        {.label = QStringLiteral("Validează locația"),
         .key = QStringLiteral("loc-required-go"),
         .value = 1,
         .primary = true}};
}
} // namespace

LocRequiredWatcher::LocRequiredWatcher(Router& router, QObject* parent)
    : QObject(parent), m_router(router) {}

LocRequiredWatcher::~LocRequiredWatcher() {
    stop();
}

// A second call keeps the existing link, so one signal does not run ask() twice.
void LocRequiredWatcher::start() {
    if (m_link) return;
    m_link = connect(&Api::locRequired(), &LocRequired::changed, this, [this] { ask(); });
}

void LocRequiredWatcher::stop() {
    disconnect(m_link);
    // Cleared so that start() can link again. A prompt already on screen is not closed by this.
    m_link = {};
}

QCoro::Task<> LocRequiredWatcher::ask() {
    QPointer<QWidget> context(m_router.topScreen());
    if (!context || m_busy) co_return;
    // The watcher or the screen may be destroyed during a wait, so both are held by QPointer and
    // tested after it.
    QPointer<LocRequiredWatcher> self(this);
    m_busy = true;
    try {
        const std::optional<int> answer = co_await askDialog(
            context, QStringLiteral("loc-required"), QStringLiteral("Locația ta nu e validată"),
            QStringLiteral("Ca să votezi, validează-ți locația."), choices());
        if (answer == 1 && context) co_await openMyLocation(context);
    } catch (...) {
        // Nothing to report: the next raise asks again.
    }
    if (self) m_busy = false;
}

} // namespace quorvane
