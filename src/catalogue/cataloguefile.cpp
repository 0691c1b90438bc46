#include "catalogue/cataloguefile.h"

#include "catalogue/log.h"
#include "catalogue/regularfile.h"

#include <QStringDecoder>
#include <algorithm>
#include <utility>

// A fuzzing build shrinks the blocks, so that small inputs cross many of their boundaries.
#ifndef QIRAVON_CATALOGUE_BLOCK_BYTES
#define QIRAVON_CATALOGUE_BLOCK_BYTES (64 * 1024)
#endif

using namespace Qt::StringLiterals;

namespace qiravon {

std::optional<RuntimeError>
CatalogueFile::forEachLine(const QString& path,
                           const std::function<void(const CatalogueLine&)>& line)
{
    // Checked once per run: without a working decoder every line would read as empty text
    // and the catalogue would look loaded.
    static const std::optional<RuntimeError> decoderError = checkCatalogueDecoder();
    if (decoderError) {
        RuntimeError error = *decoderError;
        error.path = path;
        return error;
    }
    // Read whole and closed before the lines are handed on: no catalogue file stays open
    // while rows are added.
    const FileBytes file = readRegularFile(path);
    if (file.error)
        return file.error;
    qCDebug(lcCatalogue) << "read" << path << file.bytes.size() << "bytes";
    forEachCatalogueLine(file.bytes, line);
    return std::nullopt;
}

CatalogueFile CatalogueFile::read(const QString& path)
{
    CatalogueFile result;
    result.error =
        forEachLine(path, [&](const CatalogueLine& line) { result.lines.append(line.text); });
    return result;
}

namespace {

bool isLeadByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x81 && b <= 0xFE;
}

bool isTrailByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
}

// Whether the line stops between a lead byte and its trail byte.
bool endsInsideCharacter(QByteArrayView line)
{
    if (line.isEmpty() || !isLeadByte(line.back()))
        return false;
    qsizetype i = 0;
    while (i < line.size() - 1)
        i += isLeadByte(line[i]) && isTrailByte(line[i + 1]) ? 2 : 1;
    return i == line.size() - 1;
}

// Just past the line end whose CR is at `cr`.
qsizetype afterLineEnd(QByteArrayView bytes, qsizetype cr)
{
    return cr + 1 < bytes.size() && bytes[cr + 1] == '\n' ? cr + 2 : cr + 1;
}

// The start of the line that holds the byte at `at` (the next line's, should that byte be the
// LF of a CR LF), searching back no further than `from`, itself the start of a line. Searching
// back from where the line is known to be, not from its end, keeps a huge line from being
// walked through twice.
qsizetype lineStartAt(QByteArrayView bytes, qsizetype from, qsizetype at)
{
    for (qsizetype i = at - 1; i >= from; --i) {
        if (bytes[i] == '\r')
            return afterLineEnd(bytes, i);
    }
    return from;
}

// The beginning of a line longer than kMaxLineBytes, decoded as if it ended there. A
// double-byte character the cut would split is left out whole rather than turned into a
// broken one; the rest of the line is never decoded, so its length costs nothing.
CatalogueLine cutLine(QStringDecoder& decoder, QByteArrayView raw, qsizetype number)
{
    qsizetype kept = 0;
    while (kept < kMaxLineBytes) {
        const bool pair =
            kept + 1 < raw.size() && isLeadByte(raw[kept]) && isTrailByte(raw[kept + 1]);
        kept += pair ? 2 : 1;
    }
    if (kept > kMaxLineBytes)
        kept -= 2;
    const QByteArrayView head = raw.first(kept);
    QString text = decoder.decode(head);
    if (endsInsideCharacter(head))
        text.append(QChar::ReplacementCharacter);
    return CatalogueLine{std::move(text), number, raw.size()};
}

} // namespace

