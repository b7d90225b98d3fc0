#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QString>
#include <functional>

class QLabel;
class QWidget;

namespace quorvane {

struct DecisionView;

// The instant the decision screen's countdowns measure to (local time).
using NowFn = std::function<QDateTime()>;

// A word-wrapped line of the decision screen in a colour, size step and
// weight, under a control key when one is given.
QLabel* decisionLine(const QString& text, QRgb color, int sizeDelta = 0,
                     QFont::Weight weight = QFont::Normal, const QString& key = {});
// A thin bar filled to value (0..1).
QWidget* decisionBar(double value, QRgb color, const QString& key = {});

// A short text that changes whenever anything of the decision does: part of
// the key of a row or card that shows most of it, so it is made again only
// when the decision it shows changed.
QString decisionShown(const DecisionView& decision);

} // namespace quorvane
