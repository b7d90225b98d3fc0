#pragma once

#include <QCoroTask>
#include <QWidget>

namespace quorvane {

class ScreenFrame;

// "/creator": the broadcaster's hub. Five cards lead to the create form, the
// live templates (not in this version), the channel's moderation menu, the
// user's lives and the media devices. Holds no state.
class CreatorCenterScreen final : public QWidget {
    Q_OBJECT
public:
    explicit CreatorCenterScreen(QWidget* parent = nullptr);

    ScreenFrame* frame() const { return m_frame; }

private:
    void push(const QString& location);
    // The bottom sheet with "Moderators" and "Ban List"; a row closes it and
    // opens that page.
    QCoro::Task<> moderationMenu();

    ScreenFrame* m_frame = nullptr;
};

} // namespace quorvane
