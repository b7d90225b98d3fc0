/*
 * Tests the documents screens' shared helpers: size labels, double taps, the two prompts, file
 * export, file picking and the bar button. The pure helpers run as plain table tests, while those
 * that need a window run on a fixture that swaps the system file dialogs for a scripted one.
 * Prompts are coroutines, so those tests start the task, find the open dialog by object name, act
 * on it and then wait for the result. Export and pick are plain calls whose outcome is checked
 * straight after they return, mostly through the toasts visible in the window. The dialog and the
 * write fault are set through free functions and outlive a test body, so teardown has to reset
 * both.
 */
#include "core/atomic_file.h"
#include "features/docs/docs_error.h"
#include "features/docs/screens/docs_kit.h"
#include "manual_timers.h"
#include "ui/kit/kit_timers.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// The file dialogs answer from the script and note what they were asked.
class ScriptedDialog final : public DocsFileDialog {
public:
    QString openFile(QWidget*, const QStringList& extensions) override {
        askedExtensions = extensions;
        ++opens;
        return answer;
    }
    QString saveFile(QWidget*, const QString& title, const QString& suggested) override {
        askedTitle = title;
        askedName = suggested;
        ++saves;
        return answer;
    }
    // Given for opening and saving alike. An empty path plays the user cancelling.
    QString answer;
    QStringList askedExtensions;
    QString askedTitle, askedName;
    // The counts let a cancel test show that the dialog was really asked, not skipped.
    int opens = 0, saves = 0;
};

// Keeps a task's result where the test can see it.
template <class T> QCoro::Task<> keep(QCoro::Task<T> task, std::optional<T>* out) {
    *out = co_await std::move(task);
}

class DocsKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTimersOf(&window, &clock);
        window.resize(600, 400);
        // Made before window.show(), because Qt shows existing children along with their parent
        // but leaves ones added later hidden.
        screen = new QWidget(&window);
        window.show();
        DocsFileDialog::set(&dialog);
    }
    void TearDown() override {
        DocsFileDialog::set(nullptr);
        // A fault may capture locals of the test body by reference. They are gone by now, so the
        // hook must be dropped before anything else writes a file.
        setWriteFault({});
    }
    // Searches from the window, not the screen, so it still works once the screen is deleted.
    // Hidden labels are skipped, so a toast that is gone from view does not count.
    QStringList toasts() const {
        QStringList out;
        for (QLabel* l : window.findChildren<QLabel*>(QStringLiteral("toast")))
            if (l->isVisible()) out << l->text();
        return out;
    }
    // Waits because a prompt's dialog need not be visible as soon as its task is started. Returns
    // null if none shows up before the wait gives up, so callers assert on it first.
    QDialog* openDialog(const QString& name) {
        QDialog* found = nullptr;
        waitUntil([&] {
            for (QDialog* d : window.findChildren<QDialog*>(name))
                if (d->isVisible()) found = d;
            return found != nullptr;
        });
        return found;
    }
    // The file is closed when f goes out of scope, so the bytes are flushed by the time the caller
    // has the path.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Declared before the window, and so destroyed after it, because the window is given a pointer
    // to this clock.
    ManualTimers clock;
    QWidget window;
    QWidget* screen = nullptr;
    ScriptedDialog dialog;
    QTemporaryDir dir;
};

TEST(DocsKitSizeLabel, ChangesUnitAtEachPowerOf1024) {
    // The unit is chosen from the byte count before rounding: 1048575 is still below 1024 * 1024,
    // so it stays in KB, and 1023.999 rounds to "1024.0 KB". MB is the largest unit, so 5 GiB
    // reads "5120.0 MB". Negative sizes stay in bytes.
    const std::pair<qint64, const char*> rows[] = {{0, "0 B"},
                                                   {1023, "1023 B"},
                                                   {1024, "1.0 KB"},
                                                   {1536, "1.5 KB"},
                                                   {1048575, "1024.0 KB"},
                                                   {1048576, "1.0 MB"},
                                                   {-5, "-5 B"},
                                                   {5LL * 1024 * 1024 * 1024, "5120.0 MB"}};
    for (const auto& [bytes, text] : rows)
        EXPECT_EQ(sizeLabel(bytes), QString::fromUtf8(text)) << bytes;
}

