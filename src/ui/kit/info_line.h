#pragma once

#include "info_button.h"

#include <QLabel>

namespace quorvane {

// One line of an explanation: "label: " in the muted colour, then the value in
// semi-bold.
class InfoLine final : public QLabel {
    Q_OBJECT
public:
    InfoLine(const QString& label, const QString& value, const QString& key = {},
             QWidget* parent = nullptr);

    static InfoView view(QString label, QString value, QString key = {});
};

} // namespace quorvane
