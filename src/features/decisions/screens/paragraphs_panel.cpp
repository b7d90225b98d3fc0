/*
 * Shows the paragraphs of a decision as cards on which they can be voted or rewritten. m_calls
 * runs the requests and holds the view, the error and the busy and pressed state; its callback is
 * rebuild(), which discards the whole body and builds a new one through ParagraphsPlan,
 * buildView() and buildCard(). The text fields outlive a rebuild: m_reason and those in m_rewrites
 * are lent to the new cards. Requests other than loads go through act(), which ties each to the
 * key of its button.
 */
#include "paragraphs_panel.h"

#include "features/controls/drafting_kit.h"
#include "features/decisions/paragraphs_plan.h"
#include "features/groups/groups_api.h"

#include "ui/kit/big_button.h"
#include "ui/kit/field_label.h"
#include "ui/kit/load_state.h"
#include "ui/kit/toast.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace quorvane {

ParagraphsPanel::ParagraphsPanel(Session& session, DecisionView decision, Changed changed,
                                 QWidget* parent)
    : QWidget(parent), m_decision(std::move(decision)), m_changed(std::move(changed)),
      m_calls(*this, session, [this] { rebuild(); }) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Made before rebuild(), which passes the field to keepField().
    m_reason = draftField(1, 3, this);
    rebuild();
    load();
}

void ParagraphsPanel::setDecision(DecisionView decision) {
    // Compared before m_decision is replaced. A new status or phase calls for a fresh load;
    // otherwise only the line is worked out again, from the view at hand and the present time.
    const bool reload = decision.status != m_decision.status ||
                        decision.paragraphPhase != m_decision.paragraphPhase;
    m_decision = std::move(decision);
    if (reload) {
        load();
    } else if (m_line && m_calls.view) {
        m_line->setText(ParagraphsPlan::of(*m_calls.view, QDateTime::currentDateTime()).line);
    }
}

QCoro::Task<> ParagraphsPanel::load() {
    const QString id = m_decision.id;
    return m_calls.load([id](GroupsApi& api) { return api.paragraphs(id); });
}

// The step that closes and clears the reason box goes with the request instead of running here, so
// the text is not lost at the press itself. m_changed is passed only when the caller asks for a
// reload; otherwise an empty callback takes its place.
QCoro::Task<> ParagraphsPanel::act(QString key, Call call, bool reload) {
    return m_calls.act(
        std::move(key), std::move(call),
        [this] {
            m_reasonOpen.reset();
            m_reason->clear();
        },
        reload ? m_changed : Changed());
}

void ParagraphsPanel::toggleReason(qint64 idx) {
    // One box at a time: with 2 open, a press on 5 moves it to 5, and another press on 5 closes
    // it. The typed text is not cleared here.
    if (m_reasonOpen == idx)
        m_reasonOpen.reset();
    else
        m_reasonOpen = idx;
    rebuild();
}

void ParagraphsPanel::voteNo(qint64 idx) {
    const auto body = ParagraphsPlan::noVote(m_reason->toPlainText());
    // An empty result from noVote() means the reason was not accepted, and no request leaves.
    if (!body) {
        showToast(this, QStringLiteral("Spune de ce nu ești de acord"));
        return;
    }
    const QString id = m_decision.id;
    // This key must equal sendKey in buildCard(), for paragraph 3 paragraph-no-send-3, or the
    // button would not show as the pressed one.
    act(QStringLiteral("paragraph-no-send-%1").arg(idx),
        [id, idx, motiv = body->motiv](GroupsApi& api) {
            return api.paragraphVote(id, idx, QStringLiteral("no"), motiv);
        });
}

QPlainTextEdit* ParagraphsPanel::rewriteField(qint64 idx, const std::optional<QString>& newText) {
    // Filled once, when first shown: later replies never overwrite what the
    // proposer typed.
    if (QPlainTextEdit* f = m_rewrites.value(idx)) return f;
    QPlainTextEdit* f = draftField(2, 4, this);
    f->setPlainText(newText.value_or(QString()));
    // Kept by paragraph index, so that the next rebuild() finds the same field with its text.
    m_rewrites.insert(idx, f);
    return f;
}

void ParagraphsPanel::rebuild() {
    // The fields may sit in the old body's cards and would be deleted with it, so they are taken
    // back first.
    keepField(this, m_reason);
    for (QPlainTextEdit* f : std::as_const(m_rewrites))
        keepField(this, f);
    if (m_body) {
        // This can run from a click on a button inside the body, so deletion waits for the event
        // loop; hiding it keeps the old body from showing beside the new one.
        m_body->hide();
        m_body->deleteLater();
    }
    // It pointed into the old body. buildView() sets it again, and until then setDecision() must
    // find it null.
    m_line = nullptr;
    m_body = m_calls.view ? buildView()
                          : loadStateView(m_calls.error, QStringLiteral("paragraphs-error"),
                                          QStringLiteral("paragraphs-loading"));
    m_layout->addWidget(m_body);
}

