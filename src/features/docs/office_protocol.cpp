#include "office_protocol.h"

#include <zip.h>

#include <memory>

namespace quorvane::office {

namespace {

QString dump(const Json& message) {
    return QString::fromUtf8(dumpJson(message));
}

Json typed(const char* type) {
    Json message = Json::object();
    message["type"] = type;
    return message;
}

} // namespace

std::optional<QString> pageOf(DocFormat format) {
    switch (format) {
    case DocFormat::docx:
    case DocFormat::txt:
        return QStringLiteral("docs.html");
    case DocFormat::xlsx:
        return QStringLiteral("sheets.html");
    case DocFormat::pdf:
        return QStringLiteral("pdf.html");
    case DocFormat::pptx:
    case DocFormat::other:
    case DocFormat::unknown:
        break;
    }
    return std::nullopt;
}

QString tooLargeText() {
    return QStringLiteral("depășește 50 MiB.");
}

QString loadMessage(const QString& name, const QByteArray& bytes, bool readOnly) {
    // Built by hand around the Base64 text, which needs no escaping: a
    // document of tens of megabytes is not copied into a JSON value and out.
    const QByteArray b64 = bytes.toBase64();
    QByteArray out;
    out.reserve(b64.size() + name.size() * 3 + 64);
    out += "{\"type\":\"load\",\"name\":";
    out += dumpJson(Json(ss(name)));
    out += ",\"b64\":\"";
    out += b64;
    out += readOnly ? "\",\"readOnly\":true}" : "\",\"readOnly\":false}";
    return QString::fromUtf8(out);
}

QString modeMessage() {
    Json m = typed("mode");
    m["edit"] = true;
    return dump(m);
}

QString exportMessage(qint64 id) {
    Json m = typed("export");
    m["id"] = id;
    return dump(m);
}

QString findMessage() {
    return dump(typed("find"));
}

QString clipboardTextMessage(const QString& text) {
    Json m = typed("clipboard-text");
    m["text"] = ss(text);
    return dump(m);
}

QString zoomMessage(int dir) {
    Json m = typed("zoom");
    m["dir"] = dir;
    return dump(m);
}

QString errorMessage(const QString& text) {
    Json m = typed("error");
    m["text"] = ss(text);
    return dump(m);
}

QString PageMessage::text(const char* key) const {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? qs(it->get<std::string>()) : QString();
}

std::optional<bool> PageMessage::flag(const char* key) const {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

std::optional<qint64> PageMessage::number(const char* key) const {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<qint64>();
}

bool PageMessage::has(const char* key) const {
    return body.contains(key);
}

std::optional<PageMessage> readPageMessage(const QString& text) {
    try {
        Json body = parseJson(text.toUtf8());
        if (!body.is_object()) return std::nullopt;
        PageMessage message;
        const auto type = body.find("type");
        if (type != body.end() && type->is_string()) message.type = qs(type->get<std::string>());
        message.body = std::move(body);
        return message;
    } catch (const Failure&) {
        return std::nullopt;
    }
}

std::optional<QByteArray> strictBase64(const QString& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    qsizetype pad = 0;
    while (pad < text.size() && text[text.size() - 1 - pad] == QLatin1Char('='))
        ++pad;
    if (pad > 2) return std::nullopt;
    for (qsizetype i = 0; i < text.size() - pad; ++i) {
        const char16_t u = text[i].unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                        (u >= '0' && u <= '9') || u == '+' || u == '/';
        if (!ok) return std::nullopt;
    }
    auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return std::move(decoded.decoded);
}

namespace {

struct ZipDiscard {
    void operator()(zip_t* z) const { zip_discard(z); }
};

bool zipWithEntries(const QByteArray& bytes) {
    if (bytes.isEmpty()) return false;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return false;
    }
    std::unique_ptr<zip_t, ZipDiscard> archive(
        zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return false;
    }
    return zip_get_num_entries(archive.get(), 0) > 0;
}

} // namespace

bool validPageBytes(DocFormat format, const QByteArray& bytes) {
    switch (format) {
    case DocFormat::txt:
        return true;
    case DocFormat::docx:
    case DocFormat::xlsx:
        return zipWithEntries(bytes);
    default:
        return !bytes.isEmpty();
    }
}

} // namespace quorvane::office
