#pragma once

#include <QWidget>

namespace quorvane {

// The picture at the top of the sign-in form: the welcome picture in a 16:9
// frame with rounded corners, darkened towards the bottom under the product
// name. Control key "login-hero".
class LoginHero final : public QWidget {
    Q_OBJECT
public:
    explicit LoginHero(QWidget* parent = nullptr);

    static constexpr double radius = 18;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 9 / 16; }
    QSize sizeHint() const override { return {480, 270}; }
    QSize minimumSizeHint() const override { return {160, 90}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorvane
