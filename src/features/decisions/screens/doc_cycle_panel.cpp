/*
 * Shows where a document stands in drafting and validation and sends the actions its plan allows.
 * load() and act() go through m_calls, which is given rebuild() as its callback; rebuild() then
 * makes a new body from the loaded cycle and DocCyclePlan. The reason field, the picked validators
 * and the two open flags live in the panel, because a body does not survive a rebuild. Group
 * members are fetched separately, when the validator picker is first shown.
 */
#include "doc_cycle_panel.h"

#include "core/route_path.h"
#include "features/controls/drafting_kit.h"
#include "features/controls/people_picker.h"
#include "features/decisions/doc_cycle_plan.h"
#include "features/groups/groups_api.h"
#include "features/groups/groups_service.h"

#include "ui/kit/big_button.h"
#include "ui/kit/field_label.h"
#include "ui/kit/load_state.h"
#include "ui/kit/toast.h"
#include "ui/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

DocCyclePanel::DocCyclePanel(Session& session, GroupsService& groups, DecisionView decision,
                             Changed changed, QWidget* parent)
    : QWidget(parent), m_groups(groups), m_decision(std::move(decision)),
      m_changed(std::move(changed)), m_calls(*this, session, [this] { rebuild(); }) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Made before the first rebuild(), which already handles this field. The one field serves the
    // panel's whole life, so a typed reason survives rebuilds.
    m_reason = draftField(1, 3, this);
    m_reason->setObjectName(QStringLiteral("doc-cycle-motiv"));
    rebuild();
    load();
}

// Only the status is compared. Other changes are stored and take effect at the next rebuild.
void DocCyclePanel::setDecision(DecisionView decision) {
    const bool reload = decision.status != m_decision.status;
    m_decision = std::move(decision);
    if (reload) {
        // Shows the cycle at hand under the new status at once, before the fresh cycle arrives.
        rebuild();
        load();
    }
}

QCoro::Task<> DocCyclePanel::load() {
    const QString id = m_decision.id;
    return m_calls.load([id](GroupsApi& api) { return api.cycle(id); },
                        [this](const DocCycleView& cycle) {
                            // The picker starts again from the validators in the loaded cycle;
                            // without the clear, earlier unsaved picks would be mixed in.
                            m_chosen.clear();
                            for (const auto& v : cycle.validatori)
                                m_chosen.insert(v.uid);
                        });
}

QCoro::Task<> DocCyclePanel::act(QString key, Call call, QString success) {
    // Every action shares the same aftermath: both extra forms are closed and the reason is
    // emptied, so an old reason cannot turn up in a later send-back. m_changed is always passed on
    // for the host's reload.
    return m_calls.act(
        std::move(key), std::move(call),
        [this] {
            m_backOpen = false;
            m_pickerOpen = false;
            m_reason->clear();
        },
        m_changed, std::move(success));
}

QCoro::Task<> DocCyclePanel::loadMembers() {
    // buildCycle() calls this whenever the picker is open and no members are stored, so without
    // the flag a rebuild during the wait would start a second request.
    if (m_membersLoading) co_return;
    m_membersLoading = true;
    // The panel may be destroyed while the request runs. What the coroutine needs until then is
    // held in locals, and the panel is reached through self afterwards.
    QPointer<DocCyclePanel> self(this);
    GroupsService& groups = m_groups;
    const QString groupId = m_decision.groupId;
    std::vector<Member> members;
    try {
        const GroupDetail detail = co_await groups.detail(groupId);
        // Pending members are left out, so they cannot be picked as validators.
        for (const auto& m : detail.members)
            if (m.role != MemberRole::pending) members.push_back(m);
    } catch (const std::exception&) {
        // The picker then offers nobody; validators already chosen stay.
    }
    if (!self) co_return;
    // Storing even an empty list marks the members as loaded; otherwise the rebuild below would
    // ask for them again.
    self->m_members = std::move(members);
    self->m_membersLoading = false;
    self->rebuild();
}

