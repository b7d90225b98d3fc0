// The document viewer and the editor screen over pages the test speaks for.
#include "../groups/screens/groups_screens_fixture.h"
#include "ask_dialogs.h"
#include "fake_office_frame.h"
#include "features/docs/docs_service.h"
#include "features/docs/screens/doc_view.h"
#include "features/docs/screens/docs_editor_screen.h"
#include "features/docs/screens/docs_kit.h"
#include "sample_documents.h"
#include "shown_toast.h"
#include "ui/kit/top_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// For page messages that carry nothing but their type, such as "loaded" or "changed".
Json msg(const char* type) {
    return Json{{"type", type}};
}

// The page's answer to an export request, with the bytes in Base64. Without an id the key is left
// out altogether, which stands for bytes sent without a request.
Json exported(const QByteArray& bytes, std::optional<qint64> id) {
    Json j{{"type", "exported"}, {"b64", bytes.toBase64().toStdString()}};
    if (id) j["id"] = *id;
    return j;
}

// Exports land in memory: the path asked for and the bytes written there.
class RecordingDialog final : public DocsFileDialog {
public:
    explicit RecordingDialog(QString dir) : m_dir(std::move(dir)) {}
    QString openFile(QWidget*, const QStringList&) override { return {}; }
    // Answers with a path under m_dir, so the caller writes a real file there that written() can
    // read back. No dialog opens and the test never blocks on one.
    QString saveFile(QWidget*, const QString&, const QString& suggested) override {
        saved << suggested;
        return m_dir + '/' + suggested;
    }
    QByteArray written(const QString& name) const {
        QFile f(m_dir + '/' + name);
        // A file that was not written reads as empty, so a missing export fails against any
        // non-empty expectation.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList saved;

private:
    QString m_dir;
};

// A signed-in owner with one group, one topic and four files. The storage node is fake and so are
// the pages: a test posts what the page would say and reads from `sent` what the application told
// it.
class DocsOfficeTest : public GroupsScreensFixture {
protected:
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        ana = &signInAna();
        auto& d = platform.docs;
        d.addGroup("g1", "Grădina", ana->uid);
        d.addTopic("g1", "t1", "Regulament", "0111");
        d.addFile("t1", "f-txt", "note.txt", txt);
        d.addFile("t1", "f-docx", "cerere.docx", docx);
        d.addFile("t1", "f-pdf", "plan.pdf", "%PDF-1.4 plan");
        d.addFile("t1", "f-pptx", "prezentare.pptx", "PK slides");
        // Gives f-txt a second version, so the current one is 2 and `?v=1` asks for different
        // bytes. Version n sits at index n - 1.
        d.file("f-txt")->versions.push_back({2, txt2, ana->uid});
        docs = std::make_unique<DocsService>(*store);
        docs->startUser(ana->uid);
        context.docs = docs.get();
        // Editor screens get their pages from `frames`, which is what lets the helpers cast a
        // frame to FakeOfficeFrame.
        registerDocsEditorRoute(*router, clock, frames.maker());
        ASSERT_TRUE(out.isValid());
        // The dialog is set globally and points at a member of this fixture, so TearDown has to
        // clear it before the fixture goes.
        DocsFileDialog::set(&fileDialog);
    }
    void TearDown() override {
        dismissAskDialogs();
        DocsFileDialog::set(nullptr);
        GroupsScreensFixture::TearDown();
        // Last, because `context` holds a raw pointer to the service until the base teardown is
        // over.
        docs.reset();
    }

    static AskDialog* dialog(const QString& key) { return waitAskDialog(key); }
    static void answer(const QString& dialogKey, const QString& choice) {
        answerAskDialog(dialogKey, choice);
    }

