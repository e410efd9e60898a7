// The main window: creation and destruction, the terms of use, page buttons and keys, status
// texts, recognition against a player tree and against none, removal, drops, the dialogs.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include "desktop/dialogs/log_form.h"
#include "desktop/dialogs/spec_form.h"
#include "desktop/main_form.h"
#include "desktop/pages/address_page.h"
#include "desktop/pages/memo_page.h"
#include "desktop/pages/schedule_page.h"
#include "desktop/pages/song_page.h"
#include "desktop/pages/todo_page.h"
#include "desktop/pages/video_page.h"
#include "desktop/song_list_model.h"
#include "desktop/startup.h"
#include "foundation/console_runner.h"
#include "foundation/drives.h"
#include "foundation/program_folder.h"
#include "harrowin_work/player_access.h"
#include "harrowin_work/settings.h"
#include "platform/instance_lock.h"
#include "tests/desktop/desktop_test_util.h"

using namespace harrowin;

namespace {

std::string AcceptedSettings(const TempDir& dir, const std::string& extra = {}) {
    return dir.Write("Tessmar.INI", "[Copyright]\r\nCopyright=1\r\n" + extra);
}

// Adds a [Recognize] section with MakeFolder=1 and DriveLockPath set to the folder dir/sub.
// Recognition is then pointed at that folder: an empty one gives "not found" in
// recognitionAgainstNone, and MakeSamplePlayer's tree is recognised in the other tests.
std::string LockedTo(const TempDir& dir, const std::string& sub) {
    return AcceptedSettings(dir, "[Recognize]\r\nMakeFolder=1\r\nDriveLockPath=" + (dir / sub) + "\r\n");
}

// A control that takes every key for itself.
class KeyEater : public QWidget {
public:
    // StrongFocus lets the control take the keyboard focus, so QTest::keyClick on it delivers keys
    // to this control rather than to some other widget.
    explicit KeyEater(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    // Counts every key that reached keyPressEvent. pageButtonsAndKeys expects one more per key,
    // even for a key the main window also acted on.
    int Keys = 0;

protected:
    // Accepting the event stops it from travelling on to the parent, so any page key the window
    // reacts to must have been seen before this control got it.
    void keyPressEvent(QKeyEvent* event) override {
        ++Keys;
        event->accept();
    }
};

// Looks up a status label by object name. It yields null for an unknown name, and the comparisons
// that dereference it would then crash rather than fail.
QLabel* Panel(TMainForm& f, const char* name) { return f.findChild<QLabel*>(name); }

// True for the state of a form with no recognised player: the iPod page button shown and the
// buttons for tags 1 to 9 hidden. This holds only because kPageIPod lies outside 1 to 9; otherwise
// it could never return true.
bool OnlyIPodButton(TMainForm& f) {
    if (f.TabButton(kPageIPod)->isHidden()) return false;
    for (int tag = 1; tag <= 9; ++tag) {
        if (!f.TabButton(tag)->isHidden()) return false;
    }
    return true;
}

}  // namespace

// QtTest runs each private slot as its own test, in the order declared. Most of them build their
// own TempDir and settings file, so no form state carries from one test to the next.
class MainFormTest : public QObject {
    Q_OBJECT
private slots:
    void termsRefusedEndsAndWritesNothing();
    void termsAcceptedOnceNeverAsksAgain();
    void creationWaitsAndDestructionWritesSettings();
    void debugSwitchOnlyAsFirstArgument();
    void unwritableSettingsGiveAMessageAtExit();
    void recognitionAgainstNone();
    void startWithNoPlayerAttached();
    void recognitionOfTheSamplePlayer();
    void newsAtStartEndsAsTheButtonDoes();
    void enteringTheIPodPageRecognisesOnce();
    void clickThenFirstEntryListsEachSongOnce();
    void vanishedDatabaseReturnsToWaiting();
    void damagedArtworkDatabaseIsReported();
    void pageButtonsAndKeys();
    void eachButtonEntersItsOwnPage();
    void progressInStatus();
    void newsListIsStoredAtExit();
    void removalReturnsToWaiting();
    void dropsByPage();
    void pageFiguresOfAPlayer();
    void settingsDialogRoundTrip();
    void helpFindsTheManualOrSaysSo();
    void removalActsOnlyOnARemovableRootAndReportsFailure();
    void driveListAndTypedDrive();
    void deviceInformationWindow();
    void failureLogListsAndSaves();
    void secondInstanceIsRefused();
    void newsAtStartSaysNothingWasDownloaded();
};

// Refusing the terms: the dialog found by WhenModal must be the terms form, with its title and an
// eight-line licence text. Button2 refuses. The form then reports not accepted, and no settings
// file exists afterwards.
void MainFormTest::termsRefusedEndsAndWritesNothing() {
    TempDir dir;
    const std::string file = dir / "Tessmar.INI";
    // The hook is registered before the form is built because the terms dialog runs its own loop
    // inside the TMainForm constructor.
    WhenModal([](QWidget* w) {
        QCOMPARE(w->objectName(), QString("TCRForm"));
        QCOMPARE(w->windowTitle(), QString("Harrowinの使用に関して"));
        auto* memo = w->findChild<QPlainTextEdit*>("LicenseMemo");
        QCOMPARE(memo->toPlainText().split('\n').size(), 8);
        QTest::mouseClick(w->findChild<QPushButton*>("Button2"), Qt::LeftButton);
    });
    {
        // The form lives in its own block so its destructor, which is where settings are written,
        // has run before the file is checked. A missing file therefore shows that refusal skipped
        // the write.
        TMainForm form({}, file);
        QVERIFY(!form.Accepted());
    }
    QVERIFY(!std::filesystem::exists(file));
}

void MainFormTest::termsAcceptedOnceNeverAsksAgain() {
    TempDir dir;
    const std::string file = dir / "Tessmar.INI";
    WhenModal([](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("Button1"), Qt::LeftButton); });
    {
        TMainForm form({}, file);
        QVERIFY(form.Accepted());
    }
    QVERIFY(ReadFileText(file).find("[Copyright]\r\nCopyright=1\r\n") != std::string::npos);
    // The second start shows no dialog: nothing modal is open during creation. A dialog would
    // run its own loop inside the constructor, where the watch finds it; the watch's later
    // tries touch nothing once the creation is over.
    const auto watching = std::make_shared<bool>(true);
    // Both flags live in shared_ptr copies held by the callback, so a later try of the watch can
    // still read them safely after this function has returned.
    const auto sawDialog = std::make_shared<bool>(false);
    WhenModal(
        [watching, sawDialog](QWidget* w) {
            if (!*watching) return;
            *sawDialog = true;
            w->close();
        },
        5);
    // The flag is cleared right after construction, so a dialog that opens later is not counted as
    // one shown during creation.
    TMainForm again({}, file);
    *watching = false;
    QVERIFY(!*sawDialog);
    QVERIFY(again.Accepted());
}

