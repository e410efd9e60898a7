#include "harrowin_work/news_download.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "foundation/encoding.h"
#include "foundation/errors.h"
#include "foundation/file_read.h"
#include "foundation/file_write.h"
#include "foundation/names.h"
#include "foundation/paths.h"
#include "foundation/program_folder.h"
#include "foundation/string_list.h"
#include "harrowin_work/past_entries.h"
#include "harrowin_work/settings.h"
#include "organiser/document_reader.h"
#include "organiser/memo_divider.h"
#include "platform/http_fetch.h"

namespace harrowin {

namespace fs = std::filesystem;

namespace {

// Creates the folder; with allLevels its missing parents too. EFileError naming it otherwise.
void CreateFolder(const std::string& folder, bool allLevels) {
    const std::string path = TrimmedWithoutTrailingSlash(folder);
    std::error_code ec;
    if (fs::is_directory(path, ec)) return;
    if (allLevels) {
        fs::create_directories(path, ec);
    } else {
        fs::create_directory(path, ec);
    }
    if (ec || !fs::is_directory(path)) throw EFileError("フォルダ " + path + " を作成できません");
}

}  // namespace

TNewsOptions NewsOptionsOf(const TTolvIPodINI& settings) {
    TNewsOptions o;
    o.MakeLink = settings.TextDivide.MakeLink;
    o.MakePageNo = settings.TextDivide.MakePageNo;
    o.AddEncoded = settings.TextDivide.AddEncoded;
    o.AddTitle = settings.TextDivide.AddTitle;
    o.MakeWordSize = settings.TextDivide.MakeWordSize;
    o.AddRSSDate = settings.Internet.AddRSSDate;
    o.AddRSSURL = settings.Internet.AddRSSURL;
    return o;
}

std::string NewsSubFolder(bool makeFolder, const std::string& saveFolder) {
    if (!makeFolder || saveFolder.empty()) return {};
    // The folder is deleted whole before every download: it must stay one level below the
    // notes folder, whatever the setting holds.
    const std::string safe = EntryNameAllowingAllButSlashAndZeroOrNone(saveFolder);
    if (encoding::Trim(safe).empty()) return {};
    return safe;
}

std::string NewsTargetFolder(const std::string& notesFolder, bool makeFolder, const std::string& saveFolder) {
    const std::string sub = NewsSubFolder(makeFolder, saveFolder);
    if (sub.empty()) return WithTrailingSlash(notesFolder);
    return WithTrailingSlash(notesFolder) + sub + "/";
}

std::string NewsCacheFolder() { return ProgramFolder() + "/RDFData/"; }

std::string NewsCacheFile(const std::string& cacheFolder, const std::string& siteName) {
    return WithTrailingSlash(cacheFolder) + EntryNameAllowingAllButSlashAndZeroOrNone(siteName) + ".RDF";
}

bool FetchDocument(const std::string& Address, const std::string& Dest, const std::function<bool()>& Pump,
                   bool* tooLarge) {
    if (tooLarge) *tooLarge = false;
    if (IsFetchableAddress(Address)) {
        THttpFetchResult result;
        THttpFetchOptions options;
        options.UserAgent = "MyApp";
        options.Pump = Pump;
        options.Result = &result;
        const bool fetched = HttpFetchToFile(Address, Dest, options);
        if (tooLarge) *tooLarge = result.Failure == THttpFailure::TooLarge;
        return fetched;
    }
    std::error_code ec;
    if (Address.empty() || !fs::is_regular_file(Address, ec)) return false;
    // A local document is held by the same bound as one from the network.
    const uintmax_t size = fs::file_size(Address, ec);
    if (ec) return false;
    if (size > static_cast<uintmax_t>(kFetchLimitBytes)) {
        if (tooLarge) *tooLarge = true;
        return false;
    }
    const FileBytes bytes = ReadWholeFile(Address);
    WriteWholeFile(Dest, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

std::vector<std::string> NewsDocumentLines(const std::string& address, const std::string& cacheFile,
                                           const TNewsOptions& options, bool& plainText,
                                           const TTolvProgressEvent& progress) {
    plainText = MatchesExtension(address, kPlainTextMasks);
    if (plainText) {
        const FileBytes bytes = ReadWholeFile(cacheFile);
        std::vector<std::string> lines =
            SplitLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // The bytes stay as they are; only their reading (UTF-8, else code page 932) is decided.
        for (std::string& line : lines) line = encoding::Text8ToUtf8(line);
        return lines;
    }
    THTMLReader reader;
    reader.FAddDate = options.AddRSSDate;
    reader.FAddURL = options.AddRSSURL;
    reader.FOnProgress = progress;
    reader.LoadFromFile(cacheFile);
    reader.Convert();
    return reader.FLines.Lines();
}

namespace {

// A recorded page counts as the one the download wrote while its size is the same and its time
// of change is within the two seconds a FAT file system rounds to; else while its bytes are
// the ones recorded (a page may be named before it gets its time, and a volume may not set it).
constexpr int64_t kTimeSlackSeconds = 2;
// The record lists pages, never more than a player holds notes: read within a bound (bytes).
constexpr uint64_t kRecordLimit = 4u << 20;
// The first line of a record whose lines carry a hash of each page's bytes, and that of the
// earlier record that names each page's site (a record without a head line has neither).
constexpr const char* kRecordHead = "NewsPages\t3";
constexpr const char* kRecordHeadWithSites = "NewsPages\t2";

// FNV-1a of the bytes, as 16 lower-case hex digits: a change of a page's bytes by the user,
// not an attack (whoever can write the player can delete the page), is what it must tell.
std::string BytesHash(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) text[static_cast<size_t>(i)] = kDigits[h & 15];
    return text;
}

bool IsHash(const std::string& text) {
    return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The hash of a page of `size` bytes (never read through a link at its name); empty when it
// cannot be read or is no longer of that size.
std::string PageHash(const std::string& path, int64_t size) {
    try {
        const FileBytes bytes = ReadPlayerFile(path, static_cast<uint64_t>(size));
        if (bytes.size() != static_cast<uint64_t>(size)) return {};
        return BytesHash(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::exception&) {
        return {};
    }
}

bool StatPage(const std::string& path, int64_t& size, int64_t& mtime) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = static_cast<int64_t>(st.st_size);
    mtime = static_cast<int64_t>(st.st_mtime);
    return true;
}

// A field of a record line: "%", tab and line breaks as "%25", "%09", "%0D", "%0A".
std::string EscapeField(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '%': out += "%25"; break;
            case '\t': out += "%09"; break;
            case '\r': out += "%0D"; break;
            case '\n': out += "%0A"; break;
            default: out += c;
        }
    }
    return out;
}

std::string UnescapeField(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const std::string code = text.substr(i + 1, 2);
            const char c = code == "25" ? '%' : code == "09" ? '\t' : code == "0D" ? '\r' : code == "0A" ? '\n' : 0;
            if (c) {
                out += c;
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Splits a line at its tabs into exactly n fields, the last one taking the rest.
bool SplitFields(const std::string& line, size_t n, std::vector<std::string>& fields) {
    fields.clear();
    size_t from = 0;
    for (size_t i = 1; i < n; ++i) {
        const size_t tab = line.find('\t', from);
        if (tab == std::string::npos) return false;
        fields.push_back(line.substr(from, tab - from));
        from = tab + 1;
    }
    fields.push_back(line.substr(from));
    return true;
}

bool ToNumber(const std::string& text, int64_t& value) {
    try {
        size_t used = 0;
        value = std::stoll(text, &used);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

// Whether the file name is one a division of the site writes: "<title>.txt" or "<title> <n>.txt".
bool IsPageNameOf(const std::string& fileName, const std::string& site) {
    TTolvMemoDivider names;
    names.FTitle = site;
    if (fileName == names.SingleFileName()) return true;
    const std::string first = names.PageFileName(1);  // "<title> 001.txt"
    const std::string head = first.substr(0, first.size() - 7);
    if (!fileName.starts_with(head) || !fileName.ends_with(".txt")) return false;
    const std::string number = fileName.substr(head.size(), fileName.size() - head.size() - 4);
    return number.size() >= 3 && number.find_first_not_of("0123456789") == std::string::npos;
}

// Whether the volume of the folder (it ends in "/"; never a link) finds a name in any case of
// its letters, as FAT does. Asked of the volume itself: a file made there under a name in lower
// case, holding words of this moment, is read under that name in upper case (a volume that
// tells case apart may hold another file of that name, never with those words). The name is
// one of the file writer's temporaries, which lists leave out and a later write there clears
// should the program stop before removing it. False when nothing can be made there.
bool FoldsCase(const std::string& folder) {
    const TUniqueFd dir(
        ::open(TrimmedWithoutTrailingSlash(folder).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.IsOpen()) return false;
    static std::atomic<unsigned> probes{0};
    std::string lower;
    std::string words;
    for (int attempt = 0; attempt < 100 && lower.empty(); ++attempt) {
        const unsigned probe = probes++;
        std::string name = ".~hw" + std::to_string(::getpid()) + "-" + std::to_string(probe) + ".tmp";
        if (!IsWriterTemporaryName(name)) return false;
        const TUniqueFd made(
            ::openat(dir.Get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!made.IsOpen()) {
            if (errno != EEXIST) return false;
            continue;
        }
        lower = std::move(name);
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        words = "case probe " + lower + " " + std::to_string(now.tv_sec) + "." + std::to_string(now.tv_nsec);
        if (::write(made.Get(), words.data(), words.size()) != static_cast<ssize_t>(words.size())) words.clear();
    }
    if (lower.empty()) return false;
    std::string read(words.size() + 1, '\0');
    ssize_t got = -1;
    const std::string upper = encoding::AsciiUpper(lower);
    if (const TUniqueFd other(::openat(dir.Get(), upper.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        other.IsOpen()) {
        got = ::read(other.Get(), read.data(), read.size());
    }
    ::unlinkat(dir.Get(), lower.c_str(), 0);
    return !words.empty() && got == static_cast<ssize_t>(words.size()) && read.compare(0, words.size(), words) == 0;
}

std::string FolderPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string NewsPagesRecordFile(const std::string& cacheFolder) {
    return WithTrailingSlash(cacheFolder) + "NewsPages.LST";
}

TNewsPages::TNewsPages(std::string recordFile, std::string notesFolder)
    : FRecordFile(std::move(recordFile)), FNotesFolder(WithTrailingSlash(notesFolder)) {
    // The notes folder is reached by its name: one that is a link could lead the pages, their
    // deletes and the probe of the volume anywhere.
    const std::string notes = TrimmedWithoutTrailingSlash(FNotesFolder);
    struct stat st {};
    if (::lstat(notes.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        FRefusal = "フォルダ " + notes + " はリンクです。リンクの先にはニュースのページを書き込みません。";
        return;
    }
    FFoldsCase = FoldsCase(FNotesFolder);
    FileBytes bytes;
    FRefusal = ReadFileToKeep(FRecordFile, kRecordLimit, bytes);
    std::vector<std::string> lines = SplitLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    bytes = {};
    // One page a line: size, tab, time, tab, hash, tab, site, tab, path. An earlier record
    // with its head line has no hash field; one without has no site field either (and its
    // paths are not escaped). A path may stand more than once: a page written over by a
    // download that was stopped may be either version.
    const bool withHashes = !lines.empty() && lines.front() == kRecordHead;
    const bool withSites = withHashes || (!lines.empty() && lines.front() == kRecordHeadWithSites);
    const size_t hashField = withHashes ? 1 : 0;
    std::vector<std::string> fields;
    for (size_t i = withSites ? 1 : 0; i < lines.size(); ++i) {
        if (!SplitFields(lines[i], (withSites ? 4 : 3) + hashField, fields)) continue;
        Page page;
        if (!ToNumber(fields[0], page.Size) || !ToNumber(fields[1], page.MTime)) continue;
        if (withHashes) {
            page.Hash = fields[2];
            if (!page.Hash.empty() && !IsHash(page.Hash)) continue;
        }
        if (withSites) {
            page.Site = UnescapeField(fields[2 + hashField]);
            page.Path = UnescapeField(fields[3 + hashField]);
            // A page of an earlier record is written back without a site; it stays a page of
            // no known site, so that no other site's download takes it.
            page.SiteKnown = !page.Site.empty();
        } else {
            page.SiteKnown = false;
            page.Path = fields[2];
        }
        // Only a page inside the notes folder is ever replaced or deleted.
        if (page.Path.empty() || FileInFolder(FNotesFolder, page.Path).empty()) continue;
        FPages.push_back(std::move(page));
    }
}

std::string TNewsPages::Key(const std::string& path) const { return FFoldsCase ? encoding::AsciiLower(path) : path; }

bool TNewsPages::Unchanged(const Page& page, int64_t* mtime) const {
    const std::string path = FNotesFolder + page.Path;
    // Nothing below the notes folder is reached through a link.
    if (!LinkFreeBelow(FNotesFolder, path)) return false;
    int64_t size = 0, now = 0;
    if (!StatPage(path, size, now) || size != page.Size) return false;
    if (mtime) *mtime = now;
    // The bytes are read only for a page whose time is not the recorded one.
    return std::llabs(now - page.MTime) <= kTimeSlackSeconds ||
           (!page.Hash.empty() && PageHash(path, size) == page.Hash);
}

void TNewsPages::DeleteUnchanged(const Page& page) const {
    if (Unchanged(page)) DeleteFileForced(FNotesFolder + page.Path);
}

std::string TNewsPages::Relative(const std::string& path) const {
    return path.starts_with(FNotesFolder) ? path.substr(FNotesFolder.size()) : path;
}

bool TNewsPages::MayReplace(const std::string& path) const {
    if (!path.starts_with(FNotesFolder)) return false;
    // Asked for every page of a division: the pages are looked up by path.
    if (!FIndexed) {
        FIndex.clear();
        for (size_t i = 0; i < FPages.size(); ++i) FIndex.emplace(Key(FPages[i].Path), i);
        FIndexed = true;
    }
    const auto [first, last] = FIndex.equal_range(Key(path.substr(FNotesFolder.size())));
    return std::any_of(first, last, [this](const auto& found) { return Unchanged(FPages[found.second]); });
}

namespace {

std::string RecordLine(int64_t size, int64_t mtime, const std::string& hash, const std::string& site,
                       const std::string& path) {
    return std::to_string(size) + "\t" + std::to_string(mtime) + "\t" + hash + "\t" + EscapeField(site) + "\t" +
           EscapeField(path) + "\r\n";
}

}  // namespace

void TNewsPages::WriteRecord() {
    if (!FRefusal.empty()) throw EFileError(FRefusal);
    FAppend.Reset();
    std::string text = std::string(kRecordHead) + "\r\n";
    for (const Page& page : FPages) {
        text += RecordLine(page.Size, page.MTime, page.Hash, page.SiteKnown ? page.Site : std::string(), page.Path);
    }
    // A record past its bound could not be read back: every page it lists would be lost.
    if (text.size() > kRecordLimit) throw EFileError("ファイル " + FRecordFile + " に記録するページが多すぎます。");
    WriteWholeFile(FRecordFile, text, TFolderLink::Follow);
    FRecordBytes = text.size();
}

void TNewsPages::PageWriting(const std::string& site, const std::string& path, std::string_view bytes) {
    if (!path.starts_with(FNotesFolder)) return;
    Page page;
    page.Site = site;
    page.Path = path.substr(FNotesFolder.size());
    page.Size = static_cast<int64_t>(bytes.size());
    page.MTime = static_cast<int64_t>(::time(nullptr));
    page.Hash = BytesHash(bytes);
    const std::string line = RecordLine(page.Size, page.MTime, page.Hash, page.Site, page.Path);
    FPages.push_back(std::move(page));
    FIndexed = false;
    FChanged = true;
    // The record is written whole once (in this form, with every line ended), and again
    // whenever the added lines would take it past its bound; between, each page is added.
    if (!FAppend.IsOpen() || FRecordBytes + line.size() > kRecordLimit) {
        WriteRecord();
        FAppend.Reset(::open(FRecordFile.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
        if (!FAppend.IsOpen()) throw EFileError("ファイル " + FRecordFile + " に書き込めません。" + SysErrorText(errno));
    } else {
        size_t done = 0;
        while (done < line.size()) {
            const ssize_t put = ::write(FAppend.Get(), line.data() + done, line.size() - done);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                const int code = put < 0 ? errno : ENOSPC;
                FAppend.Reset();  // the next page writes the record whole, its lines ended
                throw EFileError("ファイル " + FRecordFile + " に書き込めません。" + SysErrorText(code));
            }
            done += static_cast<size_t>(put);
        }
        FRecordBytes += line.size();
    }
    // On disk before the page is: the page lives on another volume, which may keep it first.
    if (::fdatasync(FAppend.Get()) != 0) {
        const int code = errno;
        FAppend.Reset();
        throw EFileError("ファイル " + FRecordFile + " に書き込めません。" + SysErrorText(code));
    }
    FWritingTime = FPages.back().MTime;
}

void TNewsPages::PageWritten(const std::string& path) const {
    // The page takes the time the record gave it, however long its write took, so that its
    // bytes need not be read to know it; where the volume cannot set it, they are.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(FWritingTime), 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

void TNewsPages::SiteWritten(const std::string& site, const std::string& folder,
                             const std::vector<std::string>& written, bool complete) {
    // The hash each written page entered the record with (its last entry), for the size written.
    std::unordered_map<std::string, const Page*> entered;
    for (const Page& page : FPages) entered[Key(page.Path)] = &page;
    std::vector<Page> now;
    for (const std::string& path : written) {
        if (!path.starts_with(FNotesFolder)) continue;
        Page page;
        page.Site = site;
        page.Path = path.substr(FNotesFolder.size());
        if (!StatPage(path, page.Size, page.MTime)) continue;
        if (const auto found = entered.find(Key(page.Path));
            found != entered.end() && found->second->Size == page.Size) {
            page.Hash = found->second->Hash;
        }
        now.push_back(std::move(page));
    }
    if (now.empty() && !complete) return;
    FChanged = true;
    FIndexed = false;
    std::unordered_set<std::string> nowPaths;
    for (const Page& page : now) nowPaths.insert(Key(page.Path));
    const std::string sub = WithTrailingSlash(folder).starts_with(FNotesFolder)
                                ? Key(WithTrailingSlash(folder).substr(FNotesFolder.size()))
                                : std::string("\n");  // matches no recorded page
    const bool replaceSite = complete && !now.empty();
    std::vector<Page> kept;
    for (Page& page : FPages) {
        if (nowPaths.contains(Key(page.Path))) continue;
        const bool ofSite = page.SiteKnown ? page.Site == site
                                           : Key(FolderPart(page.Path)) == sub &&
                                                 IsPageNameOf(page.Path.substr(sub.size()), site);
        if (replaceSite && ofSite) {
            DeleteUnchanged(page);
            continue;
        }
        kept.push_back(std::move(page));
    }
    for (Page& page : now) kept.push_back(std::move(page));
    FPages = std::move(kept);
    FWrote = FWrote || replaceSite;
}

void TNewsPages::DropSitesOtherThan(const std::vector<std::string>& sites) {
    if (!FWrote) return;
    FIndexed = false;
    std::erase_if(FPages, [&](const Page& page) {
        if (!page.SiteKnown || std::find(sites.begin(), sites.end(), page.Site) != sites.end()) return false;
        DeleteUnchanged(page);
        FChanged = true;
        return true;
    });
}

void TNewsPages::Save() {
    if (!FChanged) return;
    // A page the user changed or removed since is no longer the download's; of a page that
    // stands more than once, the one it is now.
    FIndexed = false;
    // A page known by its bytes keeps the time it has now: the next look needs only its time.
    std::erase_if(FPages, [&](Page& page) {
        int64_t mtime = 0;
        if (!Unchanged(page, &mtime)) return true;
        page.MTime = mtime;
        return false;
    });
    std::unordered_set<std::string> seen;
    std::vector<Page> last;
    for (auto page = FPages.rbegin(); page != FPages.rend(); ++page) {
        if (seen.insert(Key(page->Path)).second) last.push_back(std::move(*page));
    }
    FPages.assign(std::make_move_iterator(last.rbegin()), std::make_move_iterator(last.rend()));
    WriteRecord();
    FChanged = false;
}

bool DivideNews(const std::string& title, const std::string& folder, const std::vector<std::string>& lines,
                const TNewsOptions& options, const TNewsMessageEvent& onMessage, TNewsPages* pages,
                const TTolvProgressEvent& progress, std::string* keptNote) {
    if (lines.empty()) return true;
    TTolvMemoDivider divider;
    divider.FNextLink = options.MakeLink;
    divider.FPageNo = options.MakePageNo;
    divider.FEncodeTag = options.AddEncoded;
    divider.FTitleTag = options.AddTitle;
    divider.FPageSize = options.MakeWordSize;
    divider.FDelRuby = false;
    divider.FCutType = 0;
    divider.FCopyDir = false;
    divider.FTitle = title;
    // A kept note is the caller's to report, with the site it stopped.
    divider.FOnMessage = [&](const std::string& text) {
        if (divider.FKept.empty() && onMessage) onMessage(text);
    };
    divider.FOnProgress = progress;
    if (pages) {
        divider.FMayReplace = [pages](const std::string& path) { return pages->MayReplace(path); };
        divider.FBeforeWrite = [pages, &title](const std::string& path, std::string_view bytes) {
            pages->PageWriting(title, path, bytes);
        };
        divider.FAfterWrite = [pages](const std::string& path) { pages->PageWritten(path); };
    }
    divider.AssignText(lines);
    try {
        divider.Divide(folder);
    } catch (...) {
        if (pages) pages->SiteWritten(title, folder, divider.FWritten, false);
        throw;
    }
    if (!divider.FKept.empty()) {
        if (keptNote) *keptNote = pages ? pages->Relative(divider.FKept) : divider.FKept;
        return false;
    }
    if (pages) pages->SiteWritten(title, folder, divider.FWritten, true);
    return true;
}

TNewsSiteResult DownloadNewsSite(const std::string& name, const std::string& address, const std::string& cacheFolder,
                                 const std::string& targetFolder, const TNewsOptions& options,
                                 const std::function<bool()>& pump, const TNewsMessageEvent& onMessage,
                                 TNewsPages* pages, const TTolvProgressEvent& progress, std::string* keptNote) {
    const std::string cacheFile = NewsCacheFile(cacheFolder, name);
    bool tooLarge = false;
    if (!FetchDocument(address, cacheFile, pump, &tooLarge)) {
        return tooLarge ? TNewsSiteResult::TooLarge : TNewsSiteResult::NotFetched;
    }
    bool plainText = false;
    // A long page takes a while to convert: Cancel is answered then as during the division.
    const std::string converting = "メモ[ " + name + " ]の変換処理中";
    TTolvProgressEvent convert;
    if (progress) convert = [&progress, &converting](int32_t p, int32_t m, const std::string&) { progress(p, m, converting); };
    const std::vector<std::string> lines = NewsDocumentLines(address, cacheFile, options, plainText, convert);
    CreateFolder(targetFolder, !plainText);
    return DivideNews(name, targetFolder, lines, options, onMessage, pages, progress, keptNote)
               ? TNewsSiteResult::Updated
               : TNewsSiteResult::NoteKept;
}

void PrepareNewsDownload(const std::string& cacheFolder) { CreateFolder(cacheFolder, false); }

}  // namespace harrowin
