#pragma once

// Reading the zip archives that Word documents and spreadsheets are.

#include <QByteArray>
#include <memory>
#include <zip.h>

namespace quorvane {

struct ZipDiscard {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipDiscard>;

// The archive held in the bytes, which must outlive it; null when they hold
// none. flags: zip_open's (ZIP_CHECKCONS for a thorough look).
inline ZipArchive openZip(const QByteArray& bytes, int flags = 0) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return nullptr;
    }
    ZipArchive archive(zip_open_from_source(source, ZIP_RDONLY | flags, &error));
    zip_error_fini(&error);
    if (!archive) zip_source_free(source);
    return archive;
}

} // namespace quorvane
