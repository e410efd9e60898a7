/*
 * Drives TPodcastHandover against a real library file in a temporary folder. Episodes are
 * registered as tracks, tagged, and gathered into play-lists and a .m3u8 file beside the library.
 * Episodes that a TEpisodeRemoval marks are then deleted, or episode files are copied to the save
 * folder. The Hand fixture owns the folder, the settings, the episode list and the work hooks; the
 * hooks record every message and question and answer questions with its answer field. Each
 * Register builds a new handover whose factory opens the library afresh, so only the library file,
 * the folder and the episode list carry state between runs, and Snapshot captures exactly these.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "foundation/sqlite_db.h"
#include "harrowincast_work/episode_list.h"
#include "harrowincast_work/episode_removal.h"
#include "harrowincast_work/handover.h"
#include "harrowincast_work/settings.h"
#include "platform/media_library.h"
#include "tests/support/temp_dir.h"

using namespace harrowincast;

namespace fs = std::filesystem;

namespace {

struct Hand {
    TempDir dir;
    std::unique_ptr<TTolvIPodINI> ini;
    TPodCastList episodes;
    std::vector<std::string> messages, questions;
    bool answer = false;
    TPodcastWork work;
    Hand() {
        // The settings file lives in the temporary folder, and the save folder defaults to that
        // folder.
        ini = std::make_unique<TTolvIPodINI>(dir / "Lumenquist.INI");
        // Both hooks capture this, so a Hand has to stay where it was built. Each test keeps its
        // Hand in place and passes it by reference.
        work.ShowMessage = [this](const std::string& t) { messages.push_back(t); };
        // Every question is recorded and answered with whatever answer holds at the moment it is
        // asked.
        work.ConfirmWarning = [this](const std::string& t) {
            questions.push_back(t);
            return answer;
        };
    }
    std::string Lib() const { return dir / "lib/MediaLibrary.sqlite"; }
    TPodCastItem* Episode(const std::string& feed, const std::string& name, const std::string& blog = "Blog") {
        // The file gets non-empty content so it counts as a whole download. TITLE carries the feed
        // name, which ties the episode to its feed when episodes are removed.
        const std::string path = dir.Write("PodCastings/" + feed + "/" + name, "audio");
        TPodCastItem* ep = episodes.FindOrAdd(path);
        ep->FILE = path;
        ep->TITLE = feed;
        ep->CAPTION = "Cap " + name;
        ep->DATE = "Day";
        ep->AUTHOR = "Auth";
        ep->BLOGNAME = blog;
        return ep;
    }
    void Register(bool cancel = false, TEpisodeRemoval removal = {}) {
        // A default-constructed removal removes nothing, so a plain Register only registers, tags
        // and writes play-lists.
        TPodcastHandover h(*ini, episodes, work, [this] { return std::make_unique<TMediaLibrary>(Lib()); });
        h.RegisterInITunes(cancel, removal);
    }
    // What an update that walked the feed and listed only these files learnt.
    static TEpisodeRemoval Listed(const std::string& feed, const std::vector<std::string>& files) {
        // Only this one feed is part of the update, and it is marked as fully walked. Any of its
        // episodes whose file is not in files is dropped, and episodes of every other feed are
        // dropped as well, since no other feed is part of the update.
        TEpisodeRemoval removal;
        removal.StartUpdate({feed});
        removal.FeedWalked(feed);
        for (const auto& f : files) removal.EpisodeListed(f);
        return removal;
    }
};

TEST(PodcastHandover, RegistersTagsAndRemovesDroppedEpisodes) {
    Hand h;
    // MakeAnyLists together with a PLAYLIST name gives the feed its own play-list beside the
    // shared one.
    h.ini->MakeAnyLists = true;
    TPodSiteItem* site = h.ini->Sites.Add();
    site->NAME = "News";
    site->PLAYLIST = "PCast News";
    h.Episode("News", "1.mp3");
    TPodCastItem* dropped = h.Episode("News", "2.mp3");
    const std::string droppedFile = dropped->FILE;
    // A record that an edited list points outside the episode folders.
    const std::string outside = h.dir.Write("mine/keep.mp3", "the user's");
    h.episodes.FindOrAdd(outside)->TITLE = "News";
    h.Register();
    {
        TMediaLibrary lib(h.Lib());
        auto tracks = lib.LibraryPlaylist().Tracks();
        // Three tracks: the two episodes plus the outside record. Items are numbered from 1.
        ASSERT_EQ(tracks.Count(), 3);
        // The track name is CAPTION followed by DATE in parentheses, the album is BLOGNAME and the
        // artist is AUTHOR.
        EXPECT_EQ(tracks.Item(1).Name(), "Cap 1.mp3(Day)");
        EXPECT_EQ(tracks.Item(1).Artist(), "Auth");
        EXPECT_EQ(tracks.Item(1).Genre(), "PodCasting");
        EXPECT_EQ(tracks.Item(1).Album(), "News");
        auto lists = lib.LibrarySource().PlayLists();
        ASSERT_EQ(lists.Count(), 2);
        EXPECT_EQ(lists.Item(1).Name(), "Harrowin Cast");
        EXPECT_EQ(lists.Item(1).Tracks().size(), 3u);
        EXPECT_EQ(lists.Item(2).Tracks().size(), 3u);
        lib.CreatePlaylist(" harrowin CAST ");  // a second one that differs in case and blanks
    }
    // FORDELETENAME keeps the name given to the track, so a later run can find the track again.
    EXPECT_EQ(h.episodes.GetItem(1)->FORDELETENAME, "Cap 2.mp3(Day)");
    EXPECT_TRUE(fs::exists(h.dir / "lib/Harrowin Cast.m3u8"));

    // News is walked listing only the first episode. The dropped episode and the outside record
    // both leave the list, but only the file inside the feed's folder is deleted.
    h.Register(false, Hand::Listed("News", {h.episodes.GetItem(0)->FILE}));
    EXPECT_EQ(h.episodes.Count(), 1);
    EXPECT_FALSE(fs::exists(droppedFile));
    EXPECT_EQ(ReadFileText(outside), "the user's");
    TMediaLibrary lib(h.Lib());
    ASSERT_EQ(lib.LibraryPlaylist().Tracks().Count(), 1);
    auto lists = lib.LibrarySource().PlayLists();
    // The hand-made list matches the shared name once case and surrounding blanks are ignored.
    // Even so, only one matching list is replaced, so the hand-made one survives and the count
    // stays at 3.
    ASSERT_EQ(lists.Count(), 3);  // only the first matching list was replaced
    EXPECT_EQ(lists.Item(1).Name(), " harrowin CAST ");
    EXPECT_EQ(lists.Item(2).Name(), "Harrowin Cast");
    EXPECT_EQ(lists.Item(2).Tracks().size(), 1u);
}

TEST(PodcastHandover, FindsAMovedTrackByItsName) {
    Hand h;
    TPodCastItem* a = h.Episode("News", "a.mp3");
    h.Episode("News", "b.mp3");
    {
        TMediaLibrary lib(h.Lib());
        // A track at another path whose name differs from FORDELETENAME only in case.
        lib.LibraryPlaylist().AddFile(h.dir.Write("moved/A.MP3", "x"));
        lib.LibraryPlaylist().Tracks().Item(1).SetName("Old(Name)");
    }
    a->FORDELETENAME = "old(name)";
    fs::remove(a->FILE);  // the library refuses the missing file; the moved track is found
    h.Register();
    TMediaLibrary lib(h.Lib());
    auto tracks = lib.LibraryPlaylist().Tracks();
    ASSERT_EQ(tracks.Count(), 2);
    // The moved track is found by name, ignoring case, and retagged instead of a second track
    // being added, so there is one track per episode.
    EXPECT_EQ(tracks.Item(1).Name(), "Cap a.mp3(Day)");
    EXPECT_EQ(tracks.Item(2).Name(), "Cap b.mp3(Day)");
    EXPECT_EQ(lib.LibrarySource().PlayLists().Item(1).Tracks().size(), 2u);
    EXPECT_TRUE(fs::exists(h.dir / "lib/Harrowin Cast.m3u8"));
}

TEST(PodcastHandover, OnlyEpisodesWhoseFileIsWholeAreInTheLibraryAndItsPlayLists) {
    Hand h;
    h.Episode("News", "a.mp3");
    const std::string b = h.Episode("News", "b.mp3")->FILE;
    h.Register();
    const std::string list = h.dir / "lib/Harrowin Cast.m3u8";
    ASSERT_NE(ReadFileText(list).find(b), std::string::npos);
    // The file was emptied and its new download failed: the episode stays in the list only.
    fs::resize_file(b, 0);
    h.Register();
    EXPECT_EQ(ReadFileText(list).find(b), std::string::npos);
    // The emptied file's track leaves the library as well as the .m3u8 file, while the episode
    // record stays.
    EXPECT_EQ(TMediaLibrary(h.Lib()).LibraryPlaylist().Tracks().Count(), 1);
    EXPECT_EQ(h.episodes.Count(), 2);
    // Fetched whole, it comes back.
    h.dir.Write("PodCastings/News/b.mp3", "audio");
    h.Register();
    EXPECT_NE(ReadFileText(list).find(b), std::string::npos);
    EXPECT_EQ(TMediaLibrary(h.Lib()).LibraryPlaylist().Tracks().Count(), 2);
}

// What a hand-over that did not complete must leave as it was.
struct Snapshot {
    // Each entry joins with '|' the values that an interrupted run must not change.
    std::vector<std::string> tracks, lists, files, episodes;
    static Snapshot Of(Hand& h) {
        Snapshot s;
        {
            TMediaLibrary lib(h.Lib());
            for (const TMediaTrack& t : lib.LibraryPlaylist().Tracks().All())
                s.tracks.push_back(t.Location() + "|" + t.Name());
            for (const TMediaPlaylist& l : lib.LibrarySource().PlayLists().All())
                s.lists.push_back(l.Name() + "|" + std::to_string(l.Tracks().size()));
        }
        for (const auto& e : fs::recursive_directory_iterator(h.dir.Path()))
            if (e.path().extension() == ".m3u8" || e.path().extension() == ".mp3")
                s.files.push_back(e.path().string() + "|" + ReadFileText(e.path()));
        // Directory iteration order is unspecified, so the files are sorted before any comparison.
        std::sort(s.files.begin(), s.files.end());
        for (int i = 0; i < h.episodes.Count(); ++i)
            s.episodes.push_back(h.episodes.GetItem(i)->FILE + "|" + h.episodes.GetItem(i)->FORDELETENAME);
        return s;
    }
    // Compares the four lists member by member and element by element.
    bool operator==(const Snapshot&) const = default;
};

TEST(PodcastHandover, CancelInEitherLoopLeavesLibraryPlaylistFilesAndEpisodesAsTheyWere) {
    Hand h;
    h.ini->MakeAnyLists = true;
    TPodSiteItem* site = h.ini->Sites.Add();
    site->NAME = "News";
    site->PLAYLIST = "PCast News";
    for (const char* n : {"1.mp3", "2.mp3", "3.mp3"}) h.Episode("News", n);
    h.Register();
    h.Episode("News", "4.mp3");  // new, while 3 is dropped
    // The update lists episodes 1, 2 and 4, so the same run that registers 4 also removes 3.
    const auto removal =
        Hand::Listed("News", {h.episodes.GetItem(0)->FILE, h.episodes.GetItem(1)->FILE, h.episodes.GetItem(3)->FILE});
    const Snapshot before = Snapshot::Of(h);
    // Three episodes stay: pumps 1-3 are the registering loop, 4-6 the tagging loop.
    for (const int stopAt : {1, 4, 6}) {
        bool cancel = false;
        int pumps = 0;
        // Once cancel is true, || skips the increment, so pumps freezes at stopAt. The same flag
        // is passed to the handover, which reads it after the hook runs.
        h.work.Pump = [&] { cancel = cancel || ++pumps == stopAt; };
        TPodcastHandover hand(*h.ini, h.episodes, h.work, [&h] { return std::make_unique<TMediaLibrary>(h.Lib()); });
        // Each stop point must end Cancelled and leave the snapshot unchanged, even when some
        // episodes were already registered or tagged in that run.
        EXPECT_EQ(hand.RegisterInITunes(cancel, removal), THandoverEnd::Cancelled) << stopAt;
        EXPECT_EQ(pumps, stopAt);
        EXPECT_TRUE(Snapshot::Of(h) == before) << "cancelled at " << stopAt;
    }
}

TEST(PodcastHandover, ACommitHeldOffByAReaderChangesNothingAndTheNextUpdateRecovers) {
    Hand h;
    h.ini->Sites.Add()->NAME = "News";
    h.Episode("News", "a.mp3");
    const std::string dropped = h.Episode("News", "b.mp3")->FILE;
    h.Register();
    const std::string added = h.Episode("News", "c.mp3")->FILE;
    const auto removal = Hand::Listed("News", {h.episodes.GetItem(0)->FILE, added});
    const Snapshot before = Snapshot::Of(h);
    {
        // Another program in the middle of reading the library.
        TSqliteConnection reader(h.Lib(), SQLITE_OPEN_READONLY,
                                 [](sqlite3*, TSqliteStage, int, const std::string& t) { throw ESqliteError(t); });
        // The open read transaction keeps the handover from committing its changes.
        reader.Exec("BEGIN; SELECT COUNT(*) FROM tracks;");
        EXPECT_THROW(h.Register(false, removal), EMediaLibraryError);
        reader.Exec("ROLLBACK");
    }
    // The refused commit left the library, the files and the episode list as they were.
    EXPECT_TRUE(Snapshot::Of(h) == before);
    // Once the reader has rolled back, the same removal completes the job: b's file is deleted and
    // c is registered and tagged.
    h.Register(false, removal);
    EXPECT_FALSE(fs::exists(dropped));
    ASSERT_EQ(h.episodes.Count(), 2);
    EXPECT_EQ(h.episodes.GetItem(1)->FORDELETENAME, "Cap c.mp3(Day)");
    TMediaLibrary lib(h.Lib());
    ASSERT_EQ(lib.LibraryPlaylist().Tracks().Count(), 2);
    EXPECT_EQ(lib.LibraryPlaylist().Tracks().Item(2).Location(), added);
    EXPECT_NE(ReadFileText(h.dir / "lib/Harrowin Cast.m3u8").find(added), std::string::npos);
}

TEST(PodcastHandover, DroppedEpisodesTakeOnlyTheRegularFilesOfTheirOwnFeedsFolderNamedExactly) {
    Hand h;
    // Only Other is part of the update, so every News and Linked record is dropped. The checks
    // below show which files go with them.
    h.ini->Sites.Add()->NAME = "Other";
    const std::string lower = h.Episode("News", "a.mp3")->FILE;
    const std::string kept = h.Episode("Other", "x.mp3")->FILE;
    const std::string upperTwin = h.dir.Write("PodCastings/News/A.mp3", "its own");
    h.episodes.FindOrAdd(upperTwin)->TITLE = "Other";  // differs from a.mp3 in case only
    // A News record naming another feed's file, and one inside a folder planted as a link.
    const std::string otherFeeds = h.dir.Write("PodCastings/Other/y.mp3", "Other's");
    h.episodes.FindOrAdd(otherFeeds)->TITLE = "News";
    const std::string target = h.dir.Write("mine/z.mp3", "the user's");
    fs::create_directory_symlink(h.dir / "mine", h.dir / "PodCastings/Linked");
    h.episodes.FindOrAdd(h.dir / "PodCastings/Linked/z.mp3")->TITLE = "Linked";
    h.Register(false, Hand::Listed("Other", {kept, upperTwin}));  // News and Linked are gone
    EXPECT_EQ(h.episodes.Count(), 2);
    // Only a.mp3 is deleted: it is a regular file in the folder named exactly after its own feed.
    EXPECT_FALSE(fs::exists(lower));
    // A.mp3 belongs to Other and is listed, so it stays even though it differs from the deleted
    // a.mp3 only in case.
    EXPECT_EQ(ReadFileText(upperTwin), "its own");
    // The News record naming Other's file is dropped, but that file stays. The file reached
    // through the linked folder is left alone as well.
    EXPECT_EQ(ReadFileText(otherFeeds), "Other's");
    EXPECT_EQ(ReadFileText(target), "the user's");
}

TEST(PodcastHandover, LibraryThatCannotOpenReachesTheCaller) {
    Hand h;
    h.Episode("News", "a.mp3");
    // A regular file stands where the library's folder must be, so the library cannot be created.
    h.dir.Write("blocked", "a file where the library folder should be");
    TPodcastHandover hand(*h.ini, h.episodes, h.work,
                          [&h] { return std::make_unique<TMediaLibrary>(h.dir / "blocked/lib.sqlite"); });
    bool cancel = false;
    // The open failure propagates out of RegisterInITunes rather than being passed to a hook.
    EXPECT_THROW(hand.RegisterInITunes(cancel), EMediaLibraryError);
}

TEST(PodcastHandover, CopyAsksForAMissingFolderAndKeepsChannelFoldersInside) {
    Hand h;
    // A save folder two levels below a folder that does not exist yet.
    h.ini->SaveFolder = h.dir / "save/here";
    // The channel title tries to climb out of the save folder.
    h.Episode("News", "a.mp3", "../../Channel/x");
    TPodcastHandover hand(*h.ini, h.episodes, h.work);
    // The question is answered with false, so the copy stops with one message and no folder is
    // created.
    hand.CopyToSaveFolder();
    EXPECT_EQ(h.questions, std::vector<std::string>{"データ転送先フォルダ[ " + (h.dir / "save/here") +
                                                    " ]を作成してもよろしいですか？"});
    EXPECT_EQ(h.messages, std::vector<std::string>{"転送先フォルダが不明のため、データの転送を中止しました"});
    EXPECT_FALSE(fs::exists(h.dir / "save"));

    h.answer = true;
    hand.CopyToSaveFolder();
    // Each '/' in the channel title becomes '_', so '../../Channel/x' names a single folder inside
    // the save folder.
    EXPECT_EQ(ReadFileText(h.dir / "save/here/.._.._Channel_x/a.mp3"), "audio");
    EXPECT_FALSE(fs::exists(h.dir / "Channel"));
}

TEST(PodcastHandover, PlaylistFileThatCannotBeWrittenReachesTheCallerAfterTagging) {
    Hand h;
    h.Episode("News", "a.mp3");
    // A folder stands where the .m3u8 file must be written.
    h.dir.Write("lib/Harrowin Cast.m3u8/blocker", "a folder where the play-list file should go");
    // The throw comes after tagging, so the tagged track and the play-list are already in the
    // library, as checked below.
    EXPECT_THROW(h.Register(), EMediaLibraryError);
    TMediaLibrary lib(h.Lib());
    ASSERT_EQ(lib.LibraryPlaylist().Tracks().Count(), 1);
    EXPECT_EQ(lib.LibraryPlaylist().Tracks().Item(1).Name(), "Cap a.mp3(Day)");
    EXPECT_EQ(lib.LibrarySource().PlayLists().Item(1).Tracks().size(), 1u);
}

TEST(PodcastHandover, ACopyIntoTheProgramFolderNeverReplacesAFileAndLandsInAFolderOfItsChannel) {
    Hand h;
    h.ini->SaveFolder = h.dir.Path();  // the default: the program folder itself
    const std::string list = h.dir.Write("Lumenquist.LST", "the episode list");
    const std::string library = h.dir.Write("MediaLibrary.sqlite", "the library");
    // With an empty channel title, the copy goes into a folder named after the feed. The episode's
    // own name matches one of the program's files.
    h.Episode("News", "Lumenquist.LST", "");  // no channel title: a folder of the feed
    h.Episode("News", "MediaLibrary.sqlite", "");
    // A channel title equal to the episode folder's name gets a leading '_', so the copy lands in
    // _PodCastings rather than among the episodes.
    h.Episode("Other", "b.mp3", "PodCastings");  // a channel named like the program's folder
    h.dir.Write("News/MediaLibrary.sqlite", "the user's own file");
    h.dir.Write("Blocked", "a file where a channel's folder should go");
    h.Episode("Other", "c.mp3", "Blocked");
    std::vector<std::string> errors;
    h.work.ShowError = [&errors](const std::string& t) { errors.push_back(t); };
    TPodcastHandover hand(*h.ini, h.episodes, h.work);
    // The return value counts episodes that could not be copied. Here it is the one whose channel
    // folder is blocked by a file.
    EXPECT_EQ(hand.CopyToSaveFolder(), 1);
    EXPECT_EQ(ReadFileText(list), "the episode list");
    EXPECT_EQ(ReadFileText(library), "the library");
    EXPECT_EQ(ReadFileText(h.dir / "News/Lumenquist.LST"), "audio");
    EXPECT_EQ(ReadFileText(h.dir / "News/MediaLibrary.sqlite"), "the user's own file");
    // A name already taken in the target folder gets (2) before its extension, so the user's file
    // is kept.
    EXPECT_EQ(ReadFileText(h.dir / "News/MediaLibrary(2).sqlite"), "audio");
    EXPECT_EQ(ReadFileText(h.dir / "_PodCastings/b.mp3"), "audio");
    EXPECT_FALSE(fs::exists(h.dir / "PodCastings/b.mp3"));
    ASSERT_EQ(errors.size(), 1u);
    // One error report covers the whole run and gives the count and the blocked channel.
    EXPECT_NE(errors[0].find("1 件のエピソードをコピーできませんでした"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Blocked"), std::string::npos) << errors[0];

    // The next update finds its earlier copies and copies nothing again.
    fs::remove(h.dir / "Blocked");
    // Copies from the previous run are recognized and not made again. The episode that was blocked
    // is now copied, so nothing fails.
    EXPECT_EQ(hand.CopyToSaveFolder(), 0);
    EXPECT_FALSE(fs::exists(h.dir / "News/Lumenquist(2).LST"));
    EXPECT_FALSE(fs::exists(h.dir / "News/MediaLibrary(3).sqlite"));
    EXPECT_EQ(ReadFileText(h.dir / "Blocked/c.mp3"), "audio");
}

TEST(PodcastHandover, RemovingEveryEpisodeOfAFeedThatStillListsItemsIsAskedFirst) {
    Hand h;
    h.ini->Sites.Add()->NAME = "News";
    const std::string a = h.Episode("News", "a.mp3")->FILE;
    h.Episode("News", "b.mp3");
    h.answer = false;
    // News was walked but listed neither of its two episodes, so the handover asks before removing
    // them, naming the feed in quotes and the count.
    h.Register(false, Hand::Listed("News", {}));  // the update listed none of them
    ASSERT_EQ(h.questions.size(), 1u);
    EXPECT_NE(h.questions[0].find("\"News\""), std::string::npos) << h.questions[0];
    EXPECT_NE(h.questions[0].find("2 件"), std::string::npos) << h.questions[0];
    // Answering false keeps both records and both files.
    EXPECT_EQ(h.episodes.Count(), 2);
    EXPECT_TRUE(fs::exists(a));
    h.answer = true;
    h.Register(false, Hand::Listed("News", {}));
    EXPECT_EQ(h.episodes.Count(), 0);
    EXPECT_FALSE(fs::exists(a));
}

}  // namespace
