/*
 * Lets a group's leader edit its settings through draft members that stay apart from the loaded
 * group in m_group. load() fills the drafts and calls buildBody() once to make the controls; from
 * then on a control's handler writes its draft and calls sync(), which pushes the drafts back into
 * the widgets and decides whether Save can be pressed. save() compares the drafts with m_group and
 * sends what differs. The controls made by buildBody() are null until a group is loaded, so code
 * touching them has to check m_group first.
 */
#include "leader_settings_page.h"

#include "core/failure.h"
#include "core/session.h"
#include "features/domenii/domenii_api.h"
#include "features/groups/groups_service.h"
#include "features/groups/screens/settings_section.h"
#include "features/help/help_topic.h"
#include "features/help/screens/doc_info_button.h"
#include "ui/kit/big_button.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Hours, in the order the combo box lists them; 0 is a real choice meaning that nothing is kept.
const QList<qint64> kKeepHours = {0, 1, 2, 6, 12, 24};

// Reduces a list to its codes, so order, repeats and labels stop counting: lists with codes A, B,
// A and B, A give the same set, and sameDomains() calls them equal.
QSet<QString> codesOf(const std::vector<DomCod>& list) {
    QSet<QString> out;
    for (const DomCod& d : list)
        out.insert(d.cod);
    return out;
}

// One titled settings card; `content` receives the layout its controls go in.
QWidget* section(const QString& icon, QRgb color, const QString& title, QVBoxLayout*& content) {
    auto* inner = new QWidget;
    content = new QVBoxLayout(inner);
    content->setContentsMargins(0, 0, 0, 0);
    auto* card = new SettingsSection(icon, color, title, inner);
    card->setObjectName(QStringLiteral("leader-section"));
    return card;
}

} // namespace

// With 48 stored the result is 0, 1, 2, 6, 12, 24, 48; with 6 or nothing stored it is just the six
// standard choices. The stored value must be in the list, or sync() could not select it and would
// show 2 hours instead.
QList<qint64> keepHoursChoices(std::optional<qint64> stored) {
    QList<qint64> out = kKeepHours;
    if (stored && !out.contains(*stored)) out << *stored;
    return out;
}

// Zero and one have wordings of their own; other values go through the plural, so 6 gives "6 ore".
QString keepHoursLabel(qint64 hours) {
    if (hours == 0) return QStringLiteral("Nu se păstrează");
    if (hours == 1) return QStringLiteral("1 oră");
    return QStringLiteral("%1 ore").arg(hours);
}

bool sameDomains(const std::vector<DomCod>& a, const std::vector<DomCod>& b) {
    return codesOf(a) == codesOf(b);
}

