#pragma once

#include "core/env.h"

#include <QLabel>

namespace quorvane {

// The build badge of the sign-in screen ("DEV", "TEST", "UAT"); in production it
// is hidden and takes no space. Control key "env-badge".
class EnvBadge final : public QLabel {
    Q_OBJECT
public:
    explicit EnvBadge(QWidget* parent = nullptr) : EnvBadge(Env::current(), parent) {}
    explicit EnvBadge(AppEnv env, QWidget* parent = nullptr);

    static QRgb colorFor(AppEnv env);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb m_color;
};

} // namespace quorvane
