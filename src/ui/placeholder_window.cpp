/*
 * Builds a page with one centred label; the parent owns the page, which in turn owns layout and
 * label.
 */
#include "placeholder_window.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

QWidget* makePlaceholderPage(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(QStringLiteral("Quorvane"), page);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return page;
}

} // namespace quorvane
