/*
 * Gives every list page its shared behaviour. Entering a page moves the focus to its list and asks
 * the host for a load only when the list is empty. ReadEachFile runs the page's row reader on each
 * file and collects failing files with their reasons instead of stopping. TellUnreadFiles then
 * reports only the files the previous load had not already reported.
 */
#include "desktop/pages/list_page.h"

#include "foundation/errors.h"
#include "foundation/gui/message_box.h"
#include "foundation/names.h"
#include "foundation/shown_list.h"

namespace harrowin {

TListPage::TListPage(TPageHost& host, TListKind kind, QWidget* parent) : QWidget(parent), FHost(host), FKind(kind) {}

void TListPage::Enter() {
    FocusList()->setFocus();
    if (ListEmpty()) FHost.LoadTabList(FKind);
}

std::vector<TListPage::TUnreadFile> TListPage::ReadEachFile(
    const std::vector<std::string>& files, const std::function<void(const std::string& file)>& readRow) {
    std::vector<TUnreadFile> unread;
    for (const std::string& file : files) {
        try {
            readRow(file);
        } catch (const EFileError& e) {
            // The file error names the file.
            unread.push_back({file, e.Message()});
        } catch (const ETolvError& e) {
            // A general error does not name its file, so the file's readable name is put before
            // the message.
            unread.push_back({file, "[ " + ReadableFileName(file) + " ] " + e.Message()});
        }
    }
    return unread;
}

void TListPage::TellUnreadFiles(const std::vector<TUnreadFile>& unread) {
    std::set<std::string> told;
    TShownList reasons;
    for (const TUnreadFile& u : unread) {
        if (!FToldFiles.count(u.File)) reasons.Add(u.Reason);
        told.insert(u.File);
    }
    // The set is replaced and not added to, so a file missing from this load's failures can be
    // reported again the next time it fails.
    FToldFiles = std::move(told);
    if (!reasons.Empty()) ShowMessage(FHost.DialogParent(), reasons.Text());
}

}  // namespace harrowin
