/*
 * Builds a sample page from the kit's widgets, checks a few widths and positions, and saves
 * pictures to an output directory. The pictures are not compared with a reference; the tests check
 * that they were saved. samplePage() assembles the page, the fixture applies the theme and a
 * signed-in hook around each test, and each test grabs the page after an event pass has laid it
 * out.
 */
#include "run_task.h"
#include "ui/kit/big_button.h"
#include "ui/kit/bottom_nav.h"
#include "ui/kit/env_badge.h"
#include "ui/kit/field_label.h"
#include "ui/kit/info_button.h"
#include "ui/kit/info_card.h"
#include "ui/kit/info_divider.h"
#include "ui/kit/info_line.h"
#include "ui/kit/info_para.h"
#include "ui/kit/info_sheet.h"
#include "ui/kit/navigation_hooks.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/pill.h"
#include "ui/kit/sheet.h"
#include "ui/kit/small_action.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace quorvane;

namespace {

QString outDir() {
    // The environment variable chooses the directory; unset or empty, a folder under the system's
    // temporary directory is used. mkpath() also succeeds when the directory already exists.
    QString dir = qEnvironmentVariable("QUORVANE_TEST_OUT");
    if (dir.isEmpty()) dir = QDir::temp().filePath(QStringLiteral("quorvane-test-out"));
    QDir().mkpath(dir);
    return dir;
}

// A page as the screens build it: top bar, centred body, the main tabs.
QWidget* samplePage() {
    // Returned without a parent, so the caller owns it and everything placed in it.
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* info =
        new InfoButton(QStringLiteral("Grupurile mele"),
                       {InfoPara::view(QStringLiteral("Grupurile"),
                                       QStringLiteral("Aici vezi grupurile în care ești membru.")),
                        InfoDivider::view(QStringLiteral("Cifre")),
                        InfoLine::view(QStringLiteral("Membri"), QStringLiteral("1.2K"))});
    column->addWidget(new TopBar({.title = QStringLiteral("Grupurile mele"),
                                  .showBack = true,
                                  .showHome = true,
                                  .groupId = QStringLiteral("grp1"),
                                  .trailing = info}));

    auto* content = new QWidget;
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(16, 18, 16, 16);
    body->setSpacing(12);
    auto* heading = new QHBoxLayout;
    heading->addWidget(new FieldLabel(QStringLiteral("Caută un grup")));
    heading->addStretch(1);
    heading->addWidget(new EnvBadge(AppEnv::dev));
    body->addLayout(heading);
    auto* search = new QLineEdit;
    search->setPlaceholderText(QStringLiteral("Nume, loc sau domeniu"));
    body->addWidget(search);
    // The cards differ in what trails them: a pill, an action button, then nothing, with the last
    // one also lacking a subtitle. Together they show the card's variants in one picture.
    body->addWidget(new InfoCard(
        {.title = QStringLiteral("Cartierul Florilor"),
         .subtitle = QStringLiteral("Grup primar · 128 membri · Secția 412, Cluj-Napoca"),
         .trailing = new Pill({.text = QStringLiteral("LIDER"), .color = Palette::indigo}),
         .onTap = [] {}}));
    body->addWidget(new InfoCard(
        {.title = QStringLiteral("Biblioteca de cartier"),
         .subtitle = QStringLiteral("Grup startup · 14 membri"),
         .trailing =
             new SmallAction({.label = QStringLiteral("Acceptă"), .onTap = [] {}, .filled = true}),
         .onTap = [] {}}));
    body->addWidget(new InfoCard({.title = QStringLiteral("Invitație nouă"), .onTap = [] {}}));
    body->addSpacing(6);
    body->addWidget(
        new BigButton({.label = QStringLiteral("Creează un grup"), .onPressed = [] {}}));
    body->addWidget(new BigButton(
        {.label = QStringLiteral("Am un cod de invitație"), .onPressed = [] {}, .outlined = true}));
    // Shown in its busy state, and given no onPressed handler.
    body->addWidget(new BigButton({.label = QStringLiteral("Se trimite"), .busy = true}));
    body->addStretch(1);
    // The stretch of 1 gives the body all the height left by the bars, while the tabs below have
    // wrapHeight set and get no stretch.
    column->addWidget(new PhoneBody({.child = content, .maxWidth = 520}), 1);
    column->addWidget(
        new PhoneBody({.child = new BottomNav(1, 7), .maxWidth = 520, .wrapHeight = true}));
    return page;
}

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        applyTheme(*qApp);
        // The hooks object is shared by the whole process, so TearDown() has to clear this again
        // or later tests would inherit it. The theme, by contrast, stays applied to the
        // application.
        NavigationHooks::instance().signedInReady = [] { return true; };
    }
    void TearDown() override { NavigationHooks::instance().signedInReady = nullptr; }
};

