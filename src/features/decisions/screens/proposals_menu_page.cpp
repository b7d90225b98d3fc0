/*
 * Loads the proposal types, the group's detail and its supergroup state, then shows the permitted
 * proposals as one card per category. load() gathers all three into a Loaded value through
 * m_loader, rebuild() shows either that value or the failure, and buildList() turns it into cards.
 * Tapping a row goes through openStdProposal, which pushes the composer's route and resolves with
 * the decision it returns.
 */
#include "proposals_menu_page.h"

#include "core/failure.h"
#include "core/session.h"
#include "features/decisions/proposal_choices.h"
#include "features/gog/gog_api.h"
#include "features/groups/groups_service.h"
#include "features/help/screens/doc_info_button.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/symbol.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// icon points at a string literal, which lives for the whole program, so copies of this struct
// need no ownership. color is laid out as 0xAARRGGBB.
struct CategoryLook {
    const char* icon;
    QRgb color;
};

// An unrecognised key falls through to the ballot box look, so a new category still gets an icon
// and a colour.
CategoryLook lookOf(const QString& key) {
    if (key == QLatin1String("grup")) return {"👥", 0xFF6366F1};
    if (key == QLatin1String("supergrup")) return {"🌳", 0xFF0EA5E9};
    if (key == QLatin1String("evenimente")) return {"📅", 0xFFF59E0B};
    if (key == QLatin1String("documente")) return {"📄", 0xFF22C55E};
    return {"🗳", 0xFFEE3D6C};
}

QWidget* cardOf(const ProposalMenuCard& card, std::function<void(const ProposalTypeView&)> tap) {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("prop-cat-") + card.category.key);
    // The style selects by object name, so it must match the name set just above. That also keeps
    // the border and background off the labels and rows inside the card.
    frame->setStyleSheet(QStringLiteral("#prop-cat-%1 { background: white; border: 1px solid "
                                        "#E2E5EA; border-radius: 12px; }")
                             .arg(card.category.key));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 10, 12, 6);
    layout->setSpacing(0);
    const CategoryLook look = lookOf(card.category.key);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel;
    setSymbol(icon, QString::fromUtf8(look.icon), QColor::fromRgba(look.color), 20);
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(34, 34);
    // The same colour serves twice: at alpha 40 of 255, about 16%, for the disc, and opaque for
    // the symbol. A radius of 17 on the fixed 34 by 34 label makes it a circle.
    const QColor c = Palette::of(look.color);
    icon->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,40); border-radius: 17px; "
                                       "color: %4;")
                            .arg(c.red())
                            .arg(c.green())
                            .arg(c.blue())
                            .arg(c.name()));
    head->addWidget(icon);
    auto* title = new QLabel(card.category.title);
    title->setFont(kitFont(1, QFont::Bold));
    head->addWidget(title, 1);
    layout->addLayout(head);
    for (std::size_t i = 0; i < card.types.size(); ++i) {
        if (i > 0) {
            auto* rule = new QFrame;
            rule->setFrameShape(QFrame::HLine);
            rule->setStyleSheet(QStringLiteral("color: #E2E5EA;"));
            layout->addWidget(rule);
        }
        // Copied because the click handler runs long after the card passed in is gone.
        const ProposalTypeView type = card.types[i];
        auto* row = new QPushButton(type.label + QStringLiteral("   ›"));
        row->setObjectName(QStringLiteral("prop-type-") + type.subkind);
        row->setFlat(true);
        row->setStyleSheet(QStringLiteral("text-align: left; padding: 10px 4px;"));
        QObject::connect(row, &QPushButton::clicked, row, [tap, type] { tap(type); });
        layout->addWidget(row);
    }
    return frame;
}

} // namespace

