/*
 * Shows the user's name, figures and menu entries, and lets an account holder edit name and bio in
 * a dialog. draw() rebuilds the column from the session's user and m_stats; it runs at
 * construction, when the session reports a change and when "/me" has been read. Editing goes from
 * the chip through edit(), which blocks a second run, to editOnce(), which shows the dialog and
 * hands the accepted texts to the session.
 */
#include "profile_screen.h"

#include "core/failure.h"
#include "core/session.h"
#include "shell_page.h"
#include "ui/kit/big_button.h"
#include "ui/kit/bottom_nav.h"
#include "ui/kit/formatters.h"
#include "ui/kit/growing_field.h"
#include "ui/kit/info_card.h"
#include "ui/kit/small_action.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QCoroSignal>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

// The dialog saves nothing itself: its buttons only set the result, and the caller reads name()
// and bio() after it finishes, before deleting it.
ProfileEditDialog::ProfileEditDialog(const QString& name, const QString& bio, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("profile-edit"));
    setWindowTitle(QStringLiteral("Edit profile"));
    auto* layout = new QVBoxLayout(this);
    m_name = new QLineEdit(name, this);
    m_name->setObjectName(QStringLiteral("profile-edit-name"));
    m_name->setPlaceholderText(QStringLiteral("Display name"));
    m_bio = new QPlainTextEdit(bio, this);
    m_bio->setObjectName(QStringLiteral("profile-edit-bio"));
    m_bio->setPlaceholderText(QStringLiteral("Bio"));
    growWithText(m_bio, 3, 8);
    layout->addWidget(m_name);
    layout->addWidget(m_bio);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("profile-edit-cancel"));
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("profile-edit-save"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(cancel);
    row->addWidget(save);
    layout->addLayout(row);
}

QString ProfileEditDialog::name() const {
    return m_name->text();
}
QString ProfileEditDialog::bio() const {
    return m_bio->toPlainText();
}