    // Opens the editor on a file and waits until its page is made.
    DocsEditorScreen* open(const QString& location) {
        router->push(location);
        auto* screen = qobject_cast<DocsEditorScreen*>(router->topScreen());
        EXPECT_NE(screen, nullptr);
        if (!screen) return nullptr;
        // Any of the three ends the wait, so a failed load does not run into the timeout. The
        // frame may still be null afterwards, which shown() checks.
        EXPECT_TRUE(
            waitUntil([&] { return screen->frame() || screen->loadError() || screen->file(); }));
        settle();
        return screen;
    }
    // ... and the page says it is ready and shows the document.
    FakeOfficeFrame* shown(DocsEditorScreen* screen) {
        auto* page = static_cast<FakeOfficeFrame*>(screen->frame());
        if (!page) return nullptr;
        // The order is that of a real page: "ready" brings the document to it, "loaded" says it is
        // on display. The engine name is what the screen quotes when switching to writing fails.
        page->post({{"type", "ready"}, {"engine", "proba"}});
        page->post(msg("loaded"));
        settle();
        return page;
    }
    // Requests to the storage node, which serves the documents.
    int nodeRequests(const QByteArray& method, const QString& path) const {
        return int(platform.storage.node.requestsTo(method, path).size());
    }
    // The editor on a file, shown, writing, with a change made.
    std::pair<DocsEditorScreen*, FakeOfficeFrame*> changed(const QString& location) {
        // Goes through the whole sequence a save needs: loaded, writing asked for, writing
        // confirmed by the page, then a change reported. The page is null if the editor did not
        // open, so callers assert it first.
        DocsEditorScreen* s = open(location);
        FakeOfficeFrame* page = s ? shown(s) : nullptr;
        if (!page) return {s, page};
        click("editor-edit");
        page->post({{"type", "mode"}, {"edit", true}});
        page->post(msg("changed"));
        return {s, page};
    }
    bool visible(const QString& key) const { return find(key) != nullptr; }
    // A save reaches the storage node as a PUT of the content, so a count of 0 shows that nothing
    // was stored.
    int saves(const QString& id) const {
        return nodeRequests("PUT", "/api/docs/files/" + id + "/content");
    }
    QString shownToast() const { return test::shownToast(router->window()); }
    bool waitToast(const QString& text) { return test::waitToast(router->window(), text); }

    // The byte order mark and the CRLF line ends are deliberate: an export that passed through a
    // text conversion would not match byte for byte.
    const QByteArray txt = QByteArray("\xEF\xBB\xBFprima\r\na doua\r\n");
    const QByteArray txt2 = QByteArray("versiunea a doua\n");
    // A real ZIP archive, since a Word document that is not one is refused when saved.
    const QByteArray docx = fake::zipArchive({{"word/document.xml", "<w:document/>"}});
    fake::FakeUser* ana = nullptr;
    std::unique_ptr<DocsService> docs;
    FakeOfficeFrames frames;
    QTemporaryDir out;
    // Built from `out`, so it must stay declared after it.
    RecordingDialog fileDialog{out.path()};
};

// --- viewer

class DocViewTest : public DocsOfficeTest {
protected:
    // Each call replaces the host and so destroys the view made before it. Pointers from an
    // earlier view must not be used after the next call; frames.last() then means the new view's
    // page.
    DocView* view(DocViewSource source) {
        host = std::make_unique<QWidget>();
        host->resize(400, 500);
        auto* v = new DocView(*docs, std::move(source), frames.maker(), host.get());
        v->resize(400, 500);
        host->show();
        return v;
    }
    template <typename T = QWidget> T* in(DocView* v, const char* key) {
        // A widget that exists but is hidden counts as absent, so a null result means the user
        // would not see it.
        T* w = v->findChild<T*>(key);
        return w && w->isVisibleTo(host.get()) ? w : nullptr;
    }
    void TearDown() override {
        // The view refers to *docs, so it must go before the base teardown resets the service.
        host.reset();
        DocsOfficeTest::TearDown();
    }
    std::unique_ptr<QWidget> host;
};

