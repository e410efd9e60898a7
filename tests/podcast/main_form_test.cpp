// The podcast program's main window under the offscreen platform: start-up defaults, feed
// commands, the whole update against a loopback server, and the card drawing.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "foundation/gui/message_box.h"
#include "foundation/gui/select_folder.h"
#include "foundation/ini_file.h"
#include "foundation/windows/edit_url_form.h"
#include "platform/instance_lock.h"
#include "platform/media_library.h"
#include "podcast/dialogs/config_form.h"
#include "podcast/main_form.h"
#include "podcast/startup.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/temp_dir.h"
#include "ui_config_form.h"

using namespace harrowincast;

namespace fs = std::filesystem;

namespace {

// Records every message box the program raises while a Boxes object lives, through
// SetMessageBoxHook. A box whose only button is Ok is answered Ok. Every other box gets Answer.
// The hook captures this, so the object must stay where it was built while the hook is set. The
// destructor installs an empty hook, so the recorder does not outlive its test.
struct Boxes {
    std::vector<TMessageRequest> Seen;
    // Returned for any box that offers more than Ok alone. Yes lets confirmations, such as
    // deleting a feed, go ahead.
    TMsgResult Answer = TMsgResult::Yes;
    Boxes() {
        SetMessageBoxHook([this](const TMessageRequest& r) {
            Seen.push_back(r);
            return r.Buttons == TMsgButtons::Ok ? TMsgResult::Ok : Answer;
        });
    }
    ~Boxes() { SetMessageBoxHook({}); }
};

// Polls the event loop every 10 ms for the active modal widget and hands it to act. After 300
// empty tries, about 3 seconds, it gives up without a sign. It must be called before the call that
// opens the dialog, because that call blocks until the dialog closes; the timer then fires inside
// the dialog's own loop.
void WhenModal(std::function<void(QWidget*)> act, int triesLeft = 300) {
    QTimer::singleShot(10, [act, triesLeft] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            act(w);
        } else if (triesLeft > 0) {
            // Each retry schedules a new single-shot timer instead of waiting, so the loop that
            // will show the dialog keeps running.
            WhenModal(act, triesLeft - 1);
        }
    });
}

// Answers the next feed dialog with the texts.
void AnswerFeedDialog(const QString& name, const QString& url) {
    // The lookups go by object name, so the dialog must keep Edit_name, Edit_URL and Button_Ok.
    // Clicking OK is what lets the AddButtonClick that opened the dialog return.
    WhenModal([name, url](QWidget* w) {
        QVERIFY(qobject_cast<TEditURLForm*>(w));
        w->findChild<QLineEdit*>("Edit_name")->setText(name);
        w->findChild<QLineEdit*>("Edit_URL")->setText(url);
        w->findChild<QPushButton*>("Button_Ok")->click();
    });
}

// A program folder of the test's own.
struct Home {
    // Points HARROWINCAST_HOME at a fresh temporary folder before any form is built. The form then
    // keeps its INI, LST, episode folders and library there. The variable is not reset when the
    // object dies, so each test makes its own Home first.
    TempDir dir;
    Home() { qputenv("HARROWINCAST_HOME", QByteArray::fromStdString(dir.Path())); }
};

}  // namespace

class PodcastMainFormTest : public QObject {
    Q_OBJECT
private slots:
    // An empty program folder gives exactly one default feed. The inner scope destroys the form
    // before the INI is read, so the values checked below are the ones written when the form
    // closes: Count 1 for the single feed and Main_W 600 from the 600x400 start size.
    void firstStartAddsTheDefaultFeedAndWritesTheFilesAtExit() {
        Home home;
        {
            TMainForm form;
            QCOMPARE(form.URLListBox()->count(), 1);
            QCOMPARE(form.windowTitle(), QString("HarrowinCast 1.02"));
            QCOMPARE(form.geometry().size(), QSize(600, 400));
            QCOMPARE(form.Settings().Sites.GetItem(0)->DATE, std::string("Not Updated"));
            QCOMPARE(form.Settings().Sites.GetItem(0)->AUTHOR, std::string("制作者不明"));
            QCOMPARE(form.findChild<QAction*>("PM_EditURL")->shortcut(), QKeySequence(Qt::Key_Enter));
            form.close();
        }
        TIniFile ini(home.dir / "Lumenquist.INI");
        QCOMPARE(ini.ReadInteger("System", "Count", -1), 1);
        QCOMPARE(ini.ReadInteger("Positions", "Main_W", 0), 600);
        QVERIFY(fs::exists(home.dir / "Lumenquist.LST"));
    }

