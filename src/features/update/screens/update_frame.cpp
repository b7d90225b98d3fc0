/*
 * Wraps one page widget in a layout without margins and shows it according to the phase of the
 * shared AppUpdate.
 */
#include "update_frame.h"

#include "features/update/update_service.h"

#include <QVBoxLayout>

namespace quorvane {

UpdateFrame::UpdateFrame(QWidget* child, QWidget* parent) : QWidget(parent), m_child(child) {
    setObjectName(QStringLiteral("update-frame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_child) layout->addWidget(m_child);
    connect(&AppUpdate::instance(), &AppUpdate::changed, this, &UpdateFrame::sync);
    // The signal reports later changes only, so the phase at construction is applied by hand.
    sync();
}

void UpdateFrame::sync() {
    switch (AppUpdate::instance().phase()) {
    case UpdatePhase::idle:
        if (m_child) m_child->show();
        break;
    }
    update();
}

} // namespace quorvane
