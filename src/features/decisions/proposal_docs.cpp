/*
 * Gathers the documents a proposal can point to: docGroups() settles which groups to ask, and
 * listDocChoices() syncs them one by one into a flat list. The group itself must come first, since
 * position decides the prefix.
 */
#include "proposal_docs.h"

#include "features/docs/docs_api.h"

namespace quorvane {

QStringList docGroups(const QString& groupId, const VoteLevel* level, bool atSupergroup,
                      const std::vector<GroupView>& memberships) {
    QStringList out{groupId};
    if (!atSupergroup || !level || !level->gogId) return out;
    // The check for repeats keeps a group from being listed twice.
    for (const auto& m : memberships)
        if (m.group.supergroupId == *level->gogId && !out.contains(m.group.id)) out << m.group.id;
    return out;
}

QCoro::Task<std::vector<ChosenDoc>> listDocChoices(DocsApi& docs, QStringList groups) {
    std::vector<ChosenDoc> out;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const DocSync sync = co_await docs.sync(groups[i]);
        for (const auto& f : sync.files) {
            // The part after the last slash: "a/b/c.pdf" gives "c.pdf".
            QString name = f.path.section(u'/', -1);
            if (i > 0) name = QStringLiteral("Supergrup · ") + name;
            out.push_back(ChosenDoc{f.id, name, f.path});
        }
    }
    co_return out;
}

} // namespace quorvane