TEST_F(DocViewTest, EachSourceGivesTheBytesAndTheNameItShould) {
    // By id alone the record names the file, whatever the owner thought.
    DocView* byId = view(DocViewSource::file("f-txt"));
    ASSERT_TRUE(waitUntil([&] { return byId->frame() != nullptr; }));
    FakeOfficeFrame* page = frames.last();
    EXPECT_EQ(page->page, "docs.html");
    // The document is sent in reply to "ready", so there is no "load" to read before this.
    page->post(msg("ready"));
    ASSERT_EQ(page->sentOf("load").size(), 1u);
    const Json load = page->sentOf("load")[0];
    EXPECT_EQ(load["name"], "note.txt");
    EXPECT_EQ(load["readOnly"], true);
    // With no version asked for, the newest one comes: f-txt has two, so these are the bytes of
    // version 2.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(load["b64"])), txt2);
    EXPECT_EQ(nodeRequests("GET", "/api/docs/files/f-txt/content"), 1);

    int calls = 0;
    // Stands for bytes that come from somewhere other than the documents service; the counter
    // shows how often they are fetched.
    DocViewSource::Loader loader = [&calls]() -> QCoro::Task<QByteArray> {
        ++calls;
        co_return QByteArray("%PDF-1.7 din altă parte");
    };
    DocView* loaded = view(DocViewSource::loaded("pf-1", "anexa.pdf", loader));
    ASSERT_TRUE(waitUntil([&] { return loaded->frame() != nullptr; }));
    EXPECT_EQ(frames.last()->page, "pdf.html");
    frames.last()->post(msg("ready"));
    // The bytes were fetched before the page was made, and "ready" reuses them instead of calling
    // the loader again.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(frames.last()->sentOf("load")[0]["name"], "anexa.pdf");
    // The id given with a loader is not looked up as a file record.
    EXPECT_EQ(nodeRequests("GET", "/api/docs/files/pf-1"), 0);

    // A live's shared file comes by its link, under the name the live gave.
    platform.docs.liveLinks["f-docx"] = "live 7";
    DocView* shared = view(DocViewSource::live("f-docx", "Statut.docx", "live 7"));
    ASSERT_TRUE(waitUntil([&] { return shared->frame() != nullptr; }));
    frames.last()->post(msg("ready"));
    EXPECT_EQ(frames.last()->sentOf("load")[0]["name"], "Statut.docx");
    const auto asked = platform.storage.node.requestsTo("GET", "/api/docs/files/f-docx/content");
    ASSERT_EQ(asked.size(), 1);
    // The link travels with the content request itself.
    EXPECT_EQ(asked[0].queryValue("link"), "live 7");
    // No record is asked for either: the name was given with the source.
    EXPECT_EQ(nodeRequests("GET", "/api/docs/files/f-docx"), 0);
}

TEST_F(DocViewTest, EveryReadyGetsTheDocumentAgainAndNothingGoesBeforeIt) {
    DocView* v = view(DocViewSource::file("f-docx"));
    ASSERT_TRUE(waitUntil([&] { return v->frame() != nullptr; }));
    FakeOfficeFrame* page = frames.last();
    // The frame exists but has not spoken yet, and a message sent now could be lost.
    EXPECT_TRUE(page->sent.isEmpty());
    // The zoom buttons are there before the document shows.
    ASSERT_NE(in(v, "doc-zoom-in"), nullptr);
    EXPECT_NE(in(v, "doc-view-page-loading"), nullptr);
    page->post(msg("ready"));
    page->post(msg("ready"));
    // One "load" for each "ready", so a page that starts over gets its document again.
    EXPECT_EQ(page->sentOf("load").size(), 2u);
    page->post(msg("loaded"));
    settle();
    // The cover goes away at "loaded", not at "ready" or when the document is sent.
    EXPECT_EQ(in(v, "doc-view-page-loading"), nullptr);
    // The sign is the direction: 1 zooms in, -1 zooms out and 0 goes back to the starting size.
    for (const auto& [key, dir] : {std::pair{"doc-zoom-in", 1}, std::pair{"doc-zoom-out", -1},
                                   std::pair{"doc-zoom-reset", 0}})
        in<QAbstractButton>(v, key)->click();
    const auto zooms = page->sentOf("zoom");
    ASSERT_EQ(zooms.size(), 3u);
    EXPECT_EQ(zooms[0]["dir"], 1);
    EXPECT_EQ(zooms[1]["dir"], -1);
    EXPECT_EQ(zooms[2]["dir"], 0);
}

