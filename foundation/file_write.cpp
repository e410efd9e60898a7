#include "foundation/file_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "foundation/encoding.h"
#include "foundation/errors.h"
#include "foundation/names.h"
#include "foundation/paths.h"

namespace {

constexpr std::string_view kTempPrefix = ".~hw";
constexpr std::string_view kTempSuffix = ".tmp";
// Large enough that a copy runs at the speed of the disks, small enough to stay cheap (bytes).
constexpr size_t kCopyBlock = 4u << 20;
// The most of a name's characters one test of the name carries (bytes): its temporary stays
// far below any file system's limit, so that only the characters can be refused.
constexpr size_t kNameTestBytes = 64;

[[noreturn]] void ThrowCreateError(const std::string& path, int err) {
    if (err == kNameNotHeld) throw EFileWriteError(NameNotHeldText(FileNameOf(path)) + "。", err);
    throw EFileWriteError("ファイル " + path + " を作成できません。" + SysErrorText(err), err);
}

[[noreturn]] void ThrowWriteError(const std::string& path, int err) {
    if (err == kNameNotHeld) throw EFileWriteError(NameNotHeldText(FileNameOf(path)) + "。", err);
    throw EFileWriteError("ファイル " + path + " に書き込めません。" + SysErrorText(err), err);
}

// A temporary's name, made unique by the process and a count; `carried` (when not empty) goes
// in before the suffix.
std::string TemporaryName(std::string_view carried) {
    static std::atomic<unsigned> counter{0};
    std::string name = std::string(kTempPrefix) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    if (!carried.empty()) (name += '.') += carried;
    return name + std::string(kTempSuffix);
}

// The process number in a temporary's name; false for a name that is none of ours.
bool TemporaryProcess(std::string_view name, pid_t& pid) {
    if (name.size() <= kTempPrefix.size() + kTempSuffix.size() || !name.starts_with(kTempPrefix) ||
        !name.ends_with(kTempSuffix)) {
        return false;
    }
    std::string_view middle = name.substr(kTempPrefix.size(), name.size() - kTempPrefix.size() - kTempSuffix.size());
    // The characters a test of a name carries follow the count after a ".".
    if (const size_t dot = middle.find('.'); dot != std::string_view::npos) {
        if (dot + 1 == middle.size()) return false;
        middle = middle.substr(0, dot);
    }
    const size_t dash = middle.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == middle.size()) return false;
    for (size_t i = 0; i < middle.size(); ++i) {
        if (i != dash && (middle[i] < '0' || middle[i] > '9')) return false;
    }
    long long number = 0;
    const auto [end, ec] = std::from_chars(middle.data(), middle.data() + dash, number);
    if (ec != std::errc() || number <= 0 || number > 0x3FFFFFFF) return false;
    pid = static_cast<pid_t>(number);
    return true;
}

bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Removes the temporaries of writers that no longer run from the folder. This process's own
// are never touched (another of its writes may be under way), nor anything but regular files.
// A temporary whose process still runs stays, whatever its times say: a copy may give its file
// the times of its source before it takes its name, and a slow write may not touch its file
// for long; one that a number reused keeps alive is only a file that lists leave out.
void RemoveStaleTemporaries(int folder) {
    TUniqueFd dup(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!dup.IsOpen()) return;
    DIR* dir = ::fdopendir(dup.Get());
    if (!dir) return;
    dup.Release();  // the stream owns it now
    std::vector<std::string> stale;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        pid_t pid = 0;
        if (!TemporaryProcess(entry->d_name, pid) || pid == self) continue;
        struct stat st {};
        if (::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (!ProcessRuns(pid)) stale.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : stale) ::unlinkat(folder, name.c_str(), 0);
}

int WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<size_t>(put);
    }
    return 0;
}

// What is at the name: errno-style refusal (0 when the name may be written) and the mode of a
// regular file there (0 when there is none).
int CheckExisting(int folder, const std::string& name, bool replace, mode_t& mode) {
    mode = 0;
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? 0 : errno;
    }
    if (!replace) return EEXIST;
    if (S_ISLNK(st.st_mode)) return ELOOP;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (S_ISREG(st.st_mode)) {
        // The read-only attribute of the player's file systems: such a file stays as it is.
        if ((st.st_mode & 0222) == 0) return EACCES;
        mode = st.st_mode & 07777;
    }
    return 0;
}

}  // namespace

