#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace quorvane {

class BigButton;

// A titled white card holding one group of settings.
class SettingsSection final : public QWidget {
    Q_OBJECT
public:
    SettingsSection(const QString& icon, QRgb color, const QString& title, QWidget* content,
                    QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The bottom bar of a settings page: the error line, "Renunță" (closes the
// page) and "Salvează" (runs save; disabled without one or while busy).
class SaveCancelBar final : public QWidget {
    Q_OBJECT
public:
    SaveCancelBar(const QString& keyPrefix, QWidget* parent = nullptr);

    void setState(std::function<void()> save, bool busy, const std::optional<QString>& error);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_error = nullptr;
    BigButton* m_cancel = nullptr;
    BigButton* m_save = nullptr;
};

} // namespace quorvane
