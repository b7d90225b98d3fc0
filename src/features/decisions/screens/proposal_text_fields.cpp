/*
 * Builds one labelled editor per free-text proposal field and reports typing through a callback.
 * The constructor filters the definitions and hands each text or longtext one to textField, which
 * picks the editor, seeds it and wires its counter. No text is stored here: the caller supplies
 * the starting texts and learns of changes through onEdit.
 */
#include "proposal_text_fields.h"

#include "features/controls/optional_field.h"
#include "features/decisions/field_flags.h"
#include "ui/kit/field_label.h"
#include "ui/kit/growing_field.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace quorvane {

namespace {

// Both counts are in UTF-16 units, as QString::size() gives them, so an emoji outside the basic
// plane counts as two. Twelve letters with a limit of 200 read "12/200".
QString counterText(qsizetype n, qint64 max) {
    return QStringLiteral("%1/%2").arg(n).arg(max);
}

QWidget* textField(const ProposalFieldDef& def, const QString& text,
                   const ProposalTextFields::Edit& onEdit, const FieldFlags& flags) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("prop-field-") + def.field);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    if (const auto label = flags.inner(def.field, def.label, def.required))
        layout->addWidget(new FieldLabel(*label));
    // Stays null without a limit. The edit handlers read *max only behind a check of this pointer,
    // so the two must keep being set together.
    QLabel* counter = nullptr;
    if (def.maxChars) {
        counter = new QLabel(counterText(text.size(), *def.maxChars));
        counter->setObjectName(QStringLiteral("prop-field-count"));
        counter->setAlignment(Qt::AlignRight);
    }
    const QString name = def.field;
    if (def.type == ProposalFieldType::longtext) {
        auto* edit = new QPlainTextEdit;
        edit->setObjectName(QStringLiteral("prop-field-edit"));
        edit->setPlainText(text);
        growWithText(edit, 4, 12);
        // Copied out of def because the handler below outlives this call and the definition
        // reference.
        const std::optional<qint64> max = def.maxChars;
        // What goes past the limit is refused where it is typed.
        if (max) limitLength(edit, int(std::min<qint64>(*max, std::numeric_limits<int>::max())));
        // Connected after setPlainText, so seeding the editor does not report an edit. The capture
        // by value gives the handler its own copy of onEdit and name.
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [=] {
            const QString now = edit->toPlainText();
            if (counter) counter->setText(counterText(now.size(), *max));
            if (onEdit) onEdit(name, now);
        });
        layout->addWidget(edit);
    } else {
        auto* edit = new QLineEdit(text);
        edit->setObjectName(QStringLiteral("prop-field-edit"));
        if (def.maxChars) edit->setMaxLength(int(*def.maxChars));
        const std::optional<qint64> max = def.maxChars;
        // textEdited fires for the user's typing but not for setText, so text set by code is not
        // reported back.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [=](const QString& now) {
            if (counter) counter->setText(counterText(now.size(), *max));
            if (onEdit) onEdit(name, now);
        });
        layout->addWidget(edit);
    }
    if (counter) layout->addWidget(counter);
    return wrapField(flags, def.field, box);
}

} // namespace

ProposalTextFields::ProposalTextFields(const std::vector<ProposalFieldDef>& defs,
                                       const QHash<QString, QString>& texts, Edit onEdit,
                                       const FieldFlags& flags, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto& def : defs) {
        // Definitions of other types get no widget here, and the rest keep their order.
        if (def.type != ProposalFieldType::text && def.type != ProposalFieldType::longtext)
            continue;
        // A field with no stored text starts out empty, since value() returns a default QString
        // for a missing key.
        layout->addWidget(textField(def, texts.value(def.field), onEdit, flags));
        layout->addSpacing(6);
    }
}

} // namespace quorvane