int CopyFileData(int in, int out) {
    // The kernel's copy first (no user-space buffer, reflinks where the file system has them);
    // the plain read/write loop when the two files cannot be copied that way.
    bool useKernel = true;
    for (;;) {
        if (useKernel) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kCopyBlock, 0);
            if (n > 0) continue;
            if (n == 0) return 0;
            if (errno == EINTR) continue;
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EPERM) {
                // Nothing was copied by this call; the offsets stand where the last call left them.
                useKernel = false;
                continue;
            }
            return errno;
        }
        static thread_local std::vector<char> buffer(kCopyBlock);
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0) return 0;
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (const int err = WriteAll(out, std::string_view(buffer.data(), static_cast<size_t>(got)))) return err;
    }
}

namespace {

// Copies the regular file `source` into a pending file at `path` that takes its name as `how`
// says: 0 or the errno (ENOENT for a source that is no regular file).
int CopyThroughPending(const std::string& source, const std::string& path, TFolderLink folderLink,
                       TPendingFile::TTake how) {
    // Non-blocking, so that a named pipe at the source is refused instead of waited on.
    const TUniqueFd in(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!in.IsOpen()) return errno == ELOOP ? ENOENT : errno;
    struct stat st {};
    int err = ::fstat(in.Get(), &st) != 0 ? errno : (S_ISREG(st.st_mode) ? 0 : ENOENT);
    if (err == 0) {
        try {
            TPendingFile file(path, folderLink);
            const bool replace = how == TPendingFile::TTake::Replace;
            mode_t mode = 0;
            err = CheckExisting(file.FolderFd(), file.TargetName(), replace, mode);
            if (err == 0) err = AsFullVolume(file.FolderFd(), CopyFileData(in.Get(), file.Fd()));
            if (err == 0 && mode != 0) SetModeWherePermitted(file.Fd(), mode);
            if (err == 0) err = file.TakeName(file.TargetName(), how);
        } catch (const EFileWriteError& e) {
            err = e.Code();
        }
    }
    return err;
}

}  // namespace

int CopyWholeFile(const std::string& source, const std::string& path, TFolderLink folderLink) {
    return CopyThroughPending(source, path, folderLink, TPendingFile::TTake::Replace);
}

void CopyToNewFile(const std::string& source, const std::string& path) {
    if (const int err = CopyThroughPending(source, path, TFolderLink::Refuse, TPendingFile::TTake::New)) {
        ThrowWriteError(path, err);
    }
}

void SetModeWherePermitted(int fd, mode_t mode) { (void)::fchmod(fd, mode); }

int AsFullVolume(int fd, int err) {
    if (err == 0 || err == ENOSPC) return err;
    struct statvfs space {};
    return ::fstatvfs(fd, &space) == 0 && space.f_bavail == 0 ? ENOSPC : err;
}

bool IsWriterTemporaryName(std::string_view name) {
    pid_t pid = 0;
    return TemporaryProcess(name, pid);
}