TEST(DocsKitDoubleTap, PairsOnlyTheSameKeyWithin450Ms) {
    struct Tap {
        // Counted from the previous tap, not from the start of the row.
        qint64 afterMs;
        const char* key;
        bool second;
    };
    struct Row {
        const char* name;
        std::vector<Tap> taps;
    };
    // A completed pair is used up, so the third of three quick taps starts afresh. Only the latest
    // key is remembered: in the alternating row the second "a" comes 100 ms after the first, yet
    // the "b" between them breaks the pair.
    const Row rows[] = {
        {"449 ms apart", {{0, "topic:1", false}, {449, "topic:1", true}}},
        {"450 ms apart", {{0, "topic:1", false}, {450, "topic:1", false}}},
        {"three quick taps", {{0, "a", false}, {100, "a", true}, {100, "a", false}}},
        {"alternating keys",
         {{0, "a", false}, {50, "b", false}, {50, "a", false}, {50, "b", false}}},
        {"first tap at once", {{0, "a", false}}},
    };
    for (const Row& row : rows) {
        // A new clock and detector for each row, so no tap carries over. The last row then shows
        // that a first tap with no time passed is not taken for a second one.
        ManualTimers clock;
        DoubleTap tap(clock);
        for (const Tap& t : row.taps) {
            clock.moveClock(t.afterMs);
            EXPECT_EQ(tap.second(QString::fromUtf8(t.key)), t.second) << row.name;
        }
    }
}

TEST_F(DocsKitTest, AskTextTrimsAndTellsCancelFromEmpty) {
    struct Row {
        const char* name;
        QString initial, typed;
        enum { ok, enter, cancel } how;
        std::optional<QString> result;
    };
    const Row rows[] = {
        {"blanks only", {}, "   ", Row::ok, QString()},
        {"trimmed", {}, "  Buget 2027 ", Row::ok, QStringLiteral("Buget 2027")},
        {"Enter submits", {}, "Plan", Row::enter, QStringLiteral("Plan")},
        {"cancel", {}, "Plan", Row::cancel, std::nullopt},
        {"initial unchanged", QStringLiteral(" Vechi "), {}, Row::ok, QStringLiteral("Vechi")},
    };
    for (const Row& row : rows) {
        // The outer optional tells whether the task has finished, the inner one whether the user
        // confirmed. Cancelling gives a set outer value holding nullopt, while confirming blanks
        // gives an empty string. It is declared before the task, which writes through a pointer to
        // it.
        std::optional<std::optional<QString>> out;
        auto task = keep(askText(screen, QStringLiteral("Numele"), QStringLiteral("Nou"),
                                 row.initial, QStringLiteral("Creează")),
                         &out);
        QDialog* d = openDialog(QStringLiteral("docs-ask-text"));
        ASSERT_NE(d, nullptr) << row.name;
        auto* field = d->findChild<QLineEdit*>(QStringLiteral("docs-name"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), row.initial) << row.name;
        // An empty entry means the field is left as it opened, which is how the last row submits
        // its initial text. That text is shown with its blanks and trimmed only in the result.
        if (!row.typed.isEmpty()) field->setText(row.typed);
        if (row.how == Row::enter)
            QTest::keyClick(field, Qt::Key_Return);
        else if (row.how == Row::cancel)
            d->reject();
        else
            QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("docs-name-ok")),
                              Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return out.has_value(); })) << row.name;
        EXPECT_EQ(*out, row.result) << row.name;
    }
}

TEST_F(DocsKitTest, AskYesIsTrueOnlyForTheYesButton) {
    for (const bool press : {true, false}) {
        std::optional<bool> out;
        auto task = keep(askYes(screen, QStringLiteral("Ștergi?"), QStringLiteral("Sigur?"),
                                QStringLiteral("Șterge")),
                         &out);
        QDialog* d = openDialog(QStringLiteral("docs-ask"));
        ASSERT_NE(d, nullptr);
        if (press)
            QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("docs-yes")), Qt::LeftButton);
        else
            d->reject();
        // Rejecting must also finish the task, with false, or this wait would fail.
        ASSERT_TRUE(waitUntil([&] { return out.has_value(); }));
        EXPECT_EQ(*out, press);
    }
}

