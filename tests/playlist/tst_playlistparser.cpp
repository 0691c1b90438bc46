/*
 * Checks how playlists are recognised and read: by the URL's path suffix, by the Content-Type, by
 * sniffing the body's first bytes, and then by parsing M3U, PLS, ASX and XSPF bodies into station
 * URLs resolved against kBase. Most checks go through parsed(), which turns each URL into its
 * fully encoded string so that percent escapes compare byte for byte. The rest call readPlaylist()
 * directly to see its refused flag and its entry cap. One data-driven test ties the parser's
 * filter to checkStationAddress(), so an entry is kept exactly when the player would take it or
 * report it as MMS.
 */
#include "player/stationaddress.h"
#include "playlist/playlistparser.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace qiravon;

namespace {

const QUrl kBase(u"http://radio.example/lists/station.pls"_s);

// Returns the parsed entries in order as FullyEncoded strings, so raw bytes show up as %XX escapes
// and can be compared literally.
QStringList parsed(PlaylistKind kind, const QByteArray& body)
{
    QStringList out;
    for (const QUrl& url : parsePlaylist(kind, body, kBase))
        out.append(url.toString(QUrl::FullyEncoded));
    return out;
}

} // namespace

class TestPlaylistParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void kindFromName()
    {
        // The suffix is matched without regard to case, so ".M3U" counts.
        QCOMPARE(playlistKindFromUrl(QUrl(u"http://h/a.M3U"_s)), PlaylistKind::M3u);
        // The query is ignored when the suffix is read, and ".m3u8" maps to Hls rather than M3u.
        QCOMPARE(playlistKindFromUrl(QUrl(u"http://h/live.m3u8?token=1"_s)), PlaylistKind::Hls);
        QCOMPARE(playlistKindFromUrl(QUrl(u"http://h/a.pls"_s)), PlaylistKind::Pls);
        QCOMPARE(playlistKindFromUrl(QUrl(u"http://h/a.asx"_s)), PlaylistKind::Asx);
        QCOMPARE(playlistKindFromUrl(QUrl(u"http://h/a.xspf"_s)), PlaylistKind::Xspf);
        // Only the path is looked at: a ".pls" that appears only in the query gives None.
        QCOMPARE(playlistKindFromUrl(QUrl(u"http://h/stream?f=a.pls"_s)), PlaylistKind::None);
        QCOMPARE(playlistKindFromUrl(QUrl(u"http://h/stream.mp3"_s)), PlaylistKind::None);
    }

    void kindFromContentTypeIgnoresParameters()
    {
        // Anything after ';' is dropped before the type is compared.
        QCOMPARE(playlistKindFromContentType("audio/x-scpls; charset=UTF-8"), PlaylistKind::Pls);
        // The media type is compared without regard to case.
        QCOMPARE(playlistKindFromContentType("Audio/X-MpegURL"), PlaylistKind::M3u);
        QCOMPARE(playlistKindFromContentType("application/xspf+xml"), PlaylistKind::Xspf);
        QCOMPARE(playlistKindFromContentType("video/x-ms-asf"), PlaylistKind::Asx);
        QCOMPARE(playlistKindFromContentType("audio/mpeg"), PlaylistKind::None);
    }

    void sniffTellsHlsFromAPlainM3u()
    {
        // "#EXTM3U" on its own is a plain M3U; here the EXTINF line does not make it HLS.
        QCOMPARE(sniffPlaylist("#EXTM3U\n#EXTINF:-1,Radio\nhttp://h/s\n"), PlaylistKind::M3u);
        // The bytes ahead of "#EXTM3U" and the CRLF line ends are tolerated, and an #EXT-X- tag
        // turns the result into Hls.
        QCOMPARE(sniffPlaylist("\xEF\xBB\xBF#EXTM3U\r\n#EXT-X-TARGETDURATION:10\r\n"),
                 PlaylistKind::Hls);
        // Leading spaces before "[playlist]" are skipped.
        QCOMPARE(sniffPlaylist("  [playlist]\nFile1=http://h/s"), PlaylistKind::Pls);
        QCOMPARE(sniffPlaylist("<ASX version=\"3.0\">"), PlaylistKind::Asx);
        QCOMPARE(sniffPlaylist("<?xml version=\"1.0\"?><playlist "
                               "xmlns=\"http://xspf.org/ns/0/\">"),
                 PlaylistKind::Xspf);
        // Markup that is neither an ASX nor an XSPF root gives None, as do the binary bytes on the
        // next line.
        QCOMPARE(sniffPlaylist("<!DOCTYPE html><html>"), PlaylistKind::None);
        QCOMPARE(sniffPlaylist("\xFF\xFB\x90\x00 mp3 frame"), PlaylistKind::None);
    }

    void m3uKeepsOrderSkipsCommentsAndResolvesRelativeEntries()
    {
        // Line ends mix CRLF, a lone CR and LF. The blank line and the "#"-lines, including the
        // non-ASCII title, yield nothing, and "two.mp3" is resolved against kBase's folder.
        const QByteArray body = "#EXTM3U\r\n#EXTINF:-1,一台\r\nhttp://a.example/one\r\n\r\n"
                                "two.mp3\rhttps://b.example:8443/three?x=1&y=2\n";
        QCOMPARE(parsed(PlaylistKind::M3u, body),
                 (QStringList{u"http://a.example/one"_s, u"http://radio.example/lists/two.mp3"_s,
                              u"https://b.example:8443/three?x=1&y=2"_s}));
    }

    void entriesThatWouldOpenLocalFilesAreDropped()
    {
        const QByteArray body = "file:///etc/passwd\n/etc/shadow\njavascript:alert(1)\n"
                                "mms://media.example/live\nhttp://ok.example/s\n";
        const QStringList urls = parsed(PlaylistKind::M3u, body);
        // "/etc/shadow" resolves against the playlist's own server, which is harmless.
        QCOMPARE(urls, (QStringList{u"http://radio.example/etc/shadow"_s,
                                    u"mms://media.example/live"_s, u"http://ok.example/s"_s}));
    }

    // One rule for what a station's address may be, wherever the address came from: an
    // entry the player would refuse is not worth keeping, and one it plays is not dropped.
    void entriesAreKeptExactlyWhenTheyAreStationAddresses_data()
    {
        QTest::addColumn<QByteArray>("entry");
        // Each row is one bare entry, named after itself; whether it is kept is decided by the
        // test, not by the row.
        for (const char* entry : {"http://h/s",
                                  "https://h/s",
                                  "rtsp://h/s",
                                  "rtspt://h/s",
                                  "rtsps://h/s",
                                  "rtmp://h/app/s",
                                  "rtmps://h/app/s",
                                  "rtmpt://h/app/s",
                                  "mms://h/s",
                                  "mmsh://h/s",
                                  "mmst://h/s",
                                  "mmsu://h/s",
                                  "icy://h/s",
                                  "file:///etc/passwd",
                                  "fd://0",
                                  "testbin://audio",
                                  "data:audio/mpeg;base64,AAAA",
                                  "udp://h:5004",
                                  "smb://h/s",
                                  "ftp://h/s",
                                  "http:///etc/passwd"})
            QTest::newRow(entry) << QByteArray(entry);
    }

    void entriesAreKeptExactlyWhenTheyAreStationAddresses()
    {
        QFETCH(QByteArray, entry);
        // The entry is given its own line, so the parser sees a one-entry M3U.
        const QList<QUrl> urls = parsePlaylist(PlaylistKind::M3u, entry + '\n', kBase);
        const PlayerError verdict = checkStationAddress(QString::fromLatin1(entry)).error;
        // MmsUnsupported still counts as a station: that address is recognised, only not played,
        // so its entry has to survive parsing.
        const bool station = verdict == PlayerError::None || verdict == PlayerError::MmsUnsupported;
        QCOMPARE(urls.size(), station ? 1 : 0);
    }

    void nonAsciiBytesAreSentBackAsTheyStand()
    {
        // GBK for "电台" in a path: the server must get its own bytes back.
        const QStringList urls = parsed(PlaylistKind::M3u, "http://h.example/\xB5\xE7\xCC\xA8.mp3");
        // The bytes are not decoded as text; each one goes back to the server as a percent escape.
        QCOMPARE(urls, QStringList{u"http://h.example/%B5%E7%CC%A8.mp3"_s});
    }

    void plsOrdersByNumberAndToleratesCaseAndGaps()
    {
        // Keys match without regard to case, spaces around '=' and the value are trimmed, and the
        // order is numeric (1, 3, 10, not 1, 10, 3). The second File1 is dropped, "FileX" has no
        // number and is skipped, and Title, NumberOfEntries and Version lines yield nothing.
        const QByteArray body = "[playlist]\r\nNumberOfEntries=3\r\nfile3=http://h/three\r\n"
                                "Title3=x\r\nFILE1 = http://h/one \r\nFile10=http://h/ten\r\n"
                                "File1=http://h/duplicate\r\nFileX=http://h/bad\r\nVersion=2\r\n";
        QCOMPARE(parsed(PlaylistKind::Pls, body),
                 (QStringList{u"http://h/one"_s, u"http://h/three"_s, u"http://h/ten"_s}));
    }

    void asxEntitiesAreDecodedOnce()
    {
        // "&amp;lt;" loses only one level, ending as "&lt;", and "&amp;c" becomes "&c"; a second
        // decoding pass would have turned the first into "<".
        const QByteArray body = "<asx><ref href=\"http://h/a?q=&amp;lt;b&amp;c=1\"/></asx>";
        QCOMPARE(parsed(PlaylistKind::Asx, body), QStringList{u"http://h/a?q=&lt;b&c=1"_s});
    }

    void asxTagsEndOutsideQuotes()
    {
        // The '>' inside foo's quotes does not end the tag. "Ref" matches in any case, a newline
        // and spaces may surround '=', single quotes work, and the last tag is dropped because it
        // never closes.
        const QByteArray body = "<ref foo=\"a>b\" href=\"http://h/one\"><Ref\nhref = 'http://h/two'"
                                "/><ref href=\"http://h/never-closed";
        QCOMPARE(parsed(PlaylistKind::Asx, body),
                 (QStringList{u"http://h/one"_s, u"http://h/two"_s}));
    }

    void documentTypesAndEntitiesAreRefused_data()
    {
        QTest::addColumn<PlaylistKind>("kind");
        QTest::addColumn<QByteArray>("body");
        // Both an internal entity subset and a bare DOCTYPE make XSPF reading refuse the whole
        // document.
        QTest::newRow("xspf, internal entity")
            << PlaylistKind::Xspf
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE playlist [<!ENTITY e \"aaaa\">]>"
                          "<playlist><trackList><track><location>http://h/&e;&e;</location>"
                          "</track></trackList></playlist>");
        QTest::newRow("xspf, bare doctype")
            << PlaylistKind::Xspf
            << QByteArray("<!DOCTYPE playlist><playlist><trackList><track><location>http://h/a"
                          "</location></track></trackList></playlist>");
        QTest::newRow("asx, entity")
            << PlaylistKind::Asx << QByteArray("<!ENTITY e \"x\"><asx><ref href=\"http://h/a\"/>");
        // The declaration is matched in any case, and a refusal discards even the valid ref after
        // it.
        QTest::newRow("asx, doctype in any case")
            << PlaylistKind::Asx << QByteArray("<!doctype asx><ASX><REF HREF=\"http://h/a\"/>");
    }

    void documentTypesAndEntitiesAreRefused()
    {
        QFETCH(PlaylistKind, kind);
        QFETCH(QByteArray, body);
        const PlaylistRead read = readPlaylist(kind, body, kBase);
        // refused marks the whole body as turned down; it is not the same as an empty but
        // acceptable playlist.
        QVERIFY(read.refused);
        QVERIFY(read.entries.isEmpty());
    }

    void overlongEntriesAreDropped()
    {
        const QByteArray longest = "http://h/" + QByteArray(kMaxEntryBytes - 9, 'a');
        const QByteArray tooLong = longest + 'a';
        // Of the three lines, only tooLong is dropped, which leaves 2 entries; the limit is
        // inclusive.
        QCOMPARE(parsePlaylist(PlaylistKind::M3u, tooLong + "\n" + longest + "\nhttp://h/b", kBase)
                     .size(),
                 2);
        const QByteArray xspf = "<playlist><trackList><track><location>" + tooLong +
                                "</location></track><track><location>http://h/b</location>"
                                "</track></trackList></playlist>";
        // In XSPF the over-long location is skipped and reading carries on to the next track.
        QCOMPARE(parsed(PlaylistKind::Xspf, xspf), QStringList{u"http://h/b"_s});
    }

    void readingStopsAtTheCap()
    {
        QByteArray m3u;
        for (int i = 0; i < 50; ++i)
            m3u += "file:///x\nhttp://h/" + QByteArray::number(i) + '\n';
        const PlaylistRead read = readPlaylist(PlaylistKind::M3u, m3u, kBase, 3);
        QCOMPARE(read.entries, (QList<QUrl>{QUrl(u"http://h/0"_s), QUrl(u"http://h/1"_s),
                                            QUrl(u"http://h/2"_s)}));
        // PLS orders by number before the cap applies.
        const PlaylistRead pls = readPlaylist(
            PlaylistKind::Pls, "File9=http://h/9\nFile2=http://h/2\nFile5=http://h/5\n", kBase, 2);
        // Sorted first to 2, 5, 9 and then cut to 2, so File9 is the one lost even though it comes
        // first in the body.
        QCOMPARE(pls.entries, (QList<QUrl>{QUrl(u"http://h/2"_s), QUrl(u"http://h/5"_s)}));
    }

    void asxAcceptsTheLooseMarkupFoundInTheWild()
    {
        // Tags and attributes come in mixed case, values are in double quotes, single quotes or
        // none, "&amp;" is decoded, and ENTRYREF's href is returned like any other entry.
        const QByteArray body = "<ASX Version=\"3.0\"><Entry><Ref HREF=\"mms://h/live\"/>"
                                "<ref href='http://h/a?x=1&amp;y=2'></Entry>"
                                "<entry><REF href=http://h/b></entry>"
                                "<ENTRYREF href=\"http://h/more.asx\"/></ASX>";
        QCOMPARE(parsed(PlaylistKind::Asx, body),
                 (QStringList{u"mms://h/live"_s, u"http://h/a?x=1&y=2"_s, u"http://h/b"_s,
                              u"http://h/more.asx"_s}));
    }

    void xspfReadsTrackLocationsAndKeepsThoseBeforeAnError()
    {
        const QByteArray body =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><location>http://h/self"
            "</location><trackList><track><title>A</title><location>http://h/a</location>"
            "</track><track><location> http://h/b </location></track><track><location>x<";
        QCOMPARE(parsed(PlaylistKind::Xspf, body), (QStringList{u"http://h/a"_s, u"http://h/b"_s}));
    }

    void emptyOrGarbageGivesNoEntries()
    {
        // An empty PLS, binary bytes read as M3U, and HTML read as XSPF all give an empty list
        // rather than an error.
        QVERIFY(parsed(PlaylistKind::Pls, QByteArray()).isEmpty());
        QVERIFY(parsed(PlaylistKind::M3u, QByteArray("\xFF\xFB\x90\x00\x01\x02", 6)).isEmpty());
        QVERIFY(parsed(PlaylistKind::Xspf, "<html><body>no</body></html>").isEmpty());
    }
};

// Runs the test as a console program, without a GUI application.
QTEST_GUILESS_MAIN(TestPlaylistParser)
#include "tst_playlistparser.moc"
