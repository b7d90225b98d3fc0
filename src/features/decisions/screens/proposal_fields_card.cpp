/*
 * Shows a proposal's fields and attached files on a card, and opens a file on a page of its own.
 * The card first holds just what the decision itself gives, then loads the fields when it is first
 * shown and appends them below. Pressing a file row goes through openFile(), which takes the
 * document service and frame maker from the router's context and pushes a ProposalFilePage.
 * Loading and pressing both go through a guarded pointer, since the card can be gone by then.
 */
#include "proposal_fields_card.h"

#include "core/session.h"
#include "decision_widgets.h"
#include "features/decisions/proposal_fields.h"
#include "features/docs/docs_service.h"
#include "features/docs/screens/doc_view.h"
#include "features/groups/groups_api.h"
#include "tap_row.h"
#include "ui/app_context.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"
#include "ui/router/page_history.h"
#include "ui/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvane {

namespace {

QLabel* caption(const QString& text) {
    return decisionLine(text, Palette::muted, -2, QFont::Normal);
}

// Italic and muted, so a placeholder is not mistaken for a value someone typed.
QLabel* missing(const QString& text, const QString& key) {
    QLabel* label = decisionLine(text, Palette::muted, 0, QFont::Normal, key);
    QFont font = label->font();
    font.setItalic(true);
    label->setFont(font);
    return label;
}

} // namespace

