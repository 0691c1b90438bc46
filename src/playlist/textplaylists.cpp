// The line-based playlist formats: M3U and PLS.

#include "playlist/playlistentries.h"
#include "playlist/playlistformats.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace qiravon::playlist {

namespace {

// Calls `f` with each line; CR, LF and CRLF all end one.
template <typename F> void forEachLine(QByteArrayView body, F&& f)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] != '\n' && body[i] != '\r')
            continue;
        // Empty lines are passed on too: "a\n\nb" gives "a", "" and "b".
        f(body.sliced(start, i - start));
        // CR followed by LF is taken as one line end, so "a\r\nb" gives two lines, not three. A
        // lone CR also ends a line.
        if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A last line without a line break is still passed on; a body that ends in a break adds
    // nothing more.
    if (start < body.size())
        f(body.sliced(start));
}

QByteArrayView withoutBom(QByteArrayView line)
{
    return line.startsWith("\xEF\xBB\xBF") ? line.sliced(3) : line;
}

} // namespace

QList<QUrl> parseM3u(const QByteArray& body, const QUrl& base, qsizetype max)
{
    PlaylistEntries entries(max);
    forEachLine(body, [&](QByteArrayView line) {
        // The mark is removed on every line, after trimming; add() trims again, so spaces after
        // the mark do no harm.
        const QByteArrayView entry = withoutBom(line.trimmed());
        if (!entry.isEmpty() && !entry.startsWith('#'))
            entries.add(entry, base);
    });
    return entries.take();
}

QList<QUrl> parsePls(const QByteArray& body, const QUrl& base, qsizetype max)
{
    // FileN keys may come in any order and with gaps; N orders them. The first usable value
    // of each N counts.
    struct Value
    {
        int number;
        QByteArrayView text;
    };
    std::vector<Value> values;
    forEachLine(body, [&](QByteArrayView line) {
        // Only the first '=' splits, so a query such as "?a=b" stays whole in the value.
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            return;
        const QByteArrayView key = line.first(eq).trimmed();
        // "File1" and "file12" pass. "Title1" does not, and a bare "File" fails toInt() below.
        if (key.size() < 4 || key.first(4).compare("file", Qt::CaseInsensitive) != 0)
            return;
        bool ok = false;
        const int number = key.sliced(4).toInt(&ok);
        if (ok)
            values.push_back({number, line.sliced(eq + 1)});
    });
    // A stable sort keeps values with the same number in file order, so the first one written is
    // tried first.
    std::stable_sort(values.begin(), values.end(),
                     [](const Value& a, const Value& b) { return a.number < b.number; });
    PlaylistEntries entries(max);
    std::optional<int> taken;
    for (const Value& value : values) {
        if (entries.full())
            break;
        // A number is settled only once one of its values gives an entry. File2=bad, File1=a,
        // File2=b sort to a, bad, b and give a and b.
        if (taken != value.number && entries.add(value.text, base))
            taken = value.number;
    }
    return entries.take();
}

} // namespace qiravon::playlist
