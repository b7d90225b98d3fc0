/*
 * Builds the settings page once, as a column of collapsible cards, and afterwards only refreshes
 * it. The handler of a setting writes to AppConfig; the changed signals of AppConfig and Session
 * lead to sync(), which copies the stored values back into the widgets and shows the one open
 * card. Work that waits for the session or a dialog runs in coroutines, which check a QPointer to
 * the screen after the wait, since the page may be gone by then. The widget pointers are filled
 * while the sections are built, so building has to come before the first sync().
 */
#include "settings_screen.h"

#include "core/app_config.h"
#include "core/device_info.h"
#include "core/env.h"
#include "core/failure.h"
#include "core/session.h"
#include "features/update/update_service.h"
#include "nat_test_dialog.h"
#include "server_address.h"
#include "ui/kit/ask_dialog.h"
#include "ui/kit/big_button.h"
#include "ui/kit/info_button.h"
#include "ui/kit/info_para.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/send_action.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#ifndef QUORVANE_BUILD_STAMP
// A build that passes no stamp still compiles and shows "?" in the about section.
#define QUORVANE_BUILD_STAMP "?"
#endif

namespace quorvane {

namespace {

// The key becomes the object name by which the label can be found; without one the label stays
// unnamed.
QLabel* label(const QString& text, QWidget* parent, const QString& key = {}) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

QCheckBox* toggleRow(const QString& text, const QString& key, QWidget* parent,
                     std::function<void(bool)> onToggle) {
    auto* box = new QCheckBox(text, parent);
    if (!key.isEmpty()) box->setObjectName(key);
    // toggled also fires when code changes the box, not only on a tap, so whoever sets the state
    // from the stored value has to block signals first.
    QObject::connect(box, &QCheckBox::toggled, box, std::move(onToggle));
    return box;
}

QPushButton* textButton(const QString& text, const QString& key, QWidget* parent,
                        std::function<void()> onTap, bool outlined = false) {
    auto* b = new QPushButton(text, parent);
    if (!key.isEmpty()) b->setObjectName(key);
    b->setFlat(!outlined);
    b->setCursor(Qt::PointingHandCursor);
    // An empty onTap leaves the button unconnected, for callers that wire it themselves, as the
    // resend button does through bindSend.
    if (onTap) QObject::connect(b, &QPushButton::clicked, b, std::move(onTap));
    return b;
}

// Gives back two things: the body as the result and its layout through the reference, which
// overwrites whatever pointer the caller passed. The 14 px side margins line up with the padding
// of the section headers.
QWidget* sectionBody(QWidget* parent, QVBoxLayout*& layout) {
    auto* body = new QWidget(parent);
    layout = new QVBoxLayout(body);
    layout->setContentsMargins(14, 0, 14, 12);
    layout->setSpacing(8);
    return body;
}

// Texts behind the info button in the top bar. Several titles repeat the label of a control word
// for word, so renaming that control means changing its entry here too.
QList<InfoView> settingsInfo() {
    const QList<std::pair<const char*, const char*>> paras = {
        {"Setări TikTok",
         "Clipurile și pozele: direct sau playerul lor, fără sau cu stocare pe telefon."},
        {"Clipurile și canalele TV merg și în fundal",
         "Pornit: când ieși din aplicație sau se stinge ecranul, clipul merge mai departe. Oprit: "
         "se "
         "oprește și pornește iar când revii."},
        {"Golește toate cache-urile",
         "Fișierele ținute minte de paginile din aplicație (ITV, Channel 4 / 5, Digi, TikTok…) și "
         "pozele din memorie. Logările rămân."},
        {"Arată întotdeauna postarea X",
         "Oprit: dacă postarea are video, se vede doar video-ul, cu playerul nostru; dacă nu are, "
         "se "
         "vede postarea X. Pornit: se vede întotdeauna postarea X."},
        {"Notificări", "Anunțuri pe telefon când aplicația e închisă. Telefonul nu sună: apare "
                       "doar anunțul, iar o "
                       "apăsare pe el deschide aplicația exact acolo. Aici le oprești pentru toate "
                       "grupurile. Pentru "
                       "un singur grup: pagina grupului → ☰ → Setările mele în grup."},
        {"Mesaje noi în chat",
         "Când cineva scrie în chatul unui grup. Apăsat, deschide chatul acelui grup."},
        {"Postări noi în grupuri",
         "Când cineva postează într-un grup. Apăsat, deschide chiar postarea."},
        {"Apelurile pierdute", "Dacă te sună cineva cât telefonul nu e conectat, serverul îți "
                               "păstrează „Apel pierdut de la "
                               "…” și ți-l trimite când se conectează telefonul. Implicit 2 ore, "
                               "apoi se șterge; alegi tu, "
                               "cel mult 24 de ore."},
        {"Pot fi releu",
         "Retransmit video și audio către alți spectatori (consumă upload și baterie)."},
        {"Latență minimă",
         "Buffer minim la recepție. Pe rețele instabile poate sacada; pe nativ se aplică după "
         "repornirea aplicației."},
        {"Overlay debug in live", "Nod, părinte, adâncime, RTT, tip conexiune ICE."},
    };
    QList<InfoView> out;
    // The table holds plain char literals with Romanian letters, so they have to be read as UTF-8;
    // fromLatin1 would garble them.
    for (const auto& [title, text] : paras)
        out << InfoPara::view(QString::fromUtf8(title), QString::fromUtf8(text));
    return out;
}

// saveServer() goes on only with the value 1; 0 leaves the server and the login as they are.
QList<AskDialog::Choice> serverChoices() {
    return {{.label = QStringLiteral("Renunță"),
             .key = QStringLiteral("settings-server-cancel"),
             .value = 0},
            {.label = QStringLiteral("Schimbă și ieși"),
             .key = QStringLiteral("settings-server-confirm"),
             .value = 1,
             .primary = true}};
}

} // namespace

// The macro is one token without blanks, so "a_b" is shown as "a b".
QString buildStampShown() {
    return QString::fromLatin1(QUORVANE_BUILD_STAMP).replace(QLatin1Char('_'), QLatin1Char(' '));
}

// The list sets the order of the cards, and its ids are the keys for everything else:
// buildSection() picks the content by id, and m_headers, m_bodies and m_open use the same strings.
// A new section needs an entry here and a branch there.
const QList<SettingsScreen::Section>& SettingsScreen::sections() {
    static const QList<Section> all = {
        {"profil", "Profil"},    {"av", "Audio / Video"},   {"posts", "Postări"},
        {"notif", "Notificări"}, {"p2p", "Preferințe P2P"}, {"debug", "Debug avansat"},
        {"about", "Despre"},
    };
    return all;
}

// Config and session are kept by reference and must outlive the screen. sync() uses the widgets
// that build() creates, hence the order; the connections end with the screen because it is their
// context object.
SettingsScreen::SettingsScreen(AppConfig& config, Session& session, quint16 natPort,
                               std::function<std::optional<QString>()> clearWebCaches,
                               QWidget* parent)
    : QWidget(parent), m_config(config), m_session(session), m_natPort(natPort),
      m_clearWebCaches(std::move(clearWebCaches)) {
    setObjectName(QStringLiteral("settings"));
    build();
    sync();
    connect(&m_config, &AppConfig::changed, this, &SettingsScreen::sync);
    connect(&m_session, &Session::changed, this, &SettingsScreen::sync);
}

void SettingsScreen::push(const QString& location) {
    // Without a router for this widget the tap does nothing.
    if (Router* r = Router::forNavigation(this)) r->push(location);
}

void SettingsScreen::toggle(const QString& id) {
    // One id is enough to keep at most one section open. From nothing open, "av" opens it, "p2p"
    // then closes "av" and opens itself, and "p2p" again leaves the id empty, with all cards
    // closed.
    m_open = m_open == id ? QString() : id;
    sync();
}

void SettingsScreen::build() {
    // Without auto fill a child widget lets its parent show through and the page colour set below
    // would not be painted.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Palette::of(Palette::page));
    setPalette(pal);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(
        new TopBar({.title = QStringLiteral("Setări"),
                    .showHome = true,
                    .trailing = new InfoButton(QStringLiteral("Setări"), settingsInfo())},
                   this));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent; the scroll area takes ownership in setWidget() below, after the
    // layout has been filled.
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(10);

    for (const Section& s : sections()) {
        const QString id = QString::fromLatin1(s.id);
        auto* card = new QFrame(list);
        card->setObjectName(QStringLiteral("settings-section-") + id);
        // The selector names this one card. A bare background rule would be inherited by the
        // widgets inside, and a plain QFrame selector would also match labels, since QLabel is a
        // QFrame.
        card->setStyleSheet(
            QStringLiteral("QFrame#settings-section-%1 { background: white; border-radius: 12px; }")
                .arg(id));
        auto* cardLayout = new QVBoxLayout(card);
        cardLayout->setContentsMargins(0, 0, 0, 0);
        cardLayout->setSpacing(0);
        auto* header = new QPushButton(card);
        header->setObjectName(QStringLiteral("settings-header-") + id);
        header->setFlat(true);
        header->setFont(kitFont(1, QFont::Bold));
        header->setCursor(Qt::PointingHandCursor);
        header->setStyleSheet(QStringLiteral("text-align: left; padding: 12px 14px;"));
        // The id is captured by value because the loop variable is gone when the click comes.
        connect(header, &QPushButton::clicked, this, [this, id] { toggle(id); });
        cardLayout->addWidget(header);
        QWidget* body = buildSection(id);
        // The section was created as a child of the screen and moves into its card here.
        // setParent() hides a widget, and the sync() after build() decides which body shows.
        body->setParent(card);
        cardLayout->addWidget(body);
        m_headers.insert(id, header);
        m_bodies.insert(id, body);
        column->addWidget(card);
    }

    column->addSpacing(12);
    // Lies outside the collapsible cards, so it stays within reach whichever section is open;
    // sync() hides it for guests.
    m_changePassword =
        new BigButton({.label = QStringLiteral("Schimbă parola"),
                       .onPressed = [this] { push(QStringLiteral("/change-password")); },
                       .outlined = true,
                       .key = QStringLiteral("settings-change-password")},
                      list);
    column->addWidget(m_changePassword);
    auto* logoutButton = new BigButton(
        {.label = QStringLiteral("Logout"), .key = QStringLiteral("settings-logout")}, list);
    // The lambda hands the task to bindSend instead of dropping it, so the button is tied to the
    // running logout.
    bindSend(logoutButton, [this] { return logout(); });
    column->addWidget(logoutButton);
    column->addStretch(1);
    scroll->setWidget(list);
    page->addWidget(new PhoneBody({.child = scroll, .maxWidth = 520}), 1);
}

// The last line takes "about" and also any id without a branch, so a section added to sections()
// alone would show the about content. Every section has to be built even while closed, because
// sync() writes to the widgets of all of them.
QWidget* SettingsScreen::buildSection(const QString& id) {
    if (id == QLatin1String("profil")) return profileSection();
    if (id == QLatin1String("av")) return avSection();
    if (id == QLatin1String("posts")) return postsSection();
    if (id == QLatin1String("notif")) return notifySection();
    if (id == QLatin1String("p2p")) return p2pSection();
    if (id == QLatin1String("debug")) return debugSection();
    return aboutSection();
}

// Name and email start empty, and both confirmation lines are created up front; sync() fills in
// the texts and shows at most one of the two lines.
QWidget* SettingsScreen::profileSection() {
    QVBoxLayout* l = nullptr;
    QWidget* body = sectionBody(this, l);
    m_name = label({}, body, QStringLiteral("settings-name"));
    m_name->setFont(kitFont(0, QFont::Bold));
    m_email = label({}, body, QStringLiteral("settings-email"));
    m_verified = label(QStringLiteral("Adresa de email e confirmată ✓"), body,
                       QStringLiteral("email-verified"));
    m_unverified =
        label(QStringLiteral("Adresa de email nu e confirmată. Deschide linkul primit pe email."),
              body, QStringLiteral("email-unverified"));
    m_emailButtons = new QWidget(body);
    auto* row = new QHBoxLayout(m_emailButtons);
    row->setContentsMargins(0, 0, 0, 0);
    // No tap handler is passed because bindSend connects the button on the next step; giving one
    // here as well would send twice.
    auto* resend = textButton(QStringLiteral("Trimite emailul de confirmare"),
                              QStringLiteral("email-resend"), m_emailButtons, {}, true);
    bindSend(resend, [this] { return resendEmail(); });
    row->addWidget(resend);
    // The task returned by recheckEmail() is dropped. A QCoro task starts at once and runs on
    // without its holder, which is why the coroutine guards itself against the screen going away.
    row->addWidget(textButton(QStringLiteral("Am confirmat"), QStringLiteral("email-recheck"),
                              m_emailButtons, [this] { recheckEmail(); }));
    row->addStretch(1);
    // The casts give the braced list a single element type; a mix of QLabel* and QWidget* could
    // not be deduced.
    for (QWidget* w :
         {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_email),
          static_cast<QWidget*>(m_verified), static_cast<QWidget*>(m_unverified), m_emailButtons})
        l->addWidget(w);
    l->addWidget(textButton(QStringLiteral("Editează profilul"),
                            QStringLiteral("settings-edit-profile"), body,
                            [this] {
                                if (Router* r = Router::forNavigation(this))
                                    r->go(QStringLiteral("/profile"));
                            }),
                 0, Qt::AlignLeft);
    return body;
}

