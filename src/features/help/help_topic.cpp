/*
 * Holds the fixed table of help topics and gives each one a named accessor. An accessor passes its
 * index to at, which reads the shared list from all; the list is built on the first request and
 * then reused. The index names and the table are tied by position alone, so they must be changed
 * together.
 */
#include "help_topic.h"

namespace quorvane {

namespace {

// Each value is the position of its topic in makeAll: iPropuneri is 3, and the fourth entry is
// "Propuneri". A topic inserted in the table needs its name at the same place here, or every later
// accessor returns its neighbour.
enum Index {
    iVoturi,
    iVotul,
    iPropunerea,
    iPropuneri,
    iEvenimente,
    iTopicuri,
    iDespreSupergrup,
    iComponenta,
    iMembriNoi,
    iSetarileMele,
    iLocatia,
    iSetariLider,
    iCalendarul,
};

std::vector<HelpTopic> makeAll() {
    // Tab ids used by several topics are named once here; those used by a single topic, such as
    // "seful", are written in place.
    const QString voturi = QStringLiteral("voturi");
    const QString supergrupuri = QStringLiteral("supergrupuri");
    const QString membrii = QStringLiteral("membrii");
    // Each entry gives the title, the tab id, the section titles and the button key. Tab and
    // section titles are what HelpDoc::pick takes, which compares them exactly, so a renamed
    // section must be renamed here too. The order of titles is the order shown: "Propunerea" and
    // "Propuneri" name the same two sections in reverse. Only "Despre supergrup" sets a key; the
    // others leave it empty.
    return {
        {QStringLiteral("Voturi"),
         voturi,
         {QStringLiteral("Pagina „Voturi”"), QStringLiteral("Cele trei etape"),
          QStringLiteral("1. Propunerea"), QStringLiteral("2. Inițiativa: prezentarea"),
          QStringLiteral("2. Inițiativa: votul"), QStringLiteral("3. Decizia"),
          QStringLiteral("Tipul votului"), QStringLiteral("Votul în supergrupuri"),
          QStringLiteral("Votul pe documente"), QStringLiteral("Votul pe paragrafe"),
          QStringLiteral("Votul pe articole"), QStringLiteral("Nivelul: grup sau supergrup"),
          QStringLiteral("Funcții externe: candidații la alegeri")},
         {}},
        {QStringLiteral("Votul"),
         voturi,
         {QStringLiteral("Cele trei etape"), QStringLiteral("1. Propunerea"),
          QStringLiteral("2. Inițiativa: prezentarea"), QStringLiteral("2. Inițiativa: votul"),
          QStringLiteral("Tipul votului"), QStringLiteral("3. Decizia"),
          QStringLiteral("Votul în supergrupuri")},
         {}},
        {QStringLiteral("Propunerea"),
         voturi,
         {QStringLiteral("1. Propunerea"), QStringLiteral("Propunerea standard")},
         {}},
        {QStringLiteral("Propuneri"),
         voturi,
         {QStringLiteral("Propunerea standard"), QStringLiteral("1. Propunerea")},
         {}},
        {QStringLiteral("Evenimente"), voturi, {QStringLiteral("Pagina „Evenimente”")}, {}},
        {QStringLiteral("Topicuri"),
         voturi,
         {QStringLiteral("Pagina „Topicuri”"), QStringLiteral("Votul pe documente"),
          QStringLiteral("Votul pe paragrafe"), QStringLiteral("Votul pe articole"),
          QStringLiteral("Nivelul: grup sau supergrup")},
         {}},
        {QStringLiteral("Despre supergrup"),
         supergrupuri,
         {QStringLiteral("Supergrupul"), QStringLiteral("Meniul supergrupului"),
          QStringLiteral("Votul în supergrup"), QStringLiteral("Liderul supergrupului")},
         QStringLiteral("gog-info")},
        {QStringLiteral("Componența supergrupului"),
         supergrupuri,
         {QStringLiteral("Liderul supergrupului"), QStringLiteral("Meniul supergrupului"),
          QStringLiteral("Ieșirea și afilierea")},
         {}},
        {QStringLiteral("Membri noi"), membrii, {QStringLiteral("Intrarea în grup")}, {}},
        {QStringLiteral("Setările mele în grup"),
         membrii,
         {QStringLiteral("Setările mele în grup")},
         {}},
        {QStringLiteral("Locația ta"), membrii, {QStringLiteral("Locația ta")}, {}},
        {QStringLiteral("Setări lider de grup"),
         QStringLiteral("seful"),
         {QStringLiteral("Setări lider de grup")},
         {}},
        {QStringLiteral("Calendarul"),
         QStringLiteral("evenimente"),
         {QStringLiteral("Calendarul"), QStringLiteral("Programările")},
         {}},
    };
}

// The index is not range-checked, so the table must have at least as many entries as Index has
// names.
const HelpTopic& at(Index i) {
    return HelpTopic::all()[std::size_t(i)];
}

} // namespace

// The local static is built on the first call, with thread-safe initialisation, and is never
// changed afterwards. References to its elements therefore stay valid until the program's static
// objects are destroyed.
const std::vector<HelpTopic>& HelpTopic::all() {
    static const std::vector<HelpTopic> topics = makeAll();
    return topics;
}

// This and the accessors below return the very element held in all(), not a copy, so a check that
// walks all() sees the same topics the buttons use.
const HelpTopic& HelpTopic::voturi() {
    return at(iVoturi);
}
const HelpTopic& HelpTopic::votul() {
    return at(iVotul);
}
const HelpTopic& HelpTopic::propunerea() {
    return at(iPropunerea);
}
const HelpTopic& HelpTopic::propuneri() {
    return at(iPropuneri);
}
const HelpTopic& HelpTopic::evenimente() {
    return at(iEvenimente);
}
const HelpTopic& HelpTopic::topicuri() {
    return at(iTopicuri);
}
const HelpTopic& HelpTopic::despreSupergrup() {
    return at(iDespreSupergrup);
}
// iComponenta is 7, which picks the eighth entry, "Componența supergrupului". It shares its tab
// with the entry before it but lists its own sections.
const HelpTopic& HelpTopic::componentaSupergrupului() {
    return at(iComponenta);
}
// This topic and the next two read the same tab, "membrii", and differ only in title and in the
// one section each names.
const HelpTopic& HelpTopic::membriNoi() {
    return at(iMembriNoi);
}
const HelpTopic& HelpTopic::setarileMeleInGrup() {
    return at(iSetarileMele);
}
const HelpTopic& HelpTopic::locatiaTa() {
    return at(iLocatia);
}
const HelpTopic& HelpTopic::setariLiderDeGrup() {
    return at(iSetariLider);
}
// iCalendarul is 12, the last of the thirteen entries, so a topic added after it shifts no
// existing index.
const HelpTopic& HelpTopic::calendarul() {
    return at(iCalendarul);
}

} // namespace quorvane
