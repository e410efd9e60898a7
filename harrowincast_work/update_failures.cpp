/*
 * Builds the end-of-update status text and failure message from the lines that were added and the
 * failures already shown elsewhere.
 */
#include "harrowincast_work/update_failures.h"

#include "harrowincast_work/work_hooks.h"

namespace harrowincast {

std::string TUpdateFailures::Shortened(const std::string& Text, size_t Chars) { return ShortenedLine(Text, Chars); }

void TUpdateFailures::Add(const std::string& Line) { FLines.Add(Line); }

void TUpdateFailures::AddShown(int Count) {
    // Counts of zero or below are ignored.
    if (Count > 0) FShown += Count;
}

std::string TUpdateFailures::StatusText() const {
    // Cancel is tested first, so it wins over any failures counted.
    if (FCancelled) return "更新はキャンセルされました";
    if (Count() == 0) return "更新は完了しました";
    return FormatText("更新は完了しましたが、%d 件の処理に失敗しました", Count());
}

std::string TUpdateFailures::Summary() const {
    if (FLines.Empty()) return {};
    // The number counts only the added lines, not those passed to AddShown.
    return FormatText("次の %d 件は更新できませんでした。", static_cast<int>(FLines.Count())) + "\n" + FLines.Text();
}

}  // namespace harrowincast