QWidget* SettingsScreen::avSection() {
    QVBoxLayout* l = nullptr;
    QWidget* body = sectionBody(this, l);
    l->addWidget(label(QStringLiteral("Calitate video (creator)"), body));
    auto* qualityRow = new QHBoxLayout;
    // The group is exclusive by default, so checking one quality unchecks the other.
    auto* qualityGroup = new QButtonGroup(body);
    for (const QString& q : {QStringLiteral("360p"), QStringLiteral("720p")}) {
        auto* b = new QPushButton(q, body);
        b->setObjectName(QStringLiteral("settings-quality-") + q);
        b->setCheckable(true);
        qualityGroup->addButton(b);
        // clicked comes from the user only, not from setChecked(), so sync() can mark the stored
        // quality without writing it back.
        connect(b, &QPushButton::clicked, this, [this, q] { m_config.setVideoQuality(q); });
        qualityRow->addWidget(b);
        // Keyed by the very string that is stored, which lets sync() find the button by comparing
        // keys with the config.
        m_quality.insert(q, b);
    }
    qualityRow->addStretch(1);
    l->addLayout(qualityRow);

    l->addWidget(label(QStringLiteral("Chatul din apel: câte rânduri arată"), body));
    auto* linesBox = new QWidget(body);
    linesBox->setObjectName(QStringLiteral("settings-call-chat-lines"));
    auto* linesRow = new QHBoxLayout(linesBox);
    linesRow->setContentsMargins(0, 0, 0, 0);
    auto* linesGroup = new QButtonGroup(body);
    // The offered counts double as map keys. A stored count outside this list, such as 5, matches
    // no button.
    for (int n : {2, 3, 4, 6}) {
        auto* b = new QPushButton(QString::number(n), linesBox);
        b->setObjectName(QStringLiteral("settings-call-chat-lines-%1").arg(n));
        b->setCheckable(true);
        linesGroup->addButton(b);
        connect(b, &QPushButton::clicked, this, [this, n] { m_config.setCallChatLines(n); });
        linesRow->addWidget(b);
        // Keyed by the number rather than the label, as callChatLines() is compared with it
        // directly.
        m_chatLines.insert(n, b);
    }
    linesRow->addStretch(1);
    l->addWidget(linesBox);
    l->addWidget(textButton(QStringLiteral("Dispozitive detectate"),
                            QStringLiteral("settings-devices"), body,
                            [this] { push(QStringLiteral("/devices")); }),
                 0, Qt::AlignLeft);
    return body;
}

