// The office frame on the real web host: scripted pages first, then the
// viewer and the editor on the bundled office pages.
#include "../groups/screens/groups_screens_fixture.h"
#include "ask_dialogs.h"
#include "core/json.h"
#include "features/docs/docs_service.h"
#include "features/docs/screens/doc_view.h"
#include "features/docs/screens/docs_editor_screen.h"
#include "features/docs/screens/office_frame.h"
#include "sample_documents.h"
#include "ui/router/page_history.h"
#include "web/web_host.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>
#include <iostream>

// Chromium keeps its threads' allocations until the process ends (see the
// web host's tests).
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by its C name, hence extern "C". The returned text
    // holds one pattern per line and drops leaks whose stack passes through that library.
    return "leak:libQt6WebEngineCore.so\n";
}

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Chromium's first start under the sanitizer takes a while.
constexpr int kWaitMs = 90000;

// Keeps the texts a frame emits, in order of arrival, so a test can wait for a type of message and
// then look at its contents.
struct Heard {
    explicit Heard(OfficeFrame* frame) {
        QObject::connect(frame, &OfficeFrame::message,
                         [this](const QString& text) { messages << text; });
    }
    std::vector<Json> ofType(const std::string& type) const {
        std::vector<Json> out;
        for (const QString& text : messages) {
            // With exceptions turned off, a text that is not JSON parses to a discarded value.
            // That is no object, so it is passed over here but stays in messages.
            const Json j = Json::parse(text.toStdString(), nullptr, false);
            if (j.is_object() && j.value("type", std::string()) == type) out.push_back(j);
        }
        return out;
    }
    // Counts from the start of the recording, not from this call: to wait for a second message of
    // a type, ask for a count of 2.
    bool waitFor(const std::string& type, size_t count = 1) const {
        return waitUntil([&] { return ofType(type).size() >= count; }, kWaitMs);
    }
    QStringList messages;
};

QString encode(const Json& j) {
    return QString::fromUtf8(dumpJson(j));
}

class OfficeFrameTest : public ::testing::Test {
protected:
    // The recorder is connected before the window is shown and before the event loop runs again,
    // so an early "ready" is not missed.
    OfficeFrame* open(const QString& page) {
        window = std::make_unique<QWidget>();
        window->resize(480, 360);
        frame = webOfficeFrames()(page);
        // The window owns the frame from here on; the member is a plain pointer and is valid as
        // long as the window exists.
        frame->setParent(window.get());
        frame->resize(480, 360);
        heard = std::make_unique<Heard>(frame);
        window->show();
        return frame;
    }
    void TearDown() override {
        heard.reset();
        window.reset();
        settle();
    }
    std::unique_ptr<QWidget> window;
    OfficeFrame* frame = nullptr;
    std::unique_ptr<Heard> heard;
};

TEST_F(OfficeFrameTest, AnyTextReachesThePageExactlyAndObjectsComeBackAsText) {
    open("scripted.html");
    // Sent before the page said "ready": dropped, not queued.
    frame->send(encode({{"type", "echo"}, {"text", "prea devreme"}}));
    ASSERT_TRUE(heard->waitFor("ready")) << heard->messages.join('\n').toStdString();
    EXPECT_EQ(heard->ofType("ready")[0]["engine"], "scripted");

    // Characters that tend to break when text is carried into a script: quotes, backslashes, line
    // ends, the Unicode line and paragraph separators, a NUL, a character outside the basic plane
    // and a closing script tag. The NUL is added as a QChar so that the text goes on after it.
    const QString texts[] = {
        QStringLiteral("\"ghilimele\" și 'apostrofuri'"),
        QStringLiteral("C:\\dosar\\\\două"),
        QStringLiteral("rânduri\r\nnoi\nși\ttab"),
        QString::fromUtf16(u"separatoare\u2028de rând\u2029și paragraf"),
        QString(QStringLiteral("nul")) + QChar(0) + QStringLiteral("la mijloc"),
        QString::fromUtf8("emoji 🗳️ și diacritice ăîâșț"),
        QStringLiteral("</script><script>alert(1)</script>"),
    };
    // Sent in one go without waiting for replies; the comparison by position below therefore also
    // checks that order is kept.
    for (const QString& t : texts) {
        const QString sent = encode({{"type", "echo"}, {"text", ss(t)}});
        frame->send(sent);
    }
    ASSERT_TRUE(heard->waitFor("echo", std::size(texts)));
    // The page returns the whole message it received as text, so the expected value is the encoded
    // message and not just the sample inside it.
    const auto echoes = heard->ofType("echo");
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(qs(echoes[i]["text"].get<std::string>()),
                  encode({{"type", "echo"}, {"text", ss(texts[i])}}))
            << i;

    frame->send(encode({{"type", "object"}, {"n", 7}}));
    ASSERT_TRUE(heard->waitFor("object"));
    EXPECT_EQ(heard->ofType("object")[0]["n"], 7);
    frame->send(encode({{"type", "count"}}));
    ASSERT_TRUE(heard->waitFor("count"));
    // Seven texts, the object and this count request make 9. Had the message sent before "ready"
    // been queued, it would be 10.
    EXPECT_EQ(heard->ofType("count")[0]["n"], std::size(texts) + 2);
}

