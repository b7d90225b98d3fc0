/*
 * Builds a parentless widget with either an error label or a progress bar between two equal
 * stretches, which keep it vertically centred; the caller has to give it a parent or delete it.
 */
#include "load_state.h"

#include "theme.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace quorvane {

QWidget* loadStateView(const std::optional<QString>& error, const QString& errorKey,
                       const QString& loadingKey) {
    auto* holder = new QWidget;
    auto* centre = new QVBoxLayout(holder);
    centre->addStretch(1);
    // An error that is set but empty still selects the failure view.
    if (error) {
        auto* label = new QLabel(*error);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setObjectName(errorKey);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Palette::of(Palette::red));
        label->setPalette(pal);
        label->setAlignment(Qt::AlignCenter);
        centre->addWidget(label);
    } else {
        auto* progress = new QProgressBar;
        progress->setObjectName(loadingKey);
        // Equal bounds of 0 put QProgressBar into its busy mode, which has no percentage.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedWidth(120);
        centre->addWidget(progress, 0, Qt::AlignCenter);
    }
    centre->addStretch(1);
    return holder;
}

} // namespace quorvane