LeaderSettingsPage::LeaderSettingsPage(Session& session, GroupsService& groups, QString groupId,
                                       DomainPicker pickDomain, QWidget* parent)
    : QWidget(parent), m_session(session), m_groups(groups), m_groupId(std::move(groupId)),
      m_pickDomain(std::move(pickDomain)) {
    setObjectName(QStringLiteral("leader-settings"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Palette::of(Palette::page));
    setPalette(pal);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new TopBar({.title = QStringLiteral("Setări lider de grup"),
                                .showHome = true,
                                .groupId = m_groupId,
                                .trailing = new DocInfoButton(HelpTopic::setariLiderDeGrup())},
                               this));
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 16);
    m_status = new QLabel(QStringLiteral("Se încarcă…"), column);
    m_status->setObjectName(QStringLiteral("leader-status"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    m_body = new QWidget(column);
    layout->addWidget(m_body);
    layout->addStretch(1);
    scroll->setWidget(column);
    page->addWidget(new PhoneBody({.child = scroll, .maxWidth = 520}), 1);

    auto* bar = new QWidget(this);
    auto* barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(16, 8, 16, 12);
    m_barError = new QLabel(bar);
    m_barError->setObjectName(QStringLiteral("leader-error"));
    m_barError->setStyleSheet(QStringLiteral("color: #EF4444;"));
    m_barError->setWordWrap(true);
    barLayout->addWidget(m_barError);
    auto* row = new QHBoxLayout;
    row->addWidget(new BigButton({.label = QStringLiteral("Renunță"),
                                  .onPressed =
                                      [this] {
                                          if (Router* r = Router::forNavigation(this)) r->pop();
                                      },
                                  .outlined = true,
                                  .key = QStringLiteral("leader-cancel")},
                                 bar));
    m_save = new BigButton(
        {.label = QStringLiteral("Salvează"), .key = QStringLiteral("leader-save")}, bar);
    row->addWidget(m_save);
    barLayout->addLayout(row);
    page->addWidget(new PhoneBody({.child = bar, .maxWidth = 520, .wrapHeight = true}));

    // The first sync() needs the status label, body, error label and Save button made above, and
    // puts the page in its loading state. It comes before load() because a cached group lets
    // load() run to its end without waiting, inside this constructor.
    sync();
    load();
}

// The admission the loaded group counts as having. A primary group counts as voting whatever
// admission it stores, and without a group the answer is the leader. load(), changed() and save()
// share this rule, so a primary group that stores another admission does not look edited as soon
// as it opens.
Admission LeaderSettingsPage::baselineAdmission() const {
    if (!m_group) return Admission::leader;
    const bool byVote =
        m_group->tier == GroupTier::primary || m_group->admission == Admission::vote;
    return byVote ? Admission::vote : Admission::leader;
}

QCoro::Task<> LeaderSettingsPage::load() {
    // The coroutine goes on after its task object is dropped, so the page may be destroyed during
    // a wait. The guarded pointer turns null then, and it has to be tested after each wait before
    // a member is touched.
    QPointer<LeaderSettingsPage> self(this);
    try {
        std::optional<Group> group;
        // A cached group is used without a request; otherwise the group is taken out of the
        // fetched detail.
        if (const auto cached = m_groups.byId(m_groupId)) {
            group = cached->group;
        } else {
            GroupDetail detail = co_await m_groups.detail(m_groupId);
            if (!self) co_return;
            group = std::move(detail.group);
        }
        m_group = std::move(group);
        // Unset settings count as on, on and 2 hours. changed() and save() repeat these defaults,
        // and all three places must agree, or an untouched page would offer to save.
        m_notifyChat = m_group->notifyChat.value_or(true);
        m_notifyPosts = m_group->notifyPosts.value_or(true);
        m_keepHours = m_group->noticeKeepHours.value_or(2);
        m_admission = baselineAdmission();
        m_domains = m_group->domenii.value_or(std::vector<DomCod>{});
        // Must follow the assignment of m_group, since the controls read its stored hours, tier
        // and admission lock. It also installs a layout on m_body, which can take only one, so it
        // is not to be run twice.
        buildBody();
    } catch (const std::exception& e) {
        if (!self) co_return;
        m_error = failureText(e);
    }
    // Reached after success and after failure. After a failed fetch m_group is still empty, so
    // sync() shows the error in the status label in place of the loading text.
    sync();
}

void LeaderSettingsPage::buildBody() {
    auto* layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    // One pointer serves all three cards: section() aims it at the new card's layout, so a card's
    // controls must be added before the next section() call.
    QVBoxLayout* content = nullptr;
    layout->addWidget(section(QStringLiteral("🔔"), Palette::accent,
                              QStringLiteral("Notificările grupului"), content));
    m_chat = new QCheckBox(QStringLiteral("Grupul trimite notificări pentru chat"), m_body);
    m_chat->setObjectName(QStringLiteral("leader-send-chat"));
    // The toggled signal also fires when code changes the box, which is why sync() blocks signals
    // while it sets the checks.
    connect(m_chat, &QCheckBox::toggled, this, [this](bool on) {
        m_notifyChat = on;
        sync();
    });
    m_posts = new QCheckBox(QStringLiteral("Grupul trimite notificări pentru postări"), m_body);
    m_posts->setObjectName(QStringLiteral("leader-send-posts"));
    connect(m_posts, &QCheckBox::toggled, this, [this](bool on) {
        m_notifyPosts = on;
        sync();
    });
    content->addWidget(m_chat);
    content->addWidget(m_posts);
    content->addWidget(new QLabel(
        QStringLiteral("Pentru telefoanele deconectate, notificările se păstrează"), m_body));
    m_keep = new QComboBox(m_body);
    m_keep->setObjectName(QStringLiteral("leader-notice-keep"));
    for (qint64 h : keepHoursChoices(m_group->noticeKeepHours))
        m_keep->addItem(keepHoursLabel(h), h);
    // The activated signal comes from the user's choice and not from setCurrentIndex(), so sync()
    // can select an entry without running this handler. A negative index falls back to the same 2
    // hours that stand for an unset value.
    connect(m_keep, &QComboBox::activated, this, [this](int index) {
        m_keepHours = index < 0 ? 2 : m_keep->itemData(index).toLongLong();
        sync();
    });
    content->addWidget(m_keep);

    layout->addWidget(
        section(QStringLiteral("+"), Palette::green, QStringLiteral("Membrii noi"), content));
    m_admissionBox = new QComboBox(m_body);
    m_admissionBox->setObjectName(QStringLiteral("leader-admission"));
    m_admissionBox->addItem(QStringLiteral("îi acceptă liderul"), int(Admission::leader));
    m_admissionBox->addItem(QStringLiteral("se aleg prin vot"), int(Admission::vote));
    // A primary group or a locked admission leaves the box disabled, but sync() still selects the
    // current rule in it, so the leader can read it.
    m_admissionBox->setEnabled(m_group->tier != GroupTier::primary &&
                               !m_group->admissionLocked.value_or(false));
    connect(m_admissionBox, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) m_admission = Admission(m_admissionBox->itemData(index).toInt());
        sync();
    });
    content->addWidget(m_admissionBox);

    layout->addWidget(section(QStringLiteral("▤"), Palette::indigo,
                              QStringLiteral("Domeniile de activitate"), content));
    // Left empty here; the sync() that follows in load() fills it through drawDomains().
    m_domainList = new QVBoxLayout;
    content->addLayout(m_domainList);
    auto* add = new QPushButton(QStringLiteral("+  Adaugă un domeniu"), m_body);
    add->setObjectName(QStringLiteral("leader-dom-add"));
    add->setFlat(true);
    connect(add, &QPushButton::clicked, this, [this] { addDomain(); });
    content->addWidget(add, 0, Qt::AlignLeft);
}