// The TikTok settings have a route of their own; the two check boxes write straight to the config,
// so there is no save step.
QWidget* SettingsScreen::postsSection() {
    QVBoxLayout* l = nullptr;
    QWidget* body = sectionBody(this, l);
    l->addWidget(textButton(QStringLiteral("♪  Setări TikTok  ›"),
                            QStringLiteral("tiktok-settings"), body,
                            [this] { push(QStringLiteral("/settings/tiktok")); }),
                 0, Qt::AlignLeft);
    m_background = toggleRow(QStringLiteral("Clipurile și canalele TV merg și în fundal"),
                             QStringLiteral("video-background"), body,
                             [this](bool on) { m_config.setVideoBackground(on); });
    l->addWidget(m_background);
    // The tap only starts the coroutine; nothing is emptied until its question is answered with
    // yes.
    l->addWidget(textButton(QStringLiteral("Golește toate cache-urile"),
                            QStringLiteral("clear-caches"), body, [this] { clearCaches(); }),
                 0, Qt::AlignLeft);
    m_xPost =
        toggleRow(QStringLiteral("Arată întotdeauna postarea X"), QStringLiteral("x-always-post"),
                  body, [this](bool on) { m_config.setXAlwaysPost(on); });
    l->addWidget(m_xPost);
    return body;
}

