#pragma once

#include "features/decisions/field_flags.h"
#include "features/decisions/final_doc.h"
#include "features/decisions/picked_file.h"
#include "features/decisions/vote_settings.h"
#include "features/evenimente/ev_loc.h"
#include "features/gog/gog_records.h"
#include "features/gog/split_records.h"
#include "features/groups/groups_records.h"
#include "features/groups/proposal_records.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace quorvane {

// A group document attached to a free proposal.
struct AttachedDoc {
    QString id;
    QString name;
    bool operator==(const AttachedDoc&) const = default;
};

// A project or topic the composer was opened for.
struct PrefillRef {
    QString id;
    QString name;
};

// Everything a member has entered in the proposal composer, and what the
// composer derives from it: whether it is ready (the first thing missing),
// its title when none is written, its details and the request it sends. The
// page owns one and shows it; nothing here talks to the server.
struct ProposalDraft {
    // Fixed by the route.
    QString groupId;
    std::optional<ProposalKind> kindArg;
    std::optional<QString> subArg;
    QMap<QString, QString> query;

    // Loaded.
    QString myUid;
    std::optional<GroupDetail> detail;
    std::vector<VoteLevel> levels;
    int levelIndex = 0;
    std::optional<SplitInfo> split;
    // Reserved by the first send, then kept for every retry.
    std::optional<QString> proposalId;
    std::vector<ProposalFieldDef> defs;
    bool defsLoaded = false; // standard mode: the server's definitions arrived
    std::vector<GogCandidate> candidates;

    // Entered.
    std::optional<ProposalKind> kind;
    std::optional<QString> sub;
    QString title;
    QString description;
    VoteSettings vote;
    QString person;
    QString splitName;
    std::optional<QString> chosenPerson;
    std::optional<QString> target; // the supergroup to join
    std::optional<QString> cod;
    QString eventMode = QStringLiteral("organize");
    QString eventFormat = QStringLiteral("online");
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    std::optional<EvLoc> place;
    QString placeText;
    QString link;
    std::vector<AttachedDoc> attached;
    QHash<QString, QString> fieldTexts;
    QSet<QString> usedOptional;
    std::vector<PickedFile> files;
    QString docName;
    QSet<QString> drafters;
    QSet<QString> validators;
    bool mustValidate = false;
    QString docVoteMode = QStringLiteral("intreg");
    std::optional<ChosenDoc> chosenDoc;
    std::optional<FinalDoc> finalDoc;
    std::optional<PrefillRef> project;
    std::optional<PrefillRef> topic;

    // Takes the route's values: the kind, and the prefill of "cod",
    // "proiect"/"proiectNume" and "topic"/"topicNume".
    void fromRoute(QString groupId, std::optional<ProposalKind> kind, std::optional<QString> sub,
                   QMap<QString, QString> query);

    bool standard() const;
    const VoteLevel* level() const;
    bool atSupergroup() const;
    // Standard mode: over the definitions and the used optional fields.
    FieldFlags flags(FieldFlags::Toggle toggle = {}) const;
    bool secret() const;

    // "" when ready, otherwise the first thing missing.
    QString missing() const;
    QString missingField() const;
    bool ready() const { return missing().isEmpty(); }
    QString autoTitle() const;
    Json details() const;
    // The text a `special` field sends; none when blank.
    std::optional<QString> specialText(const QString& name) const;
    // A field's text, trimmed.
    QString val(const QString& name) const;

    qint64 fileMax() const;
    qint64 fileReq() const;
    bool filesUsed() const;
    // Indices of the picked files a send still has to upload.
    std::vector<int> pendingUploads() const;
    // The filled fields; files count only once uploaded.
    std::vector<ProposalFieldIn> fieldsIn() const;
    ProposalReq request() const;

    // Appends picked files up to the maximum, skipping names already picked.
    void addFiles(std::vector<PickedFile> picked);
    // Appends a document unless one with its id is attached.
    void attach(AttachedDoc doc);
    // The sub-kind chosen in the picker; "split" and "gog" are the page's.
    void pickSub(const QString& subkind);
    void pickKind(ProposalKind kind);

    // The name of the member, or "" (`orUid`: the uid itself).
    QString memberName(const QString& uid, bool orUid = false) const;
    // Members of the group other than the signed-in user; for a new leader
    // the leaders are left out too.
    std::vector<Member> pickable(bool leaderNew) const;
};

// "Sfârșitul e înaintea începutului" and the other texts the checks give.
namespace missing_text {
inline constexpr auto splitLoading = "Se verifică dacă grupul poate porni un grup nou…";
inline constexpr auto endBeforeStart = "Sfârșitul e înaintea începutului";
} // namespace missing_text

} // namespace quorvane
