#pragma once

#include "live/screen_capture.h"

#include <QAbstractButton>
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;

namespace quorvane {

class LiveSession;

// One control of the live bar: an icon on a rounded tile, a one-line label
// under it, an optional badge. Without an action it is disabled.
class LiveBarButton final : public QAbstractButton {
    Q_OBJECT
public:
    struct Spec {
        QString key;
        QIcon icon;
        QString label;
        QString tooltip;
        std::function<void()> action;
        bool on = false;
        std::optional<QColor> colour;
        int badge = 0;
    };
    static Spec make(QString key, QIcon icon, QString label, QString tooltip,
                     std::function<void()> action, bool on,
                     std::optional<QColor> colour = std::nullopt, int badge = 0) {
        Spec s;
        s.key = std::move(key);
        s.icon = std::move(icon);
        s.label = std::move(label);
        s.tooltip = std::move(tooltip);
        s.action = std::move(action);
        s.on = on;
        s.colour = colour;
        s.badge = badge;
        return s;
    }

    explicit LiveBarButton(QWidget* parent = nullptr);
    // Takes a new look in place.
    void set(Spec spec);
    const Spec& spec() const { return m_spec; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Spec m_spec;
};

// The spectator's row: the chat input, the like and the request to speak.
// It owns the input, so typed text lasts as long as the row is shown.
class SpectatorBar final : public QWidget {
    Q_OBJECT
public:
    SpectatorBar(LiveSession& session, QWidget* parent = nullptr);
    void rebuild();
    QLineEdit* input() const { return m_input; }
    LiveBarButton* button(const QString& key) const;

private:
    void submit();

    LiveSession& m_session;
    QLineEdit* m_input = nullptr;
    LiveBarButton* m_like = nullptr;
    LiveBarButton* m_request = nullptr;
};

// The controls under the picture of a live, by role: the creator's two rows,
// the speaker's row, or the spectator's. Rebuilt by its page on every
// notification of the session; buttons are kept by key.
class LiveBar final : public QWidget {
    Q_OBJECT
public:
    enum class Role { creator, speaker, spectator };

    LiveBar(LiveSession& session, ScreenPick pick, QWidget* parent = nullptr);
    void rebuild();

    Role role() const { return m_role; }
    // The visible button of that key, or null.
    LiveBarButton* button(const QString& key) const;
    SpectatorBar* spectatorBar() const { return m_spectator; }

    // The manage sheet of "Mai mult".
    QCoro::Task<> manage();

private:
    using Specs = QList<LiveBarButton::Spec>;
    void fill(int row, const Specs& specs);
    LiveBarButton::Spec micSpec(const QString& key) const;
    LiveBarButton::Spec screenSpec() const;
    LiveBarButton::Spec docSpec();
    Specs creatorFirst();
    Specs creatorSecond();
    Specs speakerRow();

    LiveSession& m_session;
    ScreenPick m_pick;
    Role m_role = Role::spectator;
    QVBoxLayout* m_rows = nullptr;
    QList<QWidget*> m_rowWidgets;
    QList<QStringList> m_rowKeys;
    QHash<QString, LiveBarButton*> m_buttons;
    QPointer<SpectatorBar> m_spectator;
};

} // namespace quorvane
