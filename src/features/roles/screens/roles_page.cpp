#include "roles_page.h"

#include "core/failure.h"
#include "core/session.h"
#include "ui/kit/info_card.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"
#include "user_rights_edit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

RolesPage::RolesPage(Session& session, QWidget* parent)
    : QWidget(parent), m_session(session), m_api(session.api()) {
    setObjectName(QStringLiteral("roles"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Palette::of(Palette::page));
    setPalette(pal);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(
        new TopBar({.title = QStringLiteral("Roluri și drepturi"), .showHome = true}, this));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(10);

    column->addWidget(new QLabel(QStringLiteral("Caută omul după email"), body));
    auto* row = new QHBoxLayout;
    m_email = new QLineEdit(body);
    m_email->setObjectName(QStringLiteral("roles-email"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    connect(m_email, &QLineEdit::returnPressed, this, [this] { search(); });
    row->addWidget(m_email, 1);
    m_searchButton = new QToolButton(body);
    m_searchButton->setObjectName(QStringLiteral("roles-search"));
    m_searchButton->setText(QStringLiteral("Caută"));
    connect(m_searchButton, &QToolButton::clicked, this, [this] { search(); });
    row->addWidget(m_searchButton);
    m_spinner = new QProgressBar(body);
    m_spinner->setObjectName(QStringLiteral("roles-busy"));
    m_spinner->setRange(0, 0);
    m_spinner->setFixedWidth(40);
    row->addWidget(m_spinner);
    column->addLayout(row);
    m_list = new QVBoxLayout;
    m_list->setSpacing(8);
    column->addLayout(m_list);
    column->addStretch(1);
    scroll->setWidget(body);
    page->addWidget(new PhoneBody({.child = scroll, .maxWidth = 520}), 1);

    m_email->setFocus();
    draw();
    loadView();
}

QCoro::Task<> RolesPage::loadView() {
    QPointer<RolesPage> self(this);
    try {
        RolesView view = co_await m_api.list();
        if (!self) co_return;
        m_view = std::move(view);
        draw();
    } catch (const std::exception& e) {
        if (self) showToast(this, failureText(e));
    }
}

QCoro::Task<> RolesPage::search() {
    if (m_busy) co_return;
    const QString text = m_email->text().trimmed();
    if (text.size() < kMinSearch) {
        showToast(this, QStringLiteral("Scrie cel puțin 3 litere din email"));
        co_return;
    }
    QPointer<RolesPage> self(this);
    m_busy = true;
    draw();
    try {
        RoleUsers found = co_await m_api.search(text);
        if (!self) co_return;
        m_users = std::move(found.users);
    } catch (const std::exception& e) {
        if (!self) co_return;
        showToast(this, failureText(e));
    }
    m_busy = false;
    draw();
}

void RolesPage::draw() {
    m_searchButton->setVisible(!m_busy);
    m_spinner->setVisible(m_busy);
    while (QLayoutItem* item = m_list->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    if (!m_users) return;
    QWidget* body = m_email->parentWidget();
    if (m_users->empty()) {
        auto* none = new QLabel(QStringLiteral("Niciun cont cu acest email."), body);
        none->setObjectName(QStringLiteral("roles-none"));
        none->setStyleSheet(QStringLiteral("color: #667085;"));
        m_list->addWidget(none);
        return;
    }
    for (const RoleUser& u : *m_users) {
        std::function<void()> onTap;
        if (m_view)
            onTap = [this, u] {
                if (Router* r = Router::forNavigation(this))
                    r->push(QStringLiteral("/roles/user"), UserRightsEdit{u, *m_view});
            };
        m_list->addWidget(new InfoCard({.title = u.displayName,
                                        .subtitle = u.email,
                                        .trailing = new QLabel(QStringLiteral("›")),
                                        .onTap = std::move(onTap),
                                        .key = QStringLiteral("roles-found-") + u.uid},
                                       body));
    }
}

} // namespace quorvane
