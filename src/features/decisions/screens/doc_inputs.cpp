/*
 * Draws the inputs of a document proposal, with rows that depend on its subkind. The rows are
 * built once, in the constructor, from the props; what the user enters is not stored here but
 * reported through the callbacks in m_props. The CAEN code is the one value that needs an
 * asynchronous step, pickCode(), before it is reported.
 */
#include "doc_inputs.h"

#include "features/controls/people_picker.h"
#include "features/decisions/field_flags.h"
#include "features/domenii/screens/domenii_screen.h"
#include "ui/kit/field_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace quorvane {

namespace {

QLabel* grey(const char* key, const QString& text) {
    auto* label = new QLabel(text);
    // A null key leaves the label without an object name, as the plain notes do.
    if (key) label->setObjectName(QString::fromLatin1(key));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #667085;"));
    return label;
}

} // namespace

// Falls back to the shared empty set, so callers can ask for labels without testing the pointer.
const FieldFlags& DocInputs::flags() const {
    return m_props.flags ? *m_props.flags : FieldFlags::none();
}

DocInputs::DocInputs(DocInputsProps props, QWidget* parent)
    : QWidget(parent), m_props(std::move(props)) {
    const FieldFlags& f = flags();
    // Refers to the member and not to the parameter, which has already been moved from.
    const auto& p = m_props;
    const QString& sub = p.subkind;
    const bool topicNew = sub == QLatin1String("topicNew");
    const bool draft = sub == QLatin1String("draft");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // One of three first rows: the adopted topic, the document to validate, or the CAEN code for
    // every other subkind, drafts and new projects included.
    if (sub == QLatin1String("topicAdopt")) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("prop-adopt"));
        auto* rowLayout = new QVBoxLayout(row);
        auto* name = new QLabel(
            p.adoptTopicName.value_or(QStringLiteral("Topicul tău se propune din Documente")));
        name->setStyleSheet(QStringLiteral("font-weight: 600;"));
        rowLayout->addWidget(name);
        rowLayout->addWidget(grey(nullptr, QStringLiteral("Topicul tău (privat)")));
        layout->addWidget(row);
    } else if (sub == QLatin1String("validate")) {
        auto* choose = new QPushButton(
            p.doc ? p.doc->name
                  : f.label(QStringLiteral("document"), QStringLiteral("Alege documentul")));
        choose->setObjectName(QStringLiteral("prop-doc"));
        choose->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
        connect(choose, &QPushButton::clicked, this, [this] {
            // Callbacks are optional, and calling an empty std::function throws, hence the test
            // here and in the handlers below.
            if (m_props.onChooseDoc) m_props.onChooseDoc();
        });
        layout->addWidget(choose);
        if (p.finalNote) layout->addWidget(grey("prop-final-info", *p.finalNote));
    } else {
        const QString fallback = sub == QLatin1String("caenNew")
                                     ? QStringLiteral("Sub ce cod CAEN")
                                     : QStringLiteral("Alege codul CAEN");
        auto* code = new QPushButton(p.cod ? QStringLiteral("CAEN ") + *p.cod
                                           : f.label(QStringLiteral("cod"), fallback));
        code->setObjectName(QStringLiteral("prop-cod"));
        code->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
        connect(code, &QPushButton::clicked, this, [this] { pickCode(); });
        layout->addWidget(code);
    }

    if (topicNew && p.projectName && !p.projectName->isEmpty())
        layout->addWidget(
            grey(nullptr, QStringLiteral("În proiectul „") + *p.projectName + QStringLiteral("”")));

    // Just the three subkinds that create something ask for a name; the fallback label says what
    // is being named.
    if (topicNew || sub == QLatin1String("caenNew") || sub == QLatin1String("projectNew")) {
        const QString fallback =
            sub == QLatin1String("caenNew")      ? QStringLiteral("Numele codului nou")
            : sub == QLatin1String("projectNew") ? QStringLiteral("Numele proiectului")
                                                 : QStringLiteral("Numele topicului");
        layout->addWidget(new FieldLabel(f.label(QStringLiteral("denumire"), fallback, true)));
        auto* name = new QLineEdit(p.name);
        name->setObjectName(QStringLiteral("prop-doc-name"));
        // textEdited fires for the user's typing and not for text set by code, so the initial name
        // is not reported back.
        connect(name, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (m_props.onName) m_props.onName(text);
        });
        layout->addWidget(name);
    }

    const bool noMembers = p.members.empty();
    if (topicNew || draft)
        layout->addWidget(new PeoplePicker(QStringLiteral("Cine redactează"), p.members, p.drafters,
                                           p.peopleMax, p.onDrafters,
                                           QStringLiteral("prop-redactor")));

    if (topicNew) {
        auto* must = new QCheckBox(QStringLiteral("Trebuie validat"));
        must->setObjectName(QStringLiteral("prop-trebuie-validat"));
        must->setChecked(p.mustValidate);
        connect(must, &QCheckBox::stateChanged, this, [this](int state) {
            if (m_props.onMustValidate) m_props.onMustValidate(state == Qt::Checked);
        });
        layout->addWidget(must);
    }

    // A draft always asks for validators. A new topic asks when validation is required and the
    // user is the leader; the note below covers the same case for everyone else.
    if (draft || (topicNew && p.mustValidate && p.leader)) {
        // A draft uses the given limit. A new topic allows all members, but at least 1: six
        // members give 6, none give 1.
        const qint64 most = draft ? p.peopleMax : std::max<qint64>(1, qint64(p.members.size()));
        layout->addWidget(new PeoplePicker(QStringLiteral("Cine validează"), p.members,
                                           p.validators, most, p.onValidators,
                                           QStringLiteral("prop-validator")));
    }
    if (topicNew && p.mustValidate && !p.leader)
        layout->addWidget(
            grey(nullptr, QStringLiteral("Validatorii îi stabilește șeful de grup.")));

    if (topicNew) {
        layout->addWidget(new FieldLabel(
            f.label(QStringLiteral("vot"), QStringLiteral("Cum se votează documentele"))));
        auto* mode = new QComboBox;
        mode->setObjectName(QStringLiteral("prop-vot-final"));
        mode->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        mode->addItem(QStringLiteral("Pe tot documentul"), QStringLiteral("intreg"));
        mode->addItem(QStringLiteral("Pe paragrafe, apoi pe tot documentul"),
                      QStringLiteral("paragrafe"));
        mode->addItem(QStringLiteral("Pe articole, cu amendamente, apoi pe tot documentul"),
                      QStringLiteral("articole"));
        // findData() gives -1 for a mode that is not in the list, and max() turns that into 0, the
        // whole-document entry.
        mode->setCurrentIndex(std::max(0, mode->findData(p.voteMode)));
        // activated reports the user's choice alone, so setting the index above calls nothing. The
        // stored item data is passed on, not the visible text.
        connect(mode, &QComboBox::activated, this, [this, mode](int i) {
            if (!m_props.onVoteMode) return;
            m_props.onVoteMode(i >= 0 ? mode->itemData(i).toString() : QStringLiteral("intreg"));
        });
        layout->addWidget(mode);
    }

    if ((topicNew || draft) && noMembers)
        layout->addWidget(grey(nullptr, QStringLiteral("În grup nu e pe cine să alegi.")));
}

// Lets the user pick a CAEN code and reports it. Without an API or timers the button does nothing.
QCoro::Task<> DocInputs::pickCode() {
    if (!m_props.api || !m_props.timers) co_return;
    // The form may be destroyed while the picker is open, so the callback is copied beforehand and
    // m_props is not read after the wait.
    QPointer<DocInputs> self(this);
    const auto onCod = m_props.onCod;
    const auto node = co_await pickDomeniu(this, *m_props.api, *m_props.timers);
    // Nothing is reported when no node came back or when the form is gone.
    if (self && node && onCod) onCod(node->cod);
}

} // namespace quorvane