TEST_F(Screenshot, SamplePageWithTopBarBodyAndTabs) {
    std::unique_ptr<QWidget> page(samplePage());
    page->resize(1280, 720);
    page->show();
    QCoreApplication::processEvents();

    // The body keeps to its width, centred in the desktop window.
    auto* body = page->findChildren<PhoneBody*>().first();
    // With a window 1280 wide and a body of at most 520, (1280 - 520) / 2 = 380 pixels remain on
    // each side.
    EXPECT_EQ(body->child()->width(), 520);
    // The child's geometry is given in its parent's coordinates, so it compares directly with the
    // parent's own rect().
    EXPECT_EQ(body->child()->geometry().center().x(), body->rect().center().x());
    auto* nav = page->findChild<BottomNav*>();
    EXPECT_EQ(nav->width(), 520);

    // Raised before the grab, so that the toast is on the page when the picture is taken.
    showToast(page.get(), QStringLiteral("Setările tale au fost salvate"));
    const QString file = QDir(outDir()).filePath(QStringLiteral("kit-sample-page.png"));
    // grab() renders the widget and its children into a pixmap, so other windows on the desktop do
    // not get into the picture.
    ASSERT_TRUE(page->grab().save(file));
    EXPECT_TRUE(QFileInfo::exists(file));
}

// Opens the sheet, takes the picture while it is up, and only then dismisses it. Finishing the
// task at the end also proves that a dismissed sheet lets its caller go on.
TEST_F(Screenshot, ExplanationSheetOverThePage) {
    std::unique_ptr<QWidget> page(samplePage());
    page->resize(1280, 720);
    page->show();
    // Held rather than awaited here: the picture has to be taken while the sheet is still open,
    // and waiting now would block before the dismissal below.
    auto task = showInfo(
        page.get(), QStringLiteral("Tipul votului"),
        {new InfoPara(QStringLiteral("Majoritate simplă"),
                      QStringLiteral("Trece cu jumătate + 1 din voturi. Cine nu "
                                     "votează s-a abținut. La voturi egale "
                                     "contează votul liderului de grup.")),
         new InfoPara(QStringLiteral("Două treimi"),
                      QStringLiteral("Trece când „pentru” are cel puțin două "
                                     "treimi din voturi. Încă nu se poate alege.")),
         new InfoDivider(QStringLiteral("Liderul")),
         new InfoLine(QStringLiteral("Liderul acum"),
                      QStringLiteral("Ana Pop (Cartierul Florilor), până la 01.09.2026"))});
    QCoreApplication::processEvents();
    const QString file = QDir(outDir()).filePath(QStringLiteral("kit-info-sheet.png"));
    ASSERT_TRUE(page->grab().save(file));
    // first() needs a sheet in the list, so this also depends on showInfo having opened one over
    // the page.
    Sheet::openOver(page.get()).first()->dismiss();
    // Runs the task to its end while the page still exists. The task is moved in because it cannot
    // be copied.
    test::run(std::move(task));
}

} // namespace
