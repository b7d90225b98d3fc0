#pragma once

#include "core/json.h"
#include "ui/kit/screen_loader.h"
#include "ui/router/refresh_on_return.h"

#include <QCoroTask>
#include <QDialog>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace quorvane {

class Session;

// "Edit profile": the display name and the bio; "Save" accepts.
class ProfileEditDialog final : public QDialog {
    Q_OBJECT
public:
    ProfileEditDialog(const QString& name, const QString& bio, QWidget* parent = nullptr);
    QString name() const;
    QString bio() const;

private:
    QLineEdit* m_name;
    QPlainTextEdit* m_bio;
};

// "/profile": who the user is, two creator figures from "/me", the creator
// entries and the settings; a guest is invited to make an account.
class ProfileScreen final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    explicit ProfileScreen(Session& session, QWidget* parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> edit();
    QCoro::Task<> editOnce();

protected:
    void refreshOnReturn() override { load(); }

private:
    bool guest() const;
    void draw();

    Session& m_session;
    // The figures of "/me"; a failed read leaves them as they were, quietly.
    ScreenLoader<Json> m_stats{*this, [this] {
                                   if (m_stats.error) return m_stats.error.reset();
                                   draw();
                               }};
    QVBoxLayout* m_column = nullptr;
    QWidget* m_editChip = nullptr;
    bool m_editing = false; // the dialog is open or its save runs
};

} // namespace quorvane