    // The saved width is the normal width, 500, not the maximised one, and State 1 marks the
    // maximised state. A second form built over the same folder is expected to start maximised.
    void maximisedWindowKeepsItsNormalBounds() {
        Home home;
        {
            TMainForm form;
            form.setGeometry(10, 20, 500, 300);
            form.showMaximized();
            // The window system gives the maximised window the screen's size.
            QTRY_VERIFY(form.width() > 500);
            form.close();
        }
        TIniFile ini(home.dir / "Lumenquist.INI");
        QCOMPARE(ini.ReadInteger("Positions", "State", -1), 1);
        QCOMPARE(ini.ReadInteger("Positions", "Main_W", 0), 500);
        TMainForm again;
        QVERIFY(again.windowState() & Qt::WindowMaximized);
    }

    void addEditAndDeleteFeeds() {
        Home home;
        Boxes boxes;
        TMainForm form;
        // SaveType set to a value other than 0 selects the folder, as the settings dialog test
        // below shows.
        form.Settings().SaveType = 1;
        AnswerFeedDialog("Radio", "http://127.0.0.1:1/feed");
        // The argument 1 adds a new feed; 0 edits the current row, as used further down.
        form.AddButtonClick(1);
        QCOMPARE(form.URLListBox()->count(), 2);
        // The playlist name is derived as "PCast " followed by the feed name.
        QCOMPARE(form.Settings().Sites.GetItem(1)->PLAYLIST, std::string("PCast Radio"));
        // A name already subscribed, in any case, is refused: the dialog stays open.
        bool stayedOpen = false;
        // This runs inside the dialog's loop. After OK is clicked with a clashing name, the dialog
        // is checked to be still visible. It is then cancelled so that AddButtonClick returns.
        WhenModal([&](QWidget* w) {
            w->findChild<QLineEdit*>("Edit_name")->setText("radio");
            w->findChild<QPushButton*>("Button_Ok")->click();
            stayedOpen = w->isVisible();
            w->findChild<QPushButton*>("Button_Cancel")->click();
        });
        form.AddButtonClick(1);
        QVERIFY(stayedOpen);
        // The message quotes the name as typed ("radio"), not the stored "Radio".
        QCOMPARE(boxes.Seen.back().Text, std::string("[ radio ]は既に登録されているサイト名です"));
        QCOMPARE(form.URLListBox()->count(), 2);
        QCOMPARE(form.Settings().Sites.Count(), 2);
        // The feed list is written at once, not only when the program closes.
        QCOMPARE(TIniFile(home.dir / "Lumenquist.INI").ReadString("RSSURLData", "Item-1.NAME", ""),
                 std::string("Radio"));

        // Row 0 is the default feed, and row 1 is the feed added above.
        form.URLListBox()->setCurrentRow(1);
        AnswerFeedDialog("Radio 2", "http://127.0.0.1:3/feed");
        // Editing keeps the row, and both the list text and Sites take the new name.
        form.AddButtonClick(0);
        QCOMPARE(form.URLListBox()->item(1)->text(), QString("Radio 2"));
        QCOMPARE(form.Settings().Sites.GetItem(1)->NAME, std::string("Radio 2"));

        // A feed named ".." must not take the whole episode folder with it.
        home.dir.Write("PodCastings/other/keep.mp3", "x");
        const std::string mine = home.dir.Write("PodCastings/Radio 2/a.mp3", "x");
        // FindOrAdd keys the episode by its file path. TITLE ties the episode to a feed by name,
        // which the deletions below rely on.
        form.Episodes().FindOrAdd(mine)->TITLE = "Radio 2";
        AnswerFeedDialog("..", "http://127.0.0.1:4/feed");
        // The ".." feed lands on row 2. Deleting it must leave the sibling folder
        // PodCastings/other and its file in place.
        form.AddButtonClick(1);
        form.URLListBox()->setCurrentRow(2);
        form.PM_DeleteURLClick();
        QCOMPARE(form.URLListBox()->count(), 2);
        QVERIFY(fs::exists(home.dir / "PodCastings/other/keep.mp3"));

        form.URLListBox()->setCurrentRow(1);
        // Boxes answers Yes to the confirmation, so the delete goes on. It removes the feed's
        // folder and file but keeps the episode record.
        form.PM_DeleteURLClick();
        QCOMPARE(boxes.Seen.back().Text, std::string("\"Radio 2\"を削除してもよろしいですか？"));
        QCOMPARE(form.URLListBox()->count(), 1);
        QCOMPARE(form.Settings().Sites.Count(), 1);
        QVERIFY(!fs::exists(home.dir / "PodCastings/Radio 2"));
        QCOMPARE(form.Episodes().Count(), 1);  // kept for a later hand-over to the library
        QVERIFY(!fs::exists(mine));
        QCOMPARE(form.StatusText(), QString("削除処理は完了しました"));
    }

