// SPDX-License-Identifier: GPL-3.0-or-later
// Owning handles for libzip's objects, so that every way out frees them.
#pragma once

#include <QString>

#include <zip.h>

#include <memory>

namespace HelpArchive::Zip {

struct DiscardArchive
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct FreeSource
{
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};
struct CloseFile
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

using Archive = std::unique_ptr<zip_t, DiscardArchive>;
using Source = std::unique_ptr<zip_source_t, FreeSource>;
using File = std::unique_ptr<zip_file_t, CloseFile>;

// A libzip error record, cleaned up on leaving the scope.
class Error
{
public:
    Error() { zip_error_init(&m_error); }
    ~Error() { zip_error_fini(&m_error); }
    Error(const Error &) = delete;
    Error &operator=(const Error &) = delete;

    zip_error_t *get() { return &m_error; }
    QString text() { return QString::fromLocal8Bit(zip_error_strerror(&m_error)); }

private:
    zip_error_t m_error;
};

// Opens an archive on `source`; the archive owns the source from then on.
inline Archive open(Source source, int flags, Error &error)
{
    zip_t *archive = zip_open_from_source(source.get(), flags, error.get());
    if (archive)
        source.release();
    return Archive(archive);
}

} // namespace HelpArchive::Zip
