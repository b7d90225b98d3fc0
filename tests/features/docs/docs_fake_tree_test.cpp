/*
 * Drives the fake documents platform through its api and checks what comes back against a small
 * seeded tree. The setup plants one extension, two topics and two nested projects on neighbouring
 * codes, and the tests read them back as levels and project views. Roles are changed directly in
 * platform.docs, while the calls under test go through api and run(), which hands back the result
 * or lets DocsError out. The expected counts and paths rest on the seeded rows, so a new seed
 * under A changes them.
 */
#include "docs_fixture.h"
#include "features/docs/docs_error.h"
#include "run_task.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// The fake's tree is what the tree screen's tests stand on: codes from the
// domains sample, extensions below the lowest codes, roles enforced.
class DocsFakeTreeTest : public DocsFixture {
protected:
    void SetUp() override {
        DocsFixture::SetUp();
        platform.domenii.seedSample();
        // x1 hangs below 0113, so 0113 stops being a leaf while t-stranded still sits on it. 0111
        // gets no extension and stays a leaf.
        platform.docs.addExtension("g1", "x1", "0113", "Legume bio");
        platform.docs.addTopic("g1", "t-stranded", "Rămas", "0113");
        platform.docs.addTopic("g1", "t-leaf", "Frunză", "0111");
        platform.docs.addProject("g1", "p1", "Parc", "0111");
        platform.docs.addProject("g1", "p2", "Alee", "0111", "p1");
        platform.docs.addMember("g1", "bob-uid", "Bob");
    }
    static QStringList codes(const std::vector<CaenNode>& nodes) {
        QStringList out;
        for (const auto& n : nodes)
            out << n.code;
        return out;
    }
};

TEST_F(DocsFakeTreeTest, ServesCodesWithLeavesExtensionsAndPaths) {
    const DocLevel root = run(api->level("g1", ""));
    EXPECT_TRUE(root.path.empty());
    EXPECT_EQ(codes(root.children), (QStringList{"A", "C"}));
    // Nested p2 counts beside its parent p1, and t-stranded counts although 0113 is no longer a
    // leaf.
    EXPECT_EQ(root.children[0].items, 4); // two topics and two projects under A

    const DocLevel mid = run(api->level("g1", "011"));
    EXPECT_EQ(codes(mid.path), (QStringList{"A", "01", "011"}));
    ASSERT_EQ(codes(mid.children), (QStringList{"0111", "0113"}));
    EXPECT_TRUE(mid.children[0].leaf);
    EXPECT_FALSE(mid.children[1].leaf); // it got an extension

    const DocLevel stranded = run(api->level("g1", "0113"));
    EXPECT_EQ(codes(stranded.children), QStringList{"x1"});
    EXPECT_EQ(stranded.children[0].ext, true);
    EXPECT_TRUE(stranded.children[0].leaf);
    ASSERT_EQ(stranded.topics.size(), 1u);
    EXPECT_EQ(stranded.topics[0].id, "t-stranded");

    const DocLevel ext = run(api->level("g1", "x1"));
    EXPECT_EQ(codes(ext.path), (QStringList{"A", "01", "011", "0113", "x1"}));
    EXPECT_THROW(run(api->level("g1", "nope")), DocsError);

    const DocProjectView inner = run(api->project("p2"));
    ASSERT_EQ(inner.parents.size(), 1u);
    EXPECT_EQ(inner.parents[0].id, "p1");
    EXPECT_EQ(codes(inner.path), (QStringList{"A", "01", "011", "0111"}));
}

TEST_F(DocsFakeTreeTest, EnforcesTheDocumentsRoles) {
    // ana leads; make her a plain member and bob's private topic the test's.
    platform.docs.group("g1")->members[0].leader = false;
    fake::FakeDocs::Topic& bobs = platform.docs.addTopic("g1", "t-bob", "Al lui Bob", "0111");
    bobs.scope = "private";
    bobs.ownerUid = "bob-uid";
    EXPECT_THROW(run(api->createProject("g1", DocProjectReq{"0111", "X", true, std::nullopt})),
                 DocsError);
    EXPECT_THROW(run(api->renameTopic("t-leaf", "Y")), DocsError);
    EXPECT_THROW(run(api->moveTopic("t-bob", QString("0111"), std::nullopt)), DocsError);
    EXPECT_THROW(run(api->createExtension("g1", DocExtensionReq{"0111", "Z"})), DocsError);
    // A plain member may still create a private topic and rename it, unlike t-leaf above.
    const DocTopic own = run(
        api->createTopic("g1", DocTopicReq{"0111", std::nullopt, "Al meu", TopicScope::private_}));
    EXPECT_EQ(run(api->renameTopic(own.id, "Tot al meu")).name, "Tot al meu");
    EXPECT_THROW(run(api->setQuota("g1", 5)), DocsError);
    platform.docs.group("g1")->members[0].leader = true;
    // With the lead restored, this refusal is about the value: -1 throws, while 0 is accepted and
    // read back.
    EXPECT_THROW(run(api->setQuota("g1", -1)), DocsError);
    EXPECT_EQ(run(api->setQuota("g1", 0)).quotaMb, 0);
}

TEST_F(DocsFakeTreeTest, DelaysOneRouteByItsKnob) {
    platform.docs.delayMs.insert("GET /groups/:g/tree", 60);
    QElapsedTimer t;
    t.start();
    run(api->level("g1", ""));
    // The bound sits 5 ms under the 60 ms delay, which leaves room for timer rounding.
    EXPECT_GE(t.elapsed(), 55);
}

} // namespace
