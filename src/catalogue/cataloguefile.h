#pragma once

#include "common/runtimeerror.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qiravon {

//! The code page of every catalogue file.
inline constexpr char kCatalogueCodec[] = "GBK";

//! Nothing when `codec` decodes catalogue text correctly; otherwise the error to stop on.
//! A Qt built without ICU has no GBK decoder, and would read every line as empty text.
[[nodiscard]] std::optional<RuntimeError>
checkCatalogueDecoder(const char* codec = kCatalogueCodec);

//! The most bytes of one line that are decoded. Far above any real record, and at least
//! two bytes for each of the 32767 characters a record's separators can lie within, so cutting
//! a line never moves a separator; the rest of a longer line is skipped unread.
#ifdef QIRAVON_CATALOGUE_LINE_BYTES
inline constexpr qsizetype kMaxLineBytes = QIRAVON_CATALOGUE_LINE_BYTES;
#else
inline constexpr qsizetype kMaxLineBytes = 64 * 1024;
#endif

//! One line of a catalogue file as the reader hands it on.
struct CatalogueLine
{
    QString text;
    //! 1 for the file's first line.
    qsizetype number = 0;
    //! The line's length in bytes when it was longer than kMaxLineBytes and `text` holds only
    //! its beginning; 0 for a whole line.
    qsizetype cutFromBytes = 0;
};

//! The lines of one catalogue text file (code page 936), read whole and closed again.
struct CatalogueFile
{
    QStringList lines;
    std::optional<RuntimeError> error;

    //! Reads `path`, which must be a regular file of at most 256 MiB; a missing file gives
    //! error 53, anything else that cannot be read 75. Never blocks on a FIFO or a device.
    static CatalogueFile read(const QString& path);
    //! Reads `path` and hands each line to `line` in file order, after the file is closed;
    //! nothing is handed on when the file cannot be read. Spares large catalogues the list
    //! of every line that read() builds.
    static std::optional<RuntimeError>
    forEachLine(const QString& path, const std::function<void(const CatalogueLine&)>& line);
};

//! Splits raw bytes into lines: CR LF or a lone CR ends a line, a lone LF stays inside it;
//! a last line without a line end is kept, a final line end adds no empty line. Each line is
//! decoded from GBK on its own, so a malformed sequence spoils only its own characters. Of a
//! line longer than kMaxLineBytes only the beginning is decoded, ending before a double-byte
//! character the cut would split.
[[nodiscard]] QStringList decodeCatalogueLines(const QByteArray& bytes);
//! The same lines as decodeCatalogueLines(), handed to `line` one by one with their numbers.
void forEachCatalogueLine(const QByteArray& bytes,
                          const std::function<void(const CatalogueLine&)>& line);

} // namespace qiravon
