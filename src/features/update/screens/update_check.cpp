/*
 * Offers a newer build in two ways: a silent automatic one, and one the user asks for that also
 * reports failure or an up-to-date build. Both fetch the release through a short-lived
 * UpdateService, compare its build number with AppVersion::build and end in offer(), which asks
 * and passes the download address to the launcher. UpdateOfferState links them: its showing flag
 * keeps a second offer from opening over the first, while the time of the last ask limits the
 * automatic way only. The screen can go during a co_await, so a QPointer follows it and is tested
 * before later use.
 */
#include "update_check.h"

#include "core/failure.h"
#include "features/update/update_service.h"
#include "ui/kit/ask_dialog.h"
#include "ui/kit/kit_timers.h"
#include "ui/kit/toast.h"

#include <QDesktopServices>
#include <QPointer>
#include <QWidget>

namespace quorvane {

namespace {

UrlLauncher& launcherSlot() {
    static UrlLauncher launcher;
    return launcher;
}

// A launcher that was set decides the result alone; an empty std::function falls through to the
// desktop.
bool launch(const QUrl& url) {
    if (const UrlLauncher& l = launcherSlot()) return l(url);
    return QDesktopServices::openUrl(url);
}

const QString kMine = QStringLiteral("Versiunea ta: v") + AppVersion::text();

QList<AskDialog::Choice> infoChoices() {
    return {{.label = QStringLiteral("OK"),
             .key = QStringLiteral("update-info-ok"),
             .value = 1,
             .primary = true}};
}

// "Da" carries 1, the one value offer() acts on; 0 or an empty answer counts as no.
QList<AskDialog::Choice> offerChoices() {
    return {{.label = QStringLiteral("Nu"), .key = QStringLiteral("update-no"), .value = 0},
            {.label = QStringLiteral("Da"),
             .key = QStringLiteral("update-yes"),
             .value = 1,
             .primary = true}};
}

QCoro::Task<> info(QWidget* context, QString text) {
    co_await askDialog(context, QStringLiteral("update-info"), QStringLiteral("Actualizări"), text,
                       infoChoices());
}

// Puts up the offer and, on yes, opens the download.
QCoro::Task<> offer(QWidget* context, QString download, AppRelease release) {
    UpdateOfferState& state = UpdateOfferState::instance();
    if (state.showing) co_return;
    QPointer<QWidget> ctx(context);
    // Raised before the dialog suspends this coroutine, so a caller arriving meanwhile leaves at
    // the check above.
    state.showing = true;
    std::optional<int> answer;
    try {
        answer = co_await askDialog(context, QStringLiteral("update-dialog"),
                                    QStringLiteral("Versiune nouă"),
                                    QStringLiteral("A apărut versiunea v") + release.version +
                                        QStringLiteral(".\nTu ai v") + AppVersion::text() +
                                        QStringLiteral(".\n\nActualizați acum?"),
                                    offerChoices());
    } catch (...) {
        // Without this a failed dialog would leave the flag up and block every later offer until
        // the process ends.
        state.showing = false;
        co_return;
    }
    state.showing = false;
    // Declining starts nothing, so it says nothing about a download either.
    if (answer != 1 || !ctx) co_return;
    const bool started = launch(QUrl(download));
    if (!ctx) co_return;
    showToast(ctx, started ? QStringLiteral("Se descarcă versiunea nouă. Când e gata, deschide "
                                            "fișierul descărcat și apasă „Instalează”.")
                           : QStringLiteral("Nu am putut porni descărcarea."));
}

} // namespace

void setUpdateLauncher(UrlLauncher launcher) {
    launcherSlot() = std::move(launcher);
}

QCoro::Task<> offerUpdateAtStart(QWidget* context, const AppConfig& config) {
    UpdateOfferState& state = UpdateOfferState::instance();
    Timers& timers = timersOf(context); // outlives the screen
    if (!mayAskUpdate(state.showing, state.lastAskMs, timers.nowMs())) co_return;
    QPointer<QWidget> ctx(context);
    UpdateService service(config, timers);
    AppRelease release;
    try {
        release = co_await service.latest();
    } catch (...) {
        co_return;
    }
    // An equal build is not newer: with 679 running, a release of 679 ends here and 680 goes on.
    // Neither this exit nor a failed fetch sets lastAskMs, so the next automatic check asks the
    // server again.
    if (!ctx || release.build <= AppVersion::build) co_return;
    // Another offer may have started while the manifest was on its way.
    if (!mayAskUpdate(state.showing, state.lastAskMs, timers.nowMs())) co_return;
    state.lastAskMs = timers.nowMs();
    co_await offer(ctx, service.apkUri(release), release);
    // The minute counts from the moment the dialog closed.
    state.lastAskMs = timers.nowMs();
}

QCoro::Task<> checkForUpdate(QWidget* context, const AppConfig& config) {
    QPointer<QWidget> ctx(context);
    UpdateService service(config, timersOf(context));
    std::optional<AppRelease> release;
    QString failure;
    try {
        release = co_await service.latest();
    } catch (const std::exception& e) {
        // Only the text is kept here, because C++ forbids co_await inside a catch block; the
        // dialog is shown further down.
        failure = failureText(e);
    }
    if (!ctx) co_return;
    if (!release) {
        co_await info(ctx, kMine +
                               QStringLiteral("\n\nNu am putut verifica acum dacă există o "
                                              "versiune nouă.\n") +
                               failure);
    } else if (release->build > AppVersion::build) {
        // The minute limit is not consulted on this path. If an offer is already up, offer()
        // returns at once and nothing more is shown.
        co_await offer(ctx, service.apkUri(*release), *release);
    } else {
        co_await info(ctx,
                      kMine + QStringLiteral("\n\nAi ultima versiune. Nu există una mai nouă."));
    }
}

} // namespace quorvane
