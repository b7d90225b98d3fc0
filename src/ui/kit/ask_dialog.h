#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QString>
#include <optional>

class QLineEdit;

namespace quorvane {

// A small modal question over a window: a title, a text and a row of choices,
// each with its own value. Closing it any other way (Escape, the window's close
// button) answers nothing. With a field hint it also holds one line of text
// (control key: the dialog's key and "-field"); Enter there presses the first
// primary choice.
class AskDialog final : public QDialog {
    Q_OBJECT
public:
    struct Choice {
        QString label{};
        QString key{};
        int value = 0;
        bool primary = false;
    };

    // More choices than this are listed in a column instead of a row.
    static constexpr int kRowChoices = 3;
    static constexpr int kListHeight = 320;

    AskDialog(const QString& key, const QString& title, const QString& text,
              const QList<Choice>& choices, QWidget* parent,
              std::optional<QString> fieldHint = std::nullopt);

    // The value of the pressed choice; none while nothing was pressed.
    std::optional<int> answer() const { return m_answer; }
    QString text() const { return m_text; }
    // The line of text; null without a field.
    QLineEdit* field() const { return m_field; }

private:
    std::optional<int> m_answer;
    QString m_text;
    QLineEdit* m_field = nullptr;
};

// Opens an AskDialog over the window of `context` and completes with the value
// of the choice pressed; none when it was dismissed, when there is no window to
// open it over, or when the window went away first.
QCoro::Task<std::optional<int>> askDialog(QWidget* context, QString key, QString title,
                                          QString text, QList<AskDialog::Choice> choices);

// Asks for one line of text under a title: completes with the text as typed
// (not trimmed) when `ok` is pressed, none on `cancel` or when dismissed.
struct AskText {
    QString key{};
    QString title{};
    QString hint{};
    QString cancel{};
    QString ok{};
};
QCoro::Task<std::optional<QString>> askText(QWidget* context, AskText ask);

} // namespace quorvane
