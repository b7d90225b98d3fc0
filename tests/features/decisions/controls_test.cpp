/*
 * Tests the form controls of a proposal as plain widgets, with no router or server: the switch
 * over optional fields, the text fields, the box of attached files and the people picker. The
 * controls report through callbacks, which here only record what they were told. Nothing is fed
 * back to a control, so where a test needs a later state it changes its own data and builds a new
 * widget. Children are found by object names made from a prefix and the field, file or user id, so
 * those names are part of what is tested.
 */
#include "features/controls/optional_field.h"
#include "features/controls/people_picker.h"
#include "features/decisions/field_flags.h"
#include "features/decisions/screens/proposal_files_box.h"
#include "features/decisions/screens/proposal_text_fields.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <gtest/gtest.h>
#include <ostream>

// Failures print texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

using namespace quorvane;

namespace {

// Without maxChars the definition carries no limit at all, which is different from a limit of 0.
ProposalFieldDef def(const char* field, const char* label, ProposalFieldType type, bool required,
                     std::optional<qint64> maxChars = std::nullopt) {
    ProposalFieldDef d;
    d.field = field;
    d.label = label;
    d.type = type;
    d.required = required;
    d.maxChars = maxChars;
    return d;
}

// Fills just what the picker test looks at: the uid ends the button's object name, and the name is
// its text.
Member member(const char* uid, const char* name) {
    Member m;
    m.user.uid = uid;
    m.user.name = name;
    return m;
}

} // namespace

TEST(OptionalFieldTest, WrapPutsOnlyOptionalFieldsUnderASwitch) {
    QSet<QString> on;
    QList<std::pair<QString, bool>> toggles;
    // The flags get a pointer to the set, so the test decides what is on by editing it. The
    // callback records the wish but leaves the set alone.
    const FieldFlags flags({def("loc", "Locul", ProposalFieldType::special, false),
                            def("titlu", "Titlul", ProposalFieldType::text, true)},
                           &on, [&](const QString& n, bool v) {
                               toggles.append({n, v});
                           });

    // A required field comes back as the very same widget, with no wrapper around it, so the test
    // still has to delete it.
    auto* plain = new QLineEdit;
    QWidget* same = wrapField(flags, "titlu", plain);
    EXPECT_EQ(same, plain);
    delete plain;
    auto* noneControl = new QLineEdit;
    // "loc" is optional in the flags above, yet with none() it gets no switch either.
    EXPECT_EQ(wrapField(FieldFlags::none(), "loc", noneControl), noneControl);
    delete noneControl;

    auto* control = new QLineEdit;
    std::unique_ptr<QWidget> off(wrapField(flags, "loc", control));
    auto* box = off->findChild<QCheckBox*>("prop-opt-loc");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Locul · opțional");
    EXPECT_FALSE(control->isEnabled()); // no pointer input and no focus while off
    EXPECT_NE(control->graphicsEffect(), nullptr);
    box->click();
    ASSERT_EQ(toggles.size(), 1);
    EXPECT_EQ(toggles[0], std::make_pair(QString("loc"), true));

    // The click above did not turn the field on; it takes this insert and a fresh wrap to see the
    // "on" form. There the label swaps its "opțional" for the star of a required field, and a
    // click asks for false.
    on.insert("loc");
    auto* control2 = new QLineEdit;
    std::unique_ptr<QWidget> onView(wrapField(flags, "loc", control2));
    auto* box2 = onView->findChild<QCheckBox*>("prop-opt-loc");
    EXPECT_EQ(box2->text(), "Locul *");
    EXPECT_TRUE(control2->isEnabled());
    box2->click();
    EXPECT_EQ(toggles.last(), std::make_pair(QString("loc"), false));
}