void LeaderSettingsPage::drawDomains() {
    // takeAt() hands over the layout item but not its widget, so both are disposed of. The widget
    // goes through deleteLater() and remains a child of m_body until the event loop runs; for that
    // time an old and a new chip with the same object name can exist together.
    while (QLayoutItem* item = m_domainList->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    if (m_domains.empty()) {
        auto* none = new QLabel(QStringLiteral("Niciunul încă."), m_body);
        none->setObjectName(QStringLiteral("leader-dom-none"));
        none->setStyleSheet(QStringLiteral("color: #667085;"));
        m_domainList->addWidget(none);
        return;
    }
    for (const DomCod& d : m_domains) {
        auto* chip = new QWidget(m_body);
        chip->setObjectName(QStringLiteral("leader-dom-") + d.cod);
        chip->setToolTip(d.nume);
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new QLabel(d.cod + QStringLiteral(" · ") + d.eticheta, chip));
        auto* remove = new QToolButton(chip);
        remove->setObjectName(QStringLiteral("leader-dom-remove-") + d.cod);
        remove->setText(QStringLiteral("✕"));
        // A copy, because removeDomain() erases the very entry that `d` refers to.
        const QString cod = d.cod;
        connect(remove, &QToolButton::clicked, this, [this, cod] { removeDomain(cod); });
        row->addWidget(remove);
        row->addStretch(1);
        m_domainList->addWidget(chip);
    }
}

// Compares drafts with the loaded group rather than recording edits, so undoing an edit makes this
// false again. Ticking a box off and on, or removing a domain and adding it back at the end of the
// list, leaves nothing to save. It is false while no group is loaded.
bool LeaderSettingsPage::changed() const {
    if (!m_group) return false;
    return m_notifyChat != m_group->notifyChat.value_or(true) ||
           m_notifyPosts != m_group->notifyPosts.value_or(true) ||
           m_keepHours != m_group->noticeKeepHours.value_or(2) ||
           m_admission != baselineAdmission() ||
           !sameDomains(m_domains, m_group->domenii.value_or(std::vector<DomCod>{}));
}

void LeaderSettingsPage::sync() {
    const bool loaded = m_group.has_value();
    m_status->setVisible(!loaded);
    // An error without a group is a load failure and takes over the status label. With a group
    // loaded, the error comes from saving and appears above the buttons instead, leaving the form
    // visible.
    if (!loaded && m_error) {
        m_status->setText(*m_error);
        m_status->setStyleSheet(QStringLiteral("color: #EF4444;"));
    }
    m_body->setVisible(loaded);
    m_barError->setVisible(loaded && m_error.has_value());
    m_barError->setText(m_error.value_or(QString()));
    if (loaded) {
        // Without the blockers, setting a check box would emit toggled and enter sync() again
        // before the remaining widgets are updated.
        const QSignalBlocker a(m_chat), b(m_posts), c(m_keep), d(m_admissionBox);
        m_chat->setChecked(m_notifyChat);
        m_posts->setChecked(m_notifyPosts);
        const int keep = m_keep->findData(m_keepHours);
        m_keep->setCurrentIndex(keep >= 0 ? keep : m_keep->findData(qint64(2)));
        m_admissionBox->setCurrentIndex(m_admissionBox->findData(int(m_admission)));
        drawDomains();
    }
    m_save->setBusy(m_saving);
    // Save has a handler only while there is something to save and no save is running; otherwise
    // it gets an empty function.
    m_save->setOnPressed(changed() && !m_saving ? std::function<void()>([this] { save(); })
                                                : std::function<void()>());
}

