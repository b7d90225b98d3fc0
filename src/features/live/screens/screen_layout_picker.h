#pragma once

#include "features/live/stage_arrange.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace quorvane {

class LayoutPickerBody;
class LiveSession;

// One ready-made choice of the screen view.
struct ScreenQuick {
    QString label;
    QList<qint64> order; // seat order; -2 is the screen tile
    std::optional<QString> layoutId;
    bool operator==(const ScreenQuick&) const = default;
};

// What the screen layout picker shows for a session now.
struct ScreenPickerModel {
    QList<StagePerson> everyone; // the screen, this user, then the others
    QList<StagePerson> shown;    // what the screen view shows, in seat order
    std::optional<StageLayout> layout;
    QList<ScreenQuick> quick;
    qint64 myUserId = -1;
    qint64 creatorId = StagePerson::kUnknownCreator;

    QColor colorOf(qint64 id) const;
    QString nameOf(qint64 id) const;
    QList<qint64> shownIds() const;
    bool selected(const ScreenQuick& quick) const;

    static ScreenPickerModel of(const LiveSession& session);
};

// The choices of the picker; they change only this device's screen view.
namespace screen_view {
void choose(LiveSession& session, const QList<qint64>& order, std::optional<QString> layoutId);
// Shows or hides one tile; the last shown tile stays.
void toggle(LiveSession& session, qint64 id);
void reset(LiveSession& session);
} // namespace screen_view

// A ready-made choice: a portrait preview of its tiles and its label.
class ScreenQuickCard final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ScreenQuickCard(QWidget* parent = nullptr);
    void set(const ScreenQuick& quick, std::function<QColor(qint64)> colorOf, bool selected);
    const ScreenQuick& quick() const { return m_quick; }
    bool selected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScreenQuick m_quick;
    QList<QColor> m_colors;
    bool m_selected = false;
};

// One tile of the legend: its colour and name, on or off.
class ScreenLegendItem final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ScreenLegendItem(QWidget* parent = nullptr);
    void set(QColor color, const QString& label, bool on);
    bool on() const { return m_on; }
    QString label() const { return m_label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QString m_label;
    bool m_on = false;
};

// "Ce se vede pe ecran": the sheet's content, redrawn in place on every
// notification of the session.
class ScreenLayoutPicker final : public QWidget {
    Q_OBJECT
public:
    ScreenLayoutPicker(LiveSession& session, std::function<void()> close,
                       QWidget* parent = nullptr);
    void refresh();
    QList<ScreenQuickCard*> cards() const;
    QList<ScreenLegendItem*> legend() const;
    LayoutPickerBody* body() const { return m_body; }

private:
    QPointer<LiveSession> m_session;
    std::function<void()> m_close;
    QWidget* m_cards = nullptr;
    QList<ScreenQuickCard*> m_cardList;
    LayoutPickerBody* m_body = nullptr;
    QWidget* m_legend = nullptr;
    QHash<qint64, ScreenLegendItem*> m_items;
    QList<qint64> m_itemOrder;
};

// Opens the picker over context's window; completes when it closes.
QCoro::Task<> showScreenLayoutPicker(QWidget* context, LiveSession& session);

} // namespace quorvane
