#pragma once

#include <QLabel>

namespace quorvane {

// The bold label above a form field.
class FieldLabel final : public QLabel {
    Q_OBJECT
public:
    explicit FieldLabel(const QString& text, QWidget* parent = nullptr);
};

} // namespace quorvane
