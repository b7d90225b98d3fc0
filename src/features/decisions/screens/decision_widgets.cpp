/*
 * Small building blocks for the decision screen: a styled text line, a thin progress bar and a
 * fingerprint of a decision's content.
 */
#include "decision_widgets.h"

#include "features/groups/decision_records.h"

#include "ui/kit/theme.h"

#include <QLabel>
#include <QProgressBar>
#include <cmath>

namespace quorvane {

QString decisionShown(const DecisionView& decision) {
    // Hashes the whole JSON dump, so no field has to be listed here; base 36 keeps the text short.
    return QString::number(qHash(QByteArray::fromStdString(decision.toJson().dump())), 36);
}

QLabel* decisionLine(const QString& text, QRgb color, int sizeDelta, QFont::Weight weight,
                     const QString& key) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(kitFont(sizeDelta, weight));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(color));
    label->setPalette(pal);
    if (!key.isEmpty()) label->setObjectName(key);
    return label;
}

QWidget* decisionBar(double value, QRgb color, const QString& key) {
    auto* bar = new QProgressBar;
    bar->setRange(0, 1000);
    // Thousandths give the bar finer steps than percent: 0.375 becomes 375. Qt ignores values
    // outside the range, so 1.2, as 1200, would not move the bar.
    bar->setValue(int(std::lround(value * 1000)));
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: #EEF0F3; border: none; "
                                      "border-radius: 3px; } QProgressBar::chunk { background: "
                                      "%1; border-radius: 3px; }")
                           .arg(Palette::of(color).name()));
    if (!key.isEmpty()) bar->setObjectName(key);
    return bar;
}

} // namespace quorvane
