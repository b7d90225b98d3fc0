#pragma once

#include <QWidget>

namespace quorvane {

class TopBar;

// The page of a route whose screen is not there yet (its title and "în
// curând"), and of a location no route knows.
class PlaceholderScreen final : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderScreen(const QString& title,
                               const QString& text = QStringLiteral("în curând"),
                               bool showBack = true, QWidget* parent = nullptr);

    QString title() const;
    QString text() const { return m_text; }

private:
    TopBar* m_bar;
    QString m_text;
};

} // namespace quorvane