// Creation reads the window position from [Positions] and starts on the iPod page with recognition
// pending. Destruction writes the current position and drops the [Hand] section. It also writes a
// Count=4 entry that the input file did not contain.
void MainFormTest::creationWaitsAndDestructionWritesSettings() {
    TempDir dir;
    const std::string file = AcceptedSettings(dir, "[Positions]\r\nMain_X=40\r\nMain_Y=30\r\n[Hand]\r\nMade=1\r\n");
    {
        TMainForm form({}, file);
        // HARROWIN_VERSION is joined to the literal at compile time, so the title must name the
        // built version exactly.
        QCOMPARE(form.windowTitle(), QString("Harrowin " HARROWIN_VERSION));
        QCOMPARE(form.pos(), QPoint(40, 30));
        QCOMPARE(form.StatusText(0), QString("[接続待ち]"));
        QVERIFY(OnlyIPodButton(form));
        QCOMPARE(form.ActivePage(), int(kPageIPod));
        QVERIFY(form.TabButton(kPageIPod)->isChecked());
        QCOMPARE(Panel(form, "Panel_Recognize")->text(), QString("認識できません"));
        QVERIFY(form.findChild<QPushButton*>("SButton_Recognize")->isEnabled());
        QVERIFY(!form.findChild<QPushButton*>("SButton_SpecData")->isEnabled());
        QVERIFY(!form.findChild<QPushButton*>("SButton_Remove")->isEnabled());
        QVERIFY(form.RecognizeOnEnter());
        QCOMPARE(form.SortState(1), 3);
        QCOMPARE(form.SortState(2), 2);
        QCOMPARE(form.SortState(9), 0);
        // The window is moved away from the loaded 40,30 so the file check proves the destructor
        // saves the current position, not the value it read.
        form.move(55, 66);
    }
    const std::string text = ReadFileText(file);
    QVERIFY(text.find("Main_X=55\r\nMain_Y=66\r\n") != std::string::npos);
    QVERIFY(text.find("[Hand]") == std::string::npos);
    QVERIFY(text.find("Count=4") != std::string::npos);
}

// The switch is matched without regard to case and only in the first argument: "-debug" after "x"
// is ignored. Each temporary form is built and destroyed within its own statement, one after
// another, against the same file.
void MainFormTest::debugSwitchOnlyAsFirstArgument() {
    TempDir dir;
    const std::string file = AcceptedSettings(dir);
    QVERIFY(TMainForm({"-DEBUG"}, file).DebugMode());
    QVERIFY(TMainForm({"-debug", "x"}, file).DebugMode());
    QVERIFY(!TMainForm({"x", "-debug"}, file).DebugMode());
    QVERIFY(!TMainForm({}, file).DebugMode());
}

void MainFormTest::unwritableSettingsGiveAMessageAtExit() {
    TempDir dir;
    const std::string file = AcceptedSettings(dir);
    TRecordedBoxes boxes;
    {
        // The folder holding the settings file is deleted while the form still exists. The save in
        // the destructor then fails, giving exactly one box. The rfind(...,0)==0 test checks that
        // the box's text begins with the save-failure message.
        TMainForm form({}, file);
        // The program folder is taken away while the program runs.
        std::filesystem::remove_all(dir.Path());
    }
    QCOMPARE(boxes.Boxes.size(), size_t(1));
    QVERIFY(boxes.Boxes[0].Text.rfind("設定ファイルを保存できませんでした", 0) == 0);
    // Recreates the removed directory, so the path exists again once the test ends.
    std::filesystem::create_directories(dir.Path());
}

// With recognition locked to an empty folder, a click reports that no player was found. The form
// stays waiting with only the iPod button, and the recognise button remains enabled so the user
// can try again.
void MainFormTest::recognitionAgainstNone() {
    TempDir dir;
    std::filesystem::create_directories(dir / "empty");
    TMainForm form({}, LockedTo(dir, "empty"));
    form.Button_RecognizeClick();
    QCOMPARE(form.StatusText(1), QString("iPodが見つかりません"));
    QCOMPARE(form.StatusText(0), QString("[接続待ち]"));
    QVERIFY(OnlyIPodButton(form));
    QVERIFY(form.findChild<QPushButton*>("SButton_Recognize")->isEnabled());
}

// SetMountedVolumesSource replaces the mount table the program reads. The source is reset with an
// empty function at the end, so later tests see the default table.
void MainFormTest::startWithNoPlayerAttached() {
    TempDir dir;
    std::filesystem::create_directories(dir / "usb");
    // A mount table whose one removable volume holds no player.
    SetMountedVolumesSource([&dir] {
        TMountedVolume v;
        v.Root = dir / "usb";
        v.Device = "/dev/sdz1";
        v.FsType = "vfat";
        v.DriveTypeName = "Removable";
        return std::vector<TMountedVolume>{v};
    });
    {
        // show() triggers the iPod page's first entry, and with it a recognition that comes later,
        // which is why QTRY_COMPARE polls for the status text.
        TMainForm form({}, AcceptedSettings(dir));
        form.show();
        QTRY_COMPARE(form.StatusText(1), QString("iPodが見つかりません"));
        QCOMPARE(form.StatusText(0), QString("[接続待ち]"));
        QCOMPARE(Panel(form, "Panel_Recognize")->text(), QString("認識できません"));
        QVERIFY(OnlyIPodButton(form));
        // The player is attached later: only the button recognises it.
        MakeSamplePlayer(dir, "usb");
        // A device-change message is not enough to recognise a newly attached player: the status
        // stays waiting until the recognise button is clicked.
        form.WMDeviceChange(0x8000);
        QCOMPARE(form.StatusText(0), QString("[接続待ち]"));
        QTest::mouseClick(form.findChild<QPushButton*>("SButton_Recognize"), Qt::LeftButton);
        QCOMPARE(form.StatusText(0), QString("[接続中]"));
    }
    SetMountedVolumesSource({});
}

// Against the sample player, recognition fills the status line and panels with the player's root
// and song count. It disables the recognise button and enables the detail and removal buttons.
// Each page button follows a flag of the checker, with memo and news both following HasNotes.
void MainFormTest::recognitionOfTheSamplePlayer() {
    TempDir dir;
    MakeSamplePlayer(dir, "player");
    {
        TMainForm form({"-debug"}, LockedTo(dir, "player"));
        form.Button_RecognizeClick();
        // The root carries a trailing slash because the path was built from "player/". The status
        // text and the drive panel both show it in that form.
        const QString root = QString::fromStdString(dir / "player/");
        QCOMPARE(form.StatusText(1), QString("iPodが[ %1 ]で見つかりました").arg(root));
        QCOMPARE(form.StatusText(0), QString("[接続中]"));
        QCOMPARE(Panel(form, "Panel_Recognize")->text(), QString("認識されています"));
        QCOMPARE(Panel(form, "Panel_IPDrive")->text(), root);
        QCOMPARE(Panel(form, "Panel_IPMusicCount")->text(), QString("%1 曲").arg(CheckerOf(form.Player()).SongCount));
        QVERIFY(CheckerOf(form.Player()).SongCount >= 2);
        QCOMPARE(Panel(form, "Panel_IPMusicSize")->text(), QString("0 MB"));
        QVERIFY(Panel(form, "Panel_IPSize")->text().endsWith(" MB"));
        QVERIFY(!form.findChild<QPushButton*>("SButton_Recognize")->isEnabled());
        QVERIFY(form.findChild<QPushButton*>("SButton_SpecData")->isEnabled());
        QVERIFY(form.findChild<QPushButton*>("SButton_Remove")->isEnabled());
        const TMPlayerChecker& c = CheckerOf(form.Player());
        QCOMPARE(!form.TabButton(kPageSong)->isHidden(), c.HasSongs);
        QCOMPARE(!form.TabButton(kPageMemo)->isHidden(), c.HasNotes);
        QCOMPARE(!form.TabButton(kPageNews)->isHidden(), c.HasNotes);
        QCOMPARE(!form.TabButton(kPageAddress)->isHidden(), c.HasContacts);
        QCOMPARE(!form.TabButton(kPageCal)->isHidden(), c.HasCalendar);
        QCOMPARE(!form.TabButton(kPageToDo)->isHidden(), c.HasToDo);
        QCOMPARE(!form.TabButton(kPagePhoto)->isHidden(), c.HasPhotos);
        // A first-class model with a video in its database offers the video page.
        QCOMPARE(c.ModelClass, uint8_t(1));
        QVERIFY(!form.TabButton(kPageVideo)->isHidden());
        QVERIFY(!form.TabButton(kPageDebug)->isHidden());
        QVERIFY(form.TabButton(kPageIPod)->isChecked());
        // The recognise button is disabled while connected: another press does nothing.
        form.Button_RecognizeClick();
        QCOMPARE(form.StatusText(0), QString("[接続中]"));
    }
    // The same player recognised without -debug leaves the debug page button hidden, so that page
    // depends on the switch alone.
    TMainForm plain({}, LockedTo(dir, "player"));
    plain.Button_RecognizeClick();
    QVERIFY(plain.TabButton(kPageDebug)->isHidden());
}

