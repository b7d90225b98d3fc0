#pragma once

#include <QLabel>
#include <functional>

namespace quorvane {

// A label whose text follows the clock (a countdown): tick() asks its text
// anew. The decision screen ticks every one it holds each second instead of
// rebuilding, so a press or an open panel is never lost to the clock.
class TickingLabel final : public QLabel {
    Q_OBJECT
public:
    explicit TickingLabel(std::function<QString()> text, QWidget* parent = nullptr);
    void tick();

private:
    std::function<QString()> m_text;
};

} // namespace quorvane
