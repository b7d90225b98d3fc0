/*
 * Builds a form with two exclusive choices, each with its own text field, and sends the chosen
 * name to the server. The constructor wires the signals, then loads the stored name and the stored
 * choice; setMode() keeps the flag, the radio buttons and the visible field in agreement. next()
 * checks the name, stores the choice, posts the live and closes the page with the new id, or shows
 * the failure and lets the user try again. The busy flag keeps a second submission out while a
 * request runs.
 */
#include "group_live_name_page.h"

#include "core/api.h"
#include "core/app_config.h"
#include "core/failure.h"
#include "features/params/params_service.h"
#include "ui/kit/big_button.h"
#include "ui/kit/field_label.h"
#include "ui/kit/info_button.h"
#include "ui/kit/info_para.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Keeps the names for leaders-only lives apart from those for the whole group.
QString suffix(bool leadersOnly) {
    return leadersOnly ? QStringLiteral(".leaders") : QString();
}

// Puts label and input in one widget so setMode() can show or hide them together. The left margin
// of 28 sets the field in under its radio button.
QWidget* fieldBox(const QString& label, QLineEdit* field) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(28, 0, 0, 8);
    layout->addWidget(new FieldLabel(label));
    layout->addWidget(field);
    return box;
}

} // namespace

// For group "7" the key is "group_live_name.7", or "group_live_name.7.leaders" for a leaders-only
// live.
QString GroupLiveNamePage::defaultNameKey(const QString& groupId, bool leadersOnly) {
    return QStringLiteral("group_live_name.") + groupId + suffix(leadersOnly);
}

// Holds the last choice, not a name: true means a name for one live was used. That is the opposite
// sense of m_useDefault, so reading and writing both negate it.
QString GroupLiveNamePage::specificKey(const QString& groupId, bool leadersOnly) {
    return QStringLiteral("group_live_name_specific.") + groupId + suffix(leadersOnly);
}

GroupLiveNamePage::GroupLiveNamePage(Api& api, AppConfig& prefs, const ParamsService* params,
                                     QString groupId, QString groupName, bool leadersOnly,
                                     QWidget* parent)
    : QWidget(parent), m_api(api), m_prefs(prefs), m_params(params), m_groupId(std::move(groupId)),
      m_leadersOnly(leadersOnly) {
    setObjectName(QStringLiteral("live-name-page"));
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* info = new InfoButton(
        QStringLiteral("Live în grup"),
        {InfoPara::view(QStringLiteral("Numele live-ului"),
                        QStringLiteral("Îl văd membrii în notificare, pe pagina grupului și în "
                                       "„Live-uri”.")),
         InfoPara::view(QStringLiteral("Nume implicit"),
                        QStringLiteral("Ținut minte pentru grupul acesta: nu-l mai scrii de "
                                       "fiecare dată.")),
         InfoPara::view(QStringLiteral("Nume specific acestui live"),
                        QStringLiteral("Numai pentru live-ul de acum; cel implicit rămâne."))});
    layout->addWidget(new TopBar(
        {.title = leadersOnly ? QStringLiteral("Live cu liderii") : QStringLiteral("Live în grup"),
         .showBack = true,
         .trailing = info}));

    auto* body = new QWidget;
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(8);
    auto* heading = new QLabel(QStringLiteral("Numele live-ului în ") + groupName);
    heading->setFont(kitFont(1, QFont::Bold));
    heading->setWordWrap(true);
    form->addWidget(heading);

    m_defaultChoice = new QRadioButton(QStringLiteral("Nume implicit"));
    m_defaultChoice->setObjectName(QStringLiteral("live-name-use-default"));
    m_specificChoice = new QRadioButton(QStringLiteral("Nume specific acestui live"));
    m_specificChoice->setObjectName(QStringLiteral("live-name-use-specific"));
    // Checking one choice unchecks the other.
    auto* choices = new QButtonGroup(this);
    choices->addButton(m_defaultChoice);
    choices->addButton(m_specificChoice);

    // Starting text for a group with nothing stored: for "Centru" it is "Live în Centru", or
    // "Liderii din Centru" for leaders. A stored name replaces it at the end of the constructor.
    m_defaultName = new QLineEdit(
        (leadersOnly ? QStringLiteral("Liderii din ") : QStringLiteral("Live în ")) + groupName);
    m_defaultName->setObjectName(QStringLiteral("live-name-default"));
    m_specificName = new QLineEdit;
    m_specificName->setObjectName(QStringLiteral("live-name-specific"));
    m_specificName->setPlaceholderText(QStringLiteral("de exemplu: Comisia de buget"));
    m_defaultBox = fieldBox(QStringLiteral("Numele implicit"), m_defaultName);
    m_specificBox = fieldBox(QStringLiteral("Numele acestui live"), m_specificName);
    form->addWidget(m_defaultChoice);
    form->addWidget(m_defaultBox);
    form->addWidget(m_specificChoice);
    form->addWidget(m_specificBox);
    form->addStretch(1);
    m_next = new BigButton({.label = QStringLiteral("Mai departe"),
                            .onPressed = [this] { next(); },
                            .color = Palette::red,
                            .height = 48,
                            .key = QStringLiteral("live-name-next")});
    form->addWidget(m_next);
    layout->addWidget(body, 1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new PhoneBody({.child = column, .maxWidth = 520}), 1);

    // A switch makes both buttons emit toggled, one off and one on. Only the one turned on is
    // acted on, so the mode is set from the new choice.
    connect(m_defaultChoice, &QRadioButton::toggled, this, [this](bool on) {
        if (on) setMode(true);
    });
    connect(m_specificChoice, &QRadioButton::toggled, this, [this](bool on) {
        if (on) setMode(false);
    });
    // Enter in either field submits like the button; the busy test in next() covers both ways.
    connect(m_defaultName, &QLineEdit::returnPressed, this, [this] { next(); });
    connect(m_specificName, &QLineEdit::returnPressed, this, [this] { next(); });

    // What this device remembers for the group.
    if (auto stored = m_prefs.readText(defaultNameKey(m_groupId, m_leadersOnly)))
        m_defaultName->setText(*stored);
    // With no stored choice the fallback is false, so the page opens on the default name.
    setMode(!m_prefs.readBool(specificKey(m_groupId, m_leadersOnly), false));
}

