#pragma once

#include <QAbstractButton>

namespace quorvane {

// A text-only button in the accent colour, underlined while hovered.
class FormLinkButton final : public QAbstractButton {
    Q_OBJECT
public:
    FormLinkButton(const QString& text, const QString& key, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hover = false;
};

} // namespace quorvane
