#pragma once

#include "ui/router/refresh_on_return.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

namespace quorvane {

class Session;
class Timers;

// The screen of "/": the welcome picture on black while the session signs in
// from the stored token; 600 ms after that it goes to the home hub, to the
// location the user asked for ("next"), or to the login screen. When a page
// was opened above it meanwhile (a notice, a call), it keeps its target and
// goes there once that page closes. Control key "splash".
class SplashScreen final : public QWidget, private RefreshOnReturn {
    Q_OBJECT
public:
    static constexpr int pauseMs = 600;

    SplashScreen(Session& session, std::optional<QString> next, Timers& timers,
                 QWidget* parent = nullptr);
    ~SplashScreen() override;

    // Where the splash goes for a sign-in outcome and a "next" parameter.
    static QString targetFor(bool signedIn, const std::optional<QString>& next);

    // The target kept while another page is on top; none otherwise.
    const std::optional<QString>& pendingTarget() const { return m_pending; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> boot();
    void arrive(const QString& target);
    void refreshOnReturn() override;

    Session& m_session;
    std::optional<QString> m_next;
    Timers& m_timers;
    std::optional<QString> m_pending;
};

} // namespace quorvane