// Keeps only the decision's id, not the decision, for the later load. m_fields is left empty here
// and stays so until the fields arrive.
ProposalFieldsCard::ProposalFieldsCard(Session& session, const DecisionView& decision,
                                       QString groupId, QWidget* parent)
    : QFrame(parent), m_session(session), m_decisionId(decision.id), m_groupId(std::move(groupId)) {
    setObjectName(QStringLiteral("prop-card"));
    setFrameShape(QFrame::StyledPanel);
    // The selector names this card, so the border and background do not spread to the labels and
    // rows inside it.
    setStyleSheet(QStringLiteral("#prop-card { background: white; border: 1px solid #E2E5EA; "
                                 "border-radius: 12px; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    if (const std::optional<QString> heading = proposalHeading(decision))
        column->addWidget(decisionLine(*heading, Palette::text, 0, QFont::Bold,
                                       QStringLiteral("prop-card-kind")));
    column->addWidget(decisionLine(QStringLiteral("Numărul: ") + decision.id, Palette::muted, -2,
                                   QFont::Normal, QStringLiteral("prop-card-id")));
    m_fields = new QVBoxLayout;
    m_fields->setSpacing(6);
    column->addLayout(m_fields);
}

// Loading waits for the first show, so a card that is never shown makes no request. The flag is
// set before the call and never cleared: hiding and showing the card again does not ask twice.
void ProposalFieldsCard::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    if (m_asked) return;
    m_asked = true;
    load();
}

// Everything needed after the wait is local to the coroutine: the api object, the id and the
// guarded pointer. The card itself may be deleted meanwhile, so it is checked before showFields().
QCoro::Task<> ProposalFieldsCard::load() {
    QPointer<ProposalFieldsCard> self(this);
    GroupsApi api(m_session.api());
    const QString id = m_decisionId;
    try {
        std::vector<ProposalField> fields = co_await api.decisionFields(id);
        if (self) self->showFields(fields);
    } catch (const std::exception&) {
        // The card keeps its heading and number.
    }
}

// Appends to m_fields without clearing it, so it must run at most once per card; the flag in
// showEvent() ensures that. Plain fields come first, attached files last.
void ProposalFieldsCard::showFields(const std::vector<ProposalField>& fields) {
    const ProposalFieldsView view = proposalFieldsView(fields);
    for (const ProposalField& f : view.shown) {
        m_fields->addWidget(
            caption(f.label + (f.required ? QString() : QStringLiteral(" · opțional"))));
        const QString key = QStringLiteral("prop-card-") + f.field;
        // An absent value and an empty text both count as not filled in. A field "title" with text
        // is named "prop-card-title"; without it the placeholder is named "prop-card-title-empty".
        if (f.value && !f.value->isEmpty())
            m_fields->addWidget(decisionLine(*f.value, Palette::text, 0, QFont::Normal, key));
        else
            m_fields->addWidget(
                missing(QStringLiteral("necompletat"), key + QStringLiteral("-empty")));
    }
    // With no files, a placeholder appears only if files were optional; otherwise the section is
    // left out altogether.
    if (view.attached.empty()) {
        if (view.optionalFiles) {
            m_fields->addWidget(caption(QStringLiteral("Fișiere atașate · opțional")));
            m_fields->addWidget(
                missing(QStringLiteral("niciunul"), QStringLiteral("prop-card-files-empty")));
        }
        return;
    }
    m_fields->addWidget(
        decisionLine(view.optionalFiles ? QStringLiteral("Fișiere atașate · opțional")
                                        : QStringLiteral("Fișiere atașate"),
                     Palette::text, 0, QFont::Bold, QStringLiteral("prop-card-files")));
    for (const ProposalField& f : view.attached) {
        QPointer<ProposalFieldsCard> self(this);
        // The field is copied into the handler, because the view it comes from ends with this
        // method while the row stays.
        auto* row = new TapRow(QStringLiteral("prop-card-file-") + f.field, [self, f] {
            if (self) self->openFile(f);
        });
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(4, 6, 4, 6);
        auto* icon = new QLabel;
        icon->setPixmap(Icons::document(Palette::of(Palette::indigo)).pixmap(20, 20));
        h->addWidget(icon);
        h->addWidget(decisionLine(proposalFileName(f), Palette::text, 0, QFont::DemiBold), 1);
        auto* chevron = new QLabel;
        chevron->setPixmap(Icons::chevronRight(Palette::of(Palette::muted)).pixmap(18, 18));
        h->addWidget(chevron);
        m_fields->addWidget(row);
    }
}

// Does nothing without a router, a document service or a file id in the field's value.
void ProposalFieldsCard::openFile(const ProposalField& field) {
    Router* router = Router::forNavigation(this);
    DocsService* docs = router ? router->context().docs : nullptr;
    if (!docs || !field.value) return;
    OfficeFrameMaker frames = router->context().officeFrames;
    // The context may supply its own frame maker; the web one is used only when it does not.
    if (!frames) frames = webOfficeFrames();
    pushPage(this, new ProposalFilePage(*docs, m_groupId, *field.value, proposalFileName(field),
                                        std::move(frames)));
}

ProposalFilePage::ProposalFilePage(DocsService& docs, QString groupId, QString fileId, QString name,
                                   OfficeFrameMaker frames, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("proposal-file-page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TopBar({.title = name, .showHome = true, .groupId = groupId}));
    auto* ground = new QWidget;
    ground->setObjectName(QStringLiteral("proposal-file-ground"));
    // A plain widget does not paint its palette's window colour unless this is on, and the dark
    // ground would not show.
    ground->setAutoFillBackground(true);
    QPalette palette = ground->palette();
    palette.setColor(QPalette::Window, QColor(0x1F, 0x23, 0x2A));
    ground->setPalette(palette);
    auto* fill = new QVBoxLayout(ground);
    fill->setContentsMargins(0, 0, 0, 0);
    DocsApi* api = &docs.api();
    // The loader holds the api pointer and a copy of the file id, nothing of the page, so it does
    // not depend on the page's lifetime. The api object behind docs must outlive it.
    DocViewSource::Loader loader = [api, fileId]() { return api->proposalFileContent(fileId); };
    fill->addWidget(new DocView(docs, DocViewSource::loaded(fileId, name, std::move(loader)),
                                std::move(frames)));
    column->addWidget(ground, 1);
}

} // namespace quorvane