QCoro::Task<> LeaderSettingsPage::addDomain() {
    if (!m_pickDomain || !m_group) co_return;
    QPointer<LeaderSettingsPage> self(this);
    // The picker may stay open for long, so on return the page may be gone, or the user may have
    // chosen nothing; both end here without a change.
    std::optional<DomCod> chosen = co_await m_pickDomain(this);
    if (!self || !chosen) co_return;
    const QString cod = chosen->cod;
    // Domains are matched by code alone. A repeat is reported and the list stays as it was; a new
    // one goes to the end and is sent when the leader saves.
    const bool already = std::any_of(m_domains.begin(), m_domains.end(),
                                     [&cod](const DomCod& d) { return d.cod == cod; });
    if (already) {
        showToast(this, QStringLiteral("Grupul are deja domeniul ") + cod);
        co_return;
    }
    m_domains.push_back(*chosen);
    sync();
}

void LeaderSettingsPage::removeDomain(const QString& cod) {
    std::erase_if(m_domains, [&](const DomCod& d) { return d.cod == cod; });
    // Redrawing discards the chip whose button was just clicked, so it waits until the click
    // handler has returned. The draft itself is already shorter when this method returns, so
    // domains() and changed() are current before the screen is. The queued call is dropped if the
    // page is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { sync(); }, Qt::QueuedConnection);
}

QCoro::Task<> LeaderSettingsPage::save() {
    // The method is public, so it cannot rely on the button's state to keep a second save from
    // starting while the first one waits.
    if (!m_group || m_saving) co_return;
    QPointer<LeaderSettingsPage> self(this);
    // Looked up before the first wait and held by a guarded pointer, which turns null if the
    // router is destroyed meanwhile.
    QPointer<Router> router(Router::forNavigation(this));
    m_saving = true;
    m_error.reset();
    sync();
    const Group base = *m_group;
    try {
        const bool keepChanged = m_keepHours != base.noticeKeepHours.value_or(2);
        const bool admissionChanged = m_admission != baselineAdmission();
        if (m_notifyChat != base.notifyChat.value_or(true) ||
            m_notifyPosts != base.notifyPosts.value_or(true) || keepChanged || admissionChanged) {
            // Admission and hours are passed only when they differ from the loaded group, while
            // both switches go along in any case. Changing just the hours from 2 to 6 sends the
            // two switches as they stand, no admission, and 6.
            std::optional<Admission> admission;
            if (admissionChanged) admission = m_admission;
            std::optional<qint64> keep;
            if (keepChanged) keep = m_keepHours;
            // Posts come before chat in this call. Both are bool, so swapping them would compile
            // and exchange the two settings.
            co_await m_groups.setGroupNotify(m_groupId, m_notifyPosts, m_notifyChat, admission,
                                             keep);
            if (!self) co_return;
        }
        // Domains go in a second request, as the complete list of codes, and are skipped if the
        // set is the same. If this part fails, the switches may already have been sent; m_group is
        // not updated, so a new attempt compares with the same group and sends them again.
        if (!sameDomains(m_domains, base.domenii.value_or(std::vector<DomCod>{}))) {
            QStringList codes;
            for (const DomCod& d : m_domains)
                codes << d.cod;
            DomeniiApi api(m_session.api());
            co_await api.setDomenii(m_groupId, codes);
            if (!self) co_return;
            co_await m_groups.groupChanged(m_groupId);
            if (!self) co_return;
        }
        m_saving = false;
        showToast(this, QStringLiteral("Setările grupului au fost salvate"));
        if (router) router->pop();
        co_return;
    } catch (const std::exception& e) {
        // The drafts are kept on failure, so the leader sees the error under the unchanged form
        // and can press Save again.
        if (!self) co_return;
        m_error = failureText(e);
    }
    m_saving = false;
    sync();
}

} // namespace quorvane
