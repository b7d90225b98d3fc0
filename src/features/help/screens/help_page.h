#pragma once

#include "features/help/help_doc.h"

#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace quorvane {

class TopBar;

// The page of "/documentatie": the whole help document, one tab per page, with
// a strip of tab titles between a previous and a next button. Opens on the
// first tab.
class HelpPage final : public QWidget {
    Q_OBJECT
public:
    using Loader = std::function<HelpDoc()>;

    explicit HelpPage(QWidget* parent = nullptr);
    // The loader stands in for the built-in document (tests).
    explicit HelpPage(Loader loader, QWidget* parent = nullptr);

    int currentTab() const { return m_current; }
    int tabCount() const { return m_doc ? int(m_doc->taburi.size()) : 0; }
    // Moves the selection by delta tabs; a move out of range does nothing.
    void move(int delta);
    void select(int index);

    static QString fallbackTitle() { return QStringLiteral("Documentația"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load(const Loader& loader);
    void buildFailure(const QString& text);
    void buildDocument();
    QWidget* buildTabPage(const HelpTab& tab);
    void sync();

    TopBar* m_bar = nullptr;
    QWidget* m_body = nullptr;
    std::optional<HelpDoc> m_doc;
    QString m_failure;
    int m_current = 0;

    QToolButton* m_prev = nullptr;
    QToolButton* m_next = nullptr;
    QScrollArea* m_strip = nullptr;
    QList<QAbstractButton*> m_tabButtons;
    QStackedWidget* m_pages = nullptr;
    QPoint m_pressAt;
    bool m_pressed = false;
    int m_wheelX = 0;
};

} // namespace quorvane
