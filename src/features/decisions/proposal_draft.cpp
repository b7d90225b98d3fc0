/*
 * Holds everything entered for one proposal and turns it into the request to send. fromRoute()
 * sets the start, the pick and add methods change the choices, and missing() names the first thing
 * still lacking, or nothing when the draft is complete. Files listed by pendingUploads() must be
 * uploaded before request(), which combines autoTitle(), details() and fieldsIn(). Two modes run
 * through it all: standard(), where the server's field definitions say what is asked, and the free
 * composer, where the fixed checks per sub-kind do.
 */
#include "proposal_draft.h"

#include "features/decisions/when_text.h"
#include "vote_stages.h"

#include <QLocale>
#include <algorithm>

namespace quorvane {

namespace {

// Spaces alone count as blank, as the texts are trimmed before they are sent.
bool blank(const QString& s) {
    return s.trimmed().isEmpty();
}

bool blank(const std::optional<QString>& s) {
    return !s || blank(*s);
}

bool is(const std::optional<QString>& s, const char* name) {
    return s && *s == QLatin1String(name);
}

// A coordinate in its shortest form, ".0" after a whole number.
QString coord(double v) {
    // A whole 46 becomes "46.0" and 46.77 stays as it is; a number with an exponent gets no
    // suffix.
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (!s.contains(u'.') && !s.contains(u'e')) s += QStringLiteral(".0");
    return s;
}

// Sub-kinds whose checks, title and details are their own, whatever the kind.
bool ownRow(const QString& s) {
    static const QStringList names = {
        "memberNew",  "memberExclude", "leaderNew",  "admissionVote", "admissionLeader",
        "split",      "gogJoin",       "gogLeave",   "topicNew",      "caenNew",
        "projectNew", "validate",      "topicAdopt", "draft"};
    return names.contains(s);
}

Json uidList(const QStringList& uids) {
    Json list = Json::array();
    for (const auto& u : uids)
        list.push_back(ss(u));
    return list;
}

} // namespace

// The kind is taken over at once, but the sub-kind is just remembered in subArg: missing() keeps
// asking for one until sub is set as well.
void ProposalDraft::fromRoute(QString group, std::optional<ProposalKind> k,
                              std::optional<QString> s, QMap<QString, QString> q) {
    groupId = std::move(group);
    kindArg = k;
    subArg = std::move(s);
    query = std::move(q);
    kind = kindArg;
    // A key absent from the query reads as an empty string, so absent and empty alike leave the
    // prefill untouched.
    if (const QString c = query.value("cod"); !c.isEmpty()) cod = c;
    if (const QString p = query.value("proiect"); !p.isEmpty())
        project = PrefillRef{p, query.value("proiectNume")};
    if (const QString t = query.value("topic"); !t.isEmpty())
        topic = PrefillRef{t, query.value("topicNume")};
}

// Judged by the route's arguments, not by the current kind and sub, so picking something else does
// not switch the mode. "split" stays with the free composer even when the route names it.
bool ProposalDraft::standard() const {
    return kindArg && subArg && *subArg != QLatin1String("split");
}

// An index out of range falls to the nearest end: with two levels, 5 gives the second and -1 the
// first. The empty case must leave first, as there would be no valid range to clamp to. The
// pointer leads into levels and lasts until that list changes.
const VoteLevel* ProposalDraft::level() const {
    if (levels.empty()) return nullptr;
    const int i = std::clamp(levelIndex, 0, int(levels.size()) - 1);
    return &levels[std::size_t(i)];
}

bool ProposalDraft::atSupergroup() const {
    const VoteLevel* l = level();
    return l && l->cod == QLatin1String("supergrup");
}

FieldFlags ProposalDraft::flags(FieldFlags::Toggle toggle) const {
    // Without definitions nothing is optional, so uses() is true for every field of the free
    // composer.
    if (!standard()) return FieldFlags({}, nullptr, {});
    // The result keeps a pointer to usedOptional, so it sees later switches but must not outlive
    // this draft.
    return FieldFlags(defs, &usedOptional, std::move(toggle));
}

bool ProposalDraft::secret() const {
    return kind == ProposalKind::externalRole || is(sub, "memberNew") || is(sub, "memberExclude") ||
           is(sub, "leaderNew");
}

// Someone not in the group's list is shown by uid or as an empty string, as the caller asks.
QString ProposalDraft::memberName(const QString& uid, bool orUid) const {
    if (detail)
        for (const auto& m : detail->members)
            if (m.user.uid == uid) return m.user.name;
    return orUid ? uid : QString();
}

std::vector<Member> ProposalDraft::pickable(bool leaderNew) const {
    std::vector<Member> out;
    if (!detail) return out;
    for (const auto& m : detail->members) {
        // Users are not offered themselves, and the present leader is not offered as the new one.
        if (m.user.uid == myUid) continue;
        if (leaderNew && m.role == MemberRole::leader) continue;
        out.push_back(m);
    }
    return out;
}

namespace {

// The chosen people in the group's order, then any no longer listed.
QStringList ordered(const QSet<QString>& uids, const std::optional<GroupDetail>& detail) {
    QStringList out;
    if (detail)
        for (const auto& m : detail->members)
            if (uids.contains(m.user.uid)) out << m.user.uid;
    QStringList rest;
    for (const auto& u : uids)
        if (!out.contains(u)) rest << u;
    rest.sort();
    return out + rest;
}

} // namespace

QString ProposalDraft::val(const QString& name) const {
    return fieldTexts.value(name).trimmed();
}

// The text of a field that has its own control instead of a plain input. It is both what
// fieldsIn() sends and what missingField() tests, so none means "not filled in yet"; a name
// without a branch here also gives none.
std::optional<QString> ProposalDraft::specialText(const QString& name) const {
    QString text;
    if (name == QLatin1String("persoana")) {
        if (chosenPerson) text = memberName(*chosenPerson, true);
    } else if (name == QLatin1String("supergrup")) {
        if (target) {
            // The id stands in for the name when the target is not among the candidates.
            text = *target;
            for (const auto& c : candidates)
                if (c.id == *target) text = c.name;
        }
    } else if (name == QLatin1String("titlu")) {
        text = title;
    } else if (name == QLatin1String("mod")) {
        // Anything but "organize" reads as taking part, so this field is never a gap.
        text = eventMode == QLatin1String("organize") ? QStringLiteral("Organizare")
                                                      : QStringLiteral("Participare");
    } else if (name == QLatin1String("format")) {
        if (eventFormat == QLatin1String("online"))
            text = QStringLiteral("Online");
        else if (eventFormat == QLatin1String("live"))
            text = QStringLiteral("Live");
        else if (eventFormat == QLatin1String("real"))
            text = QStringLiteral("Reală (la fața locului)");
    } else if (name == QLatin1String("inceput")) {
        if (start) text = whenText(start);
    } else if (name == QLatin1String("sfarsit")) {
        if (end) text = whenText(end);
    } else if (name == QLatin1String("loc")) {
        const QString s = sub.value_or(QString());
        // The format decides before the place does, so a place chosen earlier does not show for an
        // online or live presentation.
        if (presentationOnline(s, eventFormat)) {
            text = link;
        } else if (presentationLive(s, eventFormat)) {
            text = QStringLiteral("Live-ul grupului, în aplicație");
        } else if (place) {
            text = placeText.trimmed();
            // A place picked without a description is given by its coordinates.
            if (text.isEmpty()) text = coord(place->lat) + QStringLiteral(", ") + coord(place->lon);
        }
    } else if (name == QLatin1String("domeniu") || name == QLatin1String("cod")) {
        text = cod.value_or(QString());
    } else if (name == QLatin1String("denumire")) {
        text = docName;
    } else if (name == QLatin1String("redactori")) {
        QStringList names;
        for (const auto& u : ordered(drafters, detail))
            names << memberName(u, true);
        text = names.join(QStringLiteral(", "));
    } else if (name == QLatin1String("vot")) {
        if (docVoteMode == QLatin1String("intreg"))
            text = QStringLiteral("Pe tot documentul");
        else if (docVoteMode == QLatin1String("paragrafe"))
            text = QStringLiteral("Pe paragrafe, apoi pe tot documentul");
        else if (docVoteMode == QLatin1String("articole"))
            text = QStringLiteral("Pe articole, cu amendamente, apoi pe tot documentul");
    } else if (name == QLatin1String("document")) {
        if (chosenDoc) text = chosenDoc->name;
    } else if (name == QLatin1String("topic")) {
        if (topic) text = topic->name;
    }
    text = text.trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// Each definition of type file takes one file, so their number is the limit that addFiles(),
// pendingUploads() and fieldsIn() share.
qint64 ProposalDraft::fileMax() const {
    return std::count_if(defs.begin(), defs.end(),
                         [](const auto& d) { return d.type == ProposalFieldType::file; });
}

qint64 ProposalDraft::fileReq() const {
    return std::count_if(defs.begin(), defs.end(), [](const auto& d) {
        return d.type == ProposalFieldType::file && d.required;
    });
}

// One required file is enough to bring files into use; otherwise the single switch "fisiere"
// decides for all of them.
bool ProposalDraft::filesUsed() const {
    return fileReq() >= 1 || usedOptional.contains(QStringLiteral("fisiere"));
}

// Goes through the definitions in the server's order and reports the first gap, then the files.
// Empty means that nothing is lacking.
QString ProposalDraft::missingField() const {
    const FieldFlags f = flags();
    for (const auto& d : defs) {
        // Files are judged by their number after the loop, not field by field.
        if (d.type == ProposalFieldType::file) continue;
        // An optional field that is off may stay empty; once switched on it must be filled like a
        // required one.
        if (f.optional(d.field) && !usedOptional.contains(d.field)) continue;
        const bool gap =
            d.type == ProposalFieldType::special ? !specialText(d.field) : val(d.field).isEmpty();
        if (gap) return QStringLiteral("Completează: ") + d.label;
    }
    // With three file definitions, two of them required, one picked file still gives "cel puțin
    // 2".
    if (qint64(files.size()) < fileReq())
        return QStringLiteral("Adaugă fișierele: cel puțin ") + QString::number(fileReq());
    // Reached with no files when none is required: switching them on is then a promise of at least
    // one.
    if (filesUsed() && fileMax() >= 1 && files.empty())
        return QStringLiteral("Adaugă cel puțin un fișier (ai bifat „Fișiere atașate”)");
    return {};
}

// The checks run from the broadest to the finest: kind, sub-kind, definitions, the sub-kind's own
// needs and last the defined fields. The order matters because each answer is the one hint shown,
// and later checks rely on earlier ones, as the use of *sub does.
QString ProposalDraft::missing() const {
    if (!kind) return QStringLiteral("Alege tipul");
    if (!sub) return QStringLiteral("Alege subtipul");
    // Before the definitions arrive their list may be empty, and missingField() would then find no
    // gap and let the draft through.
    if (standard() && !defsLoaded) return QStringLiteral("Se pregătește propunerea…");
    const QString& s = *sub;
    if (s == QLatin1String("memberNew")) {
        if (!standard() && blank(person)) return QStringLiteral("Scrie numele sau emailul omului");
        // The server's fields come first; whatever they ask, the proposal names someone.
        if (standard()) {
            if (QString gap = missingField(); !gap.isEmpty()) return gap;
            // Either of the two names is enough. This catches definitions that make both optional,
            // where missingField() has nothing to object to.
            const bool named = std::any_of(defs.begin(), defs.end(), [this](const auto& d) {
                return (d.field == QLatin1String("prenume") || d.field == QLatin1String("nume")) &&
                       !val(d.field).isEmpty();
            });
            if (!named) return QStringLiteral("Scrie numele omului");
        }
    } else if (s == QLatin1String("memberExclude")) {
        if (!chosenPerson) return QStringLiteral("Alege pe cine");
    } else if (s == QLatin1String("leaderNew")) {
        if (!chosenPerson) return QStringLiteral("Alege cine să fie liderul");
    } else if (s == QLatin1String("split")) {
        // Not ready before the server says a split may start: a split sent
        // blind could go with no name at all.
        if (!split) return QString::fromUtf8(missing_text::splitLoading);
        // The server's own reason is preferred; the fixed text covers a refusal without one.
        if (!split->allowed)
            return blank(split->reason) ? QStringLiteral("Acum nu poți porni un grup nou")
                                        : *split->reason;
        if (blank(splitName)) return QStringLiteral("Scrie numele grupului nou");
    } else if (s == QLatin1String("gogJoin")) {
        if (!target) return QStringLiteral("Alege supergrupul");
    } else if (s == QLatin1String("topicNew") || s == QLatin1String("caenNew") ||
               s == QLatin1String("projectNew")) {
        if (blank(cod)) return QStringLiteral("Alege codul CAEN");
        if (blank(docName)) return QStringLiteral("Scrie numele");
        // Only a new topic needs drafters. Validators are not asked for, though details() sends
        // them.
        if (s == QLatin1String("topicNew") && drafters.isEmpty())
            return QStringLiteral("Alege cine redactează");
    } else if (s == QLatin1String("validate")) {
        if (!chosenDoc) return QStringLiteral("Alege documentul de validat");
        // Choosing a document and having it read are two steps; details() needs the second, so the
        // draft waits for it.
        if (!finalDoc) return QStringLiteral("Se citește documentul…");
    } else if (s == QLatin1String("topicAdopt")) {
        if (!topic)
            return QStringLiteral("Topicul tău se propune din Documente: „Propune grupului”");
    } else if (s == QLatin1String("draft")) {
        if (blank(cod)) return QStringLiteral("Alege codul CAEN");
    } else if (kind == ProposalKind::event && !ownRow(s)) {
        if (!start || !end) return QStringLiteral("Alege începutul și sfârșitul");
        // Equal times are refused too: an event must last some time.
        if (*end <= *start) return QString::fromUtf8(missing_text::endBeforeStart);
    }
    return missingField();
}

// A typed title wins if its field is in use. When the title is optional and switched off, text
// left in it is ignored and a title is made from the choices.
QString ProposalDraft::autoTitle() const {
    if (!blank(title) && flags().uses(QStringLiteral("titlu"))) return title.trimmed();
    const QString s = sub.value_or(QString());
    const QString label = subkindLabel(s);
    if (s == QLatin1String("memberNew")) {
        // Trimmed as a whole, so a missing last name leaves no space at the end.
        if (standard())
            return (QStringLiteral("Membru nou: ") + val("prenume") + u' ' + val("nume")).trimmed();
        return QStringLiteral("Membru nou: ") + person.trimmed();
    }
    if (s == QLatin1String("memberExclude"))
        return QStringLiteral("Eliminarea lui ") + memberName(chosenPerson.value_or(QString()));
    if (s == QLatin1String("leaderNew"))
        return QStringLiteral("Lider nou: ") + memberName(chosenPerson.value_or(QString()));
    if (s == QLatin1String("admissionVote"))
        return QStringLiteral("Membrii noi să fie votați de grup");
    if (s == QLatin1String("admissionLeader"))
        return QStringLiteral("Membrii noi să fie invitați doar de lider");
    if (s == QLatin1String("split")) return {};
    if (s == QLatin1String("gogJoin") || s == QLatin1String("gogLeave"))
        return QStringLiteral("Decizie de grup: ") + label;
    if (s == QLatin1String("topicNew")) return QStringLiteral("Topic nou: ") + docName.trimmed();
    if (s == QLatin1String("caenNew")) return QStringLiteral("Cod CAEN nou: ") + docName.trimmed();
    if (s == QLatin1String("projectNew"))
        return QStringLiteral("Proiect nou: ") + docName.trimmed();
    if (s == QLatin1String("validate"))
        return QStringLiteral("Votul final pe documentul „") +
               (chosenDoc ? chosenDoc->name : QString()) + QStringLiteral("”");
    if (s == QLatin1String("topicAdopt"))
        return QStringLiteral("Topicul „") + (topic ? topic->name : QString()) +
               QStringLiteral("” devine al grupului");
    if (s == QLatin1String("draft"))
        return QStringLiteral("Document nou (CAEN ") + cod.value_or(QString()) + u')';
    // For sub-kinds without a title of their own the kind supplies the opening words, and the
    // label follows: an "organize" event gives "Organizăm: " and the sub-kind's label.
    switch (kind.value_or(ProposalKind::unknown)) {
    case ProposalKind::event:
        return (eventMode == QLatin1String("organize") ? QStringLiteral("Organizăm")
                                                       : QStringLiteral("Participăm la")) +
               QStringLiteral(": ") + label;
    case ProposalKind::externalRole:
        return QStringLiteral("Funcție externă: ") + label;
    case ProposalKind::groupDecision:
        return QStringLiteral("Decizie de grup: ") + label;
    case ProposalKind::document:
        return QStringLiteral("Document: ") + label;
    case ProposalKind::unknown:
        break;
    }
    return QStringLiteral("Vot: ") + label;
}

// Which keys are present depends on the sub-kind; one without a branch sends an empty object, plus
// "files" if documents are attached.
Json ProposalDraft::details() const {
    Json d = Json::object();
    const QString s = sub.value_or(QString());
    if (s == QLatin1String("memberNew")) {
        // In the standard form the person's names travel in fieldsIn(), so nothing is added here.
        if (!standard()) {
            const QString p = person.trimmed();
            // The one input takes either form, and an "@" tells them apart: "ana@x" goes out as
            // "email", "ana" as "username".
            d[p.contains(u'@') ? "email" : "username"] = ss(p);
        }
    } else if (s == QLatin1String("memberExclude") || s == QLatin1String("leaderNew")) {
        d["uid"] = ss(chosenPerson.value_or(QString()));
    } else if (s == QLatin1String("gogJoin")) {
        d["target"] = ss(target.value_or(QString()));
    } else if (s == QLatin1String("topicNew") || s == QLatin1String("caenNew") ||
               s == QLatin1String("projectNew")) {
        d["cod"] = ss(cod.value_or(QString()));
        d["nume"] = ss(docName.trimmed());
        if (s == QLatin1String("topicNew")) {
            d["redactori"] = uidList(ordered(drafters, detail));
            d["validatori"] = uidList(ordered(validators, detail));
            // One choice is sent as two flags; a vote on the whole document leaves both false.
            d["paragrafe"] = docVoteMode == QLatin1String("paragrafe");
            d["articole"] = docVoteMode == QLatin1String("articole");
            d["trebuieValidat"] = mustValidate;
            if (project) d["proiect"] = {{"id", ss(project->id)}, {"nume", ss(project->name)}};
        }
    } else if (s == QLatin1String("validate")) {
        // This replaces the whole object, so the attached files have to be added after it, not
        // before.
        if (finalDoc) d = finalDoc->details();
    } else if (s == QLatin1String("topicAdopt")) {
        if (topic) d["topic"] = {{"id", ss(topic->id)}, {"name", ss(topic->name)}};
    } else if (s == QLatin1String("draft")) {
        d["cod"] = ss(cod.value_or(QString()));
    } else if (kind == ProposalKind::event && !ownRow(s)) {
        const FieldFlags f = flags();
        d["mode"] = ss(eventMode);
        if (s == QLatin1String("presentation")) d["format"] = ss(eventFormat);
        if (start) d["inceput"] = ss(utcText(*start));
        if (end) d["sfarsit"] = ss(utcText(*end));
        // An online presentation sends its link and no place, even if one was picked before. Both
        // are dropped when the "loc" field is switched off.
        if (presentationOnline(s, eventFormat)) {
            if (f.uses(QStringLiteral("loc"))) d["locOnline"] = ss(link.trimmed());
        } else if (place && f.uses(QStringLiteral("loc"))) {
            d["loc"] = {
                {"descriere", ss(placeText.trimmed())}, {"lat", place->lat}, {"lon", place->lon}};
        }
        if (!blank(cod) && f.uses(QStringLiteral("domeniu"))) d["cod"] = ss(*cod);
    }
    if (!attached.empty()) {
        Json list = Json::array();
        for (const auto& a : attached)
            list.push_back({{"id", ss(a.id)}, {"name", ss(a.name)}});
        d["files"] = std::move(list);
    }
    return d;
}

// Gives positions in files, which hold until that list changes. Files already uploaded are
// skipped, so a second attempt sends just the rest, and those past fileMax() are left out because
// no field would carry them.
std::vector<int> ProposalDraft::pendingUploads() const {
    std::vector<int> out;
    if (!filesUsed()) return out;
    const std::size_t n = std::min(files.size(), std::size_t(fileMax()));
    for (std::size_t i = 0; i < n; ++i)
        if (!files[i].uploaded) out.push_back(int(i));
    return out;
}

// Every definition that is not a file is reported, even an optional one switched off: it goes out
// with used false and no value. File fields follow at the end, just those that have an uploaded
// file.
std::vector<ProposalFieldIn> ProposalDraft::fieldsIn() const {
    std::vector<ProposalFieldIn> out;
    const FieldFlags f = flags();
    std::vector<const ProposalFieldDef*> fileDefs;
    for (const auto& d : defs) {
        if (d.type == ProposalFieldType::file) {
            // Collected in order for the pairing below; the pointers lead into defs, which does
            // not change during this call.
            fileDefs.push_back(&d);
            continue;
        }
        ProposalFieldIn in;
        in.field = d.field;
        const bool opt = f.optional(d.field);
        in.used = !opt || usedOptional.contains(d.field);
        if (in.used) {
            if (d.type == ProposalFieldType::special) {
                in.value = specialText(d.field);
            } else if (const QString v = val(d.field); !v.isEmpty()) {
                in.value = v;
            }
        }
        out.push_back(std::move(in));
    }
    if (!filesUsed()) return out;
    // File and definition are matched by position: two files against three definitions fill the
    // first two.
    for (std::size_t i = 0; i < files.size() && i < fileDefs.size(); ++i) {
        // Skipping keeps the positions, so a file not yet uploaded does not shift the next one to
        // another field.
        if (!files[i].uploaded) continue;
        ProposalFieldIn in;
        in.field = fileDefs[i]->field;
        in.value = files[i].uploaded->id;
        in.path = files[i].uploaded->path;
        in.used = true;
        out.push_back(std::move(in));
    }
    return out;
}

// Does not check anything itself: missing() should be empty and the uploads finished before the
// call, or the request goes out with gaps.
ProposalReq ProposalDraft::request() const {
    ProposalReq r;
    r.kind = kind.value_or(ProposalKind::unknown);
    r.subkind = sub.value_or(QString());
    r.title = autoTitle();
    if (!standard() && !blank(description)) r.description = description.trimmed();
    r.details = details();
    if (atSupergroup()) {
        r.nivel = QStringLiteral("supergrup");
        // level() cannot be null here, since atSupergroup() is true only when there is a level.
        r.gogId = level()->gogId;
        r.countMode = vote.countMode;
    }
    r.supportDays = vote.supportDays;
    r.presentDays = vote.presentDays;
    r.voteDays = vote.voteDays;
    r.voteType = vote.voteType;
    // Only the standard form has definitions to answer, so the id and the fields are left out for
    // the free composer.
    if (standard()) {
        r.id = proposalId;
        r.fields = fieldsIn();
    }
    return r;
}

// Takes files in the picked order until fileMax() is reached and drops the rest without a word;
// with no file definitions it takes none. A name already present is skipped, so the earlier file
// stays even if the contents differ.
void ProposalDraft::addFiles(std::vector<PickedFile> picked) {
    for (auto& p : picked) {
        if (qint64(files.size()) >= fileMax()) break;
        const bool twin = std::any_of(files.begin(), files.end(),
                                      [&](const PickedFile& f) { return f.name == p.name; });
        if (!twin) files.push_back(std::move(p));
    }
}

// Compared by id, not by name: two documents may share a name, but one is attached once.
void ProposalDraft::attach(AttachedDoc doc) {
    const bool twin = std::any_of(attached.begin(), attached.end(),
                                  [&](const AttachedDoc& a) { return a.id == doc.id; });
    if (!twin) attached.push_back(std::move(doc));
}

void ProposalDraft::pickSub(const QString& subkind) {
    // "gog" is offered in the list but is no sub-kind to send, so choosing it leaves the draft as
    // it was.
    if (subkind == QLatin1String("gog")) return;
    sub = subkind;
    // The person belongs to the former sub-kind: someone picked for exclusion must not turn into
    // the candidate for leader.
    if (subkind != QLatin1String("split")) chosenPerson.reset();
}

void ProposalDraft::pickKind(ProposalKind k) {
    kind = k;
    // Sub-kinds are offered per kind, so the old one would not fit the new kind.
    sub.reset();
    chosenPerson.reset();
    // A vote type the new kind does not offer would go out unseen.
    if (vote.voteType) {
        const bool personsType =
            *vote.voteType == VoteType::topTwo || *vote.voteType == VoteType::dropLast;
        // The vote type stays only if both sides agree: "topTwo" survives a change to externalRole
        // and is cleared for a document, while a type outside these two is cleared for
        // externalRole.
        if (personsType != (k == ProposalKind::externalRole)) vote.voteType.reset();
    }
}

} // namespace quorvane