TEST_F(OfficeFrameTest, EveryReadyOfThePageReachesItsHost) {
    open("twice-ready.html");
    ASSERT_TRUE(heard->waitFor("ready", 2));
    frame->send(encode({{"type", "count"}}));
    ASSERT_TRUE(heard->waitFor("count"));
    // Both "ready" messages were heard, yet the page received one message, the count request
    // itself.
    EXPECT_EQ(heard->ofType("count")[0]["n"], 1);
}

TEST_F(OfficeFrameTest, APageThatNeverSaysReadyGetsNothing) {
    open("never-ready.html");
    auto* host = frame->findChild<web::WebHost*>();
    ASSERT_NE(host, nullptr);
    // This page gives no message to wait for, so the host having an address is the sign that it
    // was started. The pause after sending then leaves time for a reply that must not come.
    ASSERT_TRUE(waitUntil(
        [&] { return host->currentUrl().isValid() && !host->currentUrl().isEmpty(); }, kWaitMs));
    frame->send(encode({{"type", "count"}}));
    settle(300);
    EXPECT_TRUE(heard->messages.isEmpty());
}

TEST_F(OfficeFrameTest, AnotherPageInTheFrameDoesNotSpeakForTheDocument) {
    open("scripted.html");
    ASSERT_TRUE(heard->waitFor("ready"));
    frame->send(encode({{"type", "go"}, {"url", "quorvane://app/office/other.html"}}));
    auto* host = frame->findChild<web::WebHost*>();
    ASSERT_TRUE(
        waitUntil([&] { return host->currentUrl().path() == "/office/other.html"; }, kWaitMs));
    // Sent after the frame has moved to the other page. Silence cannot be waited for, so a fixed
    // pause comes before the checks; the single "ready" is the one from the first page.
    frame->send(encode({{"type", "count"}}));
    settle(500);
    EXPECT_TRUE(heard->ofType("changed").empty());
    EXPECT_EQ(heard->ofType("ready").size(), 1u);
}

TEST_F(OfficeFrameTest, APageThatCannotStartSaysWhy) {
    open("missing.html");
    // The failure arrives as an ordinary message of type "error", so a host can handle it like one
    // from the page. The same text must also be visible in the frame itself.
    ASSERT_TRUE(heard->waitFor("error"));
    const QString text = qs(heard->ofType("error")[0]["text"].get<std::string>());
    EXPECT_TRUE(text.startsWith("Cadrul web nu a pornit: ")) << text.toStdString();
    auto* shown = frame->findChild<QLabel*>("office-frame-failed");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), text);
}

// --- the viewer and the editor on the bundled pages

#ifdef QUORVANE_OFFICE_PAGES

