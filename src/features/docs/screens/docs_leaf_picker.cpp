/*
 * Walks a group's code tree one level at a time in a modal dialog and hands back the leaf the user
 * confirms. A click on the path or on a child calls go(), which loads that level; the loader's
 * callback, rebuild(), copies the result into m_shown and redraws everything from it. target() is
 * the one gate for a valid choice: the confirm button, its click handler and pickLeaf() all ask
 * it. pickLeaf() turns the dialog's signals into a value a coroutine can await.
 */
#include "docs_leaf_picker.h"

#include "features/docs/docs_service.h"
#include "ui/kit/icons.h"
#include "ui/kit/load_state.h"
#include "ui/kit/theme.h"
#include "ui/router/push_result.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// An inactive step is a disabled button, which the style sheet draws in the text colour, so the
// current place reads as plain text beside the indigo links.
QPushButton* step(const QString& label, const QString& key, bool active) {
    auto* b = new QPushButton(label);
    b->setObjectName(key);
    b->setAccessibleName(key);
    b->setFlat(true);
    b->setEnabled(active);
    b->setFont(kitFont(0, QFont::Bold));
    b->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 2px; color: %1; }"
                       "QPushButton:disabled { color: %2; }")
            .arg(Palette::of(Palette::indigo).name(), Palette::of(Palette::text).name()));
    return b;
}

} // namespace

DocsLeafPicker::DocsLeafPicker(DocsService& docs, QString groupId, QString caen, QWidget* parent)
    : QDialog(parent), m_docs(docs), m_groupId(std::move(groupId)), m_start(std::move(caen)) {
    setObjectName(QStringLiteral("docs-move"));
    setWindowTitle(QStringLiteral("Mută topicul"));
    setModal(true);
    resize(520, 520);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Mută topicul"));
    title->setFont(kitFont(3, QFont::Bold));
    layout->addWidget(title);
    m_path = new QWidget;
    // The layout installs itself on m_path. rebuild() casts it back with static_cast, so it has to
    // stay a QHBoxLayout.
    new QHBoxLayout(m_path);
    m_path->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_path);
    m_hint = new QLabel;
    m_hint->setObjectName(QStringLiteral("move-hint"));
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::of(Palette::muted).name()));
    layout->addWidget(m_hint);
    auto* scroll = new QScrollArea;
    scroll->setFixedHeight(320);
    scroll->setWidgetResizable(true);
    m_box = new QWidget;
    m_boxLayout = new QVBoxLayout(m_box);
    scroll->setWidget(m_box);
    layout->addWidget(scroll);

    auto* buttons = new QDialogButtonBox;
    auto* cancel = buttons->addButton(QStringLiteral("Renunță"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("move-cancel"));
    // The box's own accepted and rejected signals are not connected; the two click handlers below
    // are what close the dialog.
    m_here = buttons->addButton(QStringLiteral("Mută aici"), QDialogButtonBox::AcceptRole);
    m_here->setObjectName(QStringLiteral("move-here"));
    m_here->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_here, &QPushButton::clicked, this, [this] {
        if (target()) accept();
    });
    layout->addWidget(buttons);
    // Drawn once before loading, so the dialog opens with the waiting view. The task go() returns
    // can be dropped: QCoro starts it at once and lets it run on.
    rebuild();
    go(m_start);
}

// The last node of the path is the level being shown. An empty path, as at the root, is never the
// lowest.
bool DocsLeafPicker::atLowest() const {
    return m_shown && !m_shown->level.path.empty() && m_shown->level.path.back().leaf;
}

// With m_start "0111", a shown leaf "0111" gives none and a shown leaf "0112" gives "0112".
std::optional<QString> DocsLeafPicker::target() const {
    if (!atLowest() || m_shown->caen == m_start) return std::nullopt;
    return m_shown->caen;
}

// The code comes by value because rebuild() deletes the button whose handler started this call,
// and the captured string goes with it. An empty code asks for the root.
QCoro::Task<> DocsLeafPicker::go(QString code) {
    DocsApi& api = m_docs.api();
    const QString groupId = m_groupId;
    // A local, not a temporary of the awaited call (see the archive screen).
    ScreenLoader<Shown>::Call call = [&api, groupId, code]() -> QCoro::Task<Shown> {
        DocLevel level = co_await api.level(groupId, code);
        // Keeps the code that was asked for beside the reply; shownCode() and target() compare
        // this one with m_start.
        co_return Shown{code, std::move(level)};
    };
    co_await m_loader.load(std::move(call));
}

