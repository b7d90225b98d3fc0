#pragma once

// The help document "assets/help/documentatie.json", compiled into the program:
//   { "titlu": text, "taburi": [ { "id": text, "titlu": text,
//       "sectiuni": [ { "titlu": text, "reguli": [text, …] } ] } ] }
// Missing keys read as empty; a present key of the wrong type, or a top level
// that is not an object, fails the whole load. Other keys are ignored.

#include "core/json.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace quorvane {

struct HelpSection {
    QString titlu;
    QStringList reguli;

    static HelpSection fromJson(const Json& obj);
};

struct HelpTab {
    QString id;
    QString titlu;
    std::vector<HelpSection> sectiuni;

    static HelpTab fromJson(const Json& obj);
};

class HelpDocError final : public Failure {
public:
    explicit HelpDocError(const QString& text) : Failure(text) {}
};

struct HelpDoc {
    QString titlu;
    std::vector<HelpTab> taburi;

    static HelpDoc fromJson(const Json& value);
    // Decodes the document's bytes; throws JsonFormatError or a type failure.
    static HelpDoc parse(const QByteArray& bytes);
    // Reads and parses the built-in document anew on every call.
    static HelpDoc load();
    static HelpDoc load(const QString& path);
    static QString builtInPath();

    // The first tab with this id, or null.
    const HelpTab* tab(const QString& id) const;
    // For each title in order, every section of the tab titled exactly so, in
    // the tab's order. Unknown titles and an unknown tab add nothing.
    std::vector<HelpSection> pick(const QString& tabId, const QStringList& titles) const;
};

} // namespace quorvane