ProposalsMenuPage::ProposalsMenuPage(Session& session, GroupsService& groups, QString groupId,
                                     std::optional<QString> cat, std::optional<QString> gog,
                                     QWidget* parent)
    : QWidget(parent), m_session(session), m_groups(groups), m_id(std::move(groupId)),
      m_cat(std::move(cat)), m_gog(std::move(gog)) {
    setObjectName(QStringLiteral("proposals-menu"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    m_frame = new ScreenFrame({.scrollKey = QStringLiteral("prop-menu-list"),
                               .loadingKey = QStringLiteral("prop-menu-loading"),
                               .errorKey = QStringLiteral("prop-menu-error"),
                               .margins = {16, 12, 16, 12},
                               .spacing = 12});
    // A category that categoryTitle does not know gets the general title, the same as no category
    // at all.
    const QString title = m_cat ? categoryTitle(*m_cat).value_or(QStringLiteral("Propuneri"))
                                : QStringLiteral("Propuneri");
    m_frame->setTopBar(new TopBar({.title = title,
                                   .showBack = true,
                                   .showHome = true,
                                   .groupId = m_id,
                                   .trailing = new DocInfoButton(HelpTopic::propuneri())}));
    page->addWidget(m_frame, 1);
    // Started last, since showing the result needs m_frame in place.
    load();
}

// An exception from the types or the detail leaves the lambda and reaches m_loader, whereas a
// failed supergroup lookup is caught and kept as text in the result.
QCoro::Task<> ProposalsMenuPage::load() {
    co_await m_loader.load([this]() -> QCoro::Task<Loaded> {
        // The page can be destroyed during any await. self is tested before m_groups is touched
        // again, and after the last await only locals are used, so no further test is needed
        // there.
        QPointer<ProposalsMenuPage> self(this);
        GroupsApi api(m_session.api());
        GogApi gog(m_session.api());
        const QString id = m_id;
        Loaded out;
        out.types = co_await api.proposalTypes();
        // Gone meanwhile: the loader drops what comes back.
        if (!self) co_return out;
        out.detail = co_await m_groups.detail(id);
        if (!self) co_return out;
        // By now the types and the detail are already in out, so a failure here costs only the
        // supergroup answer and the menu can still be built.
        try {
            const GroupGog state = co_await gog.groupGog(id);
            out.inGog = state.gog.has_value();
        } catch (const std::exception& e) {
            // Unknown is not "outside a supergroup": neither join nor leave.
            out.gogError = QStringLiteral("Nu am aflat supergrupul grupului: ") + failureText(e);
        }
        co_return out;
    });
}

// The value is looked at before the error, so loaded content wins if both are set. With neither,
// the frame is left as it is.
void ProposalsMenuPage::rebuild() {
    if (m_loader.value) {
        buildList(*m_loader.value);
        m_frame->showContent();
    } else if (m_loader.error) {
        m_frame->showFailure(*m_loader.error);
    }
}

void ProposalsMenuPage::buildList(const Loaded& loaded) {
    // Loaded once: the menu is made once, into a fresh body.
    m_frame->replaceBody(new QWidget);
    QVBoxLayout* layout = m_frame->column();
    if (loaded.gogError) {
        auto* note = new QLabel(*loaded.gogError);
        note->setObjectName(QStringLiteral("prop-gog-error"));
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: #EF4444;"));
        layout->addWidget(note);
    }
    // The returned task is dropped, because the menu has no use for the decision made. The handler
    // holds this, which is sound while the rows live inside the page.
    const auto tap = [this](const ProposalTypeView& type) {
        openStdProposal(this, m_id, type.kind, type.subkind, m_gog);
    };
    // The group, the supergroup state and the optional category all narrow the list, so it can
    // come back empty even when types were loaded.
    const auto cards = proposalMenu(loaded.types, loaded.detail.group, loaded.inGog, m_cat);
    for (const auto& card : cards)
        layout->addWidget(cardOf(card, tap));
    if (cards.empty()) {
        // A blank page reads as still loading or broken: say why it is empty.
        auto* none = new QLabel(QStringLiteral("Nu există propuneri pe care le poți face aici "
                                               "acum."));
        none->setObjectName(QStringLiteral("prop-menu-empty"));
        none->setWordWrap(true);
        none->setAlignment(Qt::AlignCenter);
        none->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::of(Palette::muted).name()));
        layout->addWidget(none);
    }
    // Takes up the spare height, keeping the cards at the top.
    layout->addStretch(1);
}

// Text arguments are taken by value, so the coroutine owns them while suspended and callers may
// pass references to short-lived objects. context is used only before the await and may be gone by
// the time the pushed page closes.
QCoro::Task<std::optional<DecisionView>> openStdProposal(QWidget* context, QString groupId,
                                                         ProposalKind kind, QString sub,
                                                         std::optional<QString> gogId) {
    Router* router = Router::forNavigation(context);
    if (!router) co_return std::nullopt;
    PushResult pushed = router->push(stdProposalPath(groupId, kind, sub, gogId));
    const std::any value = co_await pushed;
    // The pointer form of any_cast yields null for an empty or differently typed result instead of
    // throwing, so leaving the composer without a DecisionView ends in nullopt.
    if (const auto* made = std::any_cast<DecisionView>(&value)) co_return *made;
    co_return std::nullopt;
}

} // namespace quorvane
