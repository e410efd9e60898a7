/*
 * Shows the player's contacts folder as a sortable list with one row per vCard file. Each row
 * shows the file's FN and NOTE fields and keeps the file's path relative to the folder. Buttons,
 * menu actions, keys and a double click all go through Button_AddAddressClick by tag: 0 makes a
 * new card, 1 edits the selected card (a new one with no selection) and 2 deletes the selection.
 * Importing goes through Button_AddrCopyClick. A saved edit or a deletion makes the host reload
 * the contacts list, and every command returns at once while a load runs. RunEditor and
 * OpenFileDialog, when set, take the place of the modal dialog and the file chooser.
 */
#include "desktop/pages/address_page.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include "desktop/dialogs/address_form.h"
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
#include "ui_address_page.h"

namespace harrowin {

namespace {

// Stored on the list widget and used as the key of the host's sort state for this list, both at
// setup and after each load.
constexpr int kListTag = 5;

}  // namespace

TAddressPage::TAddressPage(TPageHost& host, QWidget* parent)
    : TListPage(host, TListKind::Contacts, parent), ui(std::make_unique<Ui::TAddressPage>()) {
    ui->setupUi(this);
    AddressListView = ui->AddressListView;
    SButton_AddrNew = ui->SButton_AddrNew;
    SButton_AddrCopy = ui->SButton_AddrCopy;
    AddressListView->setProperty("tag", kListTag);
    AddressListView->setColumnWidth(0, 130);
    AddressListView->setColumnWidth(1, 130);
    AddressListView->setColumnWidth(2, 245);
    // The sort state is held by the host, so a reload keeps the column and direction the user
    // chose.
    SetupSortableReportList(*AddressListView, FHost.SortState(kListTag));

    PopupMenu_Address = new QMenu(this);
    PopupMenu_Address->setObjectName("PopupMenu_Address");
    Edit1 = MenuAction(this, PopupMenu_Address, "Edit1", "編集(&E)...", 1,
                       {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    N3 = MenuAction(this, PopupMenu_Address, "N3", "新規名刺を作成(&N)", 1, {QKeySequence("Ctrl+N")});
    PopupMenu_Address->addSeparator();
    Delete2 = MenuAction(this, PopupMenu_Address, "Delete2", "削除(&D)", 2, {QKeySequence(Qt::Key_Delete)});
    PopupMenu_Address->addSeparator();
    N6 = MenuAction(this, PopupMenu_Address, "N6", "名刺(vCard)を取り込む(&I)...", 1);
    // The popup is hidden until it is opened, so its shortcuts can only fire because the same
    // actions are also added to the list widget; N6 has no shortcut and is left out.
    AddressListView->addActions({Edit1, N3, Delete2});
    for (QAction* a : {Edit1, N3, Delete2}) {
        // The action itself is captured so that the handler reads its tag property and picks the
        // command by it.
        connect(a, &QAction::triggered, this, [this, a] { Button_AddAddressClick(a->property("tag").toInt()); });
    }
    connect(N6, &QAction::triggered, this, [this] { Button_AddrCopyClick(); });
    connect(SButton_AddrNew, &QPushButton::clicked, this, [this] { Button_AddAddressClick(0); });
    connect(SButton_AddrCopy, &QPushButton::clicked, this, [this] { Button_AddrCopyClick(); });
    // A double click reaches the command handler with the list's own tag, which names no
    // command.
    connect(AddressListView, &QTreeWidget::itemDoubleClicked, this, [this] { Button_AddAddressClick(kListTag); });
    // The view reports the click in viewport coordinates, so the viewport maps the point to a
    // screen position for the popup.
    connect(AddressListView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu_Address->popup(AddressListView->viewport()->mapToGlobal(p)); });
}

TAddressPage::~TAddressPage() = default;

bool TAddressPage::ListEmpty() const { return AddressListView->topLevelItemCount() == 0; }
void TAddressPage::ClearList() { AddressListView->clear(); }
QWidget* TAddressPage::FocusList() const { return AddressListView; }

std::string TAddressPage::ContactsFolder() const { return CheckerOf(FHost.Player()).ContactsPath; }

void TAddressPage::LoadContactList() {
    // The guard marks the page as loading for the whole fill; a load asked for while another runs
    // returns here and leaves the list to the running one.
    const TListLoad load(*this);
    if (!load.Started()) return;
    const std::string folder = ContactsFolder();
    std::vector<std::string> files;
    // With no contacts path the file list stays empty, so the list below is cleared and shows no
    // rows.
    if (!folder.empty()) FHost.Player().ListFolder(folder, files);
    AddressListView->clear();
    const auto unread = ReadEachFile(files, [&](const std::string& file) {
        const TTolvVCF vcf(file);
        // Column 0 shows no text: it holds the file reference that SetRowFile stores on the row.
        auto* row =
            new TReportListItem(AddressListView, QStringList{QString(), QString::fromStdString(vcf.GetValue("FN")),
                                                             QString::fromStdString(vcf.GetValue("NOTE"))});
        // Only the part relative to the folder is kept; FileInFolder rebuilds the full path when
        // the row is edited.
        SetRowFile(*row, 0, RelativeToFolder(folder, file));
    });
    // The new rows are sorted after the fill, as they are added in listing order.
    SortByState(*AddressListView, FHost.SortState(kListTag));
    FHost.SetStatusText(1, QString::fromStdString(FHost.Lang().Text("MSG_LOAD_ADDR")));
    TellUnreadFiles(unread);
}

TIpodVCF TAddressPage::ReadContactFile(const std::string& FileName) {
    TIpodVCF contact;
    TTolvVCF(FileName).ReadContact(contact);
    return contact;
}

void TAddressPage::WriteContactFile(const TIpodVCF& Contact, const std::string& FileName) {
    TTolvVCF vcf(FileName);
    vcf.WriteContact(Contact);
    vcf.Save();
}

void TAddressPage::EditContact(const std::string& FileNameIn) {
    // A copy, because an empty name is replaced below by a newly made file name.
    std::string FileName = FileNameIn;
    TAddressForm form(FHost.DialogParent());
    // A name whose file no longer exists opens an empty form, and a save then writes a new card
    // under that same name.
    if (!FileName.empty() && EntryExists(FileName)) form.SetContact(ReadContactFile(FileName));
    if (RunEditor) {
        RunEditor(form);
    } else {
        form.exec();
    }
    // Cancelling the form writes nothing and does not reload.
    if (!form.FOk) return;
    const TIpodVCF contact = form.GetContact();
    // A new card gets a file name built from the contacts folder and the card's FN.
    if (FileName.empty()) FileName = NewContactFileName(WithTrailingSlash(ContactsFolder()), contact.FN);
    WriteContactFile(contact, FileName);
    FHost.LoadTabList(TListKind::Contacts);
}

bool TAddressPage::DeleteContacts() {
    return DeleteSelectedFiles(FHost.DialogParent(), *AddressListView, 0, ContactsFolder());
}

void TAddressPage::Button_AddAddressClick(int Tag) {
    if (ListLoading()) return;
    try {
        // The selection is checked once before dispatch; case 1 falls back to a new card when
        // nothing is selected.
        const bool selected = FirstSelected(*AddressListView) != nullptr;
        switch (Tag) {
            case 0: EditContact({}); break;
            case 1:
                if (selected) {
                    QTreeWidgetItem* row = FirstSelected(*AddressListView);
                    EditContact(FileInFolder(ContactsFolder(), RowFile(*row, 0)));
                } else {
                    EditContact({});
                }
                break;
            case 2:
                if (selected) {
                    // The list is reloaded only when DeleteContacts reports that it went ahead; a
                    // declined confirmation leaves the list as it is.
                    if (DeleteContacts()) FHost.LoadTabList(TListKind::Contacts);
                } else {
                    ShowMessage(FHost.DialogParent(), "ファイルが選択されていませんので削除できません");
                }
                break;
            default: break;
        }
    } catch (const ETolvError& e) {
        ShowMessage(FHost.DialogParent(), e.Message());
    }
}

void TAddressPage::ImportFile(const std::string& path) { ImportContactFile(path); }

// Written with its namespace so that the call reaches the free function of the same name and not
// this member.
void TAddressPage::ImportContactFile(const std::string& FileName) { harrowin::ImportContactFile(FHost, FileName); }

void TAddressPage::Button_AddrCopyClick() {
    if (ListLoading()) return;
    // An empty name means the chooser was cancelled, and nothing is imported.
    const std::string name =
        OpenFileDialog ? OpenFileDialog(QString::fromStdString(ImportFilterForQt(1))) : AskImportFileName(FHost, 1);
    if (!name.empty()) ImportFile(name);
}

}  // namespace harrowin
