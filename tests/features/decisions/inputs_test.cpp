/*
 * Drives the event, place and document inputs and the date and time picker as plain widgets,
 * without a router. Values go in through props or constructor arguments, controls are found by
 * object name, and choices come back through callbacks that record them in locals. The picker
 * tests queue their dialog handlers before the picker starts, because the dialogs appear later,
 * from the event loop. Flags set inside those handlers prove that they ran.
 */
#include "features/decisions/field_flags.h"
#include "features/decisions/screens/doc_inputs.h"
#include "features/decisions/screens/event_inputs.h"
#include "features/decisions/screens/when_picker.h"
#include "features/evenimente/screens/ev_place_field.h"
#include "run_task.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <gtest/gtest.h>

using namespace quorvane;

namespace {

ProposalFieldDef def(const char* field, const char* label, bool required) {
    ProposalFieldDef d;
    d.field = field;
    d.label = label;
    d.type = ProposalFieldType::special;
    d.required = required;
    return d;
}

// The uid matters most here: it ends the object name of the member's control, as in
// "prop-redactor-u1".
Member member(const char* uid, const char* name) {
    Member m;
    m.user.uid = uid;
    m.user.name = name;
    return m;
}

// A hidden dialog of the same name is passed over, so one that is closed but not yet deleted is
// not taken for the open one.
QDialog* topDialog(const char* name) {
    for (auto* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == name && d->isVisible())
            return d;
    return nullptr;
}

// Runs `act` on the dialog once it is shown: the pickers open it after a
// queued answer, so it may take a few turns of the event loop.
void onDialog(QObject* context, const char* name, std::function<void(QDialog*)> act,
              int turns = 20) {
    // A miss queues another look with one turn less, so the default 20 allows 21 looks. When they
    // run out, act is simply not called and nothing fails here, so callers must check that it ran.
    // The timer belongs to context and dies with it. The lambda copies the name pointer, not the
    // text, so pass a literal.
    QTimer::singleShot(0, context, [=] {
        if (auto* d = topDialog(name))
            act(d);
        else if (turns > 0)
            onDialog(context, name, act, turns - 1);
    });
}

QStringList labels(const QWidget& w) {
    QStringList out;
    for (auto* l : w.findChildren<QLabel*>())
        out << l->text();
    return out;
}

} // namespace

