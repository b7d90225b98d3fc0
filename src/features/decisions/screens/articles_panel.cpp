/*
 * Shows the article round of a decision and sends the user's amendments, common forms and votes.
 * Data runs one way: load() and act() go through m_calls, which is given rebuild() as its
 * callback, and rebuild() drops the old body and makes a new one from m_calls.view through
 * ArticlesPlan. State that has to outlive a body, such as the open article, the editor fields and
 * the abrogation ticks, therefore sits in the panel and not in the cards. Request lambdas carry
 * copies of ids and texts, so they do not depend on what the panel holds later.
 */
#include "articles_panel.h"

#include "amendment_tile.h"
#include "article_editor.h"
#include "article_text.h"
#include "features/controls/drafting_kit.h"
#include "features/decisions/articles_plan.h"
#include "features/groups/groups_api.h"
#include "yes_no_row.h"

#include "ui/kit/big_button.h"
#include "ui/kit/load_state.h"
#include "ui/kit/toast.h"

#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvane {

ArticlesPanel::ArticlesPanel(Session& session, DecisionView decision, Changed changed,
                             QWidget* parent)
    : QWidget(parent), m_decision(std::move(decision)), m_changed(std::move(changed)),
      m_calls(*this, session, [this] { rebuild(); }) {
    // The layout comes first because rebuild() adds the body to it.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // No view has been loaded yet, so this puts up the loading state until load() brings one.
    rebuild();
    load();
}

void ArticlesPanel::setDecision(DecisionView decision) {
    // Compared before the move below, which overwrites the old status and phase.
    const bool reload =
        decision.status != m_decision.status || decision.articlePhase != m_decision.articlePhase;
    m_decision = std::move(decision);
    if (reload) {
        load();
    } else if (m_line && m_calls.view) {
        // Without a reload just the status line is worded again for the current time, so the cards
        // and an open editor stay untouched. m_line is null while the loading or error state is
        // up.
        m_line->setText(ArticlesPlan::of(*m_calls.view, QDateTime::currentDateTime()).line);
    }
}

QCoro::Task<> ArticlesPanel::load() {
    // Copied because setDecision() may replace m_decision while the request runs.
    const QString id = m_decision.id;
    return m_calls.load([id](GroupsApi& api) { return api.articles(id); });
}

// Empty switches, as the votes pass, leave the open editor alone and give no host callback. With
// close the editor's article is forgotten; with reload m_changed is handed on so that the host can
// fetch the decision again.
QCoro::Task<> ArticlesPanel::act(QString key, Call call, Switches switches) {
    return m_calls.act(
        std::move(key), std::move(call),
        [this, close = switches.close] {
            if (close) m_open.reset();
        },
        switches.reload ? m_changed : Changed());
}

// Pressing the button of the open article closes its editor; pressing another article's button
// moves m_open there, which closes the first one.
void ArticlesPanel::toggleEditor(qint64 idx, const QString& text, bool abrogate) {
    if (m_open == idx) {
        m_open.reset();
    } else {
        m_open = idx;
        // A reference into the hash: the first opening inserts a null entry, which the next line
        // fills. Later openings find the same field again.
        QPlainTextEdit*& field = m_fields[idx];
        if (!field) field = draftField(3, 12, this);
        // Reopened on the same source, the editor shows what was typed.
        const std::pair<QString, bool> source{text, abrogate};
        // For example, text typed over source "A" is still there when the editor reopens on "A";
        // if the card now offers "B", the field and the abrogation tick both start again from the
        // new source.
        if (!m_sources.contains(idx) || m_sources.value(idx) != source) {
            m_sources.insert(idx, source);
            field->setPlainText(text);
            m_abrogate[idx] = abrogate;
        }
    }
    rebuild();
}

