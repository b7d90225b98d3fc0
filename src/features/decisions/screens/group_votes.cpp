/*
 * Keeps a column of cards in step with the open decisions of one group and sends the member's
 * votes. Data flows from the service through load() into m_loader, whose callback is rebuild();
 * that turns the list into keyed parts, with shape() as the key, card() to build and a lambda to
 * refresh. m_busy, m_readOnly and m_changing also steer what is drawn, so code that changes them
 * has to bring about a rebuild(). A press goes through vote(), which sends, reloads and only then
 * frees the buttons.
 */
#include "group_votes.h"

#include "core/failure.h"
#include "core/session.h"
#include "features/decisions/vote_lines.h"
#include "features/groups/groups_service.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

QLabel* coloured(const QString& text, QRgb rgb, int delta, QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(kitFont(delta, weight));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(rgb));
    label->setPalette(pal);
    return label;
}

// The same string names the button in card(), finds it in rebuild() and is part of the key in
// shape(), so the three must go on sharing this function. For decision 7, an option with ref yes
// gives vote-7-yes, and one without a ref but with id 3 gives vote-7-3.
QString optionKey(const DecisionView& d, const DecisionOption& o) {
    // An option without a ref is still told apart by its id.
    return QStringLiteral("vote-") + d.id + QLatin1Char('-') +
           (o.ref ? *o.ref : QString::number(o.id));
}

QPushButton* voteButton(const QString& key, const QString& label, QRgb color) {
    auto* b = new QPushButton(label);
    b->setObjectName(key);
    b->setFixedHeight(38);
    b->setCursor(Qt::PointingHandCursor);
    const QColor c = Palette::of(color);
    QColor faded = c;
    faded.setAlphaF(0.45);
    // The disabled colour needs HexArgb, since plain name() leaves out the alpha.
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;"
                                    "border-radius:10px;font-weight:600;padding:0 10px;}"
                                    "QPushButton:disabled{background:%2;}")
                         .arg(c.name(), faded.name(QColor::HexArgb)));
    return b;
}

} // namespace

