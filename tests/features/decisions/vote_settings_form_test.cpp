/*
 * Exercises the vote settings form through its combo boxes, checking which choices they offer for
 * given server parameters and what would be sent afterwards. Each test loads parameters, builds
 * the form over the fixture's settings, finds boxes by object name and compares their texts. The
 * form and sent() share one VoteSettings record, so a pick made in a box can be read back from the
 * JSON body. User picks are imitated by emitting activated directly.
 */
#include "features/decisions/screens/vote_settings_form.h"
#include "features/params/params_service.h"
#include "platform_fixture.h"
#include "run_task.h"

#include <QComboBox>
#include <QStandardItemModel>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class VoteSettingsFormTest : public PlatformFixture {
protected:
    // Has to run before form(), which dereferences the params pointer created here.
    void load(const Json& values) {
        platform.params = values;
        params = std::make_unique<ParamsService>(*session);
        run(params->load());
    }
    std::unique_ptr<VoteSettingsForm> form(bool persons, bool supergroup) {
        return std::make_unique<VoteSettingsForm>(settings, *params, persons, supergroup,
                                                  [this] { ++changes; });
    }
    static QStringList items(QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    Json sent(bool supergroup) const {
        Json body = Json::object();
        settings.writeTo(body, supergroup);
        return body;
    }

    std::unique_ptr<ParamsService> params;
    VoteSettings settings;
    int changes = 0;
};

} // namespace

TEST_F(VoteSettingsFormTest, DefaultsShownAndNothingSentUntouched) {
    load(Json::object());
    auto f = form(false, false);
    auto* support = f->findChild<QComboBox*>("prop-support-days");
    auto* present = f->findChild<QComboBox*>("prop-present-days");
    auto* vote = f->findChild<QComboBox*>("prop-vote-days");
    auto* type = f->findChild<QComboBox*>("prop-vote-type");
    ASSERT_TRUE(support && present && vote && type);
    EXPECT_EQ(items(support),
              (QStringList{"1 zi", "2 zile", "3 zile", "4 zile", "5 zile", "6 zile", "7 zile"}));
    EXPECT_EQ(support->currentText(), "7 zile");
    EXPECT_EQ(items(present), (QStringList{"2 zile", "3 zile"}));
    EXPECT_EQ(present->currentText(), "2 zile");
    EXPECT_EQ(vote->count(), 5);
    EXPECT_EQ(vote->currentText(), "5 zile");
    EXPECT_EQ(items(type), (QStringList{"Majoritate simplă", "Două treimi (în curând)"}));
    EXPECT_EQ(type->currentText(), "Majoritate simplă");
    auto* model = qobject_cast<QStandardItemModel*>(type->model());
    // The two-thirds type is listed but disabled. The check asks the model because QComboBox has
    // no getter for the enabled state of one item.
    EXPECT_FALSE(model->item(1)->isEnabled());
    EXPECT_EQ(f->findChild<QComboBox*>("prop-count-mode"), nullptr);
    // Showing defaults is not picking them, so the body stays empty.
    EXPECT_EQ(sent(false), Json::object());
}

TEST_F(VoteSettingsFormTest, BoundsFromParametersAndPickedValuesSent) {
    // Gives support 1 to 3 days, vote only 1 day, and presentation a minimum of 4 over a maximum
    // of 2.
    load(Json{{"vote.voteDays", 1},
              {"vote.presentDays", 4},
              {"vote.presentDaysMax", 2},
              {"vote.initiativeDays", 3}});
    auto f = form(true, true);
    auto* vote = f->findChild<QComboBox*>("prop-vote-days");
    EXPECT_EQ(items(vote), QStringList{"1 zi"});
    // A minimum above the maximum still leaves one choice.
    auto* present = f->findChild<QComboBox*>("prop-present-days");
    EXPECT_EQ(items(present), QStringList{"4 zile"});
    auto* type = f->findChild<QComboBox*>("prop-vote-type");
    EXPECT_EQ(items(type), (QStringList{"În două tururi", "În N tururi"}));
    EXPECT_EQ(type->currentText(), "În N tururi");
    // The type box shows a default here, yet no voteType goes out. Only the count mode is sent
    // unpicked at supergroup level.
    EXPECT_EQ(sent(true), (Json{{"countMode", "group"}}));

    auto* support = f->findChild<QComboBox*>("prop-support-days");
    // Setting the index in code does not emit activated, which Qt keeps for user choices, so the
    // next line emits it. Index 1 means 2 days because the list starts at 1.
    support->setCurrentIndex(1);
    emit support->activated(1);
    emit type->activated(0);
    auto* count = f->findChild<QComboBox*>("prop-count-mode");
    ASSERT_NE(count, nullptr);
    emit count->activated(1);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(sent(true),
              (Json{{"supportDays", 2}, {"voteType", "topTwo"}, {"countMode", "persons"}}));
    // The count mode is still held in the record but left out below supergroup level.
    EXPECT_EQ(sent(false), (Json{{"supportDays", 2}, {"voteType", "topTwo"}}));
}

TEST_F(VoteSettingsFormTest, APickedValueOutsideANarrowerRangeShowsTheNearestBound) {
    load(Json{{"vote.voteDays", 3}});
    // Set before the form is built, as if picked under a wider range. With voteDays 3 the box can
    // offer at most 3.
    settings.voteDays = 9;
    auto f = form(false, false);
    EXPECT_EQ(f->findChild<QComboBox*>("prop-vote-days")->currentText(), "3 zile");
    EXPECT_EQ(sent(false), (Json{{"voteDays", 9}})); // the record is not rewritten by showing
}
