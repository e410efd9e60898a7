/*
 * Tests the podcast program's stored lists: the settings with their feed list, the rules for feed
 * names, the episode list, and TEpisodeRemoval. TEpisodeRemoval decides which episode records are
 * removed by an update or by deleting a feed. Settings and lists are read and written as ini-style
 * files through TIniFile. The tests feed them hand-edited, damaged, oversized and differently
 * encoded files. Settings are written by Save or when the object goes out of scope, while the
 * episode list is written only by SaveToFile, which rewrites the whole file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/encoding.h"
#include "foundation/errors.h"
#include "foundation/ini_file.h"
#include "foundation/names.h"
#include "harrowincast_work/episode_list.h"
#include "harrowincast_work/episode_removal.h"
#include "harrowincast_work/settings.h"
#include "harrowincast_work/site_list.h"
#include "harrowincast_work/work_hooks.h"
#include "tests/support/temp_dir.h"

using namespace harrowincast;

namespace {

TEST(PodcastSettings, MissingFileOrSectionGivesDefaultsAndSaveRoundTrips) {
    TempDir dir;
    // A count of 0 would take no episode and drop every known one.
    dir.Write("Lumenquist.INI", "[Positions]\r\nMain_W=800\r\nState=abc\r\n[Others]\r\nDeleteColumns=0\r\n");
    {
        // The last two arguments are the screen size, and X centers the stored width of 800: (1600
        // - 800) / 2 = 500.
        TTolvIPodINI ini(dir / "Lumenquist.INI", 1600, 1000);
        EXPECT_EQ(ini.X, 500);
        EXPECT_EQ(ini.Y, 300);
        EXPECT_EQ(ini.W, 800);
        // State=abc cannot be read and falls back to 0.
        EXPECT_EQ(ini.State, 0);
        EXPECT_TRUE(ini.QuitiTuunes);
        EXPECT_TRUE(ini.DeleteFile);
        // A stored DeleteColumns of 0 is replaced by 7.
        EXPECT_EQ(ini.DeleteColumns, 7);
        EXPECT_EQ(ini.PlayListName, "Harrowin Cast");
        // The save folder defaults to the folder of the settings file, with a trailing '/'.
        EXPECT_EQ(ini.SaveFolder, dir.Path() + "/");
        EXPECT_EQ(ini.SaveType, 0);
        EXPECT_EQ(ini.Sites.Count(), 0);
        ini.AutoUpdate = true;
        ini.PlayListName = "番組 一覧";
        TPodSiteItem* site = ini.Sites.Add();
        site->NAME = "ニュース";
        site->URL = "http://example.invalid/feed";
        site->SIZE = 1234;
        site->COLUMNS = 3;
        // Save writes the feed list with the other settings, and reading again restores NAME, SIZE
        // and COLUMNS.
        ini.Save();
    }
    TTolvIPodINI again(dir / "Lumenquist.INI");
    EXPECT_TRUE(again.AutoUpdate);
    EXPECT_EQ(again.PlayListName, "番組 一覧");
    ASSERT_EQ(again.Sites.Count(), 1);
    EXPECT_EQ(again.Sites.GetItem(0)->NAME, "ニュース");
    EXPECT_EQ(again.Sites.GetItem(0)->SIZE, 1234);
    EXPECT_EQ(again.Sites.GetItem(0)->COLUMNS, 3);
    // GetItem past the end returns nullptr instead of failing.
    EXPECT_EQ(again.Sites.GetItem(1), nullptr);
}

TEST(PodcastSiteList, FindIgnoresCaseAndTakesTheLastWhileFindOrAddAndDeleteAreExact) {
    TPodSiteList list;
    list.Add()->NAME = "News";
    list.Add()->NAME = "NEWS";
    // Find ignores case and returns the last match, here NEWS at index 1.
    EXPECT_EQ(list.Find("news"), list.GetItem(1));
    EXPECT_EQ(list.Find("other"), nullptr);
    EXPECT_EQ(list.FindOrAdd("NEWS"), list.GetItem(1));
    // FindOrAdd compares exactly, so 'news' adds a new item whose NAME is left empty for the
    // caller to fill.
    TPodSiteItem* added = list.FindOrAdd("news");
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(added->NAME, "");
    added->NAME = "News";
    list.Delete("News");  // the last one of exactly that name
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetItem(0)->NAME, "News");
    EXPECT_EQ(list.GetItem(1)->NAME, "NEWS");
    list.Delete("missing");
    EXPECT_EQ(list.Count(), 2);
}

TEST(PodcastSiteList, ANameIsTakenByAnotherFeedsNameWithoutCaseOrByItsFolderName) {
    TPodSiteList list;
    TPodSiteItem* odd = list.Add();
    odd->NAME = "変な番組/その他";
    list.Add()->NAME = "Radio";
    // FeedEntryName turns '/' into '_', so a feed's folder name claims that spelling as well.
    EXPECT_EQ(FeedEntryName("変な番組/その他"), "変な番組_その他");
    EXPECT_TRUE(list.NameTakenByOther("変な番組_その他", nullptr));  // one folder, one cache file
    EXPECT_TRUE(list.NameTakenByOther("RADIO", nullptr));
    // The item passed second is left out of the comparison, so a feed never blocks its own name.
    EXPECT_FALSE(list.NameTakenByOther("変な番組_その他", odd));  // the feed itself
    EXPECT_FALSE(list.NameTakenByOther("Radio 2", nullptr));

    // A long name gives folder and cache file names within the limit, told apart.
    std::string longName;
    // 150 copies of a character that takes three bytes in UTF-8.
    for (int i = 0; i < 150; ++i) longName += "長";
    list.Add()->NAME = longName + "一";
    // The shortened entry name plus another 4 and 11 bytes must fit within 255.
    EXPECT_LE(FeedEntryName(longName + "一").size() + 4 + 11, 255u);
    // Two long names that differ only in their last character still give different entry names.
    EXPECT_FALSE(list.NameTakenByOther(longName + "二", nullptr));
}

TEST(PodcastSiteList, AnEnteredNameReadsBackExactlyAndNamesOneFeedWithWhatItReadsBackAs) {
    TempDir dir;
    // Control characters read as blanks, and blanks at either end are removed. The CR LF inside
    // therefore becomes two spaces.
    const std::string kept = EnteredName(" \tRadio\r\nNews\x7f ");
    EXPECT_EQ(kept, "Radio  News");
    TPodSiteList list;
    list.Add()->NAME = kept;
    {
        TIniFile ini(dir / "x.ini");
        // The name is written and read through a real file to show that it round-trips.
        list.SaveToIni(ini);
    }
    TIniFile read(dir / "x.ini");
    TPodSiteList loaded;
    loaded.LoadFromIni(read);
    EXPECT_EQ(loaded.GetItem(0)->NAME, kept);
    // Names kept before blanks were dropped on entry: one feed with what they read back as,
    // and with a name that makes their folder.
    EXPECT_TRUE(SameFeed("Radio ", " radio"));
    EXPECT_TRUE(SameFeed("A\tB", "A_B"));
    EXPECT_FALSE(SameFeed("Radio", "Radio 2"));
    list.Add()->NAME = "Talk";
    // A stored name with a trailing tab is the same feed as Talk, so Talk takes it.
    EXPECT_TRUE(list.NameTakenByOther("Talk\t", nullptr));
}

TEST(PodcastSiteList, DeletingTheLastFeedWritesCountZeroAndLeavesOldKeys) {
    TempDir dir;
    TIniFile ini(dir / "x.ini");
    TPodSiteList list;
    list.Add()->NAME = "a";
    list.SaveToIni(ini);
    // The second save writes Count=0 under [System] and leaves the Item-0 keys in place. The
    // loader goes by Count and ignores those keys.
    list.Delete("a");
    list.SaveToIni(ini);
    TIniFile read(dir / "x.ini");
    EXPECT_EQ(read.ReadInteger("System", "Count", -1), 0);
    EXPECT_EQ(read.ReadString("RSSURLData", "Item-0.NAME", ""), "a");
    TPodSiteList loaded;
    loaded.LoadFromIni(read);
    EXPECT_EQ(loaded.Count(), 0);
}

TEST(PodcastEpisodeList, FindOrAddIsExactAndExtractionGivesTheLastFirst) {
    TPodCastList list;
    for (const char* f : {"/p/A.mp3", "/p/b.mp3", "/p/c.mp3"}) list.FindOrAdd(f);
    TPodCastItem* lower = list.FindOrAdd("/p/a.mp3");
    // FindOrAdd matches FILE exactly, so a path that differs only in case adds a fourth item.
    EXPECT_NE(lower, list.GetItem(0));  // exact match only
    EXPECT_EQ(lower->FILE, "/p/a.mp3");
    EXPECT_EQ(list.FindOrAdd("/p/b.mp3"), list.GetItem(1));

    std::vector<std::string> out{"stale"};
    // ExtractWhere clears out before filling it, so the stale entry is gone even when nothing
    // matches.
    list.ExtractWhere([](const TPodCastItem&) { return false; }, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(list.Count(), 4);
    list.ExtractWhere([](const TPodCastItem& e) { return e.FILE != "/p/b.mp3"; }, out);
    // Matches come out from the end of the list backward: a.mp3, added last, then c.mp3, then
    // A.mp3 from index 0.
    EXPECT_EQ(out, (std::vector<std::string>{"/p/a.mp3", "/p/c.mp3", "/p/A.mp3"}));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItem(0)->FILE, "/p/b.mp3");
}

TEST(PodcastEpisodeRemoval, AnUpdateDropsOnlyWhatAWalkedFeedNoLongerListsAndADeletionOnlyItsFeed) {
    TPodCastList list;
    auto add = [&list](const std::string& feed, const std::string& file) { list.FindOrAdd(file)->TITLE = feed; };
    add("News", "/n/1.mp3");
    add("News", "/n/2.mp3");
    add("news", "/x/1.mp3");       // another feed, whose name differs only in case
    add("Stopped", "/s/1.mp3");    // its walk was stopped by Cancel, or it could not be read
    add("Gone", "/g/1.mp3");       // no longer subscribed
    add("Renewed", "/r/old.mp3");  // every item replaced
    TEpisodeRemoval removal;
    // Before StartUpdate, a removal drops nothing.
    EXPECT_FALSE(removal.Removes(*list.GetItem(0)));  // no update: nothing goes
    // Feed names compare exactly here: News and news are separate feeds, each walked and listing
    // its own file.
    removal.StartUpdate({"News", "news", "Stopped", "Renewed"});
    removal.FeedWalked("News");
    removal.EpisodeListed("/n/2.mp3");
    removal.FeedWalked("news");
    removal.EpisodeListed("/x/1.mp3");
    removal.FeedWalked("Renewed");
    // Only Renewed was walked and lost all of its episodes. Gone also loses its file but is not
    // reported, since it is not part of the update.
    EXPECT_EQ(removal.FeedsLosingEveryEpisode(list), std::vector<std::string>{"Renewed"});
    std::vector<bool> removed;
    for (int i = 0; i < list.Count(); ++i) removed.push_back(removal.Removes(*list.GetItem(i)));
    // Dropped: /n/1, because News was walked without it; /g/1, because Gone is not in the update;
    // and Renewed's file, because its walk listed nothing. Kept: the listed /n/2 and /x/1, and
    // Stopped's file, because Stopped was never walked.
    EXPECT_EQ(removed, (std::vector<bool>{true, false, false, false, true, true}));
    // KeepFeed spares the feed's episodes and also removes the feed from that report.
    removal.KeepFeed("Renewed");
    EXPECT_FALSE(removal.Removes(*list.GetItem(5)));
    EXPECT_TRUE(removal.FeedsLosingEveryEpisode(list).empty());

    // A deletion removes exactly the episodes whose feed name matches, case included.
    const TEpisodeRemoval deletion = TEpisodeRemoval::OfDeletedFeed("news");
    removed.clear();
    for (int i = 0; i < list.Count(); ++i) removed.push_back(deletion.Removes(*list.GetItem(i)));
    EXPECT_EQ(removed, (std::vector<bool>{false, false, true, false, false, false}));
}

TEST(PodcastEpisodeList, SaveErasesStaleSectionsAndLoadFillsMissingOnes) {
    TempDir dir;
    const std::string file = dir / "Lumenquist.LST";
    TPodCastList list;
    for (int i = 0; i < 3; ++i) {
        TPodCastItem* ep = list.FindOrAdd("/f" + std::to_string(i));
        ep->CAPTION = "第" + std::to_string(i) + "回";
        ep->FORDELETENAME = "x";
        ep->URL = "https://example.invalid/" + std::to_string(i) + ".mp3";
        ep->Size = 5;
    }
    list.SaveToFile(file);
    std::vector<std::string> gone;
    list.ExtractWhere([](const TPodCastItem& e) { return e.FILE != "/f0"; }, gone);
    // SaveToFile rewrites the whole file, so the Item-1 and Item-2 sections from the first save
    // are gone.
    list.SaveToFile(file);
    EXPECT_EQ(ReadFileText(file).find("Item-1"), std::string::npos);

    TPodCastList loaded;
    loaded.FindOrAdd("/old");
    loaded.LoadFromFile(dir / "missing.LST");
    EXPECT_EQ(loaded.Count(), 1);  // a missing file leaves the list as it is
    // Loading an existing file replaces the list's contents, so /old disappears.
    loaded.LoadFromFile(file);
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.GetItem(0)->CAPTION, "第0回");
    EXPECT_EQ(loaded.GetItem(0)->FORDELETENAME, "x");
    EXPECT_EQ(loaded.GetItem(0)->URL, "https://example.invalid/0.mp3");
    // Size is not stored in the file, so it reads back as 0.
    EXPECT_EQ(loaded.GetItem(0)->Size, 0);

    // Count=2 with only an Item-0 section gives a second item whose fields are all empty.
    dir.Write("more.LST", "[RSSURLData]\r\nCount=2\r\n[Item-0]\r\nFILE=/x\r\n");
    loaded.LoadFromFile(dir / "more.LST");
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.GetItem(1)->FILE, "");
}

TEST(PodcastLists, ACountBeyondTheFileIsHeldToItsLines) {
    TempDir dir;
    // A count far beyond what the file's few lines could hold is limited by those lines, so only a
    // handful of items result.
    dir.Write("Lumenquist.LST", "[RSSURLData]\r\nCount=2000000000\r\n[Item-0]\r\nFILE=/x\r\n");
    TPodCastList episodes;
    episodes.LoadFromFile(dir / "Lumenquist.LST");
    EXPECT_GE(episodes.Count(), 1);
    EXPECT_LE(episodes.Count(), 5);
    EXPECT_EQ(episodes.GetItem(0)->FILE, "/x");
    // The feed count under [System] in the settings is limited the same way.
    dir.Write("Lumenquist.INI", "[System]\r\nCount=2000000000\r\n[RSSURLData]\r\nItem-0.NAME=a\r\n");
    TTolvIPodINI ini(dir / "Lumenquist.INI");
    EXPECT_GE(ini.Sites.Count(), 1);
    EXPECT_LE(ini.Sites.Count(), 5);
    EXPECT_EQ(ini.Sites.GetItem(0)->NAME, "a");
}

TEST(PodcastLists, ControlCharactersInNamesEditedIntoTheFilesReadAsBlanks) {
    TempDir dir;
    using namespace std::string_literals;
    // The ""s literals keep the embedded NUL bytes, which would end a plain char array literal at
    // the NUL.
    dir.Write("Lumenquist.INI",
              "[System]\r\nCount=1\r\n[RSSURLData]\r\nItem-0.NAME=Ra\0dio\x01\r\n"
              "Item-0.PLAYLIST=PCast Ra\0dio\x01\r\n[Others]\r\nPlayListName=All\x1b"
              "Cast\r\n"s);
    dir.Write("Lumenquist.LST", "[RSSURLData]\r\nCount=1\r\n[Item-0]\r\nTITLE=Ra\0dio\x01\r\nFILE=/x\r\n"s);
    TTolvIPodINI ini(dir / "Lumenquist.INI");
    // NUL reads as a blank and the trailing \x01 leaves nothing behind, giving 'Ra dio'.
    EXPECT_EQ(ini.Sites.GetItem(0)->NAME, "Ra dio");
    EXPECT_EQ(ini.Sites.GetItem(0)->PLAYLIST, "PCast Ra dio");
    // ESC in the play-list name also reads as a blank.
    EXPECT_EQ(ini.PlayListName, "All Cast");
    TPodCastList episodes;
    episodes.LoadFromFile(dir / "Lumenquist.LST");
    EXPECT_EQ(episodes.GetItem(0)->TITLE, "Ra dio");  // still the feed's episode
}

TEST(PodcastLists, FilesSavedAsUnicodeReadWholeAndKeepEveryName) {
    TempDir dir;
    const std::string names =
        "[System]\r\nCount=2\r\n[RSSURLData]\r\nItem-0.NAME=株式ニュース\r\nItem-1.NAME=ｶﾌｪ Café\r\n";
    // The settings file is UTF-16LE behind FF FE and the episode list is UTF-16BE behind FE FF.
    // Both are converted whole.
    dir.Write("Lumenquist.INI", "\xFF\xFE" + encoding::Utf8ToUtf16Le(names));
    const std::string episodes = "[RSSURLData]\r\nCount=1\r\n[Item-0]\r\nTITLE=株式ニュース\r\nFILE=/p/株/1.mp3\r\n";
    dir.Write("Lumenquist.LST", "\xFE\xFF" + encoding::Utf8ToUtf16Be(episodes));
    const std::vector<std::string> shown{"株式ニュース", "ｶﾌｪ Café"};
    {
        TTolvIPodINI ini(dir / "Lumenquist.INI");
        EXPECT_EQ(ini.NameList(), shown);
        TPodCastList list;
        list.LoadFromFile(dir / "Lumenquist.LST");
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.GetItem(0)->TITLE, "株式ニュース");
        // The list is saved here and the settings at the end of the block. Both must keep every
        // name, including the half-width and accented ones.
        list.SaveToFile(dir / "Lumenquist.LST");
    }  // the settings are saved at close
    EXPECT_EQ(TTolvIPodINI(dir / "Lumenquist.INI").NameList(), shown);
    TPodCastList list;
    list.LoadFromFile(dir / "Lumenquist.LST");
    EXPECT_EQ(list.GetItem(0)->FILE, "/p/株/1.mp3");
}

TEST(PodcastLists, NamesAddedInALatin1EditorGarbleNoNameTheProgramWrote) {
    TempDir dir;
    dir.Write(
        "Lumenquist.INI",
        "[System]\r\nCount=3\r\n[RSSURLData]\r\nItem-0.NAME=株\r\nItem-1.NAME=Caf\xE9\r\nItem-2.NAME=M\xFCsik\r\n");
    // The Latin-1 bytes in the other two names are not valid UTF-8, yet the name the program wrote
    // still reads as written.
    EXPECT_EQ(TTolvIPodINI(dir / "Lumenquist.INI").Sites.GetItem(0)->NAME, "株");
    // The save at the end of the first object's life must not change that name either.
    EXPECT_EQ(TTolvIPodINI(dir / "Lumenquist.INI").Sites.GetItem(0)->NAME, "株");  // after the save at close
}

TEST(PodcastLists, AValueTheProgramDidNotChangeGoesBackAsTheBytesItWasReadFrom) {
    TempDir dir;
    // Latin-1 names typed beside the program's UTF-8: read as code page 932, they are misread.
    dir.Write("Lumenquist.INI", "[System]\r\nCount=2\r\n[RSSURLData]\r\nItem-0.NAME=株\r\nItem-1.NAME=Caf\xE9 Bar\r\n");
    dir.Write("Lumenquist.LST",
              "[RSSURLData]\r\nCount=2\r\n[Item-0]\r\nTITLE=株\r\nFILE=/a\r\n"
              "[Item-1]\r\nTITLE=Caf\xE9 Bar\r\nCAPTION=M\xFCsik\r\nFILE=/b\r\n");
    {
        // The first feed and its episode go: the others move up a place.
        TTolvIPodINI ini(dir / "Lumenquist.INI");
        // Deleting the first feed moves the remaining one to index 0, so its original bytes are
        // written under a new key.
        ini.Sites.DeleteAt(0);
        TPodCastList list;
        list.LoadFromFile(dir / "Lumenquist.LST");
        std::vector<std::string> gone;
        list.ExtractWhere([](const TPodCastItem& e) { return e.FILE == "/a"; }, gone);
        list.SaveToFile(dir / "Lumenquist.LST");
    }
    // The Latin-1 name is written back byte for byte rather than in converted form.
    EXPECT_NE(ReadFileText(dir / "Lumenquist.INI").find("Item-0.NAME=Caf\xE9 Bar\r\n"), std::string::npos);
    // The list's layout: a blank line after Count, every field written in a fixed order even when
    // empty, and a blank line after each section. CAPTION also keeps its original byte.
    EXPECT_EQ(ReadFileText(dir / "Lumenquist.LST"),
              "[RSSURLData]\r\nCount=1\r\n\r\n[Item-0]\r\nTITLE=Caf\xE9 Bar\r\nBLOGNAME=\r\nCAPTION=M\xFCsik\r\n"
              "DATE=\r\nFILE=/b\r\nDESCRIPTION=\r\nAUTHOR=\r\nFORDELETENAME=\r\nURL=\r\n\r\n");
}

}  // namespace

TEST(PodcastEpisodeList, AListOverItsBoundIsSaidAndNeverReplaced) {
    TempDir dir;
    const std::string file = dir.Write("Lumenquist.LST", "[RSSURLData]\r\nCount=1\r\n");
    // Sparse: as large as it says, without writing a quarter of a gigabyte.
    const uintmax_t size = (256u << 20) + 1;
    std::filesystem::resize_file(file, size);
    TPodCastList list;
    // Loading a file over the bound throws EFileError instead of reading it.
    EXPECT_THROW(list.LoadFromFile(file), EFileError);
    list.FindOrAdd("/new");
    // Saving over that file also throws, and the file keeps its size, so it was not replaced.
    EXPECT_THROW(list.SaveToFile(file), EFileError);
    EXPECT_EQ(std::filesystem::file_size(file), size);
}