// Both boxes are created unchecked and get their real state from the first sync(). The handlers
// store the choice and nothing more.
QWidget* SettingsScreen::notifySection() {
    QVBoxLayout* l = nullptr;
    QWidget* body = sectionBody(this, l);
    m_notifyChat =
        toggleRow(QStringLiteral("Mesaje noi în chat"), QStringLiteral("settings-notify-chat"),
                  body, [this](bool on) { m_config.setNotifyChat(on); });
    m_notifyPosts =
        toggleRow(QStringLiteral("Postări noi în grupuri"), QStringLiteral("settings-notify-posts"),
                  body, [this](bool on) { m_config.setNotifyPosts(on); });
    l->addWidget(m_notifyChat);
    l->addWidget(m_notifyPosts);
    return body;
}

QWidget* SettingsScreen::p2pSection() {
    QVBoxLayout* l = nullptr;
    QWidget* body = sectionBody(this, l);
    m_relay = toggleRow(QStringLiteral("Pot fi releu"), QStringLiteral("settings-relay"), body,
                        [this](bool on) { m_config.setAllowRelay(on); });
    l->addWidget(m_relay);
    // Stays empty until sync() writes the number, which is also where a default is told apart from
    // a chosen value.
    m_childrenLine = label({}, body, QStringLiteral("settings-max-children"));
    l->addWidget(m_childrenLine);
    m_children = new QSlider(Qt::Horizontal, body);
    m_children->setObjectName(QStringLiteral("settings-max-children-slider"));
    // sync() clamps to the same 0 to 4 before moving the slider; change both together.
    m_children->setRange(0, 4);
    m_children->setSingleStep(1);
    m_children->setPageStep(1);
    m_children->setTickInterval(1);
    m_children->setTickPosition(QSlider::TicksBelow);
    // valueChanged fires during a drag too, so pulling from 1 to 4 can store 2 and 3 on the way.
    connect(m_children, &QSlider::valueChanged, this,
            [this](int v) { m_config.setMaxChildren(v); });
    l->addWidget(m_children);
    // Stores "no value" rather than the default number, so that the setting follows the device
    // default again and the line above says "implicit".
    l->addWidget(textButton(QStringLiteral("Revino la implicit"),
                            QStringLiteral("settings-max-children-reset"), body,
                            [this] { m_config.setMaxChildren(std::nullopt); }),
                 0, Qt::AlignLeft);
    m_lowLatency =
        toggleRow(QStringLiteral("Latență minimă"), QStringLiteral("settings-low-latency"), body,
                  [this](bool on) { m_config.setLowLatency(on); });
    l->addWidget(m_lowLatency);
    return body;
}

