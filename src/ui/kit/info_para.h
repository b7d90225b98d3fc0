#pragma once

#include "info_button.h"

#include <QWidget>
#include <optional>

class QLabel;

namespace quorvane {

// One paragraph of an explanation: an optional extra bold title above the text.
class InfoPara final : public QWidget {
    Q_OBJECT
public:
    InfoPara(std::optional<QString> title, const QString& text, QWidget* parent = nullptr);

    static InfoView view(std::optional<QString> title, QString text);

    QLabel* titleLabel() const { return m_title; }
    QLabel* textLabel() const { return m_text; }

private:
    QLabel* m_title = nullptr;
    QLabel* m_text = nullptr;
};

} // namespace quorvane