// Sends the refusal with its reason. When the plan rejects the text, a toast asks for one, nothing
// is sent and the form stays open.
void DocCyclePanel::sendBack() {
    const auto body = DocCyclePlan::sendBack(m_reason->toPlainText());
    if (!body) {
        showToast(this, QStringLiteral("Spune ce trebuie refăcut"));
        return;
    }
    // The id and the reason are copied into the request, as act() is also given a step that clears
    // the field.
    const QString id = m_decision.id;
    act(
        QStringLiteral("doc-cycle-back-send"),
        [id, motiv = body->motiv](GroupsApi& api) { return api.validation(id, false, motiv); },
        QStringLiteral("Trimis înapoi la redactare"));
}

void DocCyclePanel::rebuild() {
    // The reason field may sit in the old body's layout. It has to be taken care of before that
    // body is deleted, or m_reason would dangle.
    keepField(this, m_reason);
    if (m_body) {
        // Deletion is delayed because the click that led here may come from a button in this body;
        // hiding removes it from view at once.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = m_calls.view ? buildCycle()
                          : loadStateView(m_calls.error, QStringLiteral("doc-cycle-error"),
                                          QStringLiteral("doc-cycle-loading"));
    m_layout->addWidget(m_body);
}

// Needs a loaded cycle, which rebuild() checks. The plan combines the decision's status and author
// with the cycle and says which rows and buttons to show.
QWidget* DocCyclePanel::buildCycle() {
    const DocCycleView& cycle = *m_calls.view;
    const DocCyclePlan plan = DocCyclePlan::of(m_decision.status, m_decision.createdBy, cycle);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("doc-cycle"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(6);
    column->addWidget(
        draftLabel(plan.title, QStringLiteral("doc-cycle-title"), std::nullopt, QFont::Bold, 2));

    if (plan.topic == DocCyclePlan::Topic::button) {
        // The plan may choose the button just for a cycle that has a topicId, since it is
        // dereferenced here.
        const QString topic = *cycle.topicId;
        column->addWidget(draftButton(QStringLiteral("Topicul în Documente"),
                                      QStringLiteral("doc-cycle-topic"), DraftStyle::secondary,
                                      [this, topic] {
                                          // Without a router for this widget the click does
                                          // nothing.
                                          if (Router* r = Router::forNavigation(this))
                                              r->push(RoutePath("/docs/topics").id(topic));
                                      }));
    } else if (plan.topic == DocCyclePlan::Topic::note) {
        column->addWidget(draftLabel(QStringLiteral("Topicul se face acum în Documente…"),
                                     QStringLiteral("doc-cycle-topic-note"), Palette::muted));
    }
    column->addWidget(draftLabel(plan.drafters, QStringLiteral("doc-cycle-redactori")));

    if (plan.validatorsHeading) {
        column->addWidget(draftLabel(*plan.validatorsHeading,
                                     QStringLiteral("doc-cycle-validatori"), std::nullopt,
                                     QFont::Bold));
        for (const auto& k : plan.keys)
            column->addWidget(draftLabel(k.text, QStringLiteral("doc-key-") + k.uid));
    }
    if (!plan.back.isEmpty()) {
        column->addWidget(draftLabel(QStringLiteral("Trimis înapoi la redactare:"),
                                     QStringLiteral("doc-cycle-back-title"), Palette::red,
                                     QFont::Bold));
        for (const auto& line : plan.back)
            column->addWidget(draftLabel(line, QStringLiteral("doc-cycle-back")));
    }

    // Without a handler a button stays disabled: so it is while an action runs.
    auto when = [this](std::function<void()> f) {
        // The busy state is read while the body is built, so the buttons change with the next
        // rebuild and not by themselves.
        return m_calls.busy ? std::function<void()>{} : std::move(f);
    };
    const QString id = m_decision.id;
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    if (plan.done)
        actions->addWidget(
            draftButton(QStringLiteral("Redactarea e gata"), QStringLiteral("doc-cycle-done"),
                        DraftStyle::main, when([this, id] {
                            act(
                                QStringLiteral("doc-cycle-done"),
                                [id](GroupsApi& api) { return api.draftingDone(id); },
                                QStringLiteral("Redactarea e gata"));
                        }),
                        m_calls.pressed == QStringLiteral("doc-cycle-done")));
    if (plan.setValidators)
        actions->addWidget(draftButton(QStringLiteral("Stabilește validatorii"),
                                       QStringLiteral("doc-cycle-validators"),
                                       DraftStyle::secondary, when([this] {
                                           // Opening the picker is local: it sends nothing, and
                                           // the choice goes out with the save button further
                                           // down.
                                           m_pickerOpen = !m_pickerOpen;
                                           rebuild();
                                       })));
    // Approval is sent directly, while the way back first opens a form, because sendBack() needs a
    // reason.
    if (plan.validate) {
        actions->addWidget(
            draftButton(QStringLiteral("Validez"), QStringLiteral("doc-cycle-ok"), DraftStyle::main,
                        when([this, id] {
                            act(
                                QStringLiteral("doc-cycle-ok"),
                                [id](GroupsApi& api) { return api.validation(id, true); },
                                QStringLiteral("Ai validat documentul"));
                        }),
                        m_calls.pressed == QStringLiteral("doc-cycle-ok")));
        actions->addWidget(draftButton(QStringLiteral("Înapoi la redactare"),
                                       QStringLiteral("doc-cycle-back-open"), DraftStyle::secondary,
                                       when([this] {
                                           m_backOpen = !m_backOpen;
                                           rebuild();
                                       })));
    }
    if (plan.withdraw) {
        auto* withdraw = new QPushButton(QStringLiteral("Retrage propunerea"));
        withdraw->setObjectName(QStringLiteral("doc-cycle-withdraw"));
        withdraw->setFlat(true);
        withdraw->setCursor(Qt::PointingHandCursor);
        withdraw->setStyleSheet(
            QStringLiteral("color: %1; font-weight: bold;").arg(Palette::of(Palette::red).name()));
        // This is a plain button with its handler connected below, so when() does not apply and it
        // has to be disabled by hand.
        withdraw->setEnabled(!m_calls.busy);
        connect(withdraw, &QPushButton::clicked, this, [this, id] {
            act(
                QStringLiteral("doc-cycle-withdraw"),
                [id](GroupsApi& api) { return api.withdraw(id); },
                QStringLiteral("Propunerea a fost retrasă"));
        });
        actions->addWidget(withdraw);
    }
    column->addLayout(actions);

    if (m_backOpen) {
        column->addWidget(new FieldLabel(QStringLiteral("Ce trebuie refăcut *")));
        column->addWidget(m_reason);
        // Qt hides a widget when its parent changes, so the reused field has to be shown again.
        m_reason->show();
        column->addWidget(draftButton(QStringLiteral("Trimite înapoi"),
                                      QStringLiteral("doc-cycle-back-send"), DraftStyle::main,
                                      when([this] { sendBack(); }),
                                      m_calls.pressed == QStringLiteral("doc-cycle-back-send")));
    }

    if (m_pickerOpen) {
        // The first opening starts the request and shows the picker with no people; loadMembers()
        // rebuilds once the list is there.
        if (!m_members) loadMembers();
        const std::vector<Member> none;
        const std::vector<Member>& members = m_members ? *m_members : none;
        // As many validators may be picked as there are members, but the limit stays at least 1:
        // no members give 1, five give 5.
        const qint64 most = members.empty() ? 1 : qint64(members.size());
        column->addWidget(new PeoplePicker(
            QStringLiteral("Validatorii"), members, m_chosen, most,
            [self = QPointer<DocCyclePanel>(this)](QSet<QString> chosen) {
                if (!self) return;
                // The picker reports the complete new selection. The rebuild then brings the save
                // button in line with it.
                self->m_chosen = std::move(chosen);
                self->rebuild();
            },
            QStringLiteral("doc-cycle-validator")));
        // An empty selection leaves the button without a handler, so a save carries at least one
        // validator.
        column->addWidget(draftButton(
            QStringLiteral("Salvează validatorii"), QStringLiteral("doc-cycle-validators-save"),
            DraftStyle::main, m_chosen.isEmpty() ? std::function<void()>{} : when([this, id] {
                // A QSet has no fixed order; sorting makes the same selection give the same
                // request.
                QStringList uids(m_chosen.begin(), m_chosen.end());
                uids.sort();
                act(
                    QStringLiteral("doc-cycle-validators-save"),
                    [id, uids](GroupsApi& api) { return api.setValidators(id, uids); },
                    QStringLiteral("Validatorii sunt stabiliți"));
            }),
            m_calls.pressed == QStringLiteral("doc-cycle-validators-save")));
    }
    return body;
}

} // namespace quorvane