QWidget* SettingsScreen::debugSection() {
    QVBoxLayout* l = nullptr;
    QWidget* body = sectionBody(this, l);
    l->addWidget(textButton(
                     QStringLiteral("Test rețea (date mobile)"),
                     QStringLiteral("settings-nat-test"), body,
                     [this] { showNatTest(this, m_config, m_natPort); }, true),
                 0, Qt::AlignLeft);
    // Takes effect through the config alone; this screen draws no overlay.
    m_overlay =
        toggleRow(QStringLiteral("Overlay debug in live"), QStringLiteral("settings-debug-overlay"),
                  body, [this](bool on) { m_config.setDebugOverlay(on); });
    l->addWidget(m_overlay);
    l->addWidget(label(QStringLiteral("Server (control plane)"), body));
    // Filled from the config once, here. sync() leaves the field alone, so a change notice from
    // elsewhere does not wipe out an address that is being typed.
    m_server = new QLineEdit(m_config.serverUrl(), body);
    m_server->setObjectName(QStringLiteral("settings-server"));
    m_server->setPlaceholderText(QStringLiteral("http://192.168.1.20:8181"));
    l->addWidget(m_server);
    auto* row = new QHBoxLayout;
    // Unlike the other settings, the address is stored on this button and not while typing,
    // because it has to be checked first and may end the login.
    row->addWidget(textButton(
        QStringLiteral("Salvează"), QStringLiteral("settings-server-save"), body,
        [this] { saveServer(); }, true));
    // Shows the address the config gives for the web socket, written by sync(); it is not a
    // connection state.
    m_ws = label({}, body, QStringLiteral("settings-ws"));
    m_ws->setFont(kitFont(-2));
    m_ws->setStyleSheet(QStringLiteral("color: #667085;"));
    row->addWidget(m_ws, 1);
    l->addLayout(row);
    return body;
}

