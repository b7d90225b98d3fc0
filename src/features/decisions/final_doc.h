#pragma once

#include "core/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace quorvane {

class DocsApi;

// The document a "validate" proposal puts to the vote, as picked.
struct ChosenDoc {
    QString id;
    QString name;
    QString path;
};

// The document a "validate" proposal puts to the final vote, with the texts of
// its paragraphs when its topic votes paragraph by paragraph.
struct FinalDoc {
    QString id;
    QString groupId;
    QString name;
    QString topicId;
    qint64 version = 0;
    QString path; // the documents server's disk path
    bool byParagraphs = false;
    QStringList paragrafeText; // only when by paragraphs

    // The proposal's "details": "document", and "paragrafeText" when voted by
    // paragraphs and at least one paragraph was found.
    Json details() const;
    // The note under the chosen document.
    QString note() const;
};

// Reads the file, its topic and, only when the topic votes by paragraphs, the
// content at the file's version. Any request's failure ends it.
QCoro::Task<FinalDoc> loadFinalDoc(DocsApi& api, QString fileId);

} // namespace quorvane