void ArticlesPanel::save(qint64 idx, bool merging) {
    QPlainTextEdit* field = m_fields.value(idx);
    // An article without a stored tick counts as not abrogated and one without a field as empty
    // text; ArticlesPlan::edit() then decides whether that makes an edit.
    const auto edit =
        ArticlesPlan::edit(m_abrogate.value(idx), field ? field->toPlainText() : QString());
    // Nothing is sent here and m_open is unchanged, so the editor stays open with its text.
    if (!edit) {
        showToast(this, QStringLiteral("Scrie articolul sau alege abrogarea"));
        return;
    }
    const QString id = m_decision.id;
    // For article 3 this gives article-merge-3-save or article-amend-3-save, which is the editor's
    // key prefix from buildCard() with -save added.
    const QString key = (merging ? QStringLiteral("article-merge-%1-save")
                                 : QStringLiteral("article-amend-%1-save"))
                            .arg(idx);
    // Both cases come from the same editor but go to different calls, so merging must be the value
    // the card was built with. The edit is copied into the request.
    if (merging)
        act(key,
            [id, idx, e = *edit](GroupsApi& api) {
                return api.articleFinal(id, idx, e.abrogate, e.text);
            },
            {.close = true});
    else
        act(key,
            [id, idx, e = *edit](GroupsApi& api) { return api.amend(id, idx, e.abrogate, e.text); },
            {.close = true});
}

void ArticlesPanel::rebuild() {
    // This has to come before the old body goes: a field still inside it would be deleted with it
    // and leave a dangling pointer in m_fields.
    for (QPlainTextEdit* f : std::as_const(m_fields))
        keepField(this, f);
    if (m_body) {
        // rebuild() can run from a click on a button inside this very body, so deletion waits for
        // the event loop; hiding keeps the old body from showing beside the new one meanwhile.
        m_body->hide();
        m_body->deleteLater();
    }
    // The label belonged to the old body. buildView() sets it again; with a state view it stays
    // null, which setDecision() checks.
    m_line = nullptr;
    m_body = m_calls.view ? buildView()
                          : loadStateView(m_calls.error, QStringLiteral("articles-error"),
                                          QStringLiteral("articles-loading"));
    m_layout->addWidget(m_body);
}

// Needs a loaded view, since it dereferences m_calls.view; rebuild() checks that first.
QWidget* ArticlesPanel::buildView() {
    const ArticlesPlan plan = ArticlesPlan::of(*m_calls.view, QDateTime::currentDateTime());
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("articles-panel"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);
    column->addWidget(draftLabel(QStringLiteral("Votul pe articole"),
                                 QStringLiteral("articles-title"), std::nullopt, QFont::Bold, 2));
    // Kept so that setDecision() can change the wording without a rebuild.
    m_line = draftLabel(plan.line, QStringLiteral("articles-line"), Palette::muted);
    column->addWidget(m_line);
    if (plan.hint)
        column->addWidget(draftLabel(*plan.hint, QStringLiteral("articles-hint"), Palette::muted));
    for (const auto& card : plan.cards)
        column->addWidget(buildCard(card, plan.merging));
    if (plan.done) {
        const QString id = m_decision.id;
        // While a call runs the button gets an empty handler. The key is compared with
        // m_calls.pressed, so it must be the same text that act() receives below.
        column->addWidget(draftButton(
            QStringLiteral("Gata, la votul pe articole"), QStringLiteral("articles-done"),
            DraftStyle::main,
            m_calls.busy ? std::function<void()>{}
                   : [this, id] {
                         // Ending this step concerns the decision itself, so this is the action
                         // that asks for the host's reload.
                         act(QStringLiteral("articles-done"),
                             [id](GroupsApi& api) { return api.articlesDone(id); },
                             {.reload = true});
                     },
            m_calls.pressed == QStringLiteral("articles-done")));
    }
    return body;
}