    // Row 0, the default feed, is renamed to "RADIO", which clashes with "Radio" on row 1. Exactly
    // one box is raised, the refusal. Both the list text and the stored name keep the old value,
    // and the count stays at 2.
    void renamingToAnotherFeedsNameIsRefused() {
        Home home;
        Boxes boxes;
        TMainForm form;
        AnswerFeedDialog("Radio", "http://127.0.0.1:1/feed");
        form.AddButtonClick(1);
        const std::string first = form.Settings().Sites.GetItem(0)->NAME;
        form.URLListBox()->setCurrentRow(0);
        bool stayedOpen = false;
        WhenModal([&](QWidget* w) {
            auto* dialog = qobject_cast<TEditURLForm*>(w);
            QVERIFY(dialog);
            dialog->findChild<QLineEdit*>("Edit_name")->setText("RADIO");  // names are compared without case
            dialog->findChild<QPushButton*>("Button_Ok")->click();
            stayedOpen = dialog->isVisible();
            dialog->findChild<QPushButton*>("Button_Cancel")->click();
        });
        form.AddButtonClick(0);
        QVERIFY(stayedOpen);
        QCOMPARE(boxes.Seen.size(), size_t(1));
        QCOMPARE(boxes.Seen.back().Text, std::string("[ RADIO ]は既に登録されているサイト名です"));
        QCOMPARE(form.URLListBox()->item(0)->text().toStdString(), first);
        QCOMPARE(form.Settings().Sites.GetItem(0)->NAME, first);
        QCOMPARE(form.Settings().Sites.Count(), 2);
    }

    // The typed " Radio " is compared as "Radio" and refused. "Talk " is stored as "Talk", so its
    // playlist is "PCast Talk". After a restart, TTolvIPodINI reads the three names back in
    // subscription order, with the default feed first.
    void aNameIsTakenWithoutTheBlanksAtItsEndsSoOneNameIsOneFeed() {
        Home home;
        Boxes boxes;
        {
            TMainForm form;
            AnswerFeedDialog("Radio", "http://127.0.0.1:1/feed");
            form.AddButtonClick(1);
            bool stayedOpen = false;
            WhenModal([&](QWidget* w) {
                w->findChild<QLineEdit*>("Edit_name")->setText(" Radio ");
                w->findChild<QPushButton*>("Button_Ok")->click();
                stayedOpen = w->isVisible();
                w->findChild<QPushButton*>("Button_Cancel")->click();
            });
            form.AddButtonClick(1);
            QVERIFY(stayedOpen);
            QCOMPARE(boxes.Seen.back().Text, std::string("[ Radio ]は既に登録されているサイト名です"));
            AnswerFeedDialog("Talk ", "http://127.0.0.1:2/feed");
            form.AddButtonClick(1);
            // Index 2: the default feed is 0, Radio is 1 and Talk is 2.
            QCOMPARE(form.Settings().Sites.GetItem(2)->PLAYLIST, std::string("PCast Talk"));
            form.close();
        }
        // After a restart each feed has the name it had.
        TTolvIPodINI again(home.dir / "Lumenquist.INI");
        QCOMPARE(again.NameList(), (std::vector<std::string>{"NHKラジオニュース", "Radio", "Talk"}));
    }