TEST_F(DocViewTest, FailuresShowInPlaceOfTheDocument) {
    const struct {
        const char* what;
        Json pageSays;
        const char* text;
    } rows[] = {
        {"a page error",
         {{"type", "error"}, {"text", "fișier stricat"}},
         "Documentul nu se poate deschide aici: fișier stricat"},
        {"a page error without text", msg("error"),
         "Documentul nu se poate deschide aici: documentul nu se deschide"},
    };
    for (const auto& r : rows) {
        DocView* v = view(DocViewSource::file("f-txt"));
        ASSERT_TRUE(waitUntil([&] { return v->frame() != nullptr; }));
        frames.last()->post(msg("ready"));
        // The error comes after "ready", so the page already exists and the label has to take its
        // place. An error without text gets a general reason instead of an empty ending.
        frames.last()->post(r.pageSays);
        settle();
        auto* label = in<QLabel>(v, "doc-view-error");
        ASSERT_NE(label, nullptr) << r.what;
        EXPECT_EQ(label->text(), r.text) << r.what;
    }

    DocView* missing = view(DocViewSource::file("nu-exista"));
    ASSERT_TRUE(waitUntil([&] { return missing->error().has_value(); }));
    EXPECT_NE(in(missing, "doc-view-error"), nullptr);
    // The record could not be found, so the load failed before any page was made.
    EXPECT_EQ(missing->frame(), nullptr);
}

TEST_F(DocViewTest, APresentationIsNamedAndNotOpened) {
    DocView* v = view(DocViewSource::file("f-pptx"));
    ASSERT_TRUE(waitUntil([&] { return in(v, "doc-view-unsupported") != nullptr; }));
    EXPECT_EQ(in<QLabel>(v, "doc-view-unsupported")->text(),
              "prezentare.pptx: felul acesta de fișier nu se deschide în aplicație");
    EXPECT_EQ(v->frame(), nullptr);
    // Stronger than a null frame(): no page was made even for a moment.
    EXPECT_TRUE(frames.made.empty());
}

TEST_F(DocViewTest, AFileTooLargeForAPageIsNotEvenDownloaded) {
    // Only the size in the record grows to 60 MiB, over the limit of 50; the stored bytes stay
    // short. The refusal therefore has to come from the record, before any download.
    platform.docs.file("f-txt")->recordSize = 60LL * 1024 * 1024;
    DocView* v = view(DocViewSource::file("f-txt"));
    ASSERT_TRUE(waitUntil([&] { return v->error().has_value(); }));
    EXPECT_EQ(in<QLabel>(v, "doc-view-error")->text(),
              "Documentul nu se poate deschide aici: depășește 50 MiB.");
    EXPECT_EQ(nodeRequests("GET", "/api/docs/files/f-txt/content"), 0);
    EXPECT_EQ(v->frame(), nullptr);
}

// --- editor

TEST_F(DocsOfficeTest, TheEditorLoadsTheAskedVersionWritableWhenTheUserMayEdit) {
    DocsEditorScreen* s = open("/docs/files/f-txt/edit?v=1");
    ASSERT_NE(s, nullptr);
    FakeOfficeFrame* page = shown(s);
    ASSERT_NE(page, nullptr);
    const Json load = page->sentOf("load").at(0);
    // Writable is not the same as writing: the page may switch later, but the screen still offers
    // "editor-edit" and hides "editor-save" until that is pressed.
    EXPECT_EQ(load["readOnly"], false);
    // The first version, although 2 is the current one.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(load["b64"])), txt);
    EXPECT_EQ(s->findChild<TopBar*>()->title(), "note.txt · versiunea 1");
    EXPECT_TRUE(visible("editor-edit"));
    EXPECT_FALSE(visible("editor-save"));
    EXPECT_TRUE(visible("editor-find"));
    click("editor-find");
    EXPECT_EQ(page->sentOf("find").size(), 1u);
}

TEST_F(DocsOfficeTest, APdfOpensReadOnly) {
    DocsEditorScreen* s = open("/docs/files/f-pdf/edit");
    FakeOfficeFrame* page = shown(s);
    EXPECT_EQ(page->page, "pdf.html");
    // A PDF is read-only even for the owner of the group, so neither writing nor saving is
    // offered, while exporting still is.
    EXPECT_EQ(page->sentOf("load").at(0)["readOnly"], true);
    EXPECT_FALSE(visible("editor-edit"));
    EXPECT_FALSE(visible("editor-save"));
    EXPECT_TRUE(visible("editor-export"));
}

