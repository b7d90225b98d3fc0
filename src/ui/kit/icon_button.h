#pragma once

#include <QToolButton>

namespace quorvane {

// A square icon button on the top-bar button background, as the top bar and
// the home hub's header row draw them.
class IconButton final : public QToolButton {
    Q_OBJECT
public:
    IconButton(const QString& key, const QString& label, const QIcon& icon,
               QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorvane
