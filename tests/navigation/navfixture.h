/*
 * Builds the widgets the category actions drive inside one plain QWidget: a station list, a hidden
 * fake browser, a running status poll, the toggle labels and the bar's links. It first writes the
 * navigation catalogue files into a temporary directory. The constructor only creates and places
 * widgets and opens the catalogue and tables. load() then creates the CategoryActions over
 * controls(), builds the bar from map.cdb, loads the master catalogue and shows the featured
 * stations, so tests call it before touching nav. categories(), names() and column() read back
 * whatever rows the list holds at that moment.
 */
#pragma once

// The controls the category actions work on, in a plain window over fake hosted parts, with
// a catalogue written to a temporary folder. The main window's own wiring has its own test.

#include "catalogue/stationrecord.h"
#include "hosted/list/listcontrol.h"
#include "navigation/categoryactions.h"
#include "navigation/categorybar.h"
#include "navigation/webradiowindow.h"
#include "stationlist/stationtables.h"
#include "stations/stationcatalogue.h"
#include "support/fakehosted.h"
#include "support/testdata.h"
#include "widgets/linklabel.h"
#include "widgets/mouselabel.h"

#include <QTemporaryDir>
#include <QTimer>
#include <memory>

namespace qiravon::test {

// One caption per region place, so the lines written to map.cdb match the bar's links one for one.
inline constexpr int kRegionLinks = static_cast<int>(regions::kCount);

//! Region captions: the row starts carry the names of the links laid over them.
inline QStringList regionCaptions()
{
    using namespace Qt::StringLiterals;
    QStringList lines;
    for (int i = 0; i < kRegionLinks; ++i) {
        // Index 0 and the second row's start get the names that radiolist.cdb sections use. Every
        // other line gets 1 to 4 repeated characters plus its index, so captions differ in width
        // and never collide: i = 5 gives 5 % 4 + 1 = 2 characters, then "5".
        if (i == 0)
            lines << u"安徽"_s;
        else if (i == static_cast<int>(regions::kSecondRowStart))
            lines << u"吉林"_s;
        else
            lines << u"地区"_s + QString(i % 4 + 1, u'甲') + QString::number(i);
    }
    return lines;
}

//! Writes the catalogue every navigation test starts from.
inline void writeNavCatalogue(const QString& dir)
{
    using namespace Qt::StringLiterals;
    writeCatalogue(dir + u"map.cdb"_s, regionCaptions());
    // In the tests, stations after a '#' line show that line's region as their category. The third
    // section is named by regionCaptions()[3], so region link 3 has one station and regions
    // without a section, such as 34, have none.
    writeCatalogue(dir + u"radiolist.cdb"_s,
                   {u"#安徽"_s, u"安徽之声|http://a/1|新闻"_s, u"安徽交通|http://a/2|路况"_s,
                    u"#吉林"_s, u"吉林音乐|http://j/1|音乐"_s, u"#"_s + regionCaptions()[3],
                    u"三台|http://r/3|三"_s});
    // The featured, net and foreign actions read these files; the catalogue tests delete one of
    // them after load to make its action fail.
    writeCatalogue(dir + u"fine.cdb"_s, {u"精选一|http://f/1|第一"_s, u"精选二|http://f/2|第二"_s});
    writeCatalogue(dir + u"NetRadio.cdb"_s, {u"网台|http://n/1|网"_s});
    writeCatalogue(dir + u"forin.cdb"_s, {u"BBC|http://b/1|英语"_s, u"NHK|http://k/1|日语"_s});
}

struct NavFixture
{
    // Declared first, so it exists before the constructor writes into it and outlives everything
    // below.
    QTemporaryDir dir;
    FakeHosted hosted;
    FakeReporter reporter;
    // Parent of every widget created here. It is destroyed after nav, tables and catalogue, so
    // their raw pointers stay valid while those objects are torn down.
    QWidget window;
    CategoryBarLinks links;
    ListControl* stationList = nullptr;
    FakeBrowser* browser = nullptr;
    QTimer* statusPoll = nullptr;
    MouseLabel* toggleFace = nullptr;
    MouseLabel* toggleCaption = nullptr;
    MouseLabel* toggleNormal = nullptr;
    MouseLabel* togglePressed = nullptr;
    // Declared last and so destroyed first, while the widgets they refer to still exist.
    std::unique_ptr<StationCatalogue> catalogue;
    std::unique_ptr<StationTables> tables;
    std::unique_ptr<CategoryActions> nav;

