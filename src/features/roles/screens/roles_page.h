#pragma once

#include "features/roles/roles_api.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;
class QVBoxLayout;

namespace quorvane {

class Session;

// "/roles": an administrator finds an account by e-mail and opens its rights.
class RolesPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinSearch = 3;

    explicit RolesPage(Session& session, QWidget* parent = nullptr);

    QCoro::Task<> search();
    bool busy() const { return m_busy; }
    const std::optional<RolesView>& view() const { return m_view; }
    const std::optional<std::vector<RoleUser>>& users() const { return m_users; }

private:
    QCoro::Task<> loadView();
    void draw();

    Session& m_session;
    RolesApi m_api;
    std::optional<RolesView> m_view;
    std::optional<std::vector<RoleUser>> m_users;
    bool m_busy = false;
    QLineEdit* m_email = nullptr;
    QToolButton* m_searchButton = nullptr;
    QProgressBar* m_spinner = nullptr;
    QVBoxLayout* m_list = nullptr;
};

} // namespace quorvane
