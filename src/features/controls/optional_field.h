#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;

namespace quorvane {

class FieldFlags;

// An optional field under its on/off switch: the checkbox row, and the control
// below it, dimmed and out of reach while off.
class OptionalField final : public QWidget {
    Q_OBJECT
public:
    OptionalField(const QString& name, const QString& label, bool on,
                  std::function<void(bool)> onChange, QWidget* control, QWidget* parent = nullptr);

    QCheckBox* box() const { return m_box; }
    QWidget* control() const { return m_control; }

private:
    QCheckBox* m_box;
    QWidget* m_control;
};

// The control itself, or for an optional field the control under its switch.
QWidget* wrapField(const FieldFlags& flags, const QString& name, QWidget* control);

} // namespace quorvane
