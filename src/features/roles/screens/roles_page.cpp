/*
 * Searches accounts by e-mail and opens the rights editor for the one tapped. Two loaders hold the
 * state, the catalogue in m_view and the found accounts in m_users, and both redraw through
 * draw(), which derives the button, the spinner and the rows from them. The catalogue and the
 * search results can arrive in either order, so draw() has to cope with accounts whose rights
 * cannot be opened yet.
 */
#include "roles_page.h"

#include "core/session.h"
#include "ui/kit/info_card.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"
#include "user_rights_edit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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
    // An empty range makes Qt show a moving busy indicator instead of a percentage.
    m_spinner->setRange(0, 0);
    m_spinner->setFixedWidth(40);
    row->addWidget(m_spinner);
    column->addLayout(row);
    // A new search keeps the cards of the accounts found again.
    m_list = new KeyedRows(8, body);
    column->addWidget(m_list);
    column->addStretch(1);
    scroll->setWidget(body);
    page->addWidget(new PhoneBody({.child = scroll, .maxWidth = 520}), 1);

    m_email->setFocus();
    // draw() uses the button, spinner and list without null checks, so it and the loaders that
    // call it may start only when these widgets exist.
    draw();
    loadView();
}

QCoro::Task<> RolesPage::loadView() {
    co_await m_view.load([this] { return m_api.list(); });
}

QCoro::Task<> RolesPage::search() {
    // Hiding the button during a search does not stop Return in the text field, so the second
    // search is refused here.
    if (m_users.busy) co_return;
    const QString text = m_email->text().trimmed();
    // Length is counted after trimming: "  ab " leaves 2 characters and gets the toast, with no
    // request made.
    if (text.size() < kMinSearch) {
        showToast(this, QStringLiteral("Scrie cel puțin 3 litere din email"));
        co_return;
    }
    // Named apart from the wait: g++ 12 mishandles temporaries inside co_await.
    ScreenLoader<std::vector<RoleUser>>::Call call =
        [this, text]() -> QCoro::Task<std::vector<RoleUser>> {
        RoleUsers found = co_await m_api.search(text);
        co_return std::move(found.users);
    };
    const QString key = QStringLiteral("search");
    co_await m_users.act(key, std::move(call), {}, {});
}

// Rebuilds the description of the whole list on each call; KeyedRows matches the parts to existing
// rows by their keys.
void RolesPage::draw() {
    m_view.toastFailure();
    m_searchButton->setVisible(!m_users.busy);
    m_spinner->setVisible(m_users.busy);
    const std::vector<RoleUser> none;
    const std::vector<RoleUser>& users = m_users.value ? *m_users.value : none;
    // A card opens the rights once they are known: it is made anew when they come.
    const bool known = m_view.value.has_value();
    std::vector<KeyedRows::Part> parts;
    // An empty result differs from no result: before the first search m_users has no value, and
    // neither cards nor this message appear.
    if (m_users.value && users.empty())
        parts.push_back({QStringLiteral("none"), [] {
                             auto* none = new QLabel(QStringLiteral("Niciun cont cu acest email."));
                             none->setObjectName(QStringLiteral("roles-none"));
                             none->setStyleSheet(QStringLiteral("color: #667085;"));
                             return none;
                         }});
    // The key carries the state of the catalogue. Account u1 is "u1" while the catalogue is
    // missing and "u1|rights" once it is there, so the untappable card is replaced and not merely
    // updated. The lambdas refer to accounts inside m_users.value and must not be used after a new
    // result replaces it.
    for (const RoleUser& u : users)
        parts.push_back({u.uid + (known ? QStringLiteral("|rights") : QString()),
                         [this, known, &u] {
                             std::function<void()> onTap;
                             if (known)
                                 onTap = [this, uid = u.uid] {
                                     // The account as the last search found it.
                                     if (!m_users.value || !m_view.value) return;
                                     // The account is looked up at the tap, so a card kept across
                                     // searches passes on the latest data. If the uid is no longer
                                     // among the results, nothing opens.
                                     for (const RoleUser& found : *m_users.value) {
                                         if (found.uid != uid) continue;
                                         if (Router* r = Router::forNavigation(this))
                                             r->push(QStringLiteral("/roles/user"),
                                                     UserRightsEdit{found, *m_view.value});
                                         return;
                                     }
                                 };
                             return new InfoCard({.title = u.displayName,
                                                  .subtitle = u.email,
                                                  .trailing = new QLabel(QStringLiteral("›")),
                                                  .onTap = std::move(onTap),
                                                  .key = QStringLiteral("roles-found-") + u.uid});
                         },
                         [&u](QWidget* w) {
                             // The cast holds because parts with an account key build an InfoCard;
                             // the "none" part has no update function.
                             auto* card = static_cast<InfoCard*>(w);
                             card->titleLabel()->setText(u.displayName);
                             if (card->subtitleLabel()) card->subtitleLabel()->setText(u.email);
                         }});
    m_list->show(parts);
}

} // namespace quorvane
