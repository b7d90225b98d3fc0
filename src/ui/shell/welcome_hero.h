#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

namespace quorvane {

class ElidedLabel;

// The home hub's greeting: the welcome picture in a 2:1 frame with rounded
// corners, darkened towards the bottom, with "Bun venit, <name>!" and a line
// under it. Without the picture a blue-to-navy gradient stands in.
class WelcomeHero final : public QWidget {
    Q_OBJECT
public:
    static QString picturePath() { return QStringLiteral(":/assets/images/welcome_sfinx.jpg"); }

    explicit WelcomeHero(const QString& name = {}, QWidget* parent = nullptr);
    // For a picture other than the asset (tests pass an empty one).
    WelcomeHero(const QString& name, QPixmap picture, QWidget* parent = nullptr);

    void setName(const QString& name);
    QString greeting() const;
    bool hasPicture() const { return !m_picture.isNull(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width / 2; }
    QSize sizeHint() const override { return {520, 260}; }
    QSize minimumSizeHint() const override { return {200, 100}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QPixmap m_picture;
    ElidedLabel* m_welcome = nullptr;
    QLabel* m_line = nullptr;
};

} // namespace quorvane