// The download that the recognition starts says which site failed, as the download button does.
void MainFormTest::newsAtStartEndsAsTheButtonDoes() {
    // Auto-download is on, and the single stored site points at dir/none.txt, a file that does not
    // exist. The download that recognition starts therefore fails, and the status line names the
    // failed site.
    TempDir dir;
    MakeSamplePlayer(dir, "player");
    std::filesystem::create_directories(dir / "player/Notes");
    CreateProgramFolder();  // as the program does at start
    TRecordedBoxes boxes;
    TMainForm form({}, AcceptedSettings(dir, "[Recognize]\r\nMakeFolder=1\r\nDriveLockPath=" + (dir / "player") +
                                                  "\r\n[Internet]\r\nAutoDownLoad=1\r\n[RSSURLData]\r\nCount=0\r\nNo.0=" +
                                                  SiteRecord({"Gone", dir / "none.txt", "Not Updated", true}) + "\r\n"));
    form.Button_RecognizeClick();
    QCOMPARE(form.StatusText(1), QString("1 件のサイトを更新できませんでした: Gone"));
}

// The first show of the window enters the iPod page, which recognises and then clears
// RecognizeOnEnter. A later entry checks that flag, so it leaves the marker text in place.
void MainFormTest::enteringTheIPodPageRecognisesOnce() {
    TempDir dir;
    MakeSamplePlayer(dir, "player");
    TMainForm form({}, LockedTo(dir, "player"));
    QCOMPARE(form.StatusText(0), QString("[接続待ち]"));
    form.show();
    QTRY_COMPARE(form.StatusText(0), QString("[接続中]"));
    QVERIFY(!form.RecognizeOnEnter());
    // Entering again does not recognise again (the state text stays as the first run left it).
    form.SetStatusText(1, "marker");
    form.TabButtonClick(form.TabButton(kPageIPod));
    QCOMPARE(form.StatusText(1), QString("marker"));
}

// Recognition by click happens before the window is shown. When the page's deferred first entry
// runs in processEvents, a second load would change the song count, so an equal count shows the
// database was read once.
void MainFormTest::clickThenFirstEntryListsEachSongOnce() {
    TempDir dir;
    MakeSamplePlayer(dir, "player");
    TMainForm form({}, LockedTo(dir, "player"));
    form.Button_RecognizeClick();
    const int32_t songs = SongCountOf(form.Player());
    QVERIFY(songs > 0);
    // The page's deferred first entry comes after the click: it must not load the database again.
    form.show();
    QCoreApplication::processEvents();
    QCOMPARE(SongCountOf(form.Player()), songs);
    QCOMPARE(form.StatusText(0), QString("[接続中]"));
}

// A directory stands where the database file should be, so reading fails part-way through.
// Recognition falls back to waiting with only the iPod button, and at least one message box
// reports the failure.
void MainFormTest::vanishedDatabaseReturnsToWaiting() {
    TempDir dir;
    MakeSamplePlayer(dir, "player");
    // The database is gone and a folder of its name stands there: reading it fails part-way.
    std::filesystem::remove(dir / "player/iPod_Control/iTunes/iTunesDB");
    std::filesystem::create_directories(dir / "player/iPod_Control/iTunes/iTunesDB");
    TRecordedBoxes boxes;
    TMainForm form({}, LockedTo(dir, "player"));
    form.Button_RecognizeClick();
    QCOMPARE(form.StatusText(0), QString("[接続待ち]"));
    QVERIFY(OnlyIPodButton(form));
    QVERIFY(form.findChild<QPushButton*>("SButton_Recognize")->isEnabled());
    QVERIFY(!boxes.Boxes.empty());
}

// Each case writes a different broken ArtworkDB and expects its own loader message. Recognition
// still ends connected, so a damaged artwork database is reported without undoing recognition.
void MainFormTest::damagedArtworkDatabaseIsReported() {
    TempDir dir;
    MakeSamplePlayer(dir, "player");
    const struct {
        std::string bytes;
        const char* message;
    } cases[] = {{std::string(100, 'x'), TArtworkDBLoader::kMsgTooSmall},
                 {std::string(200, 'x'), TArtworkDBLoader::kMsgNotArtworkDB}};
    for (const auto& c : cases) {
        dir.Write("player/iPod_Control/Artwork/ArtworkDB", c.bytes);
        // A fresh recorder and form for each case keep a message from the first case from
        // satisfying the second.
        TRecordedBoxes boxes;
        TMainForm form({}, LockedTo(dir, "player"));
        form.Button_RecognizeClick();
        QVERIFY(boxes.Saw(c.message));
        QCOMPARE(form.StatusText(0), QString("[接続中]"));
    }
}

// The function keys select pages whatever the modifiers: F1 iPod, Shift+F2 songs, Ctrl+F5
// addresses, F4 news, F3 memo. A key for a hidden page (F8, photos) or for no page (F10) leaves
// the active page unchanged.
void MainFormTest::pageButtonsAndKeys() {
    TempDir dir;
    MakeSamplePlayer(dir, "player");
    TMainForm form({}, LockedTo(dir, "player"));
    form.show();
    QTRY_COMPARE(form.StatusText(0), QString("[接続中]"));
    // Hidden pages do nothing: photos are not offered by this model.
    QVERIFY(form.TabButton(kPagePhoto)->isHidden());
    QTest::keyClick(&form, Qt::Key_F8);
    QCOMPARE(form.ActivePage(), int(kPageIPod));
    QTest::keyClick(&form, Qt::Key_F2, Qt::ShiftModifier);
    QCOMPARE(form.ActivePage(), int(kPageSong));
    QVERIFY(form.TabButton(kPageSong)->isChecked());
    QTest::keyClick(&form, Qt::Key_F5, Qt::ControlModifier);
    QCOMPARE(form.ActivePage(), int(kPageAddress));
    QTest::keyClick(&form, Qt::Key_F4);
    QCOMPARE(form.ActivePage(), int(kPageNews));
    // The news list is loaded on first show from the stored sites.
    QCOMPARE(form.findChild<QTreeWidget*>("URLListView")->topLevelItemCount(), 5);
    // A key pressed in a list reaches the window as well.
    QTest::keyClick(form.findChild<QTreeWidget*>("URLListView"), Qt::Key_F3);
    QCOMPARE(form.ActivePage(), int(kPageMemo));
    QTest::keyClick(&form, Qt::Key_F1);
    QCOMPARE(form.ActivePage(), int(kPageIPod));
    QTest::keyClick(&form, Qt::Key_F10);
    QCOMPARE(form.ActivePage(), int(kPageIPod));
    // The toolbar: clicking a button shows its page.
    QTest::mouseClick(form.TabButton(kPageCal), Qt::LeftButton);
    QCOMPARE(form.ActivePage(), int(kPageCal));
    // The window sees a key before the control with the focus, even one that uses every key,
    // and the control still gets it.
    KeyEater eater(form.findChild<QWidget*>("ScheduleSheet"));
    QTest::keyClick(&eater, Qt::Key_F2);
    QCOMPARE(form.ActivePage(), int(kPageSong));
    QCOMPARE(eater.Keys, 1);
    QTest::keyClick(&eater, Qt::Key_A);
    QCOMPARE(form.ActivePage(), int(kPageSong));
    QCOMPARE(eater.Keys, 2);
}

// After recognition, each page button loads its page's list from the sample player. Songs and
// videos show their totals in the status line. The photo page reports that no photos were found,
// and none of this raises a box.
void MainFormTest::eachButtonEntersItsOwnPage() {
    TempDir dir;
    MakeSamplePlayer(dir, "player");
    TMainForm form({}, LockedTo(dir, "player"));
    TRecordedBoxes boxes;
    form.Button_RecognizeClick();
    // Each button shows its page and loads that page's list; songs and videos show their totals.
    form.TabButtonClick(form.TabButton(kPageSong));
    QCOMPARE(form.ActivePage(), int(kPageSong));
    QCOMPARE(form.SongPage()->SongModel().Count(), 2);
    QCOMPARE(form.StatusText(1), QString("0 曲を選択しています ( 合計 0.0 MB )"));
    form.TabButtonClick(form.TabButton(kPageVideo));
    QCOMPARE(form.VideoPage()->VideoListBox->count(), 1);
    QCOMPARE(form.StatusText(1), QString("0 本をチェックしています ( 全体で 0.0 MB )"));
    form.TabButtonClick(form.TabButton(kPageMemo));
    QCOMPARE(form.MemoPage()->MemoListView->topLevelItemCount(), 1);
    form.TabButtonClick(form.TabButton(kPageToDo));
    QCOMPARE(form.TodoPage()->TodoListView->topLevelItemCount(), 1);
    TSchedulePage& calendar = *form.SchedulePage();
    // The calendar is left on its second sheet before its button is clicked. Entering the page
    // returns it to the first sheet, index 0.
    calendar.CalendarPages->setCurrentIndex(1);
    form.TabButtonClick(form.TabButton(kPageCal));
    QCOMPARE(calendar.CalendarPages->currentIndex(), 0);
    QCOMPARE(calendar.CalendarListView->topLevelItemCount(), 1);
    form.TabButtonClick(form.TabButton(kPagePhoto));
    QCOMPARE(form.StatusText(1), QString("iPod内にフォトデータが見つかりません"));
    QTreeWidget* contacts = form.AddressPage()->AddressListView;
    form.TabButtonClick(form.TabButton(kPageAddress));
    QCOMPARE(form.ActivePage(), int(kPageAddress));
    QCOMPARE(contacts->topLevelItemCount(), 1);
    QVERIFY(boxes.Boxes.empty());
    // A list that stands is not loaded again by entering its page.
    dir.Write("player/Contacts/b.vcf", std::string("BEGIN:VCARD\r\nEND:VCARD\r\n"));
    form.TabButtonClick(form.TabButton(kPageAddress));
    QCOMPARE(contacts->topLevelItemCount(), 1);
    // A file dropped on the page shown goes to that page's import, which reloads the list.
    const std::string card = dir.Write("pc/c.vcf", std::string("BEGIN:VCARD\r\nEND:VCARD\r\n"));
    // Dropping a card on the address page copies it into the player's Contacts folder and reloads
    // the list. The count becomes 3: the original card, plus b.vcf written earlier but never
    // listed, plus c.vcf.
    form.WMDropFiles({QString::fromStdString(card)});
    QVERIFY(std::filesystem::exists(dir / "player/Contacts/c.vcf"));
    QCOMPARE(contacts->topLevelItemCount(), 3);
    // When the player goes every list is emptied but the to-do list.
    form.ClearAllLists();
    QVERIFY(form.SongPage()->ListEmpty() && form.VideoPage()->ListEmpty() && form.MemoPage()->ListEmpty());
    QVERIFY(calendar.ListEmpty() && form.AddressPage()->ListEmpty());
    QCOMPARE(form.TodoPage()->TodoListView->topLevelItemCount(), 1);
}

// Editing the news list and closing the form stores the sites. Count holds the last record's
// index: five rows less the deleted one leave No.0 to No.3, so Count=3 and no No.4. The unchecked
// second row is saved with 0 just before No.2.
void MainFormTest::newsListIsStoredAtExit() {
    TempDir dir;
    MakeSamplePlayer(dir, "player");
    const std::string file = LockedTo(dir, "player");
    {
        TMainForm form({}, file);
        form.Button_RecognizeClick();
        form.TabButtonClick(form.TabButton(kPageNews));
        auto* view = form.findChild<QTreeWidget*>("URLListView");
        QCOMPARE(view->topLevelItemCount(), 5);
        view->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        delete view->topLevelItem(4);
    }
    const std::string text = ReadFileText(file);
    QVERIFY(text.find("Count=3\r\n") != std::string::npos);
    QVERIFY(text.find(";Not Updated;0;\r\nNo.2=") != std::string::npos);
    QVERIFY(text.find("No.4=") == std::string::npos);
    // With the list never shown (empty view) the stored sites stay as they are.
    { TMainForm form({}, file); }
    // A form that never shows the news page has an empty view. At exit it leaves the stored sites
    // as they were, not writing an empty list.
    QVERIFY(ReadFileText(file).find("Count=3\r\n") != std::string::npos);
}

// The percentage is cut down to a whole number: 7 of 8 is 87.5, shown as 87. A maximum of 0 shows
// the text alone, whatever the position, so the percentage is never computed from a zero maximum.
void MainFormTest::progressInStatus() {
    TempDir dir;
    TMainForm form({}, AcceptedSettings(dir));
    form.ShowProgressInStatus(0, 10, "曲を読み込み中");
    QCOMPARE(form.StatusText(1), QString("0 % - 曲を読み込み中"));
    form.ShowProgressInStatus(7, 8, "x");
    QCOMPARE(form.StatusText(1), QString("87 % - x"));
    form.ShowProgressInStatus(0, 0, "only the text");
    QCOMPARE(form.StatusText(1), QString("only the text"));
    form.ShowProgressInStatus(3, 0, "no max");
    QCOMPARE(form.StatusText(1), QString("no max"));
}

