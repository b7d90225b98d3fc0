#pragma once

#include "fake_accounts.h"
#include "fake_groups.h"
#include "fake_server.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace quorvane::fake {

// The activity-domain (CAEN) tree and the codes groups work on:
// GET "/domenii" and PUT "/groups/:id/domenii". A group's codes are also
// written into its record, so the groups endpoints show them.
class FakeDomenii final {
public:
    FakeDomenii(FakeServer& server, FakeAccounts& accounts, FakeGroups& groups);

    struct Node {
        QString cod;
        QString parinte; // "" for a section
        QString eticheta;
        QString nume;
    };

    // Seeds a few codes of section A (agriculture) and C (manufacturing).
    void seedSample();
    void addNode(Node node) { nodes.push_back(std::move(node)); }
    void setCodes(const QString& groupId, const QStringList& coduri);

    std::vector<Node> nodes;
    QHash<QString, QStringList> codesOf; // group id → its codes, in order

private:
    void install(FakeServer& server);
    const Node* node(const QString& cod) const;
    Json caenJson(const Node& n) const;
    Json codJson(const QString& cod) const;

    FakeAccounts& m_accounts;
    FakeGroups& m_groups;
};

} // namespace quorvane::fake