// Lays out one article from its plan. The optional parts of the plan decide which rows appear, and
// idx goes into the object names to keep the cards apart.
QWidget* ArticlesPanel::buildCard(const ArticleCardPlan& card, bool merging) {
    const qint64 idx = card.idx;
    const QString n = QString::number(idx);
    const QString id = m_decision.id;
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("article-") + n);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);

    if (card.fileName)
        column->addWidget(draftLabel(*card.fileName, QStringLiteral("article-file-") + n,
                                     Palette::muted, QFont::Normal, -1));
    if (card.counts)
        column->addWidget(
            draftLabel(*card.counts, QStringLiteral("article-counts-") + n, card.countsColor));
    auto* text = new ArticleText(card.text, card.superseded);
    text->setObjectName(QStringLiteral("article-text-") + n);
    column->addWidget(text);
    // A final heading takes precedence: the waiting note appears just for a card that has no
    // heading and still awaits its common form.
    if (card.finalHeading) {
        column->addWidget(draftLabel(*card.finalHeading, QStringLiteral("article-final-title-") + n,
                                     Palette::accent, QFont::Bold));
        if (card.finalText) {
            auto* final = new ArticleText(*card.finalText, false);
            final->setObjectName(QStringLiteral("article-final-") + n);
            column->addWidget(final);
        }
    } else if (card.awaitsMerge) {
        column->addWidget(draftLabel(QStringLiteral("Așteaptă forma comună a redactorilor"),
                                     QStringLiteral("article-waits-") + n, draftAmber));
    }
    // The amendment's own id, not the article's idx, goes into the key and the request, as one
    // article can hold several. The vote passes empty switches, so an editor being typed in stays
    // open.
    for (const auto& tile : card.amendments) {
        const qint64 amendment = tile.id;
        column->addWidget(
            new AmendmentTile(tile, m_calls.busy, [this, id, amendment](const QString& choice) {
                act(QStringLiteral("amendment-%1-%2").arg(amendment).arg(choice),
                    [id, amendment, choice](GroupsApi& api) {
                        return api.amendmentVote(id, amendment, choice);
                    },
                    {});
            }));
    }

    const QString source = card.sourceText;
    const bool sourceAbrogate = card.sourceAbrogate;
    // Amend and merge share this opener, because the plan has already chosen the source text and
    // tick for the current step. While busy it yields an empty handler.
    auto opener = [this, idx, source, sourceAbrogate]() -> std::function<void()> {
        if (m_calls.busy) return {};
        return [this, idx, source, sourceAbrogate] { toggleEditor(idx, source, sourceAbrogate); };
    };
    if (card.amendButton)
        column->addWidget(draftButton(*card.amendButton, QStringLiteral("article-amend-") + n,
                                      DraftStyle::secondary, opener()));
    if (card.mergeButton)
        column->addWidget(draftButton(QStringLiteral("Forma comună"),
                                      QStringLiteral("article-merge-") + n, DraftStyle::secondary,
                                      opener()));
    // The editor stands only where its step offers it, so a reply that moved
    // the step on leaves no way to send into the wrong one.
    if (m_open == idx && (card.amendButton || card.mergeButton)) {
        // For article 3 the prefix is article-amend-3, or article-merge-3 when merging; save()
        // composes its keys the same way.
        const QString prefix =
            (merging ? QStringLiteral("article-merge-") : QStringLiteral("article-amend-")) + n;
        ArticleEditor::Args args{.keyPrefix = prefix,
                                 .field = m_fields.value(idx),
                                 .abrogate = m_abrogate.value(idx),
                                 .onAbrogate =
                                     [self = QPointer<ArticlesPanel>(this), idx](bool on) {
                                         if (!self) return;
                                         // The tick is stored in the panel because the rebuild
                                         // replaces the editor that reported it.
                                         self->m_abrogate[idx] = on;
                                         self->rebuild();
                                     },
                                 .busy = m_calls.busy,
                                 .onSave = [this, idx, merging] { save(idx, merging); },
                                 .onWithdraw = {},
                                 .fieldLabel = merging
                                                   ? QStringLiteral("Forma comună a articolului")
                                                   : QStringLiteral("Forma nouă a articolului")};
        // Withdrawing exists for amendments alone. It uses the same amend call as saving, with no
        // text instead of an empty one, and closes the editor.
        if (!merging && card.withdraw)
            args.onWithdraw = [this, id, idx, prefix] {
                act(prefix + QStringLiteral("-withdraw"),
                    [id, idx](GroupsApi& api) { return api.amend(id, idx, false, std::nullopt); },
                    {.close = true});
            };
        column->addWidget(new ArticleEditor(std::move(args)));
    }
    // Like the amendment votes, this one passes empty switches: the editor stays as it is and the
    // host is not asked to reload.
    if (card.voteRow)
        column->addWidget(
            new YesNoRow({.keyPrefix = QStringLiteral("article-") + n,
                          .choice = card.myChoice,
                          .busy = m_calls.busy,
                          .onVote =
                              [this, id, idx](const QString& choice) {
                                  act(QStringLiteral("article-%1-%2").arg(idx).arg(choice),
                                      [id, idx, choice](GroupsApi& api) {
                                          return api.articleVote(id, idx, choice);
                                      },
                                      {});
                              },
                          .yesLabel = card.yesLabel}));
    return frame;
}

} // namespace quorvane
