/*
 * Decodes the help document from JSON into tabs and sections and looks them up. Loading goes from
 * the path to bytes to JSON to records, each level building its children through its own fromJson.
 * The first wrong type throws, so a caller gets a whole document or none.
 */
#include "help_doc.h"

#include <QFile>

// The compiled-in resources of a static library are registered on first use.
static void registerHelpResources() {
    // Q_INIT_RESOURCE can't be used inside a namespace, which is why this function stands outside
    // quorvane.
    Q_INIT_RESOURCE(help);
}

namespace quorvane {

namespace {

// A present key must hold an array; a missing or null one reads as empty.
const Json* arrayAt(const Json& obj, const char* key) {
    const Json* v = read::find(obj, key);
    if (v && !v->is_array())
        throw JsonTypeError(
            QStringLiteral("Cheia „%1” trebuie să fie o listă.").arg(QString::fromUtf8(key)));
    return v;
}

// Hands back the same item, so the check can sit inside the call that decodes it; key serves only
// the error text.
const Json& objectItem(const Json& item, const char* key) {
    if (!item.is_object())
        throw JsonTypeError(QStringLiteral("Elementele din „%1” trebuie să fie obiecte.")
                                .arg(QString::fromUtf8(key)));
    return item;
}

// Decodes the array under key in order; one item that is not an object fails the whole list.
template <typename R> std::vector<R> objects(const Json& obj, const char* key) {
    std::vector<R> out;
    if (const Json* list = arrayAt(obj, key))
        for (const Json& item : *list)
            out.push_back(R::fromJson(objectItem(item, key)));
    return out;
}

} // namespace

HelpSection HelpSection::fromJson(const Json& obj) {
    HelpSection s;
    s.titlu = read::text(obj, "titlu");
    if (const Json* rules = arrayAt(obj, "reguli")) {
        for (const Json& rule : *rules) {
            // Rules are not converted: a number such as 5 in the list is an error, not the text
            // "5".
            if (!rule.is_string())
                throw JsonTypeError(QStringLiteral("Regulile trebuie să fie texte."));
            s.reguli << qs(rule.get<std::string>());
        }
    }
    return s;
}

HelpTab HelpTab::fromJson(const Json& obj) {
    HelpTab t;
    t.id = read::text(obj, "id");
    t.titlu = read::text(obj, "titlu");
    t.sectiuni = objects<HelpSection>(obj, "sectiuni");
    return t;
}

HelpDoc HelpDoc::fromJson(const Json& value) {
    if (!value.is_object())
        throw JsonTypeError(QStringLiteral("Documentul trebuie să fie un obiect JSON."));
    HelpDoc d;
    d.titlu = read::text(value, "titlu");
    d.taburi = objects<HelpTab>(value, "taburi");
    return d;
}

HelpDoc HelpDoc::parse(const QByteArray& bytes) {
    return fromJson(parseJson(bytes));
}

QString HelpDoc::builtInPath() {
    return QStringLiteral(":/assets/help/documentatie.json");
}

HelpDoc HelpDoc::load() {
    // The comma expression gives the void call a value, so it can initialise a static; the
    // registration thus runs once, however often load is called, and before the file is opened.
    static const bool registered = (registerHelpResources(), true);
    Q_UNUSED(registered);
    return load(builtInPath());
}

HelpDoc HelpDoc::load(const QString& path) {
    QFile file(path);
    // A file that can't be opened has its own error type, distinct from the failures of parsing.
    if (!file.open(QIODevice::ReadOnly))
        throw HelpDocError(QStringLiteral("fișierul nu se poate deschide (%1).").arg(path));
    return parse(file.readAll());
}

// The result points into taburi, so it is valid only while this document lives and its tabs are
// not changed.
const HelpTab* HelpDoc::tab(const QString& id) const {
    for (const HelpTab& t : taburi)
        if (t.id == id) return &t;
    return nullptr;
}

// The titles lead and the tab follows: for sections A, B, A and titles B, A the result is B, A, A.
// A title listed twice adds its sections twice. The sections are copies, independent of the
// document.
std::vector<HelpSection> HelpDoc::pick(const QString& tabId, const QStringList& titles) const {
    std::vector<HelpSection> out;
    const HelpTab* t = tab(tabId);
    if (!t) return out;
    for (const QString& title : titles)
        for (const HelpSection& s : t->sectiuni)
            if (s.titlu == title) out.push_back(s);
    return out;
}

} // namespace quorvane