// Version, build stamp and environment are written once since they cannot change while the program
// runs; the server line is kept for sync() to update.
QWidget* SettingsScreen::aboutSection() {
    QVBoxLayout* l = nullptr;
    QWidget* body = sectionBody(this, l);
    body->setObjectName(QStringLiteral("settings-about"));
    l->addWidget(label(QStringLiteral("Versiunea ") + AppVersion::text(), body));
    l->addWidget(label(QStringLiteral("Construită: ") + buildStampShown(), body,
                       QStringLiteral("settings-built")));
    l->addWidget(label(QStringLiteral("Mediul: ") + Env::name(Env::current()), body));
    m_aboutServer = label({}, body, QStringLiteral("settings-about-server"));
    l->addWidget(m_aboutServer);
    return body;
}

// Copies config and session into the widgets and writes nothing back. It runs after building, on
// every toggle of a section and on each change notice, so it has to stay cheap and repeatable.
void SettingsScreen::sync() {
    for (auto it = m_headers.begin(); it != m_headers.end(); ++it) {
        QString title;
        for (const Section& s : sections())
            if (it.key() == QLatin1String(s.id)) title = QString::fromUtf8(s.title);
        // With m_open empty no key matches, and all bodies are hidden.
        const bool open = it.key() == m_open;
        it.value()->setText(title + (open ? QStringLiteral("   ⌄") : QStringLiteral("   >")));
        m_bodies.value(it.key())->setVisible(open);
    }

    const auto& user = m_session.user();
    // No user at all counts as a guest, which makes the user-> accesses behind !guest below valid.
    const bool guest = !user || user->guest;
    // A display name "Ana" with the user name "ana1" reads "Ana (@ana1)"; without a user the line
    // is empty.
    m_name->setText(user ? user->displayName + QStringLiteral(" (@") + user->username +
                               QLatin1Char(')')
                         : QString());
    // A missing address and an empty one are treated alike, and both show the spectator text.
    m_email->setText(user && user->email && !user->email->isEmpty()
                         ? *user->email
                         : QStringLiteral("cont spectator"));
    // An address the server says nothing about is neither.
    const bool verified = !guest && user->emailVerified == true;
    // Not simply the opposite of verified: when the state is unknown both comparisons are false,
    // and neither line nor the buttons appear.
    const bool unverified = !guest && user->emailVerified == false;
    m_verified->setVisible(verified);
    m_unverified->setVisible(unverified);
    m_emailButtons->setVisible(unverified);

    // The order of the hash does not matter. Checking the matching button unchecks the previous
    // one through the group, and an exclusive group ignores unchecking its current button.
    for (auto it = m_quality.begin(); it != m_quality.end(); ++it)
        it.value()->setChecked(it.key() == m_config.videoQuality());
    for (auto it = m_chatLines.begin(); it != m_chatLines.end(); ++it)
        it.value()->setChecked(it.key() == m_config.callChatLines());
    // Signals are blocked because toggled would otherwise call the config setter again from inside
    // its own change notice.
    const auto set = [](QCheckBox* box, bool on) {
        const QSignalBlocker block(box);
        box->setChecked(on);
    };
    set(m_background, m_config.videoBackground());
    set(m_xPost, m_config.xAlwaysPost());
    set(m_notifyChat, m_config.notifyChat());
    set(m_notifyPosts, m_config.notifyPosts());
    set(m_relay, m_config.allowRelay());
    set(m_lowLatency, m_config.lowLatency());
    set(m_overlay, m_config.debugOverlay());

    // An empty value means the user has not chosen. The line then shows the device default with
    // "(implicit …)" and the device class; a stored 3 shows just the number.
    const std::optional<int> stored = m_config.maxChildren();
    const int children = stored.value_or(DeviceInfo::defaultMaxChildren);
    m_childrenLine->setText(QStringLiteral("Copii maximi: %1 %2")
                                .arg(children)
                                .arg(stored ? QString()
                                            : QStringLiteral("(implicit ") +
                                                  DeviceInfo::deviceClass() + QLatin1Char(')')));
    {
        // Without the block, showing the default or a clamped number would store it as the user's
        // own choice. A stored 6 is written as 6 in the line while the slider stands at 4.
        const QSignalBlocker block(m_children);
        m_children->setValue(qBound(0, children, 4));
    }
    // With relaying off the slider is greyed out but keeps its value for when relaying is turned
    // on again.
    m_children->setEnabled(m_config.allowRelay());

    m_ws->setText(m_config.wsUrl());
    m_aboutServer->setText(QStringLiteral("Serverul: ") + m_config.serverUrl());
    m_changePassword->setVisible(!guest);
}

