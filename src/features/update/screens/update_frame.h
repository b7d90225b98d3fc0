#pragma once

#include <QPointer>
#include <QWidget>

namespace quorvane {

// The frame around the router's page area: follows the update phase and, in
// its only phase (idle), shows the pages as they are. Without a child it is an
// empty box.
class UpdateFrame final : public QWidget {
    Q_OBJECT
public:
    explicit UpdateFrame(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }

private:
    void sync();

    QPointer<QWidget> m_child;
};

} // namespace quorvane