void DocsLeafPicker::rebuild() {
    if (m_loader.value) m_shown = m_loader.value; // a failure keeps the last level
    const QString caen = shownCode();

    auto* path = static_cast<QHBoxLayout*>(m_path->layout());
    // takeAt() only detaches the item, so widget and item are deleted separately. For a stretch
    // widget() is null, and deleting null does nothing.
    while (QLayoutItem* item = path->takeAt(0)) {
        delete item->widget(); // never the sender: rebuilds follow a load
        delete item;
    }
    const std::vector<CaenNode> nodes = m_shown ? m_shown->level.path : std::vector<CaenNode>{};
    auto* root =
        step(QStringLiteral("Documente"), QStringLiteral("move-path-root"), !nodes.empty());
    connect(root, &QPushButton::clicked, this, [this] { go(QString()); });
    path->addWidget(root);
    for (const CaenNode& node : nodes) {
        auto* chevron = new QLabel(QStringLiteral("›"));
        chevron->setStyleSheet(
            QStringLiteral("color: %1;").arg(Palette::of(Palette::muted).name()));
        path->addWidget(chevron);
        // The step of the shown level is inactive: with path A, 01 and caen "01", A can be clicked
        // and 01 cannot.
        auto* s = step(node.label, QStringLiteral("move-path-") + node.code, node.code != caen);
        // The code is captured by value, since node refers into a vector that ends with this
        // function.
        connect(s, &QPushButton::clicked, this, [this, code = node.code] { go(code); });
        path->addWidget(s);
    }
    path->addStretch(1);

    if (atLowest())
        m_hint->setText(
            caen == m_start
                ? QStringLiteral("Topicul e deja aici. Urcă din drumul de sus și alege "
                                 "alt loc.")
                : QStringLiteral("Nivelul cel mai de jos: topicul se poate muta aici."));
    else
        m_hint->setText(QStringLiteral("Coboară până la nivelul cel mai de jos."));

    while (QLayoutItem* item = m_boxLayout->takeAt(0)) {
        delete item->widget(); // never the sender: rebuilds follow a load
        delete item;
    }
    // An error takes over the list even when m_shown still holds a level; the path above keeps
    // that level's steps, so the user can go elsewhere from them.
    if (m_loader.error || !m_shown) {
        m_boxLayout->addWidget(loadStateView(m_loader.error, QStringLiteral("move-error"),
                                             QStringLiteral("move-loading")));
    } else {
        for (const CaenNode& child : m_shown->level.children) {
            const bool ext = child.ext.value_or(false);
            auto* entry = new QPushButton;
            entry->setObjectName(QStringLiteral("move-") + child.code);
            entry->setAccessibleName(entry->objectName());
            entry->setFlat(true);
            entry->setCursor(Qt::PointingHandCursor);
            entry->setIcon(ext ? Icons::tree(Palette::of(Palette::muted))
                               : Icons::folder(Palette::of(Palette::muted)));
            // Plain text: labels of extensions are the group's own.
            entry->setText(ext ? child.label + QStringLiteral("  ·  extensie CAEN") : child.label);
            entry->setStyleSheet(QStringLiteral("text-align: left; padding: 6px;"));
            connect(entry, &QPushButton::clicked, this, [this, code = child.code] { go(code); });
            m_boxLayout->addWidget(entry);
        }
        m_boxLayout->addStretch(1);
    }
    // Has to follow the update of m_shown at the top, because target() reads it.
    m_here->setEnabled(target().has_value());
}

QCoro::Task<std::optional<QString>> pickLeaf(QWidget* context, DocsService& docs, QString caen,
                                             QString groupId) {
    QWidget* window = context ? context->window() : nullptr;
    if (!window) co_return std::nullopt;
    auto* dialog = new DocsLeafPicker(docs, groupId, caen, window);
    PushResult closed;
    const auto state = closed.state();
    // The choice is read here, while the dialog still exists; deleteLater() removes it afterwards.
    // An empty std::any stands for no choice.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, state](int result) {
        const std::optional<QString> chosen =
            result == QDialog::Accepted ? dialog->target() : std::nullopt;
        PushResult::complete(state, chosen ? std::any(*chosen) : std::any());
        dialog->deleteLater();
    });
    // Covers a dialog deleted without finishing, for example along with its parent window; the
    // await below would otherwise never end. It also fires after a normal close, so complete()
    // must tolerate a second call.
    QObject::connect(dialog, &QObject::destroyed, [state] { PushResult::complete(state, {}); });
    dialog->open();
    const std::any value = co_await closed;
    // The pointer form of any_cast gives null for an empty value instead of throwing.
    if (const QString* code = std::any_cast<QString>(&value)) co_return *code;
    co_return std::nullopt;
}

} // namespace quorvane