TEST_F(DocsOfficeTest, WritingIsAskedOnceLoadedAndAnEarlyRefusalDoesNotCancelIt) {
    DocsEditorScreen* s = open("/docs/files/f-txt/edit");
    auto* page = static_cast<FakeOfficeFrame*>(s->frame());
    // Only "ready" is posted, not "loaded", which is why the helper shown() is not used here.
    page->post({{"type", "ready"}, {"engine", "textarea"}});
    click("editor-edit");
    // The screen shows its writing controls at once, while the request to the page waits for
    // "loaded".
    EXPECT_TRUE(visible("editor-save"));
    EXPECT_TRUE(page->sentOf("mode").empty()); // not loaded yet
    // The page answers for the document it has not opened yet.
    page->post({{"type", "mode"}, {"edit", false}});
    page->post(msg("loaded"));
    // The press made earlier is sent now, once, and the refusal that came before "loaded" has not
    // withdrawn it.
    ASSERT_EQ(page->sentOf("mode").size(), 1u);
    EXPECT_TRUE(s->editMode());
    // No confirmation within 5 s: the user hears which engine did not switch.
    clock.advance(DocsEditorScreen::kConfirmMs);
    EXPECT_TRUE(waitToast("Editorul nu a trecut în scris pe acest aparat (textarea)"));
    // The same refusal as before, but now about a loaded document, so it counts and the screen
    // returns to reading.
    page->post({{"type", "mode"}, {"edit", false}});
    settle();
    EXPECT_FALSE(s->editMode());
    EXPECT_TRUE(visible("editor-edit"));
}

TEST_F(DocsOfficeTest, ExportingAnUntouchedDocumentTakesTheDownloadedBytesEvenBeforeThePageLoads) {
    DocsEditorScreen* s = open("/docs/files/f-txt/edit?v=1");
    auto* page = static_cast<FakeOfficeFrame*>(s->frame());
    // The page has not even said "ready", so the bytes can only be those already downloaded for
    // version 1.
    click("editor-export");
    EXPECT_EQ(fileDialog.saved, QStringList{"note.txt"});
    EXPECT_EQ(fileDialog.written("note.txt"), txt);
    EXPECT_TRUE(page->sent.isEmpty());
}

TEST_F(DocsOfficeTest, ExportingAfterWritingAsksThePageAndOnlyItsAnswerCounts) {
    DocsEditorScreen* s = open("/docs/files/f-txt/edit");
    FakeOfficeFrame* page = shown(s);
    click("editor-edit");
    page->post({{"type", "mode"}, {"edit", true}});
    // Bytes nobody asked for are dropped.
    page->post(exported("nesolicitat", std::nullopt));
    // No "changed" was posted: having switched to writing is enough for the export to ask the page
    // rather than take the downloaded bytes.
    click("editor-export");
    const auto asks = page->sentOf("export");
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_TRUE(s->busy());
    // An answer with the wrong id does not end the wait, so a reply to some other request cannot
    // be written to the file.
    page->post(exported("alt răspuns", asks[0]["id"].get<qint64>() + 1));
    EXPECT_TRUE(s->busy());
    // The id matches the request, so these bytes are accepted and the screen is free again.
    page->post(exported("textul nou\r\n", asks[0]["id"].get<qint64>()));
    settle();
    EXPECT_FALSE(s->busy());
    EXPECT_EQ(fileDialog.written("note.txt"), "textul nou\r\n");
    // An export writes a local file and leaves the version kept in the group alone.
    EXPECT_EQ(saves("f-txt"), 0);
}

// One way of saving: the button chosen, the bytes the page hands over, the message expected and
// how many versions the file has afterwards.
struct SaveRow {
    const char* what;
    const char* choice;
    QByteArray bytes;
    const char* toast;
    qint64 versions;
};