std::optional<RuntimeError> checkCatalogueDecoder(const char* codec)
{
    // 中文|北京億 in GBK; 億 (0x83 0x7C) is outside GB2312 and ends in the byte of '|', so only
    // a real GBK decoder gets the whole text right.
    const QByteArray known("\xD6\xD0\xCE\xC4|\xB1\xB1\xBE\xA9\x83\x7C");
    const QString expected = u"中文|北京億"_s;
    QStringDecoder decoder(codec, QStringDecoder::Flag::Stateless);
    if (decoder.isValid() && decoder.decode(known) == expected && !decoder.hasError())
        return std::nullopt;
    qCCritical(lcCatalogue) << "no usable text decoder for" << codec;
    return RuntimeError{
        48,
        u"Error in loading DLL: no working %1 text decoder, so the catalogue files cannot be "
        u"read (a Qt built without ICU has none)"_s.arg(QString::fromLatin1(codec)),
        {}};
}

void forEachCatalogueLine(const QByteArray& bytes,
                          const std::function<void(const CatalogueLine&)>& line)
{
    // CR and LF are never part of a double-byte character, and the decoder resumes at any
    // byte below 0x40 after a broken sequence, so decoding many whole lines at once and then
    // splitting the text gives the same lines as splitting the raw bytes first. One decoder
    // call per block instead of per line halves the cost of a large catalogue.
    constexpr qsizetype kBlockBytes = QIRAVON_CATALOGUE_BLOCK_BYTES;
    // Only the line a block is stretched into can then be too long, which keeps the check
    // for it to one line a block.
    static_assert(kBlockBytes <= kMaxLineBytes, "a line inside one block is never cut");
    const QByteArrayView all(bytes);
    const qsizetype size = all.size();
    QStringDecoder decoder(kCatalogueCodec, QStringDecoder::Flag::Stateless);
    const qsizetype lastEnd = bytes.lastIndexOf('\r');
    qsizetype lastLineStart = lastEnd + 1;
    if (lastEnd >= 0 && lastLineStart < size && all[lastLineStart] == '\n')
        ++lastLineStart;
    qsizetype number = 0;

    // Lines from `from`, a line start, to `to`, just past a line end or the end of the file.
    const auto decodeLines = [&](qsizetype from, qsizetype to) {
        const QString text = decoder.decode(all.sliced(from, to - from));
        qsizetype start = 0;
        for (qsizetype cr = text.indexOf(u'\r'); cr >= 0; cr = text.indexOf(u'\r', start)) {
            line(CatalogueLine{text.sliced(start, cr - start), ++number, 0});
            start = cr + 1 < text.size() && text[cr + 1] == u'\n' ? cr + 2 : cr + 1;
        }
        // Only the file's last line can lack a line end. Whether there is one is a question
        // for the bytes: a line of a single broken character decodes to nothing.
        if (to == size && lastLineStart < size) {
            QString last = text.sliced(start);
            // The stateless decoder silently drops a lead byte cut off by the end of the file;
            // mark it like any other malformed sequence so the damage stays visible.
            if (endsInsideCharacter(all.sliced(lastLineStart)))
                last.append(QChar::ReplacementCharacter);
            line(CatalogueLine{std::move(last), ++number, 0});
        }
    };

    qsizetype blockStart = 0;
    while (blockStart < size) {
        qsizetype blockEnd = std::min(blockStart + kBlockBytes, size);
        if (blockEnd < size) {
            // Stretch the block to the end of the line it cuts into, unless that line is too
            // long to be read whole.
            const qsizetype cr = bytes.indexOf('\r', blockEnd - 1);
            const qsizetype textEnd = cr < 0 ? size : cr;
            const qsizetype lineStart = lineStartAt(all, blockStart, blockEnd - 1);
            if (textEnd - lineStart > kMaxLineBytes) {
                if (lineStart > blockStart)
                    decodeLines(blockStart, lineStart);
                line(cutLine(decoder, all.sliced(lineStart, textEnd - lineStart), ++number));
                blockStart = cr < 0 ? size : afterLineEnd(all, cr);
                continue;
            }
            blockEnd = cr < 0 ? size : afterLineEnd(all, cr);
        }
        decodeLines(blockStart, blockEnd);
        blockStart = blockEnd;
    }
}

QStringList decodeCatalogueLines(const QByteArray& bytes)
{
    QStringList lines;
    forEachCatalogueLine(bytes, [&](const CatalogueLine& line) { lines.append(line.text); });
    return lines;
}

} // namespace qiravon
