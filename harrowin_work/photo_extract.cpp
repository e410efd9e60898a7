/*
 * Extracts a player's photos into a folder, with one sub-folder per album named after its caption.
 * TPhotoExtractRun holds the loaded photo database, the target folder and a type. Type 0 decodes
 * each picture and writes it as a JPEG under a numbered name. Any other type copies the photo's
 * own file under its own name, but only when that file lies inside the player's photo folder
 * without passing through a link. ExtractAlbum handles one album and SkipAlbum counts an album
 * that was not reached; both add to Written, Failed and Failures, which PhotoExtractEndText and
 * PhotoFailureMessage turn into the texts shown to the user.
 */
#include "harrowin_work/photo_extract.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <vector>

#include "foundation/errors.h"
#include "foundation/names.h"
#include "foundation/number_format.h"
#include "foundation/paths.h"
#include "foundation/shown_list.h"
#include "harrowin_work/song_copy.h"
#include "player/artwork/artwork_db.h"
#include "player/artwork/jpeg_codec.h"

namespace harrowin {

namespace fs = std::filesystem;

// The whole text must be an unsigned decimal number that fits the id: "123" gives 123, but "12a",
// " 12", "-1" and the empty text give false.
bool PhotoIdOfText(const std::string& text, uint32_t& id) {
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, id);
    return ec == std::errc() && end == last && !text.empty();
}

std::string PhotoFileOf(const std::string& dbFolder, const std::string& photoName) {
    // A '/' is inserted only before a name that does not already start with one, so "F00/a.jpg"
    // and "/F00/a.jpg" lead to the same file.
    std::string path = TrimmedWithoutTrailingSlash(dbFolder);
    // An entry without a full-size file names the folder itself (which the viewer refuses).
    if (!photoName.empty() && photoName.front() != '/') path += '/';
    return path + photoName;
}

