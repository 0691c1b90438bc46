/*
 * Fills the category bar from a map file and lays it out. One caption per line of the file goes to
 * the region links in order, and the file's read is finished before any link changes. The region
 * links then form two rows. Each row starts at a fixed point in twips, and every later link sits
 * just right of the one before it. Last, the fixed links get their captions, the bar's colour and
 * their shell setting. Only the home-page and blog links get a shell target.
 */
#include "navigation/categorybar.h"

#include "catalogue/cataloguefile.h"
#include "catalogue/fieldbounds.h"
#include "common/twips.h"
#include "navigation/log.h"
#include "navigation/weblinks.h"
#include "widgets/linklabel.h"

using namespace Qt::StringLiterals;

namespace qiravon {

namespace {

constexpr BgrColor kBarBackColor = 15718293; // RGB(149, 215, 239)
constexpr int kRowGap = 60;                  // twips between a link and the next
constexpr int kRow1Top = 1080;
constexpr int kRow2Top = 1440;
constexpr int kRowLeft = 1080;

int leftTwips(const QWidget* w)
{
    return w->x() * kTwipsPerPixel;
}
int widthTwips(const QWidget* w)
{
    return w->width() * kTwipsPerPixel;
}

void moveTwips(QWidget* w, int left, int top)
{
    w->move(twipsToPx(left), twipsToPx(top));
}

// Places regions[first+1..last] one after another. Each left edge is the previous link's left edge
// plus its width plus kRowGap. Example: a link at 150 twips that is 750 twips wide puts the next
// one at 150 + 750 + 60 = 960 twips.
void layoutRow(const CategoryBarLinks& links, std::size_t first, std::size_t last)
{
    LinkLabel* start = links.regions[first];
    for (std::size_t i = first; i <= last; ++i) {
        LinkLabel* link = links.regions[i];
        link->SetBackColor(kBarBackColor);
        if (i != first) {
            const LinkLabel* before = links.regions[i - 1];
            // The top comes from the row's first link, so that link must already be moved when
            // this runs.
            moveTwips(link, widthTwips(before) + leftTwips(before) + kRowGap,
                      start->y() * kTwipsPerPixel);
            link->SetShell(false, QString());
        }
        link->setVisible(true);
    }
}

} // namespace

std::optional<RuntimeError> BuildCategoryBar(const CategoryBarLinks& links, const QString& mapPath)
{
    // Only this many captions are ever kept, however long the file is.
    const auto places = static_cast<qsizetype>(links.regions.size());
    // A caption names a category that radiolist.cdb lines choose, so both are bounded alike
    // and a bounded category still finds its region. Lines past the bar's places are only
    // counted: the file's length must not decide what the bar holds in memory.
    QStringList captions;
    qsizetype lines = 0;
    {
        CutNotes notes(mapPath);
        const std::optional<RuntimeError> error =
            CatalogueFile::forEachLine(mapPath, [&](const CatalogueLine& line) {
                if (++lines > places)
                    return;
                FieldCuts cuts;
                captions.append(boundText(line.text, kMaxCategoryChars, "caption", cuts));
                notes.note(line, cuts);
            });
        // Returning here leaves every link as it was, because no caption has been set yet.
        if (error)
            return error;
    }
    if (lines > places) {
        // A longer file used to end the program; the bar has its places, the rest is dropped.
        qCWarning(lcNavigation, "%ls has %lld lines; lines after line %lld are ignored",
                  qUtf16Printable(mapPath), static_cast<long long>(lines),
                  static_cast<long long>(places));
    }
    // captions never outnumbers the places, so the index stays in range. Links past the file's
    // last line keep their caption.
    for (qsizetype i = 0; i < captions.size(); ++i)
        links.regions[static_cast<std::size_t>(i)]->SetCaption(captions[i]);

    // The two row starts are placed first because layoutRow reads their y position.
    moveTwips(links.regions[0], kRowLeft, kRow1Top);
    moveTwips(links.regions[regions::kSecondRowStart], kRowLeft, kRow2Top);
    // The first row runs from index 0 up to just before kSecondRowStart, and the second row takes
    // the rest up to kCount - 1.
    layoutRow(links, 0, regions::kSecondRowStart - 1);
    layoutRow(links, regions::kSecondRowStart, regions::kCount - 1);

    // These fixed links are set apart from the rows and are not moved here.
    links.featured->SetBackColor(kBarBackColor);
    links.featured->SetCaption(u"精品电台"_s);
    links.featured->SetShell(false, QString());
    links.allStations->SetShell(false, QString());
    links.allStations->SetBackColor(kBarBackColor);
    links.allStations->SetCaption(u"全部电台"_s);
    links.homePage->SetBackColor(kBarBackColor);
    links.homePage->SetCaption(u"访问主页获取更新"_s);
    links.homePage->SetShell(true, weblinks::kHomePage);
    links.blog->SetBackColor(kBarBackColor);
    links.blog->SetCaption(u"访问博客获取技术"_s);
    links.blog->SetShell(true, weblinks::kBlog);
    links.netStations->SetCaption(u"网络电台"_s);
    links.foreignStations->SetCaption(u"外文电台"_s);
    links.netStations->SetShell(false, QString());
    links.netStations->SetBackColor(kBarBackColor);
    links.foreignStations->SetShell(false, QString());
    links.foreignStations->SetBackColor(kBarBackColor);
    links.rowOneStart->SetCaption(u"安徽"_s);
    links.rowTwoStart->SetCaption(u"吉林"_s);
    links.rowOneStart->SetShell(false, QString());
    links.rowOneStart->SetBackColor(kBarBackColor);
    links.rowTwoStart->SetShell(false, QString());
    links.rowTwoStart->SetBackColor(kBarBackColor);
    return std::nullopt;
}

} // namespace qiravon