namespace {

// Makes and removes at once an empty temporary carrying `carried`: 0 or the errno of the make.
int MakeAndRemoveTemporary(int folder, std::string_view carried) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName(carried);
        const TUniqueFd fd(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (fd.IsOpen()) {
            ::unlinkat(folder, name.c_str(), 0);
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// The errors with which file systems refuse a name they cannot store.
bool RefusesName(int err) {
    return err == EPERM || err == EACCES || err == EINVAL || err == EILSEQ || err == ENAMETOOLONG;
}

// Each character of the name once (an invalid UTF-8 byte counts as one), in pieces of at most
// kNameTestBytes bytes.
std::vector<std::string> NameCharacterPieces(std::string_view name) {
    std::vector<std::string> pieces(1);
    std::vector<std::string_view> seen;
    while (!name.empty()) {
        const std::string_view character = encoding::Utf8Left(name, 1);
        name.remove_prefix(character.size());
        if (std::find(seen.begin(), seen.end(), character) != seen.end()) continue;
        seen.push_back(character);
        if (pieces.back().size() + character.size() > kNameTestBytes) pieces.emplace_back();
        pieces.back() += character;
    }
    return pieces;
}

}  // namespace

int TestNameHeld(int folderFd, std::string_view name) {
    if (name.empty()) return EINVAL;
    for (const std::string& piece : NameCharacterPieces(name)) {
        const int err = MakeAndRemoveTemporary(folderFd, piece);
        if (err == 0) continue;
        // Only where a plain name is made is the refusal the name's own (a folder that takes
        // no file at all refuses with the same codes).
        if (!RefusesName(err)) return err;
        return MakeAndRemoveTemporary(folderFd, {}) == 0 ? kNameNotHeld : err;
    }
    return 0;
}

int TestNameHeld(const std::string& path) {
    const std::string name = FileNameOf(path);
    if (name.empty()) return EINVAL;
    const TUniqueFd folder(::open(ContainingFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen()) return errno;
    return TestNameHeld(folder.Get(), name);
}

std::string NameNotHeldText(std::string_view name, TEntryKind kind) {
    return "このボリュームには[ " + std::string(name) + " ]という名前の" +
           (kind == TEntryKind::Folder ? "フォルダ" : "ファイル") + "を置けません";
}

int MakeFolders(const std::string& folder, std::string* unmade) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ec) return 0;
    // The first part that is not there is the one that could not be made.
    std::string path;
    for (const std::filesystem::path& part : std::filesystem::path(folder)) {
        if (part.empty()) continue;
        path = (path.empty() || path == "/") ? path + part.string() : path + "/" + part.string();
        if (NameTaken(path)) continue;
        if (unmade) *unmade = path;
        return TestNameHeld(path) == kNameNotHeld ? kNameNotHeld : ec.value();
    }
    if (unmade) *unmade = folder;
    return ec.value();
}

TPendingFile::TPendingFile(const std::string& path, TFolderLink folderLink) : name_(FileNameOf(path)) {
    if (name_.empty()) ThrowCreateError(path, EISDIR);
    // Without a trailing "/", which would make the system follow a link at the folder's last
    // part.
    const std::string folder = ContainingFolder(path);
    const int follow = folderLink == TFolderLink::Follow ? 0 : O_NOFOLLOW;
    folder_.Reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | follow | O_CLOEXEC));
    if (!folder_.IsOpen()) ThrowCreateError(path, errno);
    RemoveStaleTemporaries(folder_.Get());
    for (int attempt = 0; attempt < 100 && !fd_.IsOpen(); ++attempt) {
        // Short, so that it fits where the target's own name only just fits.
        temp_ = TemporaryName({});
        fd_.Reset(::openat(folder_.Get(), temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!fd_.IsOpen() && errno != EEXIST) ThrowCreateError(path, AsFullVolume(folder_.Get(), errno));
    }
    if (!fd_.IsOpen()) ThrowCreateError(path, EEXIST);
}

TPendingFile::~TPendingFile() {
    Close();
    if (!taken_) ::unlinkat(folder_.Get(), temp_.c_str(), 0);
}

int TPendingFile::Write(std::string_view bytes) {
    return fd_.IsOpen() ? AsFullVolume(folder_.Get(), WriteAll(fd_.Get(), bytes)) : EBADF;
}

int TPendingFile::Close() {
    if (const int err = fd_.Close()) closeError_ = AsFullVolume(folder_.Get(), err);
    return closeError_;
}

int TPendingFile::TakeName(const std::string& name, TTake how) {
    if (taken_) return EINVAL;
    if (const int err = Close()) return err;
    if (const int err = TestNameHeld(folder_.Get(), name)) return err;
    int result = 0;
    if (how == TTake::Replace) {
        result = ::renameat(folder_.Get(), temp_.c_str(), folder_.Get(), name.c_str());
    } else {
        result = ::renameat2(folder_.Get(), temp_.c_str(), folder_.Get(), name.c_str(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system that cannot refuse the replacement itself: test, then rename.
            mode_t mode = 0;
            if (const int err = CheckExisting(folder_.Get(), name, false, mode)) return err;
            result = ::renameat(folder_.Get(), temp_.c_str(), folder_.Get(), name.c_str());
        }
    }
    if (result != 0) return errno;
    taken_ = true;
    return 0;
}

void WriteWholeFile(const std::string& path, std::string_view bytes, TFolderLink folderLink) {
    TPendingFile file(path, folderLink);
    mode_t mode = 0;
    if (const int err = CheckExisting(file.FolderFd(), file.TargetName(), true, mode)) ThrowCreateError(path, err);
    if (const int err = file.Write(bytes)) ThrowWriteError(path, err);
    if (mode != 0) SetModeWherePermitted(file.Fd(), mode);
    if (const int err = file.TakeName(file.TargetName(), TPendingFile::TTake::Replace)) ThrowWriteError(path, err);
}

void WriteNewFile(const std::string& path, std::string_view bytes, TFolderLink folderLink) {
    TPendingFile file(path, folderLink);
    mode_t mode = 0;
    if (const int err = CheckExisting(file.FolderFd(), file.TargetName(), false, mode)) ThrowCreateError(path, err);
    if (const int err = file.Write(bytes)) ThrowWriteError(path, err);
    if (const int err = file.TakeName(file.TargetName(), TPendingFile::TTake::New)) ThrowCreateError(path, err);
}