// Each '/'-separated part is compared with "..": "a/../b" climbs, "a/..b" does not, and the empty
// name has one empty part and gives false.
bool PhotoNameClimbs(const std::string& photoName) {
    size_t start = 0;
    while (start <= photoName.size()) {
        size_t end = photoName.find('/', start);
        if (end == std::string::npos) end = photoName.size();
        if (photoName.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

std::string PhotoFileNamePart(const std::string& photoName) {
    std::string name = FileNameOf(photoName);
    // An empty result makes ExtractAlbum skip the photo, because its target would otherwise be the
    // album folder itself.
    if (name == "." || name == "..") return {};
    return name;
}

std::string PhotoAlbumFolderName(const std::string& caption) { return ReplaceInvalidFileCharsAndDot(caption); }

std::string PhotoTargetPath(const std::string& folder, const std::string& albumFolder, const std::string& fileName) {
    if (albumFolder.empty()) return WithTrailingSlash(folder) + fileName;
    return WithTrailingSlash(folder) + albumFolder + "/" + fileName;
}

int32_t SavePhotoAsJpeg(TArtItem& entry, const std::string& target, std::string& finalTarget) {
    // Without an image the photo counts as neither written nor failed (kPhotoNoPicture).
    TArtImageObject* icon = entry.GetImageByWidth(0);
    if (!icon) return kPhotoNoPicture;
    // A picture decoded only to be written is let go again: kept, the pictures of a whole
    // player would not fit in memory. One the page decoded before stays for its drawing.
    const bool decodedHere = icon->Bitmap.Empty();
    // If the bitmap is still empty after loading, the result stays kPhotoBadPicture.
    int32_t result = kPhotoBadPicture;
    try {
        icon->LoadBitmap();
        if (!icon->Bitmap.Empty()) {
            const std::vector<uint8_t> jpeg = EncodeJpeg(icon->Bitmap, kJpegSaveQuality);
            // An existing file is not written over; finalTarget receives the name that was
            // actually written.
            result = WriteFileExclusive(std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()),
                                        target, finalTarget);
        }
    } catch (const ETolvError&) {
        result = kPhotoBadPicture;
    }
    if (decodedHere) icon->Bitmap.Clear();
    return result;
}

std::string PhotoFailureText(int32_t code) {
    switch (code) {
        case kErrNoFreeName: return "空いているファイル名がありません。";
        case kErrOutsideRoot: return "iPodの写真フォルダの外を指しているため、取り出しませんでした。";
        case kPhotoBadPicture: return "画像を読み込めませんでした。";
        // Any other code is taken as a system error number.
        default: return SysErrorText(code);
    }
}

TPhotoExtractRun::TPhotoExtractRun(const TArtworkDBLoader& photos, std::string folder, int32_t type)
    : FPhotos(photos), FFolder(std::move(folder)), FType(type) {}

// Failed grows by count while Failures grows by one line, so one line may stand for a whole album.
void TPhotoExtractRun::Fail(const std::string& what, int32_t code, int32_t count) {
    Failed += count;
    Failures.push_back("[ " + what + " ] " + PhotoFailureText(code));
}

void TPhotoExtractRun::SkipAlbum(const std::string& caption) {
    std::vector<std::string> ids;
    FPhotos.Albums.GetAlbumImageIDs(caption, ids);
    // An empty album adds no line and no count.
    if (!ids.empty())
        Fail(Format("%s の %d 枚", {caption, static_cast<int64_t>(ids.size())}), kErrPlayerGone,
             static_cast<int32_t>(ids.size()));
}

bool TPhotoExtractRun::ExtractAlbum(const std::string& caption, int32_t done, int32_t total, const TLabelEvent& label,
                                    const TStepEvent& step) {
    std::vector<std::string> ids;
    FPhotos.Albums.GetAlbumImageIDs(caption, ids);
    const std::string folderName = PhotoAlbumFolderName(caption);
    const int64_t count = static_cast<int64_t>(ids.size());
    // The loop stops early (false) when the player is gone or step asks it to stop; an unreadable
    // id or an unknown entry is skipped without being counted.
    for (int64_t j = 0; j < count; ++j) {
        // A player pulled meanwhile: what was not reached is counted, not passed over.
        if (PlayerGone && PlayerGone()) {
            Fail(Format("%s の残りの %d 枚", {caption, count - j}), kErrPlayerGone, static_cast<int32_t>(count - j));
            return false;
        }
        // count is at least 1 inside the loop, so the division is safe: j=5 of 20 shows 25%.
        if (label) label(Format("写真アルバム(%d/%d)のコピー中 %d%%", {done, total, j * 100 / count}));
        uint32_t id = 0;
        TArtItem* entry = PhotoIdOfText(ids[static_cast<size_t>(j)], id) ? FPhotos.Items.FindByID(id) : nullptr;
        if (!entry) continue;
        const std::string fileName = FType == 0 ? Format("IMG%.05d.jpg", {j}) : PhotoFileNamePart(entry->PhotoName);
        // A photo without a file of its own has nothing to copy (its target would be the folder).
        if (fileName.empty()) continue;
        // A record naming a file outside the player's photo folder, or reaching one through a
        // link, is not followed.
        if (FType != 0 && (PhotoNameClimbs(entry->PhotoName) ||
                           !LinkFreeBelow(FPhotos.Folder, PhotoFileOf(FPhotos.Folder, entry->PhotoName)))) {
            Fail(fileName, kErrOutsideRoot);
            continue;
        }
        const std::string target = PhotoTargetPath(FFolder, folderName, fileName);
        // This checks only that some free name exists; the exclusive write or copy then chooses
        // the name.
        if (FirstFreeName(target).empty()) {
            if (label) label("[ " + fileName + " ]のリネームに失敗しました");
            Fail(fileName, kErrNoFreeName);
            continue;
        }
        std::error_code ec;
        const fs::path parent = fs::path(target).parent_path();
        // A folder that cannot be created is not reported here; the write into it fails and is
        // counted instead.
        if (!parent.empty() && !fs::is_directory(parent, ec)) fs::create_directories(parent, ec);
        std::string written;
        const int32_t result = FType == 0
                                   ? SavePhotoAsJpeg(*entry, target, written)
                                   : CopyFileExclusive(PhotoFileOf(FPhotos.Folder, entry->PhotoName), target, written);
        // kPhotoNoPicture falls through both branches, so it counts neither as written nor as
        // failed.
        if (result == 0) {
            ++Written;
        } else if (result != kPhotoNoPicture) {
            // A pulled player answers as its file system goes: the device is what is missing.
            const bool gone = PlayerGone && PlayerGone();
            Fail(fileName, gone ? kErrPlayerGone : result);
            if (gone) {
                // The current photo is already counted, so with 10 photos and a failure at j=3,
                // the 6 photos after it are added.
                const int64_t left = count - j - 1;
                if (left > 0)
                    Fail(Format("%s の残りの %d 枚", {caption, left}), kErrPlayerGone, static_cast<int32_t>(left));
                return false;
            }
        }
        if (step && !step()) return false;
    }
    return true;
}

std::string PhotoExtractEndText(const std::string& folder, int32_t written, int32_t failed, bool playerGone) {
    // With no failure the count is left out of the text.
    if (failed <= 0) return Format("フォルダ \"%s\" に写真ファイルを転送しました", {folder});
    return Format("フォルダ \"%s\" に写真ファイルを %d 枚転送しました(失敗は %d 枚)", {folder, written, failed}) +
           (playerGone ? PlayerGoneText() : std::string());
}

std::string PhotoFailureMessage(const std::vector<std::string>& failures, int32_t failed) {
    // failed can exceed the number of lines, since one album line may count many photos.
    if (failed <= 0 || failures.empty()) return {};
    // The first lines say enough; a full disk would otherwise list every photo of the player.
    TShownList shown;
    for (const std::string& failure : failures) shown.Add(failure);
    return Format("%d 枚の写真を取り出せませんでした。", {failed}) + "\n" + shown.Text();
}

}  // namespace harrowin