TEST_F(DocsOfficeTest, SavingAsksHowAndSaysWhatTheServerKept) {
    const SaveRow rows[] = {
        {"a new version", "save-new", "alt text\n", "Salvat în grup: versiunea 3, nouă", 3},
        {"over the current one", "save-replace", "peste\n",
         "Salvat în grup: versiunea 2, înlocuită", 2},
        {"the same bytes", "save-replace", "versiunea a doua\n", "Nimic schimbat", 2},
        {"an empty text", "save-new", "", "Salvat în grup: versiunea 3, nouă", 3},
    };
    for (const SaveRow& r : rows) {
        auto* f = platform.docs.file("f-txt");
        // Undoes the row before: a third version added by "save-new" is cut off, and version 2
        // gets back the bytes that "save-replace" may have overwritten. Each row thus starts with
        // 2 as the current version.
        f->versions.resize(2);
        f->versions[1].bytes = txt2;
        // Leaves the previous editor, so each row opens a new screen with a page of its own.
        router->go("/home");
        flush();
        auto [s, page] = changed("/docs/files/f-txt/edit");
        ASSERT_NE(page, nullptr) << r.what;
        click("editor-save");
        AskDialog* how = dialog("save");
        ASSERT_NE(how, nullptr) << r.what;
        EXPECT_EQ(how->text(), "Versiunea curentă este 2. Doriți să o înlocuiți sau să faceți o "
                               "versiune nouă?");
        answer("save", r.choice);
        // The page is asked for its bytes only once the question is answered.
        ASSERT_EQ(page->sentOf("export").size(), 1u) << r.what;
        // An empty text is a valid document here: its "b64" is present but empty, unlike an answer
        // that lacks the key.
        page->post(exported(r.bytes, page->sentOf("export")[0]["id"].get<qint64>()));
        EXPECT_TRUE(waitToast(r.toast)) << r.what << ": " << shownToast().toStdString();
        // Starting from 2 versions, a new one gives 3, while replacing keeps 2. Identical bytes
        // also leave 2, with a message that nothing changed.
        EXPECT_EQ(qint64(f->versions.size()), r.versions) << r.what;
        EXPECT_EQ(f->versions.back().bytes, r.bytes) << r.what;
        EXPECT_FALSE(s->unsaved()) << r.what;
        EXPECT_FALSE(s->busy()) << r.what;
    }
}

// Decoding is strict, so malformed Base64 is refused rather than repaired, as is a missing or
// non-text "b64". The last row is valid Base64 but its bytes are no archive, which a .docx has to
// be.
TEST_F(DocsOfficeTest, WhatThePageSendsBackIsStoredOnlyWhenItIsADocument) {
    const struct {
        const char* what;
        const char* file;
        Json answer;
    } rows[] = {
        {"Base64 with a line break", "f-txt", {{"type", "exported"}, {"b64", "QUJD\nREVG"}}},
        {"the URL alphabet", "f-txt", {{"type", "exported"}, {"b64", "-_-_"}}},
        {"no text at all", "f-txt", {{"type", "exported"}}},
        {"a number for a text", "f-txt", {{"type", "exported"}, {"b64", 12}}},
        {"a Word document that is no archive",
         "f-docx",
         {{"type", "exported"}, {"b64", QByteArray("doar text").toBase64().toStdString()}}},
    };
    for (const auto& r : rows) {
        router->go("/home");
        flush();
        auto [s, page] = changed(QStringLiteral("/docs/files/%1/edit").arg(r.file));
        ASSERT_NE(page, nullptr) << r.what;
        click("editor-save");
        answer("save", "save-new");
        Json answerJson = r.answer;
        // The right id is put in, so the content is the only reason left for refusing the answer.
        answerJson["id"] = page->sentOf("export").at(0)["id"];
        page->post(answerJson);
        EXPECT_TRUE(waitToast("Editorul a trimis un document nevalid; nu a fost salvat."))
            << r.what;
        EXPECT_EQ(saves(r.file), 0) << r.what;
        // The change still counts as unsaved, so the user can try again and is asked before
        // leaving.
        EXPECT_TRUE(s->unsaved()) << r.what;
        EXPECT_FALSE(s->busy()) << r.what;
    }
}