    NavFixture()
    {
        using namespace Qt::StringLiterals;
        // path({}) is the directory plus a trailing '/', to which the file names are appended.
        writeNavCatalogue(path({}));
        window.resize(742, 439);
        stationList = new ListControl(&window);
        stationList->setGeometry(11, 111, 721, 297);
        // Hidden so the list view is in front after construction.
        browser = static_cast<FakeBrowser*>(hosted.createBrowser(&window));
        browser->setVisible(false);
        statusPoll = new QTimer(&window);
        statusPoll->setInterval(100);
        // Runs from the start, so pollRunning() is true after load until an action stops it.
        statusPoll->start();
        toggleFace = picture(QColor(Qt::white), true);
        toggleFace->setGeometry(8, 72, 61, 38);
        toggleCaption = new MouseLabel(&window);
        toggleCaption->setText(u"电台列表"_s);
        toggleCaption->setGeometry(15, 87, 48, 12);
        toggleNormal = picture(QColor(Qt::white), false);
        // Sharing the face's pixmap lets tests compare picture handles after a release.
        toggleNormal->setPicture(toggleFace->picture()); // one picture, as in the window design
        togglePressed = picture(QColor(Qt::blue), false);
        for (LinkLabel*& link : links.regions)
            link = hiddenLink();
        for (LinkLabel** fixed :
             {&links.featured, &links.allStations, &links.netStations, &links.foreignStations,
              &links.rowOneStart, &links.rowTwoStart, &links.homePage, &links.blog})
            *fixed = new LinkLabel(&window);
        catalogue = std::make_unique<StationCatalogue>(path({}));
        // Binds the list to the catalogue; the catalogue must already exist.
        tables = std::make_unique<StationTables>(*stationList, *catalogue);
    }

    [[nodiscard]] QString path(const QString& name) const { return dir.path() + u'/' + name; }

    //! The load steps that concern the actions; fails the test when one fails.
    bool load(RegionalPlayers players = {})
    {
        // Created here rather than in the constructor, so tests can pass their own players.
        nav = std::make_unique<CategoryActions>(controls(), *tables, hosted, reporter, nullptr,
                                                std::move(players));
        tables->AddListViewColumn();
        // All three calls run in order while the list is built, before any result is checked. The
        // loop then reports the first error it finds.
        for (const auto& error : {BuildCategoryBar(links, path(QStringLiteral("map.cdb"))),
                                  tables->LoadMasterCatalogue(), nav->showFeatured()}) {
            if (error) {
                qWarning("load failed: %s", qPrintable(error->message()));
                return false;
            }
        }
        return true;
    }

    // Copies the pointers and links, so nav drives the very widgets this fixture owns.
    [[nodiscard]] NavigationControls controls() const
    {
        NavigationControls c;
        c.links = links;
        c.stationList = stationList;
        c.browser = browser;
        c.statusPoll = statusPoll;
        c.toggleCaption = toggleCaption;
        c.toggleFace = toggleFace;
        c.toggleNormal = toggleNormal;
        c.togglePressed = togglePressed;
        return c;
    }

    //! The category column of every row of the visible list.
    [[nodiscard]] QStringList categories() const
    {
        return column(columnIndex(StationColumn::Category));
    }
    [[nodiscard]] QStringList names() const { return column(columnIndex(StationColumn::Name)); }
    // One entry per row, in row order; an empty list gives an empty QStringList.
    [[nodiscard]] QStringList column(int c) const
    {
        QStringList out;
        for (int row = 0; row < stationList->ItemCount(); ++row)
            out << stationList->ItemText(row, c);
        return out;
    }

    // isHidden reads the widget's own flag, which stays meaningful when the window is never shown.
    [[nodiscard]] bool listShown() const { return !stationList->isHidden(); }
    [[nodiscard]] bool pollRunning() const { return statusPoll->isActive(); }

private:
    MouseLabel* picture(const QColor& colour, bool visible)
    {
        // Same size as the face placed at 61 x 38, filled with one colour, so pressed and normal
        // faces can be told apart.
        QPixmap pixmap(53, 38);
        pixmap.fill(colour);
        auto* label = new MouseLabel(&window);
        label->setPicture(pixmap);
        label->setVisible(visible);
        return label;
    }

    LinkLabel* hiddenLink()
    {
        auto* link = new LinkLabel(&window);
        link->hide();
        return link;
    }
};

} // namespace qiravon::test