QCoro::Task<> SettingsScreen::resendEmail() {
    // The pointer turns null when the screen is destroyed, so it is tested before this is touched
    // after the wait, on the failure path as well.
    QPointer<SettingsScreen> self(this);
    try {
        co_await m_session.resendEmailConfirm();
        if (!self) co_return;
        // Read again after the wait, since the session may hold another user, or none, by now.
        const auto& user = m_session.user();
        showToast(this, QStringLiteral("Ți-am trimis emailul de confirmare la ") +
                            (user && user->email ? *user->email : QString()));
    } catch (const std::exception& e) {
        if (self) showToast(this, failureText(e));
    }
}

QCoro::Task<> SettingsScreen::recheckEmail() {
    QPointer<SettingsScreen> self(this);
    co_await m_session.refreshMe();
    if (!self) co_return;
    const auto& user = m_session.user();
    // An unknown state counts as not confirmed. A confirmed address gets no toast here.
    if (!user || user->emailVerified != true)
        showToast(this, QStringLiteral("Încă nu e confirmată"));
}

QCoro::Task<> SettingsScreen::saveServer() {
    // The flag is still set while the question is open or the logout runs, so a second tap on save
    // does not start another change.
    if (m_savingServer) co_return;
    // Check, comparison and storage all use this cleaned text, so adding a trailing "/" to the
    // current address does not count as a change.
    const QString typed = normalServerAddress(m_server->text());
    if (const auto problem = serverAddressProblem(typed)) {
        showToast(this, *problem);
        co_return;
    }
    QPointer<SettingsScreen> self(this);
    // Looked up before the waits, and held weakly because the router could disappear during them
    // too.
    QPointer<Router> router(Router::forNavigation(this));
    // Remembered now, because after the logout below the session can no longer tell whether
    // someone was signed in.
    const bool signedIn = m_session.user().has_value();
    const bool changed = typed != m_config.serverUrl();
    m_savingServer = true;
    if (changed && signedIn) {
        // The token belongs to the server it was issued by: a new server means
        // signing in there again.
        const QList<AskDialog::Choice> choices = serverChoices();
        const QString text =
            QStringLiteral("Te deconectez de la serverul de acum; intri apoi din nou în cont pe ") +
            typed + QLatin1Char('.');
        const auto answer = co_await askDialog(this, QStringLiteral("settings-server-change"),
                                               QStringLiteral("Schimbi serverul?"), text, choices);
        if (!self) co_return;
        // Closing the question without a choice also ends here, since an empty answer is not 1.
        // The flag is released so that save works again.
        if (answer != 1) {
            m_savingServer = false;
            co_return;
        }
        // Runs before the new address is stored, so the logout happens while the config still
        // names the server that the login belongs to.
        co_await m_session.logout();
        if (!self) co_return;
    }
    m_config.setServerUrl(typed);
    m_savingServer = false;
    showToast(this, QStringLiteral("Server salvat. Reporneste sesiunea."));
    // An unchanged address, or a change made without a login, stays on this page.
    if (changed && signedIn && router) router->go(QStringLiteral("/login"));
}