TEST(DocsKitExport, NamesAreCleanedToOneSafeFileName) {
    // Only the part after the last slash or backslash is kept, and characters such as ':' and '?'
    // become '_'. Names Windows reserves for devices are replaced in any case but keep their
    // extension, so "nul.docx" gives "document.docx". A name with nothing usable left becomes
    // "document".
    const std::pair<const char*, const char*> rows[] = {{"plan.docx", "plan.docx"},
                                                        {"../x.docx", "x.docx"},
                                                        {"a/b", "b"},
                                                        {"a\\b.txt", "b.txt"},
                                                        {"CON.txt", "document.txt"},
                                                        {"x.", "x"},
                                                        {"", "document"},
                                                        {"..", "document"},
                                                        {"a:b?.pdf", "a_b_.pdf"},
                                                        {"nul.docx", "document.docx"}};
    for (const auto& [name, clean] : rows)
        EXPECT_EQ(exportName(QString::fromUtf8(name)), QString::fromUtf8(clean)) << name;
}

TEST(DocsKitExport, ShownPathUsesForwardSlashes) {
    // A drive path also gains a leading slash, while a path that already starts with one is
    // unchanged.
    EXPECT_EQ(shownPath(QStringLiteral("C:\\Docs\\plan.docx")), "/C:/Docs/plan.docx");
    EXPECT_EQ(shownPath(QStringLiteral("/home/ana/plan.docx")), "/home/ana/plan.docx");
}

TEST_F(DocsKitTest, ExportWritesWholeAndToastsOnlyAfterTheWrite) {
    dialog.answer = dir.filePath(QStringLiteral("plan.docx"));
    // Nothing is said while the file is still being written.
    QStringList duringWrite;
    // Returning false lets each step go ahead, so the hook only observes. It records the toasts at
    // the rename, before the export has finished.
    setWriteFault([&](WriteStep step, const QString&) {
        if (step == WriteStep::rename) duringWrite = toasts();
        return false;
    });
    exportDoc(screen, QStringLiteral("../plan.docx"), "abc");
    EXPECT_TRUE(duringWrite.isEmpty()) << duringWrite.join(' ').toStdString();
    EXPECT_EQ(dialog.askedTitle, "Exportă fișier");
    EXPECT_EQ(dialog.askedName, "plan.docx");
    QFile f(dialog.answer);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "abc");
    EXPECT_EQ(toasts(), QStringList{"Exportat: " + dialog.answer});
}

