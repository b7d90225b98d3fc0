#pragma once

#include <QWidget>

class QLabel;

namespace quorvane {

class InfoButton;

// The header row of a sheet: the title (two lines at most), the info button
// when given, and the close button ("sheet-close") that asks to pop the top
// page, which may refuse.
class SheetHeader final : public QWidget {
    Q_OBJECT
public:
    SheetHeader(const QString& title, InfoButton* info = nullptr, int inset = 0,
                QWidget* parent = nullptr);

    QString title() const;

private:
    void closeRequested();

    QLabel* m_title = nullptr;
};

} // namespace quorvane
