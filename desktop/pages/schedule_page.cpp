/*
 * Shows the player's calendar events as a sortable list beside a month grid with year, month and
 * day pickers, and runs the new, edit, delete, past-event removal and import commands on them.
 * Menu actions, buttons, double clicks and grid activation pass integer tags to
 * Button_NewCalendarClick, which picks the case. Every change writes or deletes event files in the
 * player's calendar folder and then asks the host to reload the list. The grid, the three pickers
 * and the year-month label are kept on one date by SetCalendarDate, which every date source
 * reaches through SButton_Cal_SetGraphClick.
 */
#include "desktop/pages/schedule_page.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

#include "desktop/dialogs/del_cal_form.h"
#include "desktop/dialogs/schedule_form.h"
#include "desktop/imports.h"
#include "desktop/page_helpers.h"
#include "desktop/page_host.h"
#include "desktop/report_list_sort.h"
#include "foundation/errors.h"
#include "foundation/gui/message_box.h"
#include "foundation/paths.h"
#include "harrowin_work/language_table.h"
#include "harrowin_work/past_entries.h"
#include "harrowin_work/player_access.h"
#include "ui_schedule_page.h"

namespace harrowin {

namespace {

// Tag 1 is both this page's key into the host's sort states and the edit case that a double click
// on a row passes to Button_NewCalendarClick.
constexpr int kListTag = 1;

}  // namespace

TSchedulePage::TSchedulePage(TPageHost& host, QWidget* parent)
    : TListPage(host, TListKind::Calendar, parent), ui(std::make_unique<Ui::TSchedulePage>()) {
    ui->setupUi(this);
    CalendarPages = ui->CalendarPages;
    CalendarListView = ui->CalendarListView;
    SButton_CalNew = ui->SButton_CalNew;
    SButton_CalDel = ui->SButton_CalDel;
    SButton_CalImport = ui->SButton_CalImport;
    CalendarGraph = ui->CalendarGraph;
    Picker_Year = ui->Picker_Year;
    Picker_Month = ui->Picker_Month;
    Picker_Day = ui->Picker_Day;
    YearMonthLabel = ui->YearMonthLabel;
    SpeedButton2 = ui->SpeedButton2;
    SpeedButton3 = ui->SpeedButton3;
    SButton_Cal_SetToday = ui->SButton_Cal_SetToday;
    SpeedButton1 = ui->SpeedButton1;

    // Column 1 gets width 0, and the minimum section size is dropped to 0 so that the header keeps
    // it at zero width. Column 4 is where the edit and delete paths read each row's file name.
    const int widths[5] = {100, 0, 120, 140, 140};
    for (int c = 0; c < 5; ++c) CalendarListView->setColumnWidth(c, widths[c]);
    CalendarListView->header()->setMinimumSectionSize(0);
    SetupSortableReportList(*CalendarListView, FHost.SortState(kListTag));

    QFont gridFont = CalendarGraph->font();
    gridFont.setPixelSize(16);
    CalendarGraph->setFont(gridFont);
    // The grid uses Japanese locale conventions for its month and weekday names, whatever the
    // system locale is.
    CalendarGraph->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));

    PopupMenu_Calendar = new QMenu(this);
    PopupMenu_Calendar->setObjectName("PopupMenu_Calendar");
    MenuItem1 = MenuAction(this, PopupMenu_Calendar, "MenuItem1", "編集(&E)...", 1,
                           {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    MenuItem2 = MenuAction(this, PopupMenu_Calendar, "MenuItem2", "削除(&D)", 2);
    PopupMenu_Calendar->addSeparator();
    MenuItem4 =
        MenuAction(this, PopupMenu_Calendar, "MenuItem4", "新規スケジュールを作成(&N)", 0, {QKeySequence("Ctrl+N")});
    PopupMenu_Calendar->addSeparator();
    MenuItem6 = MenuAction(this, PopupMenu_Calendar, "MenuItem6", "スケジュール(vCard)を取り込む(&I)...", 2);
    // Adding the edit and new actions to the list view lets their keys (Return/Enter and Ctrl+N)
    // act on the list without the menu being open.
    CalendarListView->addActions({MenuItem1, MenuItem4});
    // Each trigger passes the action's "tag" property to Button_NewCalendarClick, where 0 creates
    // an event, 1 edits the selected one and 2 deletes it.
    for (QAction* a : {MenuItem1, MenuItem2, MenuItem4}) {
        connect(a, &QAction::triggered, this, [this, a] { Button_NewCalendarClick(a->property("tag").toInt()); });
    }
    // Import has its own handler, so MenuItem6 never goes through the tag switch.
    connect(MenuItem6, &QAction::triggered, this, [this] { SButton_CalImportClick(); });
    connect(CalendarListView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu_Calendar->popup(CalendarListView->viewport()->mapToGlobal(p)); });
    connect(CalendarListView, &QTreeWidget::itemDoubleClicked, this, [this] { Button_NewCalendarClick(kListTag); });
    connect(SButton_CalNew, &QPushButton::clicked, this, [this] { Button_NewCalendarClick(0); });
    connect(SButton_CalDel, &QPushButton::clicked, this, [this] { RemovePastEvents(); });
    connect(SButton_CalImport, &QPushButton::clicked, this, [this] { SButton_CalImportClick(); });

    // Selecting a day re-syncs the pickers and the label from the grid (tag 4). Activating a day,
    // by double click or Enter, opens a new event on that day.
    connect(CalendarGraph, &QCalendarWidget::selectionChanged, this, [this] { SButton_Cal_SetGraphClick(4); });
    connect(CalendarGraph, &QCalendarWidget::activated, this, [this] { Button_NewCalendarClick(4); });
    connect(Picker_Year, &QDateEdit::dateChanged, this, [this] { SButton_Cal_SetGraphClick(1); });
    connect(Picker_Month, &QDateEdit::dateChanged, this, [this] { SButton_Cal_SetGraphClick(2); });
    connect(Picker_Day, &QDateEdit::dateChanged, this, [this] { SButton_Cal_SetGraphClick(3); });
    // CalGraph_NextPrevClick takes 1 as one month back and 0 as one month forward, so SpeedButton2
    // goes back and SpeedButton3 goes forward.
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { CalGraph_NextPrevClick(1); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { CalGraph_NextPrevClick(0); });
    connect(SButton_Cal_SetToday, &QPushButton::clicked, this, [this] { SButton_Cal_SetGraphClick(0); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { Button_NewCalendarClick(4); });
}

TSchedulePage::~TSchedulePage() = default;

// The list page is shown and focused, and the grid returns to today. Only an empty list is
// reloaded, so rows already read stay when the page is entered again.
void TSchedulePage::Enter() {
    ShowListPage();
    FocusList()->setFocus();
    ResetMonth();
    if (ListEmpty()) FHost.LoadTabList(TListKind::Calendar);
}

void TSchedulePage::ShowListPage() { CalendarPages->setCurrentIndex(0); }
void TSchedulePage::ResetMonth() { SButton_Cal_SetGraphClick(0); }
bool TSchedulePage::ListEmpty() const { return CalendarListView->topLevelItemCount() == 0; }
void TSchedulePage::ClearList() { CalendarListView->clear(); }
QWidget* TSchedulePage::FocusList() const { return CalendarListView; }
std::string TSchedulePage::CalendarsFolder() const { return CheckerOf(FHost.Player()).CalendarsPath; }
TDateTime TSchedulePage::GraphDate() const { return DateValue(CalendarGraph->selectedDate()); }

void TSchedulePage::LoadCalendarList() {
    const TListLoad load(*this);
    // A load that the TListLoad guard does not start leaves the list as it is.
    if (!load.Started()) return;
    const std::string folder = CalendarsFolder();
    std::vector<std::string> files;
    // Without a calendar folder no files are listed, and the view is only cleared.
    if (!folder.empty()) FHost.Player().ListFolder(folder, files);
    CalendarListView->clear();
    // Column 1 is forced back to zero width on every load, so a column the user widened is hidden
    // again.
    CalendarListView->setColumnWidth(1, 0);
    const auto unread = ReadEachFile(files, [&](const std::string& file) {
        const TTolvVCal vcal(file);
        // A file is listed only when IndexOfKeyValue gives below 1 for a "begin" of "vtodo". The
        // to-do page applies the mirror test with "vevent" to the same folder.
        if (vcal.IndexOfKeyValue("begin", "vtodo") < 1) AddCalendarRow(*CalendarListView, vcal, folder, file);
    });
    // Rows are sorted by the stored sort state, and the files that could not be read are reported
    // after the status line is set.
    SortByState(*CalendarListView, FHost.SortState(kListTag));
    FHost.SetStatusText(1, QString::fromStdString(FHost.Lang().Text("MSG_LOAD_CALD")));
    TellUnreadFiles(unread);
}

TIpodVCal TSchedulePage::ReadEventFile(const std::string& FileName) {
    TIpodVCal event;
    TTolvVCal(FileName).ReadEvent(event);
    return event;
}

void TSchedulePage::WriteEventFile(const TIpodVCal& Event, const std::string& FileName) {
    TTolvVCal vcal(FileName);
    vcal.WriteEvent(Event);
    vcal.Save();
}

void TSchedulePage::EditEvent(const std::string& FileNameIn, TDateTime DefaultDate) {
    std::string FileName = FileNameIn;
    TScheduleForm form(FHost.DialogParent());
    // An existing file's event fills the form first. A nonzero DefaultDate then overrides all
    // pickers; 0 means no date was given.
    if (!FileName.empty() && EntryExists(FileName)) form.SetEvent(ReadEventFile(FileName));
    if (DefaultDate != 0) form.SetAllPickers(DefaultDate);
    // RunEditor, when set, replaces the modal exec, so tests can drive the form.
    if (RunEditor) {
        RunEditor(form);
    } else {
        form.exec();
    }
    // A cancelled form leaves the files and the list untouched.
    if (!form.FOk) return;
    const TIpodVCal event = form.GetEvent();
    // An empty name means a new event, named from its start time inside the calendar folder.
    if (FileName.empty()) {
        const std::string folder = WithTrailingSlash(CalendarsFolder());
        // Without a player there is no folder to write into.
        if (folder.empty()) return;
        FileName = MakeEventFileName(folder, event.DtStart);
    }
    WriteEventFile(event, FileName);
    // The host reloads the whole list, so the new or changed row appears in sorted order.
    FHost.LoadTabList(TListKind::Calendar);
}

void TSchedulePage::RemovePastEvents() {
    // Mode 0 selects the calendar's variant of the shared past-entry removal; the to-do page
    // passes 1. Nothing runs while a load is filling the list.
    if (!ListLoading()) SButton_CalDelClick(FHost, *CalendarListView, 0);
}

bool TSchedulePage::DeleteEvents() {
    // File names come from column 4 of the selected rows, joined to the calendar folder. The
    // caller reloads the list only when this returns true.
    return DeleteSelectedFiles(FHost.DialogParent(), *CalendarListView, 4, CalendarsFolder());
}

void TSchedulePage::Button_NewCalendarClick(int Tag) {
    // Every command is dropped while the list is loading, and only the first selected row is used.
    if (ListLoading()) return;
    try {
        QTreeWidgetItem* selected = FirstSelected(*CalendarListView);
        switch (Tag) {
            case 0: EditEvent({}, 0); break;
            case 1:
                // With no selection, the empty name makes EditEvent create a new event instead.
                EditEvent(selected ? FileInFolder(CalendarsFolder(), RowFile(*selected, 4)) : std::string(), 0);
                break;
            case 2:
                if (selected) {
                    if (DeleteEvents()) FHost.LoadTabList(TListKind::Calendar);
                } else {
                    ShowMessage(FHost.DialogParent(), "ファイルが選択されていませんので削除できません");
                }
                break;
            // Tag 4 opens a new event whose pickers start on the grid's selected day.
            case 4: EditEvent({}, GraphDate()); break;
            default: break;
        }
    } catch (const ETolvError& e) {
        ShowMessage(FHost.DialogParent(), e.Message());
    }
}

// Tag 0 moves to today, tags 1 to 3 move to the year, month or day picker's date, and tag 4
// re-applies the grid's own selection.
void TSchedulePage::SButton_Cal_SetGraphClick(int Tag) {
    switch (Tag) {
        case 0: SetCalendarDate(Now()); break;
        case 1: SetCalendarDate(DateValue(Picker_Year->date())); break;
        case 2: SetCalendarDate(DateValue(Picker_Month->date())); break;
        case 3: SetCalendarDate(DateValue(Picker_Day->date())); break;
        case 4: SetCalendarDate(GraphDate()); break;
        default: break;
    }
}

// Worked case: asking for the 29th of February of a leap year while a 31-day month of a common
// year is shown. The first step gives the 29th of the current month, the second clamps to the 28th
// of February of the current year, and the third lands on the 29th.
void TSchedulePage::MoveGraph(int Year, int Month, int Day) {
    // Each step keeps the requested day where the grid's month has it and its last day
    // otherwise, so the grid always ends on the requested date.
    auto step = [this, Day](int y, int m) {
        const QDate first(y, m, 1);
        const QDate target(y, m, std::min(Day, first.daysInMonth()));
        // Each setSelectedDate emits selectionChanged, which calls back into SetCalendarDate and
        // MoveGraph. Skipping an unchanged date ends that nested call without further moves.
        if (target != CalendarGraph->selectedDate()) CalendarGraph->setSelectedDate(target);
    };
    const QDate now = CalendarGraph->selectedDate();
    step(now.year(), now.month());
    step(CalendarGraph->selectedDate().year(), Month);
    step(Year, Month);
}

void TSchedulePage::SetCalendarDate(TDateTime Value) {
    const QDate date = PickerDate(Value);
    // A date that PickerDate cannot make valid leaves the grid, pickers and label as they are.
    if (!date.isValid()) return;
    MoveGraph(date.year(), date.month(), date.day());
    for (QDateEdit* picker : {Picker_Year, Picker_Month, Picker_Day}) {
        // Setting a picker is no change by the user: its change event stays silent.
        const QSignalBlocker quiet(picker);
        picker->setDate(date);
    }
    // The label is formatted from Value itself, as year and month only.
    YearMonthLabel->setText(QString::fromStdString(FormatDateTime("yyyy年MM月", Value)));
}

// QDate::addMonths clamps the day to the new month's length, so the 31st moves to the 30th, or to
// the 28th or 29th in February. The selection change then re-syncs the pickers and the label.
void TSchedulePage::CalGraph_NextPrevClick(int Tag) {
    const QDate date = CalendarGraph->selectedDate();
    if (Tag == 0) {
        CalendarGraph->setSelectedDate(date.addMonths(1));
    } else if (Tag == 1) {
        CalendarGraph->setSelectedDate(date.addMonths(-1));
    }
    // The shown page is set to the selection's month so the grid displays the day just selected.
    CalendarGraph->setCurrentPage(CalendarGraph->selectedDate().year(), CalendarGraph->selectedDate().month());
}

void TSchedulePage::ImportFile(const std::string& path) { ImportCalendarFile(path); }

// The namespace qualification calls the free function; an unqualified call would resolve to this
// member and call itself.
void TSchedulePage::ImportCalendarFile(const std::string& FileName) { harrowin::ImportCalendarFile(FHost, FileName); }

void TSchedulePage::SButton_CalImportClick() {
    if (ListLoading()) return;
    // OpenFileDialog, when set, replaces the import dialog and gets the Qt filter for import kind
    // 2.
    const std::string name =
        OpenFileDialog ? OpenFileDialog(QString::fromStdString(ImportFilterForQt(2))) : AskImportFileName(FHost, 2);
    // An empty name, from a cancelled dialog, imports nothing.
    if (!name.empty()) ImportFile(name);
}

}  // namespace harrowin