// setChecked() can emit toggled and call this method again with the same value. The inner call
// finds the buttons already in that state, which emits nothing, so the nesting stops there.
void GroupLiveNamePage::setMode(bool useDefault) {
    m_useDefault = useDefault;
    m_defaultChoice->setChecked(useDefault);
    m_specificChoice->setChecked(!useDefault);
    m_defaultBox->setVisible(useDefault);
    m_specificBox->setVisible(!useDefault);
    if (!useDefault) m_specificName->setFocus();
}

QCoro::Task<> GroupLiveNamePage::next() {
    // Enter still reaches this method during a request, so the flag is what stops a second live
    // from being created.
    if (m_busy) co_return;
    const bool useDefault = m_useDefault;
    // Mode and name are read before the wait, so later edits cannot change what is stored or sent.
    // A name of spaces only trims to empty and is refused.
    const QString name = (useDefault ? m_defaultName : m_specificName)->text().trimmed();
    if (name.isEmpty()) {
        showToast(this, useDefault ? QStringLiteral("Scrie numele implicit")
                                   : QStringLiteral("Scrie numele acestui live"));
        co_return;
    }
    // Set before the request suspends the coroutine, and cleared again only in the failure branch.
    m_busy = true;
    m_next->setBusy(true);
    QPointer<GroupLiveNamePage> self(this);
    try {
        // Written ahead of the request, so the choice is remembered even if the live cannot be
        // created.
        m_prefs.writeValue(specificKey(m_groupId, m_leadersOnly), !useDefault);
        // A name for this live only is never stored, and the remembered default stays as it was.
        if (useDefault) m_prefs.writeValue(defaultNameKey(m_groupId, m_leadersOnly), name);
        // With no params service, maxVideoGuests is sent as 0, the same value used as the fallback
        // when asking the service.
        Json body = {{"title", name.toStdString()},
                     {"category", "Grup"},
                     {"description", ""},
                     {"allowRequests", true},
                     {"maxVideoGuests",
                      m_params ? m_params->intOf(QStringLiteral("groups.liveVideoGuests"), 0) : 0},
                     {"groupId", m_groupId.toStdString()}};
        // The field is added only for a leaders-only live; otherwise the request leaves it out.
        if (m_leadersOnly) body["leaders"] = true;
        const QString path = QStringLiteral("/lives");
        const Json reply = co_await m_api.post(path, body);
        // The page may have been closed during the request. Both this path and the catch test self
        // before touching a member.
        if (!self) co_return;
        // A missing id, or one that is not a string, becomes an empty string instead of a JSON
        // type error.
        const QString id = reply.is_object() && reply.contains("id") && reply["id"].is_string()
                               ? QString::fromStdString(reply["id"].get<std::string>())
                               : QString();
        // Thrown into the catch below, so a reply without an id ends like a failed request: a
        // toast and a usable button.
        if (id.isEmpty()) throw Failure(QStringLiteral("Răspuns fără identificatorul live-ului."));
        if (Router* router = Router::forNavigation(self)) router->pop(id);
    } catch (const std::exception& e) {
        if (!self) co_return;
        self->m_busy = false;
        self->m_next->setBusy(false);
        showToast(self, failureText(e));
    }
}

} // namespace quorvane
