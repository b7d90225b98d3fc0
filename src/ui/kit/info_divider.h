#pragma once

#include "info_button.h"

#include <QWidget>

namespace quorvane {

// A labelled rule inside an explanation: the label, then a line over the rest.
class InfoDivider final : public QWidget {
    Q_OBJECT
public:
    explicit InfoDivider(const QString& label, QWidget* parent = nullptr);

    static InfoView view(QString label);
    const QString& label() const { return m_label; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
};

} // namespace quorvane
