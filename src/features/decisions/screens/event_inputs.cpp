/*
 * Lays out the fields of an event proposal once, in the constructor, from the props the composer
 * passes in. User edits leave through the callbacks in those props, and m_props is never written
 * after construction, so a new value reaches the labels and choices only when the composer builds
 * another view. The subkind and format together decide which location control is built. Start and
 * end take a longer path: their buttons start coroutines that wait for a picker and then report
 * what was chosen.
 */
#include "event_inputs.h"

#include "features/controls/optional_field.h"
#include "features/decisions/field_flags.h"
#include "features/decisions/when_text.h"
#include "features/evenimente/screens/ev_place_field.h"
#include "ui/kit/field_label.h"
#include "when_picker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Without a label the control comes back as it is, with no box around it. Either way the result
// has no parent yet, so the caller must add it to a layout, which gives it an owner.
QWidget* withLabel(const std::optional<QString>& label, QWidget* control) {
    if (!label) return control;
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new FieldLabel(*label));
    layout->addWidget(control);
    return box;
}

// A drop-down of (text, value) choices; a cleared choice keeps the current one.
QComboBox* choices(const char* key, const QList<std::pair<QString, QString>>& items,
                   const QString& current, std::function<void(const QString&)> onPick) {
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(key));
    for (const auto& [text, value] : items)
        box->addItem(text, value);
    // findData gives -1 for a value that is not among the items, and max turns that into 0. So
    // "participate" selects row 1 of the mode list, while an unknown mode shows row 0 without
    // onPick being called.
    box->setCurrentIndex(std::max(0, box->findData(current)));
    // activated fires for the user's choices and not for setCurrentIndex, so building the list
    // never reports a pick. With the box as context object, the connection ends before the
    // captured pointer can dangle.
    QObject::connect(box, &QComboBox::activated, box, [box, onPick = std::move(onPick)](int i) {
        if (i >= 0 && onPick) onPick(box->itemData(i).toString());
    });
    return box;
}

} // namespace

// The pointer in the props is borrowed, so the flags behind it must live at least as long as this
// call's result is in use.
const FieldFlags& EventInputs::flags() const {
    return m_props.flags ? *m_props.flags : FieldFlags::none();
}