// A to-do row and the news list are set up before removal, to show which lists survive it. Removal
// needs both the 0x8004 message and the player's iPod_Control folder being gone. Then the form
// returns to waiting on the iPod page, clears news, name, drive root and songs, and keeps the
// to-do row.
void MainFormTest::removalReturnsToWaiting() {
    TempDir dir;
    MakeSamplePlayer(dir, "player");
    TMainForm form({}, LockedTo(dir, "player"));
    form.Button_RecognizeClick();
    QCOMPARE(form.StatusText(0), QString("[接続中]"));
    auto* todo = form.findChild<QTreeWidget*>("TodoListView");
    new QTreeWidgetItem(todo, QStringList{"残す"});
    auto* news = form.findChild<QTreeWidget*>("URLListView");
    form.TabButtonClick(form.TabButton(kPageNews));
    QCOMPARE(news->topLevelItemCount(), 5);
    // While the player's folder is there, a change does nothing; an arrival never does.
    form.WMDeviceChange(0x8004);
    QCOMPARE(form.StatusText(0), QString("[接続中]"));
    std::filesystem::remove_all(dir / "player/iPod_Control");
    // Even with the folder gone, a 0x8000 message does not end the connection; only the following
    // 0x8004 does.
    form.WMDeviceChange(0x8000);
    QCOMPARE(form.StatusText(0), QString("[接続中]"));
    form.WMDeviceChange(0x8004);
    QCOMPARE(form.StatusText(0), QString("[接続待ち]"));
    QCOMPARE(form.StatusText(1), QString("iPodは取り外されました"));
    QCOMPARE(form.ActivePage(), int(kPageIPod));
    QVERIFY(OnlyIPodButton(form));
    QCOMPARE(news->topLevelItemCount(), 0);
    QCOMPARE(todo->topLevelItemCount(), 1);
    QCOMPARE(Panel(form, "Panel_IPName")->text(), QString());
    QCOMPARE(CheckerOf(form.Player()).DriveRoot, std::string());
    QCOMPARE(SongCountOf(form.Player()), 0);
}

// DropDispatch is replaced, so drops are recorded instead of imported. Before recognition, and on
// the song page, a drop is refused with one box per drop, not one per file. On the address and
// news pages, each file goes to the dispatcher in the order dropped, together with the page's tag.
void MainFormTest::dropsByPage() {
    TempDir dir;
    MakeSamplePlayer(dir, "player");
    TMainForm form({}, LockedTo(dir, "player"));
    std::vector<std::pair<int, std::string>> dropped;
    form.DropDispatch = [&dropped](int page, const std::string& path) { dropped.emplace_back(page, path); };
    TRecordedBoxes boxes;
    form.WMDropFiles({"/tmp/a.txt"});
    QVERIFY(boxes.Saw("現在の画面ではドラッグされたファイルを登録できません"));
    QVERIFY(dropped.empty());
    form.Button_RecognizeClick();
    form.TabButtonClick(form.TabButton(kPageSong));
    boxes.Boxes.clear();
    form.WMDropFiles({"/tmp/a.mp3", "/tmp/b.mp3"});
    QCOMPARE(boxes.Boxes.size(), size_t(1));  // refused once, not per file
    form.TabButtonClick(form.TabButton(kPageAddress));
    form.WMDropFiles({"/tmp/1.vcf", "/tmp/2.vcf", "/tmp/3.vcf"});
    QCOMPARE(dropped.size(), size_t(3));
    QCOMPARE(dropped[0].second, std::string("/tmp/1.vcf"));
    QCOMPARE(dropped[2].second, std::string("/tmp/3.vcf"));
    QCOMPARE(dropped[1].first, int(kPageAddress));
    form.TabButtonClick(form.TabButton(kPageNews));
    form.WMDropFiles({"/tmp/feed.rdf"});
    QCOMPARE(dropped.back().first, int(kPageNews));
    // Memory running out in one import is told, and the other files are still taken.
    form.DropDispatch = [&dropped](int page, const std::string& path) {
        // bad_alloc thrown for one file is caught per file: the memory message appears, and the
        // next file in the same drop is still dispatched.
        if (path == "/tmp/huge.txt") throw std::bad_alloc();
        dropped.emplace_back(page, path);
    };
    boxes.Boxes.clear();
    form.WMDropFiles({"/tmp/huge.txt", "/tmp/next.txt"});
    QVERIFY(boxes.Saw("メモリが不足しているため、処理を中止しました"));
    QCOMPARE(dropped.back().second, std::string("/tmp/next.txt"));
}

// The panels show whole megabytes with thousands separators, rounding down. 32212254720 bytes is
// exactly 30720 MB, giving "30,720 MB". DiskFree is one byte short of 1235 MB and shows 1,234.
// HasNotes is left unset here, so the memo button stays hidden.
void MainFormTest::pageFiguresOfAPlayer() {
    TempDir dir;
    TMainForm form({}, AcceptedSettings(dir));
    TMPlayerChecker& c = CheckerOf(form.Player());
    c.DiskTotal = 32212254720LL;
    c.DiskFree = 1048576LL * 1234 + 1048575;
    c.SongBytes = 0;
    c.SongCount = 12345;
    c.PlayerName = "私のiPod";
    c.DriveRoot = "/media/IPOD/";
    c.HasSongs = true;
    form.ShowPlayerSummary();
    QCOMPARE(Panel(form, "Panel_IPSize")->text(), QString("30,720 MB"));
    QCOMPARE(Panel(form, "Panel_IPFreeSize")->text(), QString("1,234 MB"));
    QCOMPARE(Panel(form, "Panel_IPMusicSize")->text(), QString("0 MB"));
    QCOMPARE(Panel(form, "Panel_IPMusicCount")->text(), QString("12,345 曲"));
    QCOMPARE(Panel(form, "Panel_IPName")->text(), QString("私のiPod"));
    QCOMPARE(Panel(form, "Panel_IPDrive")->text(), QString("/media/IPOD/"));
    QVERIFY(!form.TabButton(kPageSong)->isHidden());
    QVERIFY(form.TabButton(kPageMemo)->isHidden());
}

