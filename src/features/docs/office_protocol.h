#pragma once

// The messages between the application and the office pages (the viewer's
// and the editor's). Every message is the JSON text of one object whose
// "type" names it.
//
// Application to page: "load" {name, b64, readOnly}, "mode" {edit: true},
// "export" {id}, "find", "clipboard-text" {text}, "zoom" {dir: 1, -1 or 0}.
// Page to application: "ready" {engine?}, "loaded", "mode" {edit},
// "page-error" {text}, "changed", "exported" {b64, id?}, "not-loaded",
// "error" {text?}, "clipboard-write" {text}, "clipboard-read".

#include "core/json.h"
#include "doc_enums.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace quorvane::office {

// The page that shows a format, or none: such a file is not opened here.
std::optional<QString> pageOf(DocFormat format);

// The most bytes handed to a page: a page holds several copies of a
// document at once (its Base64 text, the bytes, the engine's model), so a
// larger file would take gigabytes.
inline constexpr qint64 kMaxPageBytes = 50LL * 1024 * 1024;
QString tooLargeText();

QString loadMessage(const QString& name, const QByteArray& bytes, bool readOnly);
QString modeMessage();
QString exportMessage(qint64 id);
QString findMessage();
QString clipboardTextMessage(const QString& text);
QString zoomMessage(int dir);
QString errorMessage(const QString& text);

// One message of a page; text that is not a JSON object gives none.
struct PageMessage {
    QString type;
    Json body;

    // A member as text: "" when missing or not a text.
    QString text(const char* key) const;
    // The same as the UTF-8 bytes it is held in, for a long text read as is.
    QByteArrayView utf8(const char* key) const;
    std::optional<bool> flag(const char* key) const;
    std::optional<qint64> number(const char* key) const;
    bool has(const char* key) const;
};
// Read with the JSON rules of any reader; the texts of members are taken in
// one sweep each, since a document's Base64 is tens of megabytes long.
std::optional<PageMessage> readPageMessage(QStringView text);

// Base64 of the standard alphabet with its padding, nothing else (no
// whitespace, no URL alphabet); none otherwise.
std::optional<QByteArray> strictBase64(QStringView text);
std::optional<QByteArray> strictBase64(QByteArrayView text);
// Whether bytes a page produced may be stored as a document of the format:
// a Word document or a spreadsheet is a zip archive with entries; a text
// may be empty.
bool validPageBytes(DocFormat format, const QByteArray& bytes);

} // namespace quorvane::office
