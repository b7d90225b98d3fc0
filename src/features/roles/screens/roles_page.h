#pragma once

#include "features/roles/roles_api.h"
#include "ui/kit/screen_loader.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace quorvane {

class KeyedRows;
class Session;

// "/roles": an administrator finds an account by e-mail and opens its rights.
class RolesPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinSearch = 3;

    explicit RolesPage(Session& session, QWidget* parent = nullptr);

    QCoro::Task<> search();
    bool busy() const { return m_users.busy; }
    const std::optional<RolesView>& view() const { return m_view.value; }
    const std::optional<std::vector<RoleUser>>& users() const { return m_users.value; }

private:
    QCoro::Task<> loadView();
    void draw();

    Session& m_session;
    RolesApi m_api;
    // The rights on offer, loaded once, and the accounts of the last search.
    ScreenLoader<RolesView> m_view{*this, [this] { draw(); }};
    ScreenLoader<std::vector<RoleUser>> m_users{*this, [this] { draw(); }};
    QLineEdit* m_email = nullptr;
    QToolButton* m_searchButton = nullptr;
    QProgressBar* m_spinner = nullptr;
    KeyedRows* m_list = nullptr;
};

} // namespace quorvane