void MainFormTest::settingsDialogRoundTrip() {
    TempDir dir;
    TMainForm form({}, AcceptedSettings(dir, "[TextDivide]\r\nMakeDivMode=3\r\n"));
    // Settings() returns a reference, so the checks below read the values the dialog wrote into
    // the form's own settings.
    TTolvIPodINI& s = form.Settings();
    // OK without changes leaves every setting as it was.
    const std::string before = [&] {
        // The text is captured after one save, so the later comparison sees only what the OK in
        // between changed.
        s.SaveSettings();
        return s.Ini().ToText();
    }();
    WhenModal([](QWidget* w) {
        QCOMPARE(w->windowTitle(), QString("Harrowinの設定"));
        QTest::mouseClick(w->findChild<QPushButton*>("Button2"), Qt::LeftButton);
    });
    // In the settings dialog Button2 is OK and Button1 is Cancel, the reverse of the terms dialog,
    // where Button1 accepts.
    form.SButton_SpecDataClick(1);
    s.SaveSettings();
    QCOMPARE(s.Ini().ToText(), before);
    // Changes with Cancel are dropped.
    WhenModal([](QWidget* w) {
        w->findChild<QLineEdit*>("Edit_NewsFolder")->setText("別の名前");
        QTest::mouseClick(w->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    });
    form.EditSettings();
    // After Cancel, the news folder keeps its value from before the dialog, "RSS News", not the
    // edited text.
    QCOMPARE(s.Internet.SaveFolder, std::string("RSS News"));
    // Changes with OK are stored as given, unvalidated.
    WhenModal([](QWidget* w) {
        w->findChild<QCheckBox*>("ChkBox_DriveLock")->setChecked(true);
        w->findChild<QComboBox*>("ComboBox_Drive")->setEditText("/made/up");
        w->findChild<QLineEdit*>("Edit_NewsFolder")->setText("");
        w->findChild<QSpinBox*>("SpinEdit_BaseSize")->setValue(-7);
        w->findChild<QCheckBox*>("ChkBox_NewsAutoUpload")->setChecked(true);
        w->findChild<QCheckBox*>("CheckBox_DelRuby")->setChecked(true);
        QTest::mouseClick(w->findChild<QPushButton*>("Button2"), Qt::LeftButton);
    });
    // OK stores exactly what was entered: an invented lock path, an empty folder name and a
    // negative size of -7. MakeDivMode is not touched by the dialog and keeps the 3 read from the
    // file.
    form.EditSettings();
    QVERIFY(s.Recognize.MakeFolder);
    QCOMPARE(s.Recognize.DriveLockPath, std::string("/made/up"));
    QCOMPARE(s.Internet.SaveFolder, std::string());
    QCOMPARE(s.TextDivide.MakeWordSize, -7);
    QVERIFY(s.Internet.AutoDownLoad);
    QVERIFY(s.TextDivide.MakeDelRuby);
    QCOMPARE(s.TextDivide.MakeDivMode, 3);
    // The drive list holds existing roots of the mount table.
    WhenModal([](QWidget* w) {
        auto* combo = w->findChild<QComboBox*>("ComboBox_Drive");
        QVERIFY(combo->count() >= 1);
        for (int i = 0; i < combo->count(); ++i)
            QVERIFY(std::filesystem::is_directory(combo->itemText(i).toStdString()));
        QTest::mouseClick(w->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    });
    form.EditSettings();
}

// OpenDocument is replaced so the help button's target is recorded instead of launched. With no
// manual/index.html in the program folder there is a box and nothing is opened; once the file
// exists, its exact path is opened. The manual folder is removed at the end because it lies
// outside the TempDir.
void MainFormTest::helpFindsTheManualOrSaysSo() {
    TempDir dir;
    TMainForm form({}, AcceptedSettings(dir));
    std::vector<std::string> opened;
    form.OpenDocument = [&opened](const std::string& path) { opened.push_back(path); };
    const std::string manual = ProgramFolder() + "/manual/index.html";
    std::filesystem::remove_all(ProgramFolder() + "/manual");
    {
        TRecordedBoxes boxes;
        form.SpeedButton4Click();
        QVERIFY(boxes.Saw("Harrowinのヘルプが見つかりません"));
        QVERIFY(opened.empty());
    }
    std::filesystem::create_directories(ProgramFolder() + "/manual");
    { std::ofstream(manual) << "<html></html>"; }
    form.SpeedButton4Click();
    QCOMPARE(opened.size(), size_t(1));
    QCOMPARE(opened[0], manual);
    std::filesystem::remove_all(ProgramFolder() + "/manual");
}

// A made-up world for the removal: the player's folder as the root of a disk on USB, the system
// disk, and a udisksctl first on PATH that logs its words and fails as udisks does for a busy
// volume once the gate file appears.
struct FakeUsbPlayer {
    // Builds a small sysfs tree. Under a USB path, disk sdz is marked removable=1 and has
    // partition sdz1; under an ATA path, sda has removable=0. class/block holds symlinks to the
    // two partitions. The log and gate paths are kept for the test to read and create.
    explicit FakeUsbPlayer(const TempDir& dir) : Log(dir / "udisks.log"), Gate(dir / "gate") {
        const std::string sys = dir / "sys";
        const std::string usb = sys + "/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/host6/block/sdz";
        const std::string ata = sys + "/devices/pci0000:00/0000:00:17.0/ata1/host0/block/sda";
        dir.Write("sys/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/host6/block/sdz/removable", std::string("1\n"));
        dir.Write("sys/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/host6/block/sdz/sdz1/partition",
                  std::string("1\n"));
        dir.Write("sys/devices/pci0000:00/0000:00:17.0/ata1/host0/block/sda/removable", std::string("0\n"));
        dir.Write("sys/devices/pci0000:00/0000:00:17.0/ata1/host0/block/sda/sda1/partition", std::string("1\n"));
        std::filesystem::create_directories(sys + "/class/block");
        std::filesystem::create_directory_symlink(usb + "/sdz1", sys + "/class/block/sdz1");
        std::filesystem::create_directory_symlink(ata + "/sda1", sys + "/class/block/sda1");
        // The script appends its arguments to the log, then checks for the gate file every 0.05 s
        // up to 200 times, at most about 10 s. It then prints a busy error on stderr and exits 1,
        // so every unmount fails.
        const std::string udisks =
            dir.Write("bin/udisksctl", "#!/bin/sh\necho \"$@\" >> '" + Log + "'\ni=0\nwhile [ ! -e '" + Gate +
                                           "' ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
                                           "echo 'Error unmounting /dev/sdz1: target is busy' >&2\nexit 1\n");
        // owner_all gives the owner read, write and execute, so the script can run as a command.
        std::filesystem::permissions(udisks, std::filesystem::perms::owner_all);
        // The saved PATH is restored by the destructor. Putting dir/bin at the front makes this
        // udisksctl the one the program finds.
        const char* path = std::getenv("PATH");
        SavedPath = path ? path : "";
        ::setenv("PATH", (dir / "bin:" + SavedPath).c_str(), 1);
        SetSysfsRoot(sys);
        // The lambda reads PlayerRoot through this each time it is called, so the test can change
        // the player's mount point between clicks. The destructor resets the source first, so it
        // is never called after this object is gone.
        SetMountedVolumesSource([this] {
            TMountedVolume system, player;
            system.Root = "/";
            system.Device = "/dev/sda1";
            system.FsType = "ext4";
            player.Root = PlayerRoot;
            player.Device = "/dev/sdz1";
            player.FsType = "vfat";
            return std::vector<TMountedVolume>{system, player};
        });
    }
    // Undoes the constructor in reverse order: mount source, sysfs root, then PATH.
    ~FakeUsbPlayer() {
        SetMountedVolumesSource({});
        SetSysfsRoot("");
        ::setenv("PATH", SavedPath.c_str(), 1);
    }
    std::string Log, Gate, SavedPath;
    std::string PlayerRoot;  // the mount point of the USB disk
};

// The object is built after recognition, so recognition itself used the locked folder and not the
// fake world.
void MainFormTest::removalActsOnlyOnARemovableRootAndReportsFailure() {
    TempDir dir;
    MakeSamplePlayer(dir, "player");
    TMainForm form({}, LockedTo(dir, "player"));
    form.Button_RecognizeClick();
    auto* remove = form.findChild<QPushButton*>("SButton_Remove");
    TRecordedBoxes boxes;
    FakeUsbPlayer world(dir);
    // The player is a folder inside the disk's volume: nothing may run.
    world.PlayerRoot = std::filesystem::canonical(dir.Path()).string();
    // The mount point is the whole temp folder, so the player's folder is only part of that
    // volume. The form refuses with one box, runs no udisksctl (no log file) and leaves the button
    // enabled.
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(boxes.Boxes.size(), size_t(1));
    QVERIFY(boxes.Boxes[0].Text.find("安全に取り外すことはできません") != std::string::npos);
    QVERIFY(!std::filesystem::exists(world.Log));
    QVERIFY(remove->isEnabled());
    // The player is the disk's whole volume.
    world.PlayerRoot = std::filesystem::canonical(dir / "player").string();
    // Now the player's folder is the whole mounted volume. The click starts udisks, which waits
    // for the gate file, and the button stays disabled until it finishes.
    QTest::mouseClick(remove, Qt::LeftButton);
    QVERIFY(!remove->isEnabled());
    form.SButton_RemoveClick();  // pressed again while udisks works: no second removal
    dir.Write("gate", std::string());
    // Creating the gate lets the script fail. QTRY_COMPARE then waits for the result box. A log
    // with a single unmount line shows that the second press ran nothing.
    QTRY_COMPARE(boxes.Boxes.size(), size_t(2));
    // udisks' reason reaches the user; the failed unmount is the last command; still connected.
    QVERIFY(boxes.Boxes[1].Text.find("取り外すことができませんでした") != std::string::npos);
    QVERIFY(boxes.Boxes[1].Text.find("target is busy") != std::string::npos);
    QCOMPARE(ReadFileText(world.Log), std::string("unmount -b /dev/sdz1\n"));
    QCOMPARE(form.StatusText(0), QString("[接続中]"));
    QVERIFY(remove->isEnabled());
}

// The mount table holds pseudo filesystems and the same volume twice. The dialog lists the volume
// once, plus the locked folder "copy", which the table lacks, so pseudo mounts are dropped,
// duplicates merged and the current lock path added.
void MainFormTest::driveListAndTypedDrive() {
    TempDir dir;
    std::filesystem::create_directories(dir / "media/IPOD");
    std::filesystem::create_directories(dir / "proc");
    std::filesystem::create_directories(dir / "shm");
    std::filesystem::create_directories(dir / "copy");
    SetMountedVolumesSource([&dir] {
        auto volume = [](const std::string& root, const char* device, const char* fs) {
            TMountedVolume v;
            v.Root = root;
            v.Device = device;
            v.FsType = fs;
            return v;
        };
        return std::vector<TMountedVolume>{
            volume(dir / "proc", "proc", "proc"), volume(dir / "media/IPOD", "/dev/sdz1", "vfat"),
            volume(dir / "shm", "tmpfs", "tmpfs"), volume(dir / "media/IPOD", "/dev/sdz1", "vfat")};
    });
    {
        TMainForm form({}, LockedTo(dir, "copy"));
        QStringList listed;
        WhenModal([&dir, &listed](QWidget* w) {
            auto* combo = w->findChild<QComboBox*>("ComboBox_Drive");
            for (int i = 0; i < combo->count(); ++i) listed << combo->itemText(i);
            // A typed prefix of a listed root stays as typed.
            combo->lineEdit()->clear();
            // The dialog is made the active window and the line edit given the focus, so the key
            // clicks go to the line edit. Typing a prefix of a listed root is kept as typed, not
            // completed to that root.
            QApplication::setActiveWindow(w);
            combo->lineEdit()->setFocus();
            QTest::keyClicks(combo->lineEdit(), QString::fromStdString(dir / "media/IP"));
            QTest::mouseClick(w->findChild<QPushButton*>("Button2"), Qt::LeftButton);
        });
        form.EditSettings();
        QCOMPARE(listed,
                 (QStringList{QString::fromStdString(dir / "media/IPOD"), QString::fromStdString(dir / "copy")}));
        QCOMPARE(form.Settings().Recognize.DriveLockPath, dir / "media/IP");
    }
    SetMountedVolumesSource({});
}

// The information window fills its labels from the checker. Here sizes are rounded to the nearest
// megabyte: 1.5 MB shows as 2 MB, unlike the main window's panels, which round down. The SysInfo
// text appears verbatim, and changing Family changes ImageIndex.
void MainFormTest::deviceInformationWindow() {
    TempDir dir;
    const std::string sysinfo = dir.Write("SysInfo", "ModelNumStr: xA623\nvisibleBuildID: 0x1\n");
    TMPlayerChecker c(dir / "none.MCD");
    c.ModelKind = "iPod nano";
    c.Capacity = "4GB";
    c.Generation = "第2世代";
    c.ModelNumber = "xA623";
    c.PlayerName = "名前";
    c.Owner = "持ち主";
    c.Software = "1.1";
    c.Serial = "SN1";
    c.Region = "JP";
    c.DiskTotal = 1048576LL * 3 / 2;  // 1.5 MB shows rounded
    c.SongCount = 1234;
    c.SongBytes = 1048576LL * 10;
    c.Family = "nano2";
    c.SysInfoPath = sysinfo;
    c.DriveRoot = dir.Path() + "/";
    TSpecForm form;
    form.FillInformation(c);
    auto text = [&form](const char* name) { return form.findChild<QLabel*>(name)->text(); };
    QCOMPARE(form.windowTitle(), QString("iPodの詳細な情報"));
    QCOMPARE(text("Label_PodMachine"), QString("iPod nano ( 4GB )"));
    QCOMPARE(text("Label_PodSongs"), QString("1,234 曲"));
    QCOMPARE(text("Label_PodHDD"), QString("2 MB"));
    QCOMPARE(text("Label_PodSongSize"), QString("10 MB"));
    QCOMPARE(text("Label_PodArea"), QString("JP"));
    QCOMPARE(form.ImageIndex(), 5);
    // The check only reads: the page never promises a repair, and still warns about the models
    // it must not be used on.
    QCOMPARE(text("Label3"), QString("※iPod内のデータの損傷をチェックします (修正は行いません)。iPod "
                                     "nanoやShuffleには絶対に使用しないで下さい。"));
    QVERIFY(form.findChild<QPlainTextEdit*>("IniMemo")->toPlainText().contains("ModelNumStr: xA623"));
    auto* console = form.findChild<QPlainTextEdit*>("ConsoleMemo");
    int runs = 0;
    // DiskCheck is replaced, so the check returns numbered output instead of launching a program.
    // runs counts how often it was called.
    form.DiskCheck = [&runs](const TDiskCheckTarget&) {
        return TDiskCheckResult{"run " + std::to_string(++runs) + "\n", "意味"};
    };
    {
        TRecordedBoxes boxes;
        // Answering No to the warning question stops the check before DiskCheck is called, and the
        // console stays empty.
        boxes.Answer = TMsgResult::No;
        form.Button1Click();
        QCOMPARE(runs, 0);
        QCOMPARE(console->toPlainText(), QString());
        QCOMPARE(boxes.Boxes.at(0).Icon, TMsgIcon::Warning);
    }
    {
        TRecordedBoxes boxes;
        // Two runs leave the header line once, then the meaning, then only "run 2", so each run
        // replaces the console text rather than adding to it.
        form.Button1Click();
        form.Button1Click();
        const QStringList lines = console->toPlainText().split('\n');
        QVERIFY(lines[0].startsWith("<< scandisk is ran at "));
        QVERIFY(lines[0].endsWith(" >>"));
        QCOMPARE(lines[1], QString("意味"));
        QCOMPARE(lines[2], QString("run 2"));
        QCOMPARE(console->toPlainText().count("scandisk"), 1);
        // A launch failure gives an error box with the error caption and leaves the console
        // holding the previous run's output.
        form.DiskCheck = [](const TDiskCheckTarget&) -> TDiskCheckResult { throw ELaunchFailed(); };
        form.Button1Click();
        QCOMPARE(boxes.Boxes.back().Text, std::string("スキャンディスクの起動に失敗しました。"));
        QCOMPARE(boxes.Boxes.back().Caption, std::string("エラー情報"));
        QCOMPARE(boxes.Boxes.back().Icon, TMsgIcon::Error);
        QVERIFY(console->toPlainText().contains("run 2"));  // the memo keeps its earlier contents
    }
    // A missing SysInfo leaves the page empty.
    c.SysInfoPath = dir / "gone";
    // A fresh form is used so that nothing left over from the first form's SysInfo can fill the
    // memo. A missing SysInfo file leaves it empty.
    TSpecForm empty;
    empty.FillInformation(c);
    QCOMPARE(empty.findChild<QPlainTextEdit*>("IniMemo")->toPlainText(), QString());
    c.Family = "4G";
    empty.FillInformation(c);
    QCOMPARE(empty.ImageIndex(), 1);
}

// Only songs marked TransferFailed are listed: songs 0 and 2, two rows. Rows are numbered by their
// place in the list, so song 2 shows as 2 and song 0 as 1. Error -2 is written as the
// missing-data-file message. The saved file repeats each row with CRLF endings.
void MainFormTest::failureLogListsAndSaves() {
    TempDir dir;
    TITBSongList songs;
    for (int i = 0; i < 3; ++i) {
        auto song = std::make_unique<TITBSongItem>();
        song->Title = "曲" + std::to_string(i);
        song->Artist = "歌手";
        song->Location = ":iPod_Control:Music:F00:" + std::to_string(i) + ".mp3";
        song->TransferFailed = i != 1;
        song->TransferError = i == 0 ? -2 : 2;
        songs.AddItem(std::move(song));
    }
    TLogForm form;
    form.Fill(songs, "/home/user/Music");
    auto* list = form.findChild<QTreeWidget*>("LogListView");
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(1)->text(0), QString("2"));
    QCOMPARE(list->topLevelItem(1)->text(1), QString("曲2"));
    QVERIFY(list->topLevelItem(1)->text(3).endsWith(" - :iPod_Control:Music:F00:2.mp3"));
    QCOMPARE(list->topLevelItem(0)->text(3), QString("データファイルが存在しません - :iPod_Control:Music:F00:0.mp3"));
    QCOMPARE(form.findChild<QLabel*>("Label_OutFolder")->text(), QString("/home/user/Music"));
    std::string proposed;
    // AskFileName receives the proposed name, a bare file name with no folder, and returns the
    // chosen path. The test saves to dir/log.TXT.
    form.AskFileName = [&](const std::string& name) {
        proposed = name;
        return dir / "log.TXT";
    };
    form.Button2Click();
    QVERIFY(proposed.find('/') == std::string::npos);
    QVERIFY(proposed.rfind("転送失敗ログ(", 0) == 0);
    const std::string saved = ReadFileText(dir / "log.TXT");
    QVERIFY(saved.rfind("1 :「曲0」(歌手) - データファイルが存在しません - :iPod_Control:Music:F00:0.mp3\r\n", 0) == 0);
    // An empty name from AskFileName means no save, so the removed file is not written again.
    form.AskFileName = [](const std::string&) { return std::string(); };
    std::filesystem::remove(dir / "log.TXT");
    form.Button2Click();
    QVERIFY(!std::filesystem::exists(dir / "log.TXT"));
}

// The instance lock file is moved into the temp folder, and the program folder's settings file is
// removed, so the refusal can be seen as a file never written.
void MainFormTest::secondInstanceIsRefused() {
    TempDir dir;
    SetInstanceLockPath(dir / "HARROWINMUTEXDATA");
    const std::string settings = ProgramFolder() + "/Tessmar.INI";
    std::filesystem::remove(settings);
    {
        // Another copy holds the lock: one warning, no window, no settings file. The other copy
        // says through a pipe that it took the lock, and holds it until its other pipe closes.
        int taken[2], hold[2];
        // Two pipes: taken carries the child's report that it took the lock, and hold keeps the
        // child alive until the parent closes its write end. The read on hold returns 0 only after
        // every write end is closed, which is why the child closes its own copy first.
        QVERIFY(::pipe(taken) == 0 && ::pipe(hold) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(taken[0]);
            ::close(hold[1]);
            const char held = IsFirstInstance() ? '1' : '0';
            char end = 0;
            ::_exit(::write(taken[1], &held, 1) == 1 && ::read(hold[0], &end, 1) == 0 ? 0 : 1);
        }
        ::close(taken[1]);
        ::close(hold[0]);
        char held = 0;
        // The parent closed its write end of taken, so if the child dies without writing, this
        // read ends at EOF instead of hanging.
        const bool told = ::read(taken[0], &held, 1) == 1;
        TRecordedBoxes boxes;
        // While the child holds the lock, RunHarrowin must refuse without calling the loop
        // function. A result of 7 would show the loop ran; the test expects 0.
        const int result = told ? RunHarrowin({}, [](TMainForm&) { return 7; }) : -1;
        ::close(taken[0]);
        ::close(hold[1]);
        int status = 0;
        // Closing hold[1] just before gives the child its EOF, so it exits 0 and waitpid returns.
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(told);
        QCOMPARE(held, '1');
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QCOMPARE(result, 0);
        QCOMPARE(boxes.Boxes.size(), size_t(1));
        QCOMPARE(boxes.Boxes[0].Text, std::string("既にHarrowinが起動しています"));
        QCOMPARE(boxes.Boxes[0].Icon, TMsgIcon::Warning);
        QCOMPARE(boxes.Boxes[0].Buttons, TMsgButtons::Ok);
        QVERIFY(!std::filesystem::exists(settings));
    }
    // After the first copy ends, a start succeeds; it runs its loop and writes its settings.
    { std::ofstream(settings) << "[Copyright]\r\nCopyright=1\r\n"; }
    // The settings file is written with the terms accepted, so no dialog opens. The loop function
    // sees the form already visible, and the form's destruction writes the settings, including
    // [RSSURLData].
    bool ran = false;
    QCOMPARE(RunHarrowin({},
                         [&ran](TMainForm& f) {
                             ran = f.isVisible();
                             return 0;
                         }),
             0);
    QVERIFY(ran);
    QVERIFY(ReadFileText(settings).find("[RSSURLData]") != std::string::npos);
    // The lock was given back at the end.
    QVERIFY(IsFirstInstance());
    // IsFirstInstance took the lock again just above, so it is released here and the lock path
    // reset, keeping later tests from inheriting either.
    ReleaseInstanceMutex();
    SetInstanceLockPath("");
}

// A record of news pages that cannot be read stops the download at start: the status line says
// so rather than the notes list's reload.
void MainFormTest::newsAtStartSaysNothingWasDownloaded() {
    TempDir dir;
    MakeSamplePlayer(dir, "player");
    std::filesystem::create_directories(dir / "player/Notes");
    const std::string record = CreateProgramFolder() + "/RDFData/NewsPages.LST";
    // A directory at the record's path makes the record unreadable, which stops the download at
    // start.
    std::filesystem::create_directories(record);  // a folder where the record should be
    // The record lies in the program folder, outside the TempDir. The destructor removes it even
    // when a failed QCOMPARE returns early.
    const struct RemovedAtEnd {
        std::string path;
        ~RemovedAtEnd() { std::filesystem::remove_all(path); }
    } removed{record};
    TRecordedBoxes boxes;
    TMainForm form({},
                   AcceptedSettings(dir, "[Recognize]\r\nMakeFolder=1\r\nDriveLockPath=" + (dir / "player") +
                                             "\r\n[Internet]\r\nAutoDownLoad=1\r\n[RSSURLData]\r\nCount=0\r\nNo.0=" +
                                             SiteRecord({"Site", dir / "none.txt", "Not Updated", true}) + "\r\n"));
    form.Button_RecognizeClick();
    QCOMPARE(form.StatusText(1), QString("ニュースはダウンロードしていません"));
}

// QTEST_MAIN supplies main(), which creates the application object and runs every slot. The
// included .moc is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
