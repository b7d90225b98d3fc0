#pragma once

#include "features/gog/gog_records.h"
#include "features/groups/groups_records.h"
#include "ui/kit/keyed_rows.h"

#include <QCoroTask>
#include <QFrame>
#include <QLabel>
#include <QRgb>
#include <QToolButton>
#include <functional>

namespace quorvane {

class GroupsService;
class Session;

// "<name> – grup".
QString groupTitle(const QString& name);
// "<name> – supergrup nivel <level>".
QString gogTitle(const QString& name, qint64 level);
// The supergroup screen's word for a tier ("primar", "administratori", "?" …).
QString gogTierWord(GroupTier tier);
// The admission card's word for a session's status ("la vot", … "" when unknown).
QString gogStatusWord(GogSessionStatus status);
// Whether the tier is one of those that form supergroups (primary to quaternary).
bool formsSupergroups(GroupTier tier);

// A label in one of the kit's colours, wrapping.
QLabel* gogLabel(const QString& text, QRgb rgb, const QString& key = {});

// A white bordered card that runs its action when tapped anywhere.
class GogCard : public QFrame {
    Q_OBJECT
public:
    explicit GogCard(const QString& key, std::function<void()> onTap = {},
                     QWidget* parent = nullptr);
    void tap();
    void setOnTap(std::function<void()> onTap);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onTap;
};

// A menu row as the group screen draws them: badge in a tint of the colour, the
// bold title, a one-line grey subtitle and a chevron.
class GogRow final : public GogCard {
    Q_OBJECT
public:
    GogRow(const QString& icon, QRgb colour, const QString& title, const QString& subtitle,
           std::function<void()> action, const QString& key = {}, QWidget* parent = nullptr);
    explicit GogRow(const MenuEntry& entry, QWidget* parent = nullptr);
    QString title() const { return m_title->text(); }
    QString subtitle() const { return m_subtitle->text(); }
    // New texts and action in place; the badge stays.
    void set(const MenuEntry& entry);

private:
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
};

// The round arrow that opens a supergroup's or a group's screen.
class GogMenuButton final : public QToolButton {
    Q_OBJECT
public:
    GogMenuButton(bool supergroup, std::function<void()> action, const QString& key,
                  QWidget* parent = nullptr);
};

// The group screen's row that proposes splitting off a new group; takes no
// room for a group of a tier that cannot split.
class SplitRow final : public QWidget {
    Q_OBJECT
public:
    explicit SplitRow(const GroupDetail& detail, QWidget* parent = nullptr);
};

// Loads the group's supergroup state and opens its sheet over `context`;
// completes when the sheet closes, at once when none opened (a failed load
// shows a toast). Never throws.
QCoro::Task<> showGroupGogSheet(QWidget* context, Session& session, GroupsService& groups,
                                QString groupId, bool fromGog = false);

} // namespace quorvane