EventInputs::EventInputs(EventInputsProps props, QWidget* parent)
    : QWidget(parent), m_props(std::move(props)) {
    const FieldFlags& f = flags();
    // Read from the member: the props parameter has already been moved from in the initializer
    // list.
    const auto& p = m_props;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    layout->addWidget(
        withLabel(f.label(QStringLiteral("mod"), QStringLiteral("Organizare sau participare")),
                  choices("prop-mode",
                          {{QStringLiteral("Organizare"), QStringLiteral("organize")},
                           {QStringLiteral("Participare"), QStringLiteral("participate")}},
                          p.mode, p.onMode)));

    // The format is offered for presentations alone. The choice made here steers the location
    // control further down, so a new format needs a rebuilt view to take effect.
    if (p.subkind == QLatin1String("presentation"))
        layout->addWidget(
            withLabel(f.label(QStringLiteral("format"), QStringLiteral("Prezentarea e")),
                      choices("prop-format",
                              {{QStringLiteral("Online"), QStringLiteral("online")},
                               {QStringLiteral("Live"), QStringLiteral("live")},
                               {QStringLiteral("Reală (la fața locului)"), QStringLiteral("real")}},
                              p.format, p.onFormat)));

    auto* when = new QHBoxLayout;
    auto* start = new QPushButton(f.label(QStringLiteral("inceput"), QStringLiteral("Început")) +
                                  QStringLiteral(": ") + whenText(p.start));
    start->setObjectName(QStringLiteral("prop-start"));
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
    // being awaited.
    connect(start, &QPushButton::clicked, this, [this] { pickStart(); });
    auto* end = new QPushButton(f.label(QStringLiteral("sfarsit"), QStringLiteral("Sfârșit")) +
                                QStringLiteral(": ") + whenText(p.end));
    end->setObjectName(QStringLiteral("prop-end"));
    connect(end, &QPushButton::clicked, this, [this] { pickEnd(); });
    when->addWidget(start);
    when->addWidget(end);
    layout->addLayout(when);

    const QString loc = QStringLiteral("loc");
    // Exactly one of three location controls is built. A live presentation gets a fixed text with
    // nothing to edit and no callback, an online one gets a link field, and everything else gets
    // the place field.
    if (presentationLive(p.subkind, p.format)) {
        auto* live = new QLabel(QStringLiteral("● Live-ul grupului, în aplicație"));
        live->setObjectName(QStringLiteral("prop-loc-live"));
        live->setStyleSheet(QStringLiteral("border: 1px solid #D0D5DD; border-radius: 8px; "
                                           "padding: 8px;"));
        layout->addWidget(withLabel(f.label(loc, QStringLiteral("Locul")), live));
    } else if (presentationOnline(p.subkind, p.format)) {
        auto* link = new QLineEdit(p.link);
        link->setObjectName(QStringLiteral("prop-loc-online"));
        link->setPlaceholderText(QStringLiteral("Linkul sau platforma"));
        // textEdited reports typing only, so filling the field from p.link does not call onLink.
        connect(link, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (m_props.onLink) m_props.onLink(text);
        });
        layout->addWidget(
            wrapField(f, loc, withLabel(f.inner(loc, QStringLiteral("Locul")), link)));
    } else {
        // The plain caption is for a location that is not optional; an optional one gets no
        // caption here and goes to wrapField without it.
        if (!f.optional(loc)) {
            auto* caption = new QLabel(f.label(loc, QStringLiteral("Locul")));
            caption->setStyleSheet(QStringLiteral("font-weight: bold;"));
            layout->addWidget(caption);
        }
        auto* field = new EvPlaceField(p.place, p.placeText, p.onPlaceText, p.onPlace);
        layout->addWidget(wrapField(f, loc, field));
    }

    // With no domains to offer the field is left out altogether, and onCod is then never called.
    if (!p.domenii.empty()) {
        auto* domain = new QComboBox;
        domain->setObjectName(QStringLiteral("prop-ev-domain"));
        domain->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        domain->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        domain->setMinimumContentsLength(20);
        // The row for "no domain" carries an invalid QVariant, which the handler below turns into
        // an empty optional. It is added only when the flags are empty by has(), and it shifts the
        // domains down: the first one is then row 1 instead of row 0.
        if (!f.has()) domain->addItem(QStringLiteral("Fără domeniu"), QVariant());
        for (const auto& d : p.domenii)
            domain->addItem(d.cod + QStringLiteral(" · ") + d.eticheta, d.cod);
        // An unset code selects row 0, and so does a code missing from the list, because max lifts
        // findData's -1 to 0. With the "no domain" row present, the code of the second domain
        // gives row 2.
        const int current = p.cod ? domain->findData(*p.cod) : 0;
        domain->setCurrentIndex(std::max(0, current));
        connect(domain, &QComboBox::activated, this, [this, domain](int i) {
            if (i < 0 || !m_props.onCod) return;
            // The test is on validity, not on empty text: a domain whose code is an empty string
            // would still be reported as a value.
            const QVariant v = domain->itemData(i);
            m_props.onCod(v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
        });
        const QString dom = QStringLiteral("domeniu");
        layout->addWidget(wrapField(
            f, dom, withLabel(f.inner(dom, QStringLiteral("Domeniul de activitate")), domain)));
    }
}

// The composer may rebuild the view while the picker is open, which destroys this widget, so self
// is checked after the wait. The callback is copied into the coroutine first and called last: it
// may itself cause a rebuild, and a copy outlives m_props. A picker that returns nothing leaves
// the start as it was.
QCoro::Task<> EventInputs::pickStart() {
    QPointer<EventInputs> self(this);
    const auto onStart = m_props.onStart;
    const auto chosen = co_await pickWhen(this, m_props.start);
    if (self && chosen && onStart) onStart(*chosen);
}

QCoro::Task<> EventInputs::pickEnd() {
    QPointer<EventInputs> self(this);
    const auto onEnd = m_props.onEnd;
    // With no end yet the picker opens at the start: a start of 10 May 14:00 and an empty end open
    // it at 10 May 14:00. If both are empty it receives an empty value.
    const auto from = m_props.end ? m_props.end : m_props.start;
    const auto chosen = co_await pickWhen(this, from);
    if (self && chosen && onEnd) onEnd(*chosen);
}

} // namespace quorvane