    // Drives a work object over a standalone bar and label with 5000 position and label updates.
    // It expects fewer than 500 paints of the label, a tenth of the updates. It also expects the
    // last values given, "item 4999" and 4999, to be what is shown once the work is gone.
    void progressIsShownAtABoundedRateWithTheLastValueAndCancelStillRuns() {
        Home home;
        TMainForm form;
        QProgressBar bar;
        QLabel label;
        bar.setMaximum(5000);
        bar.show();
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        // Counts the paint events that reach the label and lets every event through.
        struct PaintCount : QObject {
            int Paints = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                Paints += e->type() == QEvent::Paint;
                return false;
            }
        } count;
        label.installEventFilter(&count);
        bool cancel = false;
        // A zero-delay timer fires only when events are processed. So cancel turning true shows
        // that RunPending runs the event loop.
        QTimer::singleShot(0, [&cancel] { cancel = true; });
        {
            // The block ends before the checks, so the work object is destroyed before the label
            // and bar are read.
            TPodcastWork work = form.MakeWork(&bar, &label);
            for (int i = 0; i < 5000; ++i) {
                work.Position(i);
                work.Label("item " + std::to_string(i));
                work.RunPending();
            }
            // A click waiting in the queue is still answered while the work runs.
            for (int i = 0; i < 1000000 && !cancel; ++i) work.RunPending();
        }
        QVERIFY(cancel);
        QVERIFY(count.Paints < 500);
        QCOMPARE(label.text(), QString("item 4999"));
        QCOMPARE(bar.value(), 4999);
    }

    void aSecondCopyOverTheSameProgramFolderIsRefused() {
        Home home;
        Boxes boxes;
        {
            // Another copy holds the folder's lock (its own open file, as another process has).
            const int other = ::open(HarrowinCastLockPath(home.dir.Path()).c_str(), O_RDWR | O_CREAT, 0600);
            QVERIFY(other >= 0);
            QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
            // The refused start returns 0 without calling the callback, which would have returned
            // 7. It raises one warning box and writes no INI.
            QCOMPARE(RunHarrowinCast([](TMainForm&) { return 7; }), 0);
            ::close(other);
        }
        QCOMPARE(boxes.Seen.size(), size_t(1));
        QCOMPARE(boxes.Seen[0].Text, std::string("既にHarrowinCastが起動しています"));
        QCOMPARE(boxes.Seen[0].Icon, TMsgIcon::Warning);
        QVERIFY(!fs::exists(home.dir / "Lumenquist.INI"));
        // Once that copy is gone a start runs its window and writes its settings.
        bool ran = false;
        // With the lock released, the callback sees the form visible, and its 0 is what
        // RunHarrowinCast returns.
        QCOMPARE(RunHarrowinCast([&ran](TMainForm& f) {
                     ran = f.isVisible();
                     return 0;
                 }),
                 0);
        QVERIFY(ran);
        QVERIFY(fs::exists(home.dir / "Lumenquist.INI"));
        SetInstanceLockPath("");
    }

    void updateFetchesEpisodesAndRegistersThemInTheLibrary() {
        Home home;
        Boxes boxes;
        LoopbackHttpServer server;
        // The three values are the status, the body and a redirect location, which is empty here.
        server.Set("/e1.mp3", {200, "one", ""});
        server.Set("/e2.mp3", {200, "two", ""});
        // Both enclosures point back at the same server. The expected track names join the item
        // title and its pubDate, as in "第1回(D1)".
        server.Set("/feed", {200,
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss><channel><title>番組</title>"
                             "<item><title>第1回</title><pubDate>D1</pubDate><enclosure url=\"" +
                                 server.Url("/e1.mp3") +
                                 "\" length=\"3\" type=\"audio/mpeg\"/></item>"
                                 "<item><title>第2回</title><pubDate>D2</pubDate><enclosure url=\"" +
                                 server.Url("/e2.mp3") + "\" length=\"3\" type=\"audio/mpeg\"/></item></channel></rss>",
                             ""});
        TMainForm form;
        TPodSiteItem* site = form.Settings().Sites.GetItem(0);
        site->URL = server.Url("/feed");
        form.Settings().QuitiTuunes = false;
        form.show();
        // The whole update runs inside this call. By the time it returns, the new count, the
        // status, the files and the library are all in their final state.
        form.DownloadButtonClick();
        QCOMPARE(form.NewCount, 2);
        QCOMPARE(form.StatusText(), QString("更新は完了しました"));
        // Each episode file takes the last segment of its URL and sits in the feed's folder under
        // PodCastings.
        QCOMPARE(ReadFileText(FeedEpisodeFolderPath(home, site->NAME) + "/e2.mp3"), std::string("two"));
        TMediaLibrary lib(home.dir / "MediaLibrary.sqlite");
        auto tracks = lib.LibraryPlaylist().Tracks();
        QCOMPARE(tracks.Count(), 2);
        // Tracks are numbered from 1, so Item(1) is the first episode. Its album is the feed name.
        QCOMPARE(tracks.Item(1).Name(), std::string("第1回(D1)"));
        QCOMPARE(tracks.Item(1).Album(), site->NAME);
        QVERIFY(fs::exists(home.dir / "Harrowin Cast.m3u8"));
        // Both lists are on disk before the program closes: a killed program keeps its run.
        TPodCastList saved;
        saved.LoadFromFile(home.dir / "Lumenquist.LST");
        QCOMPARE(saved.Count(), 2);
        // In the saved list, GetItem counts from 0, so item 1 is the second episode.
        QCOMPARE(saved.GetItem(1)->FORDELETENAME, std::string("第2回(D2)"));
        QCOMPARE(TIniFile(home.dir / "Lumenquist.INI").ReadString("RSSURLData", "Item-0.AUTHOR", ""),
                 std::string("制作者不明"));
        QVERIFY(!form.Settings().Sites.GetItem(0)->DATE.empty());
    }

    void feedsThatShareAFolderOrDifferInCaseKeepTheirOwnEpisodesAndPlayLists() {
        Home home;
        Boxes boxes;
        LoopbackHttpServer server;
        server.Set("/upper", {200,
                              "<rss><channel><title>T</title><description>upper</description>"
                              "<item><title>u</title></item></channel></rss>",
                              ""});
        server.Set("/lower", {200,
                              "<rss><channel><title>T</title><description>lower</description>"
                              "<item><title>l</title></item></channel></rss>",
                              ""});
        TMainForm form;
        form.Settings().QuitiTuunes = false;
        form.Settings().MakeAnyLists = true;
        // Feeds subscribed before such names were refused, in place of the default feed.
        form.Settings().Sites.DeleteAt(0);
        const std::vector<std::pair<std::string, std::string>> feeds{
            {"Radio", "/lower"}, {"RADIO", "/upper"}, {"変な番組/その他", ""}, {"変な番組_その他", ""}};
        for (const auto& [name, path] : feeds) {
            TPodSiteItem* site = form.Settings().Sites.Add();
            site->NAME = name;
            site->PLAYLIST = "PCast " + name;
            // The last two feeds have no URL, so the update leaves their description empty.
            site->URL = path.empty() ? "" : server.Url(path);
        }
        // Rebuilds the list box from Sites after the direct edits above.
        form.FillNameList();
        const std::string shared = home.dir / "PodCastings/変な番組_その他/";
        const std::string mine = home.dir.Write("PodCastings/変な番組_その他/a.mp3", "a");
        const std::string theirs = home.dir.Write("PodCastings/変な番組_その他/b.mp3", "b");
        // Both files share a folder and are told apart only by TITLE and CAPTION.
        for (const auto& [file, feed] : {std::pair{mine, "変な番組_その他"}, std::pair{theirs, "変な番組/その他"}}) {
            TPodCastItem* ep = form.Episodes().FindOrAdd(file);
            ep->TITLE = feed;
            ep->CAPTION = feed;
        }
        form.DownloadButtonClick();
        // Each line updated its own feed.
        QCOMPARE(form.Settings().Sites.GetItem(1)->DESCRIPTION, std::string("upper"));
        // Row 0 got "lower" and row 1 got "upper", so the two names that differ in case were not
        // updated as one feed.
        QCOMPARE(form.Settings().Sites.GetItem(2)->DESCRIPTION, std::string(""));
        QCOMPARE(form.Settings().Sites.GetItem(0)->DESCRIPTION, std::string("lower"));
        QVERIFY(fs::exists(home.dir / "PCast 変な番組_その他.m3u8"));

        // Row 3 is 変な番組_その他. Deleting it must remove only its own file, track and playlist. The
        // other feed's file, its track and its playlist, whose file name has a blank in place of
        // "/", stay.
        form.URLListBox()->setCurrentRow(3);
        form.PM_DeleteURLClick();
        QVERIFY(!fs::exists(mine));
        QCOMPARE(ReadFileText(theirs), std::string("b"));
        QCOMPARE(form.Episodes().Count(), 1);
        QCOMPARE(form.Episodes().GetItem(0)->FILE, theirs);
        QVERIFY(!fs::exists(home.dir / "PCast 変な番組_その他.m3u8"));
        QVERIFY(fs::exists(home.dir / "PCast 変な番組 その他.m3u8"));
        {
            TMediaLibrary lib(home.dir / "MediaLibrary.sqlite");
            QCOMPARE(lib.LibraryPlaylist().Tracks().Count(), 1);
            for (const TMediaPlaylist& list : lib.LibrarySource().PlayLists().All())
                QVERIFY(list.Name() != "PCast 変な番組_その他");
        }

        // The first line is "Radio", whatever "RADIO" after it is called.
        form.URLListBox()->setCurrentRow(0);
        // Deleting row 0 removes "Radio", the feed on that row, not the first case-insensitive
        // match.
        form.PM_DeleteURLClick();
        QCOMPARE(form.Settings().Sites.GetItem(0)->NAME, std::string("RADIO"));
        QCOMPARE(form.URLListBox()->item(0)->text(), QString("RADIO"));
    }

    // The same image is drawn twice. The second draw overwrites both sampled points: (2,90) in the
    // card body and (280,12) in its bar. Selected gives a #CCCCFF body and a #5588CC bar;
    // unselected gives a white body and a #CCCCFF bar.
    void selectedCardIsBlueWithTheDarkerBar() {
        Home home;
        TMainForm form;
        QImage image(300, 100, QImage::Format_RGB32);
        {
            QPainter p(&image);
            form.URLListBoxDrawItem(p, 0, QRect(0, 0, 300, 100), true, false);
        }
        QCOMPARE(image.pixelColor(2, 90), QColor(0xCC, 0xCC, 0xFF));
        QCOMPARE(image.pixelColor(280, 12), QColor(0x55, 0x88, 0xCC));
        {
            QPainter p(&image);
            form.URLListBoxDrawItem(p, 0, QRect(0, 0, 300, 100), false, false);
        }
        QCOMPARE(image.pixelColor(2, 90), QColor(Qt::white));
        QCOMPARE(image.pixelColor(280, 12), QColor(0xCC, 0xCC, 0xFF));
    }

    // The dialog is never shown modally, so key clicks act on it directly. OK is enabled only
    // while the name is non-empty. Return in the empty name field does not accept. Return in the
    // URL field accepts once the name is "b", and FOk records that.
    void feedDialogOffersOkOnlyWithANameAndTakesEnter() {
        TEditURLForm form(TEditURLLook::Feed);
        auto* name = form.findChild<QLineEdit*>("Edit_name");
        auto* ok = form.findChild<QPushButton*>("Button_Ok");
        name->setFocus();
        QTest::keyClicks(name, "a");
        QVERIFY(ok->isEnabled());
        QTest::keyClick(name, Qt::Key_Backspace);
        QVERIFY(!ok->isEnabled());
        QTest::keyClick(name, Qt::Key_Return);  // swallowed, OK not possible
        QVERIFY(!form.FOk);
        QTest::keyClicks(name, "b");
        QTest::keyClick(form.findChild<QLineEdit*>("Edit_URL"), Qt::Key_Return);
        QVERIFY(form.FOk);
    }

    // SaveType 5 shows as Manual, and the column count has a minimum of 1. The folder chosen as "
    // /tmp/chosen " comes back trimmed with a trailing slash. Checking the other radio button
    // saves SaveType 0.
    void settingsDialogMovesEveryValueBothWays() {
        Home home;
        TTolvIPodINI ini(home.dir / "Lumenquist.INI");
        ini.SaveType = 5;  // any value but 0 means the folder
        ini.DeleteColumns = 12;
        ini.PlayListName = "List";
        TConfigForm form;
        form.LoadFrom(ini);
        QVERIFY(form.ui->RButton_Manual->isChecked());
        QCOMPARE(form.ui->SpinEdit_ColumnCount->value(), 12);
        QCOMPARE(form.ui->SpinEdit_ColumnCount->minimum(), 1);  // a count of 0 would drop every episode
        QCOMPARE(form.ui->Edit_PlayListname->text(), QString("List"));
        // Stands in for the folder picker. Returning true means a folder was chosen.
        SetSelectFolderHook([](std::string& folder) {
            folder = " /tmp/chosen ";
            return true;
        });
        form.SButton_OpenFolderClick();
        SetSelectFolderHook({});
        QCOMPARE(form.ui->Edit_ManualSave->text(), QString("/tmp/chosen/"));
        form.ui->RButton_iTunes->setChecked(true);
        form.ui->CheckBox_BoootAndUpdate->setChecked(true);
        form.SaveTo(ini);
        QCOMPARE(ini.SaveType, 0);
        QVERIFY(ini.AutoUpdate);
        QCOMPARE(ini.SaveFolder, std::string("/tmp/chosen/"));
    }

    void deletingAFeedWithTheLibraryRemovesItsEpisodesAndRetagsTheOthers() {
        Home home;
        Boxes boxes;
        TMainForm form;
        form.Settings().QuitiTuunes = false;
        AnswerFeedDialog("Radio", "http://127.0.0.1:1/feed");
        form.AddButtonClick(1);
        const std::string gone = home.dir.Write("PodCastings/Radio/a.mp3", "x");
        const std::string kept = home.dir.Write("PodCastings/Other/b.mp3", "y");
        for (const auto& [file, feed] : {std::pair{gone, "Radio"}, std::pair{kept, "Other"}}) {
            TPodCastItem* ep = form.Episodes().FindOrAdd(file);
            // The map entry's FILE is set explicitly, alongside the key used by FindOrAdd.
            ep->FILE = file;
            ep->TITLE = feed;
            ep->CAPTION = "c";
            ep->DATE = "d";
        }
        form.URLListBox()->setCurrentRow(1);
        // Only the episode whose TITLE names the deleted feed goes. The remaining track is named
        // CAPTION(DATE), "c" and "d" giving "c(d)", with TITLE "Other" as its album.
        form.PM_DeleteURLClick();
        QCOMPARE(form.URLListBox()->count(), 1);
        QCOMPARE(form.Episodes().Count(), 1);
        QCOMPARE(form.Episodes().GetItem(0)->FILE, kept);
        QVERIFY(!fs::exists(gone));
        QVERIFY(fs::exists(kept));
        QVERIFY(!fs::exists(home.dir / "PodCastings/Radio"));
        TMediaLibrary lib(home.dir / "MediaLibrary.sqlite");
        auto tracks = lib.LibraryPlaylist().Tracks();
        QCOMPARE(tracks.Count(), 1);
        QCOMPARE(tracks.Item(1).Location(), kept);
        QCOMPARE(tracks.Item(1).Album(), std::string("Other"));
        QCOMPARE(tracks.Item(1).Name(), std::string("c(d)"));
        QCOMPARE(form.StatusText(), QString("削除処理は完了しました"));
    }

    void filesThatCouldNotBeReadAreToldOnceAndKept() {
        Home home;
        Boxes boxes;
        // Folders in place of the two files make reading them fail.
        fs::create_directories(home.dir / "Lumenquist.INI");
        fs::create_directories(home.dir / "Lumenquist.LST");
        {
            TMainForm form;
            // Exactly two boxes come at start-up. The explicit saves and the close add none and
            // leave both folders as they were.
            QCOMPARE(boxes.Seen.size(), size_t(2));  // one for each, at the start
            form.SaveSettings();
            form.SaveEpisodes();
            form.close();
        }
        QCOMPARE(boxes.Seen.size(), size_t(2));
        QVERIFY(fs::is_directory(home.dir / "Lumenquist.INI"));
        QVERIFY(fs::is_directory(home.dir / "Lumenquist.LST"));
    }

    void sizeTextOfTheFeedInformation() {
        QCOMPARE(FormatSizeKB(0), std::string("0 KB"));
        // 1024 × 1234 = 1,263,616 bytes, divided by 1024 gives 1234, shown with a thousands
        // separator.
        QCOMPARE(FormatSizeKB(1024 * 1234), std::string("1,234 KB"));
    }

    // Last: the program's own set-up changes the whole test application.
    void dialogsCarryTheirOwnCaptionsOnly() {
        // Changes application-wide state, which is why this test runs last.
        PrepareHarrowinCast();
        // A display name set by the program would be appended to every caption by the window
        // system ("サイトの編集 — HarrowinCast"): the display name must follow the plain name.
        QCoreApplication::setApplicationName("probe");
        QCOMPARE(QGuiApplication::applicationDisplayName(), QString("probe"));
        QCoreApplication::setApplicationName("HarrowinCast");

        Home home;
        Boxes boxes;
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStringList titles;
        bool infoEnabled = true;
        auto record = [&](QWidget* w) {
            titles << w->windowTitle();
            if (auto* feed = qobject_cast<TEditURLForm*>(w))
                infoEnabled = feed->findChild<QPushButton*>("InfoButton")->isEnabled();
            static_cast<QDialog*>(w)->reject();
        };
        // A double click below the only card, where no feed is hit, adds a feed.
        form.URLListBox()->clearSelection();
        WhenModal(record);
        // The point is 5 px above the viewport's bottom, below the only card.
        QTest::mouseDClick(form.URLListBox()->viewport(), Qt::LeftButton, {},
                           QPoint(40, form.URLListBox()->viewport()->height() - 5));
        // The info button is disabled in a dialog for a new feed.
        QVERIFY(!infoEnabled);
        WhenModal(record);
        form.ConfigButtonClick();
        form.URLListBox()->setCurrentRow(0);
        WhenModal(record);
        // Opens the information dialog for row 0. Each handler returns only because record rejects
        // its dialog.
        form.PM_SiteInfoClick();
        // The titles are listed in the order the dialogs opened.
        QCOMPARE(titles, (QStringList{"サイトの編集", "HarrowinCastの設定とオプション", "RSS情報"}));
    }

private:
    // Gives PodCastings/<name> under the test's folder, with no trailing slash.
    static std::string FeedEpisodeFolderPath(const Home& home, const std::string& name) {
        return home.dir / ("PodCastings/" + name);
    }
};

// Builds the application object and runs each private slot as a test, in the order declared.
QTEST_MAIN(PodcastMainFormTest)
#include "main_form_test.moc"