TEST(ProposalTextFieldsTest, FieldsByTypeWithLabelsAndLimits) {
    QSet<QString> on;
    const FieldFlags flags({def("motiv", "Motivul", ProposalFieldType::longtext, true, 200),
                            def("titlu", "Titlul", ProposalFieldType::text, false, 200),
                            def("cv", "CV", ProposalFieldType::file, true),
                            def("x", "X", ProposalFieldType::special, true)},
                           &on, {});
    QList<std::pair<QString, QString>> edits;
    std::vector<ProposalFieldDef> defs = {
        def("motiv", "Motivul", ProposalFieldType::longtext, true, 200),
        def("titlu", "Titlul", ProposalFieldType::text, false, 200),
        def("cv", "CV", ProposalFieldType::file, true),
        def("x", "X", ProposalFieldType::special, true)};
    // Has to come before the view is built, so that "titlu" starts switched on and can be edited.
    on.insert("titlu");
    ProposalTextFields view(
        defs, {{"titlu", "Început"}},
        [&](const QString& n, const QString& t) {
            edits.append({n, t});
        },
        flags);

    auto* motiv = view.findChild<QWidget*>("prop-field-motiv");
    auto* titlu = view.findChild<QWidget*>("prop-field-titlu");
    ASSERT_NE(motiv, nullptr);
    ASSERT_NE(titlu, nullptr);
    // Files and special fields are passed in with the others but get no text field here.
    EXPECT_EQ(view.findChild<QWidget*>("prop-field-cv"), nullptr);
    EXPECT_EQ(view.findChild<QWidget*>("prop-field-x"), nullptr);

    // A required field carries its label with " *"; the optional one none inside.
    auto motivLabels = motiv->findChildren<QLabel*>();
    ASSERT_FALSE(motivLabels.isEmpty());
    EXPECT_EQ(motivLabels.first()->text(), "Motivul *");
    auto* box = view.findChild<QCheckBox*>("prop-opt-titlu");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Titlul *");
    // The switch already shows the title, so a label inside the field would say it twice.
    for (auto* l : titlu->findChildren<QLabel*>())
        EXPECT_NE(l->text(), "Titlul");

    auto* line = titlu->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "Început");
    // Emptied first, so the 200 characters counted below all come from the insert, which offers
    // one too many.
    line->setText(QString());
    line->insert(QString(201, 'a'));
    EXPECT_EQ(line->text().size(), 200);

    auto* longText = motiv->findChild<QPlainTextEdit*>();
    ASSERT_NE(longText, nullptr);
    // QPlainTextEdit has no maximum length of its own, unlike QLineEdit, so the limit must be kept
    // by the field even when the text is set from code.
    longText->setPlainText(QString(201, 'b'));
    EXPECT_EQ(longText->toPlainText().size(), 200);
    ASSERT_FALSE(edits.isEmpty());
    EXPECT_EQ(edits.last().first, "motiv");
    // The last report must hold the shortened text, not the 201 characters that were offered.
    EXPECT_EQ(edits.last().second.size(), 200);
}