class OfficePagesScreens : public GroupsScreensFixture {
protected:
    // Here the editor route gets the real web frames, so these tests run the bundled pages and not
    // a fake.
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        ana = &signInAna();
        auto& d = platform.docs;
        d.addGroup("g1", "Grădina", ana->uid);
        d.addTopic("g1", "t1", "Regulament", "0111");
        d.addFile("t1", "f-txt", "ordine.txt", text);
        d.addFile("t1", "f-pdf", "proces.pdf",
                  fake::samplePdf({"Procesul-verbal, pagina 1", "Pagina 2"}));
        docs = std::make_unique<DocsService>(*store);
        docs->startUser(ana->uid);
        context.docs = docs.get();
        registerDocsEditorRoute(*router, clock, webOfficeFrames());
        router->resize(720, 900);
    }
    // The router leaves the document page first, while the fixture and the service still exist.
    // The service goes last because the context points to it.
    void TearDown() override {
        router->go("/home");
        flush();
        GroupsScreensFixture::TearDown();
        docs.reset();
    }
    // The pause gives the page time to paint before the window is grabbed. The picture is saved
    // for a person to look at; the check covers the saving, not what it shows.
    void shot(const char* name) {
        settle(300);
        const QString path = QDir(outDir()).filePath(name);
        EXPECT_TRUE(router->window()->grab().save(path));
        std::cout << name << ": " << path.toStdString() << std::endl;
    }

    // Starts with a UTF-8 byte order mark and uses CRLF line ends, details an editor could easily
    // lose. A hex escape takes in every hex digit that follows, so the letter right after the mark
    // must not be one.
    const QByteArray text = QByteArray("\xEF\xBB\xBFOrdinea de zi\r\n1. Bugetul\r\n");
    fake::FakeUser* ana = nullptr;
    std::unique_ptr<DocsService> docs;
};

TEST_F(OfficePagesScreens, TheViewerShowsATwoPagePdf) {
    router->go("/home");
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new DocView(*docs, DocViewSource::file("f-pdf"), webOfficeFrames());
    layout->addWidget(view);
    pushPage(router.get(), page);
    ASSERT_TRUE(waitUntil([&] { return view->documentLoaded() || view->error(); }, kWaitMs));
    // The message after the check is evaluated just when the check fails, and then there is an
    // error to read.
    EXPECT_FALSE(view->error()) << view->error()->toStdString();
    shot("doc-viewer.png");
}

TEST_F(OfficePagesScreens, ATextIsEditedSavedAndExportedByteForByte) {
    router->go("/home");
    router->push("/docs/files/f-txt/edit");
    auto* screen = qobject_cast<DocsEditorScreen*>(router->topScreen());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return shows("editor-find"); }, kWaitMs));
    click("editor-edit");
    ASSERT_TRUE(waitUntil([&] { return screen->editMode() && !shows("editor-edit"); }, kWaitMs));
    // The web view receives keys through its focus proxy, so events are sent there and not to the
    // view. Finding the view by class name avoids including a WebEngine header.
    QWidget* keys = nullptr;
    for (QWidget* child : screen->findChildren<QWidget*>())
        if (child->inherits("QWebEngineView")) keys = child->focusProxy();
    ASSERT_NE(keys, nullptr);
    // The caret goes to the end of the text first.
    QTest::keyClick(keys, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(keys, "2. Sala");
    // Typed keys pass through the page before the screen hears of a change, so the save has to
    // wait for this.
    ASSERT_TRUE(waitUntil([&] { return screen->unsaved(); }, kWaitMs));
    shot("doc-editor.png");
    click("editor-save");
    // Choosing "save-new" adds a version beside the first, which is why two are expected.
    answerAskDialog("save", "save-new");
    auto* f = platform.docs.file("f-txt");
    ASSERT_TRUE(waitUntil([&] { return f->versions.size() == 2; }, kWaitMs));
    // Byte for byte the old text plus what was typed: the mark and the CRLF ends are kept and no
    // line end is added.
    EXPECT_EQ(f->versions.back().bytes, text + "2. Sala");
    // The server can hold the new version before the screen has handled the reply, so this needs
    // its own wait.
    EXPECT_TRUE(waitUntil([&] { return !screen->unsaved() && !screen->busy(); }, kWaitMs));
}

#endif

} // namespace