TEST_F(DocsOfficeTest, APageThatNeverAnswersFreesTheEditorAfterAMinute) {
    auto [s, page] = changed("/docs/files/f-txt/edit");
    ASSERT_NE(page, nullptr);
    click("editor-save");
    answer("save", "save-new");
    EXPECT_TRUE(s->busy());
    click("editor-save"); // busy: nothing more is asked
    EXPECT_EQ(page->sentOf("export").size(), 1u);
    // Runs the whole answer time on the test clock. The request ends there, which is why the later
    // answer is dropped although its id is the right one.
    clock.advance(DocsEditorScreen::kAnswerMs);
    EXPECT_TRUE(waitToast("Editorul nu a răspuns; documentul nu a fost salvat."));
    EXPECT_FALSE(s->busy());
    // The late answer saves nothing.
    page->post(exported("târziu", page->sentOf("export")[0]["id"].get<qint64>()));
    // Lets any save that might have been started reach the node before the count is read.
    settle();
    EXPECT_EQ(saves("f-txt"), 0);
    EXPECT_TRUE(s->unsaved());
}

TEST_F(DocsOfficeTest, APageErrorOrNoDocumentEndsTheWaitingSave) {
    for (const char* type : {"not-loaded", "error"}) {
        router->go("/home");
        flush();
        DocsEditorScreen* s = open("/docs/files/f-txt/edit");
        FakeOfficeFrame* page = shown(s);
        click("editor-edit");
        page->post({{"type", "mode"}, {"edit", true}});
        click("editor-save");
        answer("save", "save-new");
        // Neither message carries an id, yet both end the waiting save. The text is shown for
        // "error"; "not-loaded" has its own wording and ignores it.
        page->post({{"type", type}, {"text", "motor oprit"}});
        EXPECT_TRUE(waitToast(std::string(type) == "error" ? "Eroare: motor oprit"
                                                           : "Documentul încă se încarcă"))
            << type;
        EXPECT_FALSE(s->busy()) << type;
    }
}

TEST_F(DocsOfficeTest, LeavingWithUnsavedChangesAsks) {
    router->go("/home");
    DocsEditorScreen* s = open("/docs/files/f-txt/edit");
    FakeOfficeFrame* page = shown(s);
    // Taken with the editor on top, so `depth` means still in the editor and `depth - 1` means it
    // has closed.
    const int depth = router->depth();
    // Nothing changed: back just leaves.
    click("back");
    flush();
    EXPECT_EQ(router->depth(), depth - 1);

    // Opens the editor anew on top of the same screen, which brings the router back to `depth`.
    std::tie(s, page) = changed("/docs/files/f-txt/edit");
    ASSERT_NE(page, nullptr);
    click("back");
    click("back"); // a second press does not open a second question
    EXPECT_EQ(router->depth(), depth);
    AskDialog* leave = dialog("leave");
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(leave->windowTitle(), "Modificări nesalvate");
    answer("leave", "leave-stay");
    EXPECT_EQ(router->depth(), depth);

    // Saving from the question leaves once the save went through.
    click("back");
    // Two questions follow each other: the first picks saving, the second how to save. The editor
    // stays until the page has answered and the save has gone through.
    answer("leave", "leave-save");
    answer("save", "save-new");
    page->post(exported("salvat la plecare\n", page->sentOf("export").back()["id"].get<qint64>()));
    ASSERT_TRUE(waitUntil([&] { return router->depth() == depth - 1; }));
    EXPECT_EQ(platform.docs.file("f-txt")->versions.back().bytes, "salvat la plecare\n");

    s = open("/docs/files/f-txt/edit");
    page = shown(s);
    // A reported change is enough to make the document unsaved, even without having pressed
    // "editor-edit".
    page->post(msg("changed"));
    click("back");
    answer("leave", "leave-discard");
    flush();
    EXPECT_EQ(router->depth(), depth - 1);
}

TEST_F(DocsOfficeTest, ClosingTheWindowWithUnsavedChangesAsksToo) {
    DocsEditorScreen* s = open("/docs/files/f-txt/edit");
    FakeOfficeFrame* page = shown(s);
    page->post(msg("changed"));
    // The close is refused at once and the question takes its place, as the answer comes later.
    EXPECT_FALSE(router->window()->close());
    EXPECT_TRUE(router->window()->isVisible());
    answer("leave", "leave-discard");
    // Discarding lets the close go ahead after all, some time after the answer, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return !router->window()->isVisible(); }));
}

