/*
 * Builds the form once from its arguments and reports back through callbacks. Ticking the box does
 * not rearrange the form: the text part depends on the abrogate value given at construction, so
 * the caller has to build a new editor to show the change.
 */
#include "article_editor.h"

#include "features/controls/drafting_kit.h"
#include "ui/kit/big_button.h"
#include "ui/kit/field_label.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace quorvane {

ArticleEditor::ArticleEditor(Args args, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(6);
    auto* abrogate = new QCheckBox(QStringLiteral("Abrogă articolul (iese din document)"));
    abrogate->setObjectName(args.keyPrefix + QStringLiteral("-abrogate"));
    abrogate->setChecked(args.abrogate);
    abrogate->setEnabled(!args.busy);
    // Connected after setChecked, so setting the initial state does not call onAbrogate.
    connect(abrogate, &QCheckBox::toggled, this, [on = args.onAbrogate](bool value) {
        if (on) on(value);
    });
    column->addWidget(abrogate);
    if (!args.abrogate && args.field) {
        column->addWidget(new FieldLabel(args.fieldLabel));
        args.field->setObjectName(args.keyPrefix + QStringLiteral("-text"));
        // This makes the editor the field's Qt parent; the caller must move the field out before
        // the editor is deleted, or it is deleted too.
        column->addWidget(args.field);
        // Qt hides a widget when its parent changes, and a reused field may arrive hidden.
        args.field->show();
        column->addWidget(
            draftLabel(QStringLiteral("Un rând pe alineat: „Art. 1. …”, apoi „(1) …”, „(2) …”"), {},
                       Palette::muted, QFont::Normal, -1));
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(draftButton(QStringLiteral("Salvează"), args.keyPrefix + QStringLiteral("-save"),
                               DraftStyle::main,
                               args.busy ? std::function<void()>{} : args.onSave));
    if (args.onWithdraw)
        row->addWidget(draftButton(
            QStringLiteral("Retrage"), args.keyPrefix + QStringLiteral("-withdraw"),
            DraftStyle::secondary, args.busy ? std::function<void()>{} : args.onWithdraw));
    column->addLayout(row);
}

} // namespace quorvane