QWidget* ParagraphsPanel::buildView() {
    const ParagraphsPlan plan = ParagraphsPlan::of(*m_calls.view, QDateTime::currentDateTime());
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("paragraphs-panel"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);
    column->addWidget(
        draftLabel(plan.title, QStringLiteral("paragraphs-title"), std::nullopt, QFont::Bold, 2));
    m_line = draftLabel(plan.line, QStringLiteral("paragraphs-line"), Palette::muted);
    column->addWidget(m_line);
    if (plan.note)
        column->addWidget(
            draftLabel(*plan.note, QStringLiteral("paragraphs-note"), Palette::muted));
    for (const auto& card : plan.cards)
        column->addWidget(buildCard(card));
    if (plan.done) {
        const QString id = m_decision.id;
        // While a request runs the button gets an empty handler, as the others on the panel do.
        // This is the one action that passes true, so m_changed goes with it.
        column->addWidget(draftButton(
            QStringLiteral("Gata, la runda 2"), QStringLiteral("paragraphs-done"),
            DraftStyle::main,
            m_calls.busy ? std::function<void()>{}
                   : [this, id] {
                         act(QStringLiteral("paragraphs-done"),
                             [id](GroupsApi& api) { return api.paragraphsDone(id); }, true);
                     },
            m_calls.pressed == QStringLiteral("paragraphs-done")));
    }
    return body;
}

QWidget* ParagraphsPanel::buildCard(const ParagraphCard& card) {
    const qint64 idx = card.idx;
    const QString n = QString::number(idx);
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("paragraph-") + n);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->addWidget(draftLabel(card.number, QStringLiteral("paragraph-number-") + n,
                                 Palette::accent, QFont::Bold));
    header->addWidget(
        draftLabel(card.stateLine, QStringLiteral("paragraph-state-") + n, card.stateColor), 1);
    column->addLayout(header);

    QLabel* text = draftLabel(card.text, QStringLiteral("paragraph-text-") + n,
                              card.grey ? std::optional<QRgb>(Palette::muted) : std::nullopt);
    if (card.struck) {
        QFont f = text->font();
        f.setStrikeOut(true);
        text->setFont(f);
    }
    column->addWidget(text);
    if (card.newText)
        column->addWidget(draftLabel(*card.newText, QStringLiteral("paragraph-new-") + n,
                                     std::nullopt, QFont::DemiBold));
    if (!card.reasons.isEmpty()) {
        column->addWidget(
            draftLabel(QStringLiteral("De ce nu sunt de acord:"), {}, Palette::muted, QFont::Bold));
        for (const auto& r : card.reasons)
            column->addWidget(draftLabel(r, QStringLiteral("paragraph-reason-") + n));
    }

    const QString id = m_decision.id;
    if (card.voteRow) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        const QString yesKey = QStringLiteral("paragraph-yes-") + n;
        // Yes is sent at the first press; No only opens the box below, since it needs a reason.
        row->addWidget(draftButton(
            card.myChoice == QStringLiteral("yes") ? QStringLiteral("✓ Da") : QStringLiteral("Da"),
            yesKey, DraftStyle::light,
            m_calls.busy ? std::function<void()>{}
                   : [this, id, idx, yesKey] {
                         act(yesKey, [id, idx](GroupsApi& api) {
                             return api.paragraphVote(id, idx, QStringLiteral("yes"));
                         });
                     },
            m_calls.pressed == yesKey));
        row->addWidget(draftButton(
            card.myChoice == QStringLiteral("no") ? QStringLiteral("✓ Nu") : QStringLiteral("Nu"),
            QStringLiteral("paragraph-no-") + n, DraftStyle::secondary,
            m_calls.busy ? std::function<void()>{} : [this, idx] { toggleReason(idx); }));
        column->addLayout(row);
        if (m_reasonOpen == idx) {
            column->addWidget(new FieldLabel(QStringLiteral("De ce nu ești de acord *")));
            // The one shared field takes the name of the paragraph it now serves.
            m_reason->setObjectName(QStringLiteral("paragraph-motiv-") + n);
            column->addWidget(m_reason);
            // Qt hides a widget when it changes parent, so it has to be shown again.
            m_reason->show();
            const QString sendKey = QStringLiteral("paragraph-no-send-") + n;
            column->addWidget(draftButton(
                QStringLiteral("Votează Nu"), sendKey, DraftStyle::main,
                m_calls.busy ? std::function<void()>{} : [this, idx] { voteNo(idx); },
                m_calls.pressed == sendKey));
        }
    }
    if (card.rewriteBox) {
        QPlainTextEdit* field = rewriteField(idx, card.rewriteFrom);
        column->addWidget(new FieldLabel(QStringLiteral("Forma nouă (gol = paragraful cade)")));
        field->setObjectName(QStringLiteral("paragraph-rewrite-") + n);
        column->addWidget(field);
        field->show();
        const QString saveKey = QStringLiteral("paragraph-rewrite-save-") + n;
        column->addWidget(draftButton(
            QStringLiteral("Salvează forma nouă"), saveKey, DraftStyle::secondary,
            m_calls.busy ? std::function<void()>{}
                   : [this, id, idx, field, saveKey] {
                         // Read at the press, not when the card is built, so the latest text is
                         // sent; the field pointer stays good because m_rewrites keeps the field
                         // across rebuilds.
                         const QString text = ParagraphsPlan::rewrite(field->toPlainText()).text;
                         act(saveKey, [id, idx, text](GroupsApi& api) {
                             return api.paragraphRewrite(id, idx, text);
                         });
                     },
            m_calls.pressed == saveKey));
    }
    return frame;
}

} // namespace quorvane
