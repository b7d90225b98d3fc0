/*
 * Puts a control under a checkbox and reports each switch through a callback. Label, colours and
 * dimming are set once from the starting state, so showing a new state takes a newly built widget.
 * wrapField() connects this to the field flags.
 */
#include "optional_field.h"

#include "features/decisions/field_flags.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

namespace quorvane {

OptionalField::OptionalField(const QString& name, const QString& label, bool on,
                             std::function<void(bool)> onChange, QWidget* control, QWidget* parent)
    : QWidget(parent), m_box(new QCheckBox(this)), m_control(control) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_box->setObjectName(QStringLiteral("prop-opt-") + name);
    m_box->setChecked(on);
    // A label "Buget" reads "Buget *" when on and "Buget · opțional" when off.
    m_box->setText(label + (on ? QStringLiteral(" *") : QStringLiteral(" · opțional")));
    m_box->setStyleSheet(on ? QStringLiteral("color: #101828;")
                            : QStringLiteral("color: #667085;"));
    // Connected after setChecked(), so the starting state does not call onChange.
    connect(m_box, &QCheckBox::stateChanged, this, [onChange = std::move(onChange)](int state) {
        if (onChange) onChange(state == Qt::Checked);
    });
    layout->addWidget(m_box);
    if (control) {
        layout->addWidget(control);
        if (!on) {
            // The control owns the effect, so both go together.
            auto* dim = new QGraphicsOpacityEffect(control);
            dim->setOpacity(0.4);
            control->setGraphicsEffect(dim);
            // Disabled: neither pointer input nor keyboard focus reaches it.
            control->setEnabled(false);
        }
    }
}

QWidget* wrapField(const FieldFlags& flags, const QString& name, QWidget* control) {
    if (!flags.optional(name)) return control;
    const auto* def = flags.def(name);
    // The callback captures its own copy of flags, because the reference may be gone by the time
    // the box is clicked.
    return new OptionalField(
        name, def->label, flags.isOn(name), [flags, name](bool on) { flags.toggle(name, on); },
        control);
}

} // namespace quorvane
