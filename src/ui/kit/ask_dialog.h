#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QString>
#include <optional>

namespace quorvane {

// A small modal question over a window: a title, a text and a row of choices,
// each with its own value. Closing it any other way (Escape, the window's close
// button) answers nothing.
class AskDialog final : public QDialog {
    Q_OBJECT
public:
    struct Choice {
        QString label{};
        QString key{};
        int value = 0;
        bool primary = false;
    };

    AskDialog(const QString& key, const QString& title, const QString& text,
              const QList<Choice>& choices, QWidget* parent);

    // The value of the pressed choice; none while nothing was pressed.
    std::optional<int> answer() const { return m_answer; }
    QString text() const { return m_text; }

private:
    std::optional<int> m_answer;
    QString m_text;
};

// Opens an AskDialog over the window of `context` and completes with the value
// of the choice pressed; none when it was dismissed, when there is no window to
// open it over, or when the window went away first.
QCoro::Task<std::optional<int>> askDialog(QWidget* context, QString key, QString title,
                                          QString text, QList<AskDialog::Choice> choices);

} // namespace quorvane