TEST_F(DocsKitTest, ExportCancelledShowsNothing) {
    dialog.answer.clear();
    exportDoc(screen, QStringLiteral("plan.docx"), "abc");
    EXPECT_EQ(dialog.saves, 1);
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(DocsKitTest, ExportFailingWriteSaysSoAndLeavesNoFile) {
    dialog.answer = dir.filePath(QStringLiteral("plan.docx"));
    // Returning true makes the step fail. Failing at the rename means the target name must not
    // exist afterwards.
    setWriteFault([](WriteStep step, const QString&) { return step == WriteStep::rename; });
    exportDoc(screen, QStringLiteral("plan.docx"), "abc");
    EXPECT_FALSE(QFile::exists(dialog.answer));
    // Asserted, since first() below must not be called on an empty list.
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_TRUE(toasts().first().startsWith("Nu s-a putut exporta: "))
        << toasts().first().toStdString();
}

TEST_F(DocsKitTest, ExportAfterTheScreenClosedShowsNothing) {
    // The screen goes while the dialog is open.
    class Closing final : public DocsFileDialog {
    public:
        QWidget* screen = nullptr;
        QString path;
        QString openFile(QWidget*, const QStringList&) override { return {}; }
        QString saveFile(QWidget*, const QString&, const QString&) override {
            // Deletes the widget that exportDoc was called with, then returns a real path, so the
            // silence expected below cannot come from the cancel case. From here on the fixture's
            // screen pointer dangles too, and only the window may be used.
            delete screen;
            return path;
        }
    } closing;
    closing.screen = screen;
    closing.path = dir.filePath(QStringLiteral("plan.docx"));
    DocsFileDialog::set(&closing);
    exportDoc(screen, QStringLiteral("plan.docx"), "abc");
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(DocsKitTest, PickReadsAnAcceptedFileWhole) {
    // The space after \x04 ends the escape. Without it the 'd' would be read as another hex digit.
    dialog.answer = writeFile(QStringLiteral("Statut.docx"), "PK\x03\x04 doc");
    const auto picked = pickDoc(screen);
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->name, "Statut.docx");
    EXPECT_EQ(picked->bytes, QByteArray("PK\x03\x04 doc"));
    EXPECT_EQ(dialog.askedExtensions, kDocExtensions);
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(DocsKitTest, PickCancelledReadsNothing) {
    dialog.answer.clear();
    EXPECT_FALSE(pickDoc(screen).has_value());
    EXPECT_EQ(dialog.opens, 1);
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(DocsKitTest, PickRefusesUnreadWhatIsTooBigOrOfAnotherType) {
    // Unreadable files: refused before any read, so no read failure is thrown.
    const QString big = writeFile(QStringLiteral("mare.pdf"), {});
    // Sets the size without writing that many bytes. It has to come before the permissions are
    // removed, as resizing needs write access.
    ASSERT_TRUE(QFile::resize(big, kPickDocMaxBytes + 1));
    QFile::setPermissions(big, QFileDevice::Permissions{});
    const QString exe = writeFile(QStringLiteral("unealta.exe"), "MZ");
    QFile::setPermissions(exe, QFileDevice::Permissions{});
    const std::pair<QString, QString> rows[] = {
        {big, "Fișierul „mare.pdf” depășește 50 MiB și nu a fost adăugat."},
        {exe, "Fișierul „unealta.exe” nu e de un tip acceptat (docx, xlsx, pptx, txt, pdf)."},
    };
    for (const auto& [path, toast] : rows) {
        dialog.answer = path;
        std::optional<PickedDoc> picked;
        EXPECT_NO_THROW(picked = pickDoc(screen));
        EXPECT_FALSE(picked.has_value());
        // Compares the whole list, so the second refusal must not leave the first one's toast in
        // view.
        EXPECT_EQ(toasts(), QStringList{toast});
    }
    // Exactly the limit is taken.
    const QString edge = writeFile(QStringLiteral("limita.txt"), {});
    ASSERT_TRUE(QFile::resize(edge, kPickDocMaxBytes));
    dialog.answer = edge;
    const auto picked = pickDoc(screen);
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->bytes.size(), kPickDocMaxBytes);
}

TEST_F(DocsKitTest, PickOfAnUnreadableFileThrows) {
    dialog.answer = dir.filePath(QStringLiteral("lipsa.docx"));
    // A failed read throws, which keeps it apart from the empty result of a cancelled or refused
    // pick.
    EXPECT_THROW(pickDoc(screen), DocsError);
}

TEST_F(DocsKitTest, BarButtonWithoutActionIsDisabledEvenWhenDestructive) {
    int runs = 0;
    // The empty argument is the action and true marks the button destructive. The button is a
    // local with a parent, so it is destroyed first and removes itself from the screen, which
    // therefore does not delete it again.
    DocsBarButton remove(DocsBarButton::Glyph::remove, QStringLiteral("Șterge topicul"), {}, true,
                         QStringLiteral("docs-delete-topic"), screen);
    EXPECT_FALSE(remove.isEnabled());
    EXPECT_EQ(remove.accessibleName(), "Șterge topicul");
    EXPECT_EQ(remove.toolTip(), "Șterge topicul");
    remove.set(QStringLiteral("Șterge topicul"), [&] { ++runs; });
    EXPECT_TRUE(remove.isEnabled());
    remove.click();
    EXPECT_EQ(runs, 1);
}

} // namespace