// Each read gets an answer, so the page is not left waiting; a refused one gets an empty text.
// Reading needs both writing mode and a recent paste by the user.
TEST_F(DocsOfficeTest, TheClipboardGoesToThePageOnlyRightAfterAPasteWhileWriting) {
    QGuiApplication::clipboard()->setText("parola mea");
    DocsEditorScreen* s = open("/docs/files/f-txt/edit");
    FakeOfficeFrame* page = shown(s);
    page->post(msg("clipboard-read")); // not writing
    click("editor-edit");
    page->post({{"type", "mode"}, {"edit", true}});
    page->post(msg("clipboard-read")); // no paste
    page->paste();
    // Measured from the paste, this read comes at 1000 ms and is within kPasteMs. The next comes
    // at 1000 + kPasteMs and is past it.
    clock.advance(1000);
    page->post(msg("clipboard-read"));
    clock.advance(DocsEditorScreen::kPasteMs);
    page->post(msg("clipboard-read")); // too late
    const auto answers = page->sentOf("clipboard-text");
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0]["text"], "");
    EXPECT_EQ(answers[1]["text"], "");
    EXPECT_EQ(answers[2]["text"], "parola mea");
    EXPECT_EQ(answers[3]["text"], "");

    page->post({{"type", "clipboard-write"}, {"text", "copiat din pagină"}});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "copiat din pagină");
    // One character over the limit: the text is dropped whole, not cut, and the clipboard keeps
    // what it had.
    page->post({{"type", "clipboard-write"},
                {"text", std::string(DocsEditorScreen::kMaxClipboardWrite + 1, 'x')}});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "copiat din pagină");
}

TEST_F(DocsOfficeTest, APageFaultShowsOnceAndJunkIsIgnored) {
    DocsEditorScreen* s = open("/docs/files/f-txt/edit");
    FakeOfficeFrame* page = shown(s);
    // Three kinds of junk: text that is not JSON, JSON that is not an object, and an object of
    // unknown type.
    page->postText("nu e JSON");
    page->postText("[\"ready\"]");
    page->post(msg("necunoscut"));
    page->post({{"type", "page-error"}, {"text", "prima"}});
    EXPECT_TRUE(waitToast("Eroare în editor: prima"));
    // The first fault stays on screen; a page that keeps failing does not replace it with later
    // messages.
    page->post({{"type", "page-error"}, {"text", "a doua"}});
    settle();
    EXPECT_EQ(shownToast(), "Eroare în editor: prima");
    EXPECT_FALSE(s->unsaved());
}

TEST_F(DocsOfficeTest, WhatCannotBeShownSaysSoAndStillExports) {
    router->push("/docs/files/f-pptx/edit");
    ASSERT_TRUE(waitUntil([&] { return visible("editor-unsupported"); }));
    // A presentation has no export button, unlike a document that is merely too large.
    EXPECT_FALSE(visible("editor-export"));

    // Over the limit by the record alone, so no page is made, while the stored content stays small
    // enough to export in a test.
    platform.docs.file("f-txt")->recordSize = 60LL * 1024 * 1024;
    router->push("/docs/files/f-txt/edit?v=1");
    ASSERT_TRUE(waitUntil([&] { return visible("editor-too-large"); }));
    EXPECT_EQ(text("editor-too-large"), "Documentul nu se poate deschide aici: depășește 50 MiB.");
    EXPECT_FALSE(visible("editor-edit"));
    // There is no page to ask, so the bytes come from the service, for version 1 as the address
    // asks.
    click("editor-export");
    EXPECT_EQ(fileDialog.written("note.txt"), txt);

    router->push("/docs/files/nu-exista/edit");
    ASSERT_TRUE(waitUntil([&] { return visible("editor-error"); }));
    // The file was not found, so there is nothing to export.
    EXPECT_FALSE(visible("editor-export"));
}

} // namespace
