/*
 * Builds the labels, fields and buttons of the drafting panels, and rescues a field from a block
 * that is about to be deleted. A field starts hidden and is hidden again by keepField, so whoever
 * places it in a block has to show it.
 */
#include "drafting_kit.h"

#include "ui/kit/big_button.h"
#include "ui/kit/growing_field.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>

namespace quorvane {

QLabel* draftLabel(const QString& text, const QString& key, std::optional<QRgb> color,
                   QFont::Weight weight, int sizeDelta) {
    auto* label = new QLabel(text);
    if (!key.isEmpty()) label->setObjectName(key);
    label->setWordWrap(true);
    // Otherwise QLabel guesses the format, and a draft containing "<b>" could be shown as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(kitFont(sizeDelta, weight));
    if (color) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Palette::of(*color));
        label->setPalette(pal);
    }
    return label;
}

QPlainTextEdit* draftField(int minLines, int maxLines, QWidget* parent) {
    auto* field = new QPlainTextEdit(parent);
    growWithText(field, minLines, maxLines);
    // Tab moves on to the next control instead of typing a tab character.
    field->setTabChangesFocus(true);
    field->hide();
    return field;
}

BigButton* draftButton(const QString& label, const QString& key, DraftStyle style,
                       std::function<void()> onPressed, bool spinning) {
    BigButton::Args args{.label = label,
                         .onPressed = std::move(onPressed),
                         .busy = spinning,
                         .height = 40,
                         .key = key};
    // The main style sets nothing and keeps the button's own defaults.
    if (style == DraftStyle::light) {
        args.color = draftLight;
        args.textColor = Palette::accent;
    } else if (style == DraftStyle::secondary) {
        args.outlined = true;
    }
    return new BigButton(std::move(args));
}

void keepField(QWidget* keeper, QWidget* field) {
    if (!field || field->parentWidget() == keeper) return;
    field->hide();
    // A Qt parent deletes its children, so the field must change parent before its block goes; its
    // text then survives the rebuild.
    field->setParent(keeper);
}

} // namespace quorvane