GroupVotes::GroupVotes(Session& session, GroupsService& groups, QString groupId, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_session(session), m_groups(groups),
      m_id(std::move(groupId)), m_reloads([this] { return load(); }) {
    setObjectName(QStringLiteral("group-votes"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    m_rows = new KeyedRows(8);
    layout->addWidget(m_rows);
    // Nothing is loaded yet, so open() is empty and the box stays hidden until a load brings an
    // open decision.
    rebuild();

    m_reloads.now();
    connect(&m_groups, &GroupsService::changes, this, [this](const std::optional<QString>& id) {
        // A covered page reloads when it is shown again.
        if (!parentWidget() || !parentWidget()->isVisible()) return;
        // A change that names no group may concern this one too.
        if (!id || *id == m_id) m_reloads.trigger();
    });
}

void GroupVotes::refreshOnReturn() {
    m_reloads.now();
}

QCoro::Task<> GroupVotes::load() {
    // A failed load keeps what the box showed.
    co_await m_loader.load([this]() -> QCoro::Task<std::vector<DecisionView>> {
        std::vector<DecisionView> all = co_await m_groups.decisions(m_id);
        std::vector<DecisionView> open;
        for (DecisionView& d : all)
            if (d.status == DecisionStatus::open) open.push_back(std::move(d));
        co_return open;
    });
}

void GroupVotes::setReadOnly(bool readOnly) {
    if (m_readOnly == readOnly) return;
    m_readOnly = readOnly;
    rebuild();
}

QCoro::Task<> GroupVotes::vote(QString decisionId, qint64 optionId) {
    if (m_busy || m_readOnly) co_return;
    QPointer<GroupVotes> self(this);
    // Set before the first wait, so a second press returns at the top; rebuild() then disables the
    // buttons already on screen.
    m_busy = true;
    rebuild();
    try {
        const DecisionView result = co_await m_groups.vote(decisionId, optionId);
        // The widget can be destroyed while the request runs, so self is tested after each wait
        // before a member is touched.
        if (!self) co_return;
        // Taken out before the reload, so that the redraw can show the member's vote instead of
        // the buttons.
        self->m_changing.remove(decisionId);
        co_await self->load();
        if (!self) co_return;
        // The toast reads the reply to the vote, since a decision closed by it is no longer in the
        // reloaded list of open ones.
        showToast(self, voteOutcome(result));
    } catch (const std::exception& e) {
        // The card keeps its buttons: the decision stays among those changed.
        if (self) showToast(self, failureText(e));
    }
    if (!self) co_return;
    self->m_busy = false;
    self->rebuild();
}

void GroupVotes::rebuild() {
    // Nothing open: no heading, no room taken.
    showState();
    std::vector<KeyedRows::Part> parts;
    if (!open().empty())
        parts.push_back({QStringLiteral("heading"), [] {
                             auto* heading = coloured(QStringLiteral("De votat"), Palette::text, 1,
                                                      QFont::Bold);
                             heading->setObjectName(QStringLiteral("vote-box-title"));
                             return heading;
                         }});
    // A card keeps its widgets, and the focus on its buttons, while its shape stays.
    for (const DecisionView& d : open())
        parts.push_back(
            {shape(d), [this, &d] { return card(d); },
             [this, &d](QWidget* frame) {
                 // These names must match those given in card(). Each lookup is tested because a
                 // card has only the widgets of its shape: no -mine label while buttons are
                 // offered, no button for an inactive option.
                 const QString prefix = QStringLiteral("vote-") + d.id;
                 if (auto* t = frame->findChild<QLabel*>(prefix + QStringLiteral("-title")))
                     t->setText(d.title);
                 if (auto* s = frame->findChild<QLabel*>(prefix + QStringLiteral("-summary")))
                     s->setText(pendingSummary(d));
                 if (auto* m = frame->findChild<QLabel*>(prefix + QStringLiteral("-mine"));
                     m && myOption(d)) {
                     const QString uid = m_session.user() ? m_session.user()->uid : QString();
                     m->setText(myVoteLine(d, *myOption(d), uid));
                 }
                 // m_busy is not in the key, so this is where a kept card has its buttons turned
                 // off and on.
                 for (const DecisionOption& o : d.options)
                     if (auto* b = frame->findChild<QPushButton*>(optionKey(d, o)))
                         b->setEnabled(!m_busy);
             }});
    m_rows->show(parts);
}

// Holds what the refresh in rebuild() cannot change in place. Decision 7 gives 7|read for an
// observer, 7|mine|yes after a vote, and 7|options|vote-7-yes:Da|vote-7-no:Nu while two options
// can be pressed. Title, summary and m_busy stay out, so a change in them does not replace the
// card.
QString GroupVotes::shape(const DecisionView& d) const {
    QString key = d.id + QLatin1Char('|');
    if (m_readOnly) return key + QStringLiteral("read");
    const std::optional<DecisionOption> mine = myOption(d);
    // card() tests the same condition; if the two differed, a key would stand for the wrong
    // widgets.
    if (mine && !m_changing.contains(d.id))
        return key + QStringLiteral("mine|") + (mine->ref ? *mine->ref : QString::number(mine->id));
    key += d.kind == ProposalKind::externalRole ? QStringLiteral("election")
                                                : QStringLiteral("options");
    for (const DecisionOption& o : d.options)
        if (o.active) key += QLatin1Char('|') + optionKey(d, o) + QLatin1Char(':') + o.label;
    return key;
}

QWidget* GroupVotes::card(const DecisionView& d) {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("vote-") + d.id);
    // The rule is tied to the frame's name because QLabel is itself a QFrame, and a bare QFrame
    // selector would style the labels too.
    frame->setStyleSheet(QStringLiteral("QFrame#%1{background:#FFF1F4;border:1px solid #E2E5EA;"
                                        "border-radius:12px;}")
                             .arg(frame->objectName()));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(6);
    auto* title = coloured(d.title, Palette::text, 0, QFont::Bold);
    title->setObjectName(QStringLiteral("vote-") + d.id + QStringLiteral("-title"));
    layout->addWidget(title);
    auto* summary = coloured(pendingSummary(d), Palette::muted, -1);
    summary->setObjectName(QStringLiteral("vote-") + d.id + QStringLiteral("-summary"));
    layout->addWidget(summary);
    if (m_readOnly) return frame;

    const std::optional<DecisionOption> mine = myOption(d);
    if (mine && !m_changing.contains(d.id)) {
        const QString uid = m_session.user() ? m_session.user()->uid : QString();
        auto* text =
            coloured(myVoteLine(d, *mine, uid), optionColor(mine->ref), 0, QFont::DemiBold);
        text->setObjectName(QStringLiteral("vote-") + d.id + QStringLiteral("-mine"));
        layout->addWidget(text);
        auto* change = new QPushButton(QStringLiteral("Schimbă votul"));
        change->setObjectName(QStringLiteral("vote-") + d.id + QStringLiteral("-change"));
        change->setFlat(true);
        change->setCursor(Qt::PointingHandCursor);
        change->setStyleSheet(QStringLiteral("QPushButton{color:#6366F1;border:none;"
                                             "text-align:left;padding:2px 0;}"));
        // Nothing is sent here: the id in m_changing only switches the card to its buttons.
        connect(change, &QPushButton::clicked, this, [this, id = d.id] {
            m_changing.insert(id);
            rebuild();
        });
        layout->addWidget(change, 0, Qt::AlignLeft);
        return frame;
    }

    // Candidates stand one under the other; other options side by side.
    const bool election = d.kind == ProposalKind::externalRole;
    QBoxLayout* buttons = election ? static_cast<QBoxLayout*>(new QVBoxLayout)
                                   : static_cast<QBoxLayout*>(new QHBoxLayout);
    buttons->setSpacing(8);
    for (const DecisionOption& o : d.options) {
        if (!o.active) continue;
        auto* b =
            voteButton(optionKey(d, o), o.label, election ? Palette::indigo : optionColor(o.ref));
        b->setEnabled(!m_busy);
        // The ids are copied because d and o belong to a list that the next load replaces.
        connect(b, &QPushButton::clicked, this,
                [this, id = d.id, option = o.id] { vote(id, option); });
        buttons->addWidget(b, 1);
    }
    layout->addLayout(buttons);
    return frame;
}

} // namespace quorvane