// At the limit a keystroke is refused where it is typed; a paste keeps what fits.
TEST(ProposalTextFieldsTest, ALongTextAtItsLimitRefusesWhatDoesNotFit) {
    struct Row {
        const char* name;
        const char* before;
        int cursor;
        const char* typed;
        bool paste;
        const char* after;
        int cursorAfter;
    };
    // The limit is 5. Cutting the tail after typing X into "abcde" at 2 would give "abXcd" and
    // lose the e, so the key must be refused instead. The paste finds 3 characters and room for 2:
    // "XY" goes in at 1, the Z is dropped, and the cursor ends at 1 + 2 = 3.
    const Row rows[] = {
        {"typing in the middle of a full text", "abcde", 2, "X", false, "abcde", 2},
        {"typing at the end of a full text", "abcde", 5, "X", false, "abcde", 5},
        {"typing with room", "abcd", 2, "X", false, "abXcd", 3},
        {"a paste with room for part of it", "abc", 1, "XYZ", true, "aXYbc", 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QString edited;
        ProposalTextFields view(
            {def("motiv", "Motivul", ProposalFieldType::longtext, true, 5)},
            {{"motiv", QString::fromUtf8(r.before)}},
            [&](const QString&, const QString& t) { edited = t; }, FieldFlags::none());
        auto* edit = view.findChild<QPlainTextEdit*>("prop-field-edit");
        ASSERT_NE(edit, nullptr);
        QTextCursor at = edit->textCursor();
        at.setPosition(r.cursor);
        // textCursor() returns a copy, so the new position counts only once it is set back.
        edit->setTextCursor(at);
        if (r.paste)
            edit->insertPlainText(QString::fromUtf8(r.typed));
        else
            QTest::keyClicks(edit, QString::fromUtf8(r.typed));
        EXPECT_EQ(edit->toPlainText(), QString::fromUtf8(r.after));
        EXPECT_EQ(edit->textCursor().position(), r.cursorAfter);
        // It started empty, so even a refused key needs a report that carries the unchanged text.
        EXPECT_EQ(edited, QString::fromUtf8(r.after));
        EXPECT_EQ(view.findChild<QLabel*>("prop-field-count")->text(),
                  QString::number(edit->toPlainText().size()) + "/5");
    }
}

TEST(ProposalFilesBoxTest, TitleRowsAndAddButton) {
    // Sizes chosen around the rounding: 1 byte shows as 1 KB, and 1025 bytes, one over a full KB,
    // show as 2 KB.
    std::vector<PickedFile> files = {{"cv.pdf", QByteArray(1, 'a'), {}},
                                     {"plan.txt", QByteArray(1025, 'b'), {}}};
    QList<QString> removed;
    int adds = 0;
    auto make = [&](const std::vector<PickedFile>& f, qint64 most, qint64 required) {
        return std::make_unique<ProposalFilesBox>(
            f, most, required, [&] { ++adds; },
            [&](const PickedFile& file) { removed.append(file.name); });
    };
    auto full = make(files, 2, 1);
    EXPECT_EQ(full->findChild<QLabel*>("prop-files-title")->text(), "Fișiere atașate (2 din 2) *");
    // With 2 files out of 2 there is no room left, so the button is absent rather than disabled.
    EXPECT_EQ(full->findChild<QPushButton*>("prop-add-files"), nullptr);
    auto* cv = full->findChild<QWidget*>("prop-file-cv.pdf");
    ASSERT_NE(cv, nullptr);
    EXPECT_EQ(cv->findChild<QLabel*>("prop-file-size")->text(), "1 KB");
    // The size label has the same object name in each row, so it is looked up inside the row of
    // its file.
    EXPECT_EQ(full->findChild<QWidget*>("prop-file-plan.txt")
                  ->findChild<QLabel*>("prop-file-size")
                  ->text(),
              "2 KB");
    auto* remove = full->findChild<QWidget*>("prop-file-plan.txt")->findChild<QToolButton*>();
    EXPECT_EQ(remove->toolTip(), "Scoate");
    remove->click();
    EXPECT_EQ(removed, QList<QString>{"plan.txt"});

    // The callback only noted the name, so the file is taken out by hand for a second box. That
    // one has room again and, with 0 files required, no star in its title.
    files.pop_back();
    auto one = make(files, 2, 0);
    EXPECT_EQ(one->findChild<QLabel*>("prop-files-title")->text(), "Fișiere atașate (1 din 2)");
    auto* add = one->findChild<QPushButton*>("prop-add-files");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(), "Adaugă fișiere (CV, documente)");
    add->click();
    EXPECT_EQ(adds, 1);
}

TEST(ProposalFilesBoxTest, PickedFilesOverTheLimitAreLeftOut) {
    QTemporaryDir dir;
    const QString small = dir.filePath("mic.txt");
    const QString big = dir.filePath("mare.bin");
    // One file exactly at the limit of 10 bytes and one a byte over it: the limit itself is still
    // allowed. Each QFile closes at the end of its turn, so the bytes are on disk before they are
    // picked.
    for (const auto& [path, size] : {std::pair{small, 10}, std::pair{big, 11}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'z'));
    }
    QWidget host;
    const auto files = takePickedFiles(&host, {small, big}, 10);
    // The file that is too big does not spoil the pick; the other one is still returned.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "mic.txt");
}

TEST(PeoplePickerTest, MostBoundsTheSelectionAndEveryTapReports) {
    const std::vector<Member> people = {member("u1", "Ana"), member("u2", "Dan")};
    QList<QSet<QString>> reports;
    // Starts with u1 chosen and a most of 1, so the selection is already full.
    PeoplePicker picker(
        "Cine redactează", people, {"u1"}, 1, [&](QSet<QString> s) { reports.append(s); },
        "prop-redactor");
    EXPECT_EQ(picker.findChild<QLabel*>()->text(), "Cine redactează (1 – 1) *");
    auto* ana = picker.findChild<QPushButton*>("prop-redactor-u1");
    auto* dan = picker.findChild<QPushButton*>("prop-redactor-u2");
    ASSERT_NE(ana, nullptr);
    ASSERT_NE(dan, nullptr);
    EXPECT_TRUE(ana->isChecked());
    EXPECT_EQ(ana->text(), "Ana");
    // A full selection does not swap: Dan neither joins nor replaces Ana, who has to be unselected
    // first. Unselecting may leave the set empty.
    dan->click(); // refused: the set stays, and is still reported
    ana->click(); // unselected
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0], QSet<QString>{"u1"});
    EXPECT_TRUE(reports[1].isEmpty());
}