TEST(EventInputsTest, PlaceFormBySubkindAndFormat) {
    QSet<QString> on;
    const FieldFlags optionalLoc({def("loc", "Unde", false)}, &on, {});
    struct Row {
        const char* name;
        QString subkind, format;
        const FieldFlags* flags;
        bool formatBox;
        const char* present; // the place's control
        bool switched;       // under the "loc" switch
    };
    // The rally is given the format "online" and still gets the map place, because the format
    // counts for presentations. The live row passes the optional "loc" definition and must not get
    // a switch. In the online row the switch is off, yet the link field is expected to exist,
    // since findChild also finds hidden widgets.
    const std::vector<Row> rows = {
        {"rally: map place, no format", "rally", "online", nullptr, false, "ev-place-pick", false},
        {"live presentation: the in-app box, never switched", "presentation", "live", &optionalLoc,
         true, "prop-loc-live", false},
        {"online presentation: the link field", "presentation", "online", &optionalLoc, true,
         "prop-loc-online", true},
        {"real presentation: map place", "presentation", "real", nullptr, true, "ev-place-pick",
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EventInputsProps props;
        props.subkind = row.subkind;
        props.format = row.format;
        props.flags = row.flags;
        EventInputs view(props);
        EXPECT_EQ(view.findChild<QComboBox*>("prop-format") != nullptr, row.formatBox);
        EXPECT_NE(view.findChild<QWidget*>(row.present), nullptr);
        EXPECT_EQ(view.findChild<QCheckBox*>("prop-opt-loc") != nullptr, row.switched);
        EXPECT_EQ(view.findChild<QPushButton*>("prop-start")->text(), "Început: alege");
    }
}

TEST(EventInputsTest, StartEndTextsModeAndDomains) {
    EventInputsProps props;
    props.subkind = "meeting";
    props.start = QDateTime(QDate(2026, 3, 5), QTime(9, 7));
    QString mode;
    // Starts with a value so that a callback bringing nullopt can be told from no callback at all.
    std::optional<QString> cod = "x";
    props.onMode = [&](const QString& m) { mode = m; };
    props.onCod = [&](std::optional<QString> c) { cod = c; };
    props.domenii = {DomCod{"01.11", "Cereale", "Cultivarea cerealelor"},
                     DomCod{"62.01", "Software", "Programare"}};
    {
        EventInputs view(props);
        EXPECT_EQ(view.findChild<QPushButton*>("prop-start")->text(), "Început: 05.03.2026 09:07");
        EXPECT_EQ(view.findChild<QPushButton*>("prop-end")->text(), "Sfârșit: alege");
        auto* modeBox = view.findChild<QComboBox*>("prop-mode");
        emit modeBox->activated(1);
        EXPECT_EQ(mode, "participate");
        auto* domain = view.findChild<QComboBox*>("prop-ev-domain");
        ASSERT_NE(domain, nullptr);
        // Two domains and the leading "Fără domeniu": index 0 therefore reports nullopt, and index
        // 1 the first domain's code.
        ASSERT_EQ(domain->count(), 3);
        EXPECT_EQ(domain->itemText(0), "Fără domeniu");
        EXPECT_EQ(domain->itemText(2), "62.01 · Software");
        emit domain->activated(0);
        EXPECT_EQ(cod, std::nullopt);
        emit domain->activated(1);
        EXPECT_EQ(cod, QString("01.11"));
    }
    QSet<QString> on;
    // A required domain leaves no room for "Fără domeniu", so the first domain moves up to index
    // 0. With no domains to offer, the box is left out even though the definition is still set.
    const FieldFlags withDomain({def("domeniu", "Domeniul", true)}, &on, {});
    props.flags = &withDomain;
    EventInputs defined(props);
    EXPECT_EQ(defined.findChild<QComboBox*>("prop-ev-domain")->itemText(0), "01.11 · Cereale");
    props.domenii.clear();
    EventInputs noDomains(props);
    EXPECT_EQ(noDomains.findChild<QComboBox*>("prop-ev-domain"), nullptr);
}

TEST(EvPlaceFieldTest, PickedPlaceEditAndClear) {
    // Text without coordinates is no place. With coordinates, the trimmed text replaces the old
    // description and the coordinates stay as they were.
    EXPECT_EQ(EvPlaceField::valueOf(std::nullopt, "  Piața  "), std::nullopt);
    EXPECT_EQ(EvPlaceField::valueOf(EvLoc{"vechi", 45.5, 25.25}, "  Piața  "),
              (EvLoc{"Piața", 45.5, 25.25}));
    EXPECT_EQ(evLocCoords(EvLoc{"", 44.4268, 26.1025}), "44.426800, 26.102500");

    EvPlaceField empty(std::nullopt, {}, {}, {});
    EXPECT_NE(empty.findChild<QPushButton*>("ev-place-pick"), nullptr);
    EXPECT_EQ(empty.findChild<QLineEdit*>("ev-place-text"), nullptr);

    QString text;
    int cleared = 0;
    // Counts just the calls that bring no place, which is how clearing is reported.
    EvPlaceField field(
        EvLoc{"Piața Mare", 45.79, 24.15}, "Piața Mare", [&](const QString& t) { text = t; },
        [&](std::optional<EvLoc> p) { cleared += !p; });
    auto* edit = field.findChild<QLineEdit*>("ev-place-text");
    ASSERT_NE(edit, nullptr);
    // setText empties the line without QLineEdit's textEdited signal, while insert sends it, as
    // typing does. The callback then gets the raw text, trailing space included.
    edit->setText("");
    edit->insert("Primăria ");
    EXPECT_EQ(text, "Primăria ");
    EXPECT_TRUE(labels(field).contains("Primăria")); // the row shows it trimmed
    EXPECT_TRUE(labels(field).contains("45.790000, 24.150000"));
    field.findChild<QPushButton*>("ev-place-clear")->click();
    EXPECT_EQ(cleared, 1);
}

TEST(DocInputsTest, PickersAndLinesBySubkind) {
    const std::vector<Member> people = {member("u1", "Ana"), member("u2", "Dan"),
                                        member("u3", "Ion")};
    struct Row {
        const char* name;
        QString subkind;
        bool mustValidate, leader;
        bool drafters;
        std::optional<QString> validatorsTitle; // none: no validators picker
        bool leaderLine;
    };
    // A draft shows the validators picker whatever the two flags say; here both are false. A new
    // topic shows it when validation is required and the leader is asking. A member gets a line
    // saying that the leader chooses, and without required validation neither appears. The leader
    // may name up to 3 validators, the draft just 1.
    const std::vector<Row> rows = {
        {"draft: both pickers at the per-choice most", "draft", false, false, true,
         QString("Cine validează (1 – 1) *"), false},
        {"topicNew by a member, to be validated", "topicNew", true, false, true, std::nullopt,
         true},
        {"topicNew by the leader, to be validated", "topicNew", true, true, true,
         QString("Cine validează (1 – 3) *"), false},
        {"topicNew not to be validated", "topicNew", false, true, true, std::nullopt, false},
        {"caenNew: neither", "caenNew", false, true, false, std::nullopt, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DocInputsProps props;
        props.subkind = row.subkind;
        props.members = people;
        props.mustValidate = row.mustValidate;
        props.leader = row.leader;
        DocInputs view(props);
        EXPECT_EQ(view.findChild<QWidget*>("prop-redactor-u1") != nullptr, row.drafters);
        const QStringList texts = labels(view);
        if (row.drafters) {
            EXPECT_TRUE(texts.contains("Cine redactează (1 – 1) *"));
        }
        EXPECT_EQ(view.findChild<QWidget*>("prop-validator-u1") != nullptr,
                  row.validatorsTitle.has_value());
        if (row.validatorsTitle) {
            EXPECT_TRUE(texts.contains(*row.validatorsTitle));
        }
        EXPECT_EQ(texts.contains("Validatorii îi stabilește șeful de grup."), row.leaderLine);
    }
}

TEST(DocInputsTest, ButtonsNamesAndNotes) {
    DocInputsProps props;
    props.subkind = "validate";
    {
        DocInputs view(props);
        EXPECT_EQ(view.findChild<QPushButton*>("prop-doc")->text(), "Alege documentul");
        EXPECT_EQ(view.findChild<QLabel*>("prop-final-info"), nullptr);
    }
    props.doc = ChosenDoc{"f1", "regulament.docx", "t/regulament.docx"};
    props.finalNote = "Votul final: pe tot documentul";
    {
        DocInputs view(props);
        EXPECT_EQ(view.findChild<QPushButton*>("prop-doc")->text(), "regulament.docx");
        EXPECT_EQ(view.findChild<QLabel*>("prop-final-info")->text(),
                  "Votul final: pe tot documentul");
    }
    // Starting from empty props also drops the document and the note set above.
    props = {};
    props.subkind = "caenNew";
    {
        DocInputs view(props);
        EXPECT_EQ(view.findChild<QPushButton*>("prop-cod")->text(), "Sub ce cod CAEN");
        EXPECT_TRUE(labels(view).contains("Numele codului nou *"));
    }
    props.subkind = "topicNew";
    // No members are given, which is why the note about having nobody to choose is expected
    // further down.
    props.cod = "62.01";
    props.projectName = "Parc";
    QString voteMode;
    props.onVoteMode = [&](const QString& m) { voteMode = m; };
    DocInputs view(props);
    EXPECT_EQ(view.findChild<QPushButton*>("prop-cod")->text(), "CAEN 62.01");
    const QStringList texts = labels(view);
    EXPECT_TRUE(texts.contains("În proiectul „Parc”"));
    EXPECT_TRUE(texts.contains("Numele topicului *"));
    EXPECT_TRUE(texts.contains("În grup nu e pe cine să alegi."));
    auto* mode = view.findChild<QComboBox*>("prop-vot-final");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->currentText(), "Pe tot documentul");
    // The position in the box stands for the mode, so reordering the entries changes what this
    // index reports.
    emit mode->activated(2);
    EXPECT_EQ(voteMode, "articole");
}

TEST(WhenPickerTest, DayThenTimeOrNothingWhenDismissed) {
    struct Row {
        const char* name;
        bool acceptDate, acceptTime;
        bool closeView; // the asking view goes while the date picker is open
        bool expectValue;
    };
    // The time picker opens after an accepted day, so acceptTime has no effect in the second row.
    // In the last row both answers are yes, but the view is gone and the result must be empty.
    const std::vector<Row> rows = {
        {"day and time chosen", true, true, false, true},
        {"date picker dismissed", false, true, false, false},
        {"time picker dismissed", true, false, false, false},
        {"view gone while choosing the day", true, true, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget window;
        // The handlers use the window as their context, not the view, so they survive the row that
        // deletes the view.
        auto* view = new QWidget(&window);
        window.show();
        // Three days ahead lies inside the allowed range, which runs from today to 63072000
        // seconds, or 730 days, from now.
        const QDate day = QDate::currentDate().addDays(3);
        bool timeShown = false;
        bool dateShown = false;
        onDialog(&window, "when-date", [&](QDialog* dialog) {
            dateShown = true;
            auto* calendar = dialog->findChild<QCalendarWidget*>("when-calendar");
            EXPECT_EQ(calendar->minimumDate(), QDate::currentDate());
            EXPECT_EQ(calendar->maximumDate(),
                      QDateTime::currentDateTime().addSecs(63072000).date());
            EXPECT_EQ(calendar->selectedDate(), day);
            EXPECT_EQ(calendar->locale().language(), QLocale::Romanian);
            // Moves one day on from the opening value, so the result shows that the calendar's
            // choice was used.
            calendar->setSelectedDate(day.addDays(1));
            // Deleting the view destroys the dialog too, so nothing after this may touch dialog or
            // calendar.
            if (row.closeView)
                delete view; // dismisses the picker with it
            else if (row.acceptDate)
                dialog->accept();
            else
                dialog->reject();
        });
        onDialog(&window, "when-time", [&](QDialog* dialog) {
            timeShown = true;
            auto* time = dialog->findChild<QTimeEdit*>("when-time-edit");
            EXPECT_EQ(time->time(), QTime(8, 30));
            time->setTime(QTime(18, 45));
            if (row.acceptTime)
                dialog->accept();
            else
                dialog->reject();
        });
        // Both handlers must be queued by now, because this call runs the event loop until the
        // picker has answered.
        const auto chosen = test::run(pickWhen(view, QDateTime(day, QTime(8, 30))));
        EXPECT_EQ(chosen.has_value(), row.expectValue);
        if (chosen) {
            EXPECT_EQ(*chosen, QDateTime(day.addDays(1), QTime(18, 45)));
        }
        EXPECT_TRUE(dateShown);
        EXPECT_EQ(timeShown, row.acceptDate && !row.closeView);
    }
}

TEST(WhenPickerTest, TheEndWithoutAValueOpensOnTheStart) {
    QWidget window;
    // The odd time 17:05 makes it clear that the end's picker opened on the start and not on the
    // current time.
    const QDateTime start(QDate::currentDate().addDays(10), QTime(17, 5));
    std::optional<QDateTime> end;
    EventInputsProps props;
    props.subkind = "meeting";
    props.start = start;
    props.onEnd = [&](const QDateTime& when) { end = when; };
    auto* view = new EventInputs(props, &window);
    window.show();
    bool seen = false;
    onDialog(&window, "when-date", [&](QDialog* dialog) {
        seen = true;
        EXPECT_EQ(dialog->findChild<QCalendarWidget*>("when-calendar")->selectedDate(),
                  start.date());
        dialog->accept();
    });
    onDialog(&window, "when-time", [&](QDialog* dialog) {
        EXPECT_EQ(dialog->findChild<QTimeEdit*>("when-time-edit")->time(), QTime(17, 5));
        dialog->reject(); // a dismissed picker changes nothing
    });
    view->findChild<QPushButton*>("prop-end")->click();
    // Both pickers answer through queued calls: a few turns of the loop.
    for (int i = 0; i < 100; ++i)
        QCoreApplication::processEvents();
    // Without this check the test would pass even if the date picker never opened, since the
    // expectations inside the handler would not run.
    EXPECT_TRUE(seen);
    EXPECT_FALSE(end.has_value());
}