QCoro::Task<> SettingsScreen::logout() {
    QPointer<SettingsScreen> self(this);
    // Fetched while the screen surely exists; after the wait both it and the router must still be
    // there for the move to the login page.
    QPointer<Router> router(Router::forNavigation(this));
    co_await m_session.logout();
    if (self && router) router->go(QStringLiteral("/login"));
}

QCoro::Task<> SettingsScreen::clearCaches() {
    QPointer<SettingsScreen> self(this);
    const QList<AskDialog::Choice> choices = {
        {.label = QStringLiteral("Nu"), .key = QStringLiteral("clear-caches-no"), .value = 0},
        {.label = QStringLiteral("Da"),
         .key = QStringLiteral("clear-caches-yes"),
         .value = 1,
         .primary = true}};
    const QString text = QStringLiteral(
        "Se șterg fișierele ținute minte de paginile din aplicație și pozele din memorie. "
        "Logările (ITV, Channel 4 / 5, Digi, TikTok, Google) rămân.");
    const std::optional<int> answer =
        co_await askDialog(this, QStringLiteral("clear-caches-confirm"),
                           QStringLiteral("Golești toate cache-urile?"), text, choices);
    // Covers three cases: the screen is gone, the user said no, or the question was closed without
    // an answer.
    if (!self || answer != 1) co_return;
    // Where no clearing function was given there is nothing to fail, and the result is the same
    // empty value as after a success.
    const std::optional<QString> failed =
        self->m_clearWebCaches ? self->m_clearWebCaches() : std::nullopt;
    // The images in memory are dropped even if clearing the web caches failed; the two do not
    // depend on each other.
    QPixmapCache::clear();
    // The caches are emptied by now; only the message is left out when the page is no longer on
    // screen.
    if (!self->isVisible()) co_return;
    // Saying "empty" after a failure would tell the user something untrue.
    if (failed)
        showToast(self, QStringLiteral("Nu am putut goli cache-urile: ") + *failed);
    else
        showToast(self, QStringLiteral("Cache-urile sunt goale"));
}

} // namespace quorvane