ProfileScreen::ProfileScreen(Session& session, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_session(session) {
    setObjectName(QStringLiteral("profile"));
    // Made before the page because the top bar takes it in, and kept in m_editChip because draw()
    // switches its visibility.
    auto* chip = new SmallAction({.label = QStringLiteral("Edit"),
                                  .onTap = [this] { edit(); },
                                  .key = QStringLiteral("profile-edit-chip")});
    m_editChip = chip;
    m_column = shellPage(this,
                         new TopBar({.title = QStringLiteral("Profile"),
                                     .showBack = false,
                                     .showHome = true,
                                     .trailing = chip}),
                         new BottomNav(4, 0));
    // Needs m_column and m_editChip set. The first draw shows the default figures, as nothing has
    // been loaded yet.
    draw();
    connect(&m_session, &Session::changed, this, &ProfileScreen::draw);
    load();
}

// False when there is no user at all, so draw() also tests the user before it shows the edit chip.
bool ProfileScreen::guest() const {
    const auto& user = m_session.user();
    return user && user->guest;
}

QCoro::Task<> ProfileScreen::load() {
    co_await m_stats.load([this]() -> QCoro::Task<Json> {
        Json reply = co_await m_session.api().get(QStringLiteral("/me"));
        // Refused here so that draw() can look up keys in m_stats.value knowing it is an object.
        if (!reply.is_object()) throw Failure(QStringLiteral("Răspuns neașteptat de la server"));
        co_return reply;
    });
}

QCoro::Task<> ProfileScreen::edit() {
    // One edit at a time: a press while the save runs opens nothing.
    if (m_editing) co_return;
    // Set before the first wait, so that a second press finds it. editOnce() handles
    // std::exception from the save itself, so a failed save still comes back here and the flag is
    // cleared.
    m_editing = true;
    QPointer<ProfileScreen> self(this);
    co_await editOnce();
    if (self) self->m_editing = false;
}

// Without a user or a bio the fields start empty. The dialog belongs to the window, not to this
// screen, so either can go first and each has its own QPointer.
QCoro::Task<> ProfileScreen::editOnce() {
    const auto& user = m_session.user();
    auto* dialog =
        new ProfileEditDialog(user ? user->displayName : QString(),
                              user ? user->bio.value_or(QString()) : QString(), window());
    dialog->setModal(true);
    QPointer<ProfileScreen> self(this);
    QPointer<ProfileEditDialog> guard(dialog);
    dialog->show();
    // Suspends until the dialog finishes. Escape and the window's close button count as a
    // rejection, so they save nothing.
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (!guard) co_return;
    // The texts are copied out before the dialog is given up. It has no delete-on-close, so this
    // path must free it, and deleteLater() is used because the code may be resumed from within the
    // dialog's own finished signal.
    const QString name = guard->name();
    const QString bio = guard->bio();
    guard->deleteLater();
    // self is tested before m_session is used, as the session is reached through this screen. The
    // dialog has been released by then whatever the result.
    if (!self || result != QDialog::Accepted) co_return;
    try {
        co_await m_session.updateProfile(name, bio);
    } catch (const std::exception& e) {
        // The screen may have gone during the save as well; the failure then has nowhere to be
        // shown and is dropped.
        if (self) showToast(self, failureText(e));
    }
}

void ProfileScreen::draw() {
    const auto& user = m_session.user();
    const bool isGuest = guest();
    // The chip sits in the top bar, outside the column cleared next, so it is shown or hidden
    // rather than made again.
    m_editChip->setVisible(user && !isGuest);
    clearLayout(m_column);
    QWidget* list = m_column->parentWidget();

    auto* row = new QWidget(list);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 8);
    const QString name = user ? user->displayName : QString();
    // The first letter stands in for a picture: "ana" gives "A", and an empty name gives "?".
    auto* avatar = new QLabel(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper(), row);
    avatar->setObjectName(QStringLiteral("profile-avatar"));
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFixedSize(56, 56);
    avatar->setFont(kitFont(4, QFont::Bold));
    // The radius is half of the fixed 56 pixel side, which makes the square a circle; change the
    // two together.
    avatar->setStyleSheet(QStringLiteral("background: #EEF2FF; border-radius: 28px;"));
    rowLayout->addWidget(avatar);
    auto* lines = new QVBoxLayout;
    auto* nameLine = new QLabel(name, row);
    nameLine->setObjectName(QStringLiteral("profile-name"));
    nameLine->setFont(kitFont(2, QFont::Bold));
    QString second = QStringLiteral("Spectator (fara cont)");
    // Until "/me" has answered, or when a key is absent, the count is "0" and the audience 0; a
    // null "livesCount" also keeps "0". For a guest the figures aren't read at all.
    if (!isGuest) {
        QString livesCount = QStringLiteral("0");
        qint64 audience = 0;
        if (const std::optional<Json>& stats = m_stats.value) {
            if (const auto it = stats->find("livesCount"); it != stats->end() && !it->is_null())
                livesCount = jsonText(*it);
            if (const auto it = stats->find("audience"); it != stats->end())
                audience = read::clampedInteger(*it).value_or(0);
        }
        second = QStringLiteral("Creator Live · ") + livesCount + QStringLiteral(" live-uri · ") +
                 fmtCount(audience) + QStringLiteral(" audienta");
    }
    auto* statsLine = new QLabel(second, row);
    statsLine->setObjectName(QStringLiteral("profile-stats"));
    lines->addWidget(nameLine);
    lines->addWidget(statsLine);
    rowLayout->addLayout(lines, 1);
    m_column->addWidget(row);

    // Adds one tappable card. The location is copied into the handler, which outlives this call,
    // and the router is looked up at the tap, which does nothing if none is found.
    const auto entry = [this, list](const QString& title, const QString& location,
                                    const QString& key) {
        m_column->addWidget(new InfoCard({.title = title,
                                          .onTap =
                                              [this, location] {
                                                  if (Router* r = Router::forNavigation(this))
                                                      r->push(location);
                                              },
                                          .height = 64,
                                          .key = key},
                                         list));
    };
    if (!isGuest) {
        entry(QStringLiteral("Creator Center"), QStringLiteral("/creator"),
              QStringLiteral("profile-creator"));
        entry(QStringLiteral("My Lives"), QStringLiteral("/mylives"),
              QStringLiteral("profile-mylives"));
    }
    // Wallet and Settings are offered to guests too, unlike the two creator entries above.
    entry(QStringLiteral("Wallet"), QStringLiteral("/soon/Wallet"),
          QStringLiteral("profile-wallet"));
    entry(QStringLiteral("Settings"), QStringLiteral("/settings"),
          QStringLiteral("profile-settings"));
    if (isGuest)
        m_column->addWidget(new BigButton({.label = QStringLiteral("Creeaza cont"),
                                           .onPressed =
                                               [this] {
                                                   if (Router* r = Router::forNavigation(this))
                                                       r->push(QStringLiteral("/signup"));
                                               },
                                           .key = QStringLiteral("profile-signup")},
                                          list));
    // Takes up the spare height below the entries, so it has to be added after them on every draw.
    m_column->addStretch(1);
}

} // namespace quorvane
