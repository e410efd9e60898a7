#include "foundation/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "foundation/encoding.h"
#include "foundation/errors.h"
#include "foundation/file_read.h"
#include "foundation/file_write.h"
#include "foundation/names.h"
#include "foundation/paths.h"
#include "foundation/string_list.h"
#include "foundation/unique_fd.h"

namespace {

bool ParseInt(const std::string& raw, int32_t& out) {
    std::string text = encoding::Trim(raw);
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') ++first;
    int64_t value = 0;
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        auto [p, ec] = std::from_chars(first + 2, last, value, 16);
        if (ec != std::errc() || p != last) return false;
    } else if (*first == '$') {
        auto [p, ec] = std::from_chars(first + 1, last, value, 16);
        if (ec != std::errc() || p != last) return false;
    } else {
        auto [p, ec] = std::from_chars(first, last, value, 10);
        if (ec != std::errc() || p != last) return false;
    }
    if (value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int32_t>(value);
    return true;
}

std::string OneLine(const std::string& value) {
    std::string out = value;
    for (char& c : out) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return out;
}

}  // namespace

namespace {

constexpr char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// Sections of up to this many keys are searched key by key: cheaper than an index for the
// short sections that most files are made of.
constexpr size_t kIndexAbove = 8;

}  // namespace

size_t TIniFile::NoCaseHash::operator()(std::string_view text) const {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (const char c : text) {
        h ^= static_cast<unsigned char>(LowerAscii(c));
        h *= 1099511628211ull;
    }
    return static_cast<size_t>(h);
}

bool TIniFile::NoCaseEqual::operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

const TIniFile::Entry* TIniFile::Section::Find(std::string_view key) const {
    if (Entries.size() <= kIndexAbove) {
        for (const Entry& e : Entries) {
            if (NoCaseEqual()(e.Key, key)) return &e;
        }
        return nullptr;
    }
    const auto it = Index.find(key);
    return it == Index.end() ? nullptr : &Entries[it->second];
}

TIniFile::Entry& TIniFile::Section::FindOrAdd(std::string_view key, bool& added) {
    if (const Entry* e = Find(key)) {
        added = false;
        return const_cast<Entry&>(*e);
    }
    added = true;
    return Append(key, {});
}

TIniFile::Entry& TIniFile::Section::Append(std::string_view key, std::string_view value) {
    Entries.push_back({std::string(key), std::string(value)});
    if (Entries.size() > kIndexAbove) {
        if (Index.empty()) {
            for (size_t i = 0; i < Entries.size(); ++i) Index.emplace(Entries[i].Key, i);
        } else {
            Index.emplace(Entries.back().Key, Entries.size() - 1);
        }
    }
    return Entries.back();
}

void TIniFile::Section::Reindex() {
    if (Index.empty()) return;
    Index.clear();
    for (size_t i = 0; i < Entries.size(); ++i) Index.emplace(Entries[i].Key, i);
}

const TIniFile::LineBytes* TIniFile::Section::LineRead(size_t entry) const {
    return entry < LinesRead.size() && LinesRead[entry] ? &LinesRead[entry] : nullptr;
}

TIniFile::TIniFile(std::string FileName, Start How, uint64_t MaxBytes)
    : FFileName(std::move(FileName)), FMaxBytes(MaxBytes) {
    if (How == Start::Empty || FFileName.empty()) return;
    // Only a file that is not there gives the defaults to write back; anything else that
    // stands at the name is kept, so a write at the end never replaces what was not read.
    FileBytes bytes;
    FReadFailure = ReadFileToKeep(FFileName, FMaxBytes, bytes);
    if (FReadFailure.empty()) LoadFromText(std::string(bytes.begin(), bytes.end()));
}

class TIniBytesRead {
public:
    TIniBytesRead(std::vector<TIniFile::Section> sections, TIniFile::NameIndex index)
        : Sections(std::move(sections)), SectionIndex(std::move(index)) {}

    const TIniFile::Section* Find(std::string_view name) const {
        const auto it = SectionIndex.find(name);
        return it == SectionIndex.end() ? nullptr : &Sections[it->second];
    }

    const std::vector<TIniFile::Section> Sections;
    const TIniFile::NameIndex SectionIndex;
};

namespace {

// The name of a section line ("[" first, trimmed): up to the last "]" when the line ends in
// one, else up to the first "]" (or the end). The rule looks at bytes only, so the name is the
// same in either code, and "[" + name + "]" reads back as that name, although "]" can be the
// second byte of a code page 932 character.
std::string_view SectionName(std::string_view line) {
    std::string_view body = line.substr(1);
    if (!body.empty() && body.back() == ']') {
        body.remove_suffix(1);
    } else {
        body = body.substr(0, body.find(']'));
    }
    return encoding::TrimView(body);
}

// True when a reading as code page 932 found a character for every byte.
bool IsCp932Reading(std::string_view read) { return read.find("\xEF\xBF\xBD") == std::string_view::npos; }

}  // namespace

void TIniFile::LoadFromText(const std::string& raw) {
    FLinesNotUtf8 = false;
    FBytesRead.reset();
    FLastSectionRead = nullptr;
    FValuesRead.clear();
    FValuesReadMade = false;
    Clear();
    std::string_view all(raw);
    std::string wide;
    if (all.starts_with("\xFF\xFE") || all.starts_with("\xFE\xFF")) {
        // Saved as "Unicode" by a Windows editor: read whole, every character kept.
        TTolvStringList lines;
        lines.LoadFromBytes(all, kTextDetect);
        wide = lines.Text();
        all = wide;
    } else if (all.starts_with("\xEF\xBB\xBF")) {
        all.remove_prefix(3);  // a mark, not a part of the first line
    }
    // Sections and keys are read on their bytes first, which are what goes back into the file;
    // how the lines are read is decided by those that go back.
    encoding::TLinesCode code;
    std::unordered_map<std::string, size_t> exact_sections, exact_keys;
    size_t current = SIZE_MAX;
    int64_t lines = 0;
    size_t pos = 0;
    while (pos <= all.size()) {
        size_t end = all.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view line = encoding::TrimView(all.substr(pos, end - pos));
        if (end < all.size() && all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n') ++end;
        pos = end + 1;
        ++lines;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            current = ReadSection(SectionName(line), exact_sections, code);
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos || current == SIZE_MAX) continue;
        const std::string_view key = encoding::TrimView(line.substr(0, eq));
        if (key.empty()) continue;
        ReadEntry(current, key, encoding::TrimView(line.substr(eq + 1)), exact_keys, code);
    }
    FLineCount = static_cast<int32_t>(std::min<int64_t>(lines, INT32_MAX));
    if (!code.ReadsAsUtf8(encoding::TLineKind::Narrow)) ReadNarrowLinesAsCp932();
}

// ASCII names read alike in either code and are compared without case. Other names are one
// only when their bytes are: bytes that differ in the case of an ASCII letter can be two
// characters of code page 932, and names that read alike may have been read from different
// bytes, each of which goes back as it came (lookups find the first).
size_t TIniFile::ReadSection(std::string_view name, std::unordered_map<std::string, size_t>& exact,
                             encoding::TLinesCode& code) {
    if (encoding::IsAscii(name)) return SectionFor(name);
    const auto [it, added] = exact.try_emplace(std::string(name), FSections.size());
    if (!added) return it->second;
    FSections.push_back({std::string(name), {}, {}, {}, {}});
    Section& s = FSections.back();
    const encoding::TLineKind kind = encoding::LineKindOf(name);
    if (kind == encoding::TLineKind::NotUtf8) {
        s.Name = encoding::Cp932ToUtf8(name);
        s.NameRead = name;
        FLinesNotUtf8 = true;
    }
    code.Vote(kind, IsCp932Reading(s.Name));
    FSectionIndex.emplace(s.Name, it->second);
    return it->second;
}

void TIniFile::ReadEntry(size_t section, std::string_view key, std::string_view value,
                         std::unordered_map<std::string, size_t>& exact, encoding::TLinesCode& code) {
    Section& s = FSections[section];
    // The first of duplicate keys wins: later ones are kept out.
    const bool ascii_key = encoding::IsAscii(key);
    if (ascii_key) {
        if (s.Find(key)) return;
    } else {
        std::string place(reinterpret_cast<const char*>(&section), sizeof section);
        place += key;
        if (!exact.try_emplace(std::move(place), 0).second) return;
    }
    const encoding::TLineKind kind = encoding::LineKindOf(key, value);
    if (kind != encoding::TLineKind::NotUtf8) {
        code.Vote(kind);
        s.Append(key, value);
        return;
    }
    // Code page 932, whatever the other lines say.
    const std::string read_key = ascii_key ? std::string(key) : encoding::Cp932ToUtf8(key);
    const std::string read_value = encoding::Cp932ToUtf8(value);
    code.Vote(kind, IsCp932Reading(read_key) && IsCp932Reading(read_value));
    s.Append(read_key, read_value);
    s.LinesRead.resize(s.Entries.size());
    s.LinesRead.back() = std::make_shared<const std::string>(std::string(key) + "=" + std::string(value));
    FLinesNotUtf8 = true;
}

void TIniFile::ReadNarrowLinesAsCp932() {
    const auto narrow = [](std::string_view a, std::string_view b = {}) {
        return encoding::LineKindOf(a, b) == encoding::TLineKind::Narrow;
    };
    bool names_changed = false;
    for (Section& s : FSections) {
        if (s.NameRead.empty() && narrow(s.Name)) {
            s.NameRead = std::exchange(s.Name, encoding::Cp932ToUtf8(s.Name));
            names_changed = true;
        }
        bool keys_changed = false;
        for (size_t ei = 0; ei < s.Entries.size(); ++ei) {
            Entry& e = s.Entries[ei];
            if (s.LineRead(ei) || !narrow(e.Key, e.Value)) continue;
            if (ei >= s.LinesRead.size()) s.LinesRead.resize(s.Entries.size());
            s.LinesRead[ei] = std::make_shared<const std::string>(e.Key + "=" + e.Value);
            std::string key = encoding::Cp932ToUtf8(e.Key);
            keys_changed = keys_changed || key != e.Key;
            e.Key = std::move(key);
            e.Value = encoding::Cp932ToUtf8(e.Value);
            FLinesNotUtf8 = true;
        }
        if (keys_changed) s.Reindex();
    }
    FLinesNotUtf8 = FLinesNotUtf8 || names_changed;
    if (names_changed) {
        FSectionIndex.clear();
        for (size_t si = 0; si < FSections.size(); ++si) FSectionIndex.emplace(FSections[si].Name, si);
    }
}

void TIniFile::KeepBytesRead(std::shared_ptr<const TIniBytesRead> Read) {
    FBytesRead = std::move(Read);
    FLastSectionRead = nullptr;
    FValuesRead.clear();
    FValuesReadMade = false;
}

TIniFile::LineBytes TIniFile::LineAsRead(std::string_view section, std::string_view key, const std::string& value) {
    if (!FBytesRead) return nullptr;
    // At its place, the bytes of that place as read, when it was read with that value.
    // A record's keys are written one after another: its section is looked up once.
    if (!FLastSectionRead || !NoCaseEqual()(FLastSectionRead->Name, section)) {
        FLastSectionRead = FBytesRead->Find(section);
    }
    if (const Section* s = FLastSectionRead) {
        if (const Entry* e = s->Find(key); e && e->Value == value) {
            const LineBytes* line = s->LineRead(static_cast<size_t>(e - s->Entries.data()));
            return line ? *line : nullptr;
        }
    }
    // ASCII is the same in every code (bytes of another code never read as ASCII), and a key
    // of another code would make the line one of mixed codes.
    if (encoding::IsAscii(value) || !encoding::IsAscii(key)) return nullptr;
    // Elsewhere, the bytes of the first place it was read from.
    if (!FValuesReadMade) {
        FValuesReadMade = true;
        for (const Section& s : FBytesRead->Sections) {
            for (size_t ei = 0; ei < s.LinesRead.size(); ++ei) {
                if (const LineBytes& line = s.LinesRead[ei]) FValuesRead.emplace(s.Entries[ei].Value, line.get());
            }
        }
    }
    const auto read = FValuesRead.find(value);
    if (read == FValuesRead.end()) return nullptr;
    const std::string_view line(*read->second);
    return std::make_shared<const std::string>(std::string(key) + "=" + std::string(line.substr(line.find('=') + 1)));
}

std::string TIniFile::ToText() const {
    size_t size = 0;
    for (const Section& s : FSections) {
        size += s.Name.size() + 6;
        for (const Entry& e : s.Entries) size += e.Key.size() + e.Value.size() + 3;
    }
    std::string out;
    out.reserve(size);
    for (const Section& s : FSections) {
        out.append("[").append(s.NameRead.empty() ? s.Name : s.NameRead).append("]\r\n");
        for (size_t ei = 0; ei < s.Entries.size(); ++ei) {
            if (const LineBytes* line = s.LineRead(ei)) {
                out.append(**line).append("\r\n");
            } else {
                out.append(s.Entries[ei].Key).append("=").append(s.Entries[ei].Value).append("\r\n");
            }
        }
        out.append("\r\n");
    }
    return out;
}

const TIniFile::Section* TIniFile::FindSection(std::string_view name) const {
    const auto it = FSectionIndex.find(name);
    return it == FSectionIndex.end() ? nullptr : &FSections[it->second];
}

size_t TIniFile::SectionFor(std::string_view name) {
    const auto it = FSectionIndex.find(name);
    if (it != FSectionIndex.end()) return it->second;
    FSections.push_back({std::string(name), {}, {}, {}, {}});
    FSectionIndex.emplace(FSections.back().Name, FSections.size() - 1);
    return FSections.size() - 1;
}

const TIniFile::Entry* TIniFile::FindEntry(std::string_view section, std::string_view key) const {
    const Section* s = FindSection(section);
    return s ? s->Find(key) : nullptr;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Key, const std::string& Default) const {
    const Entry* e = FindEntry(Section, Key);
    return e ? e->Value : Default;
}

int32_t TIniFile::ReadInteger(const std::string& Section, const std::string& Key, int32_t Default) const {
    const Entry* e = FindEntry(Section, Key);
    int32_t value = 0;
    if (e && ParseInt(e->Value, value)) return value;
    return Default;
}

bool TIniFile::ReadBool(const std::string& Section, const std::string& Key, bool Default) const {
    return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(const std::string& Section) const { return FindSection(Section) != nullptr; }

bool TIniFile::ValueExists(const std::string& Section, const std::string& Key) const {
    return FindEntry(Section, Key) != nullptr;
}

void TIniFile::WriteString(const std::string& SectionName, const std::string& Key, const std::string& Value) {
    // The file as read, where a line was not read as UTF-8, goes aside before the first change.
    if (FLinesNotUtf8 && !FBytesRead) FBytesRead = std::make_shared<const TIniBytesRead>(FSections, FSectionIndex);
    // A key or value with leading/trailing blanks would not read back the same; keys are ours.
    std::string value = OneLine(Value);
    const size_t si = SectionFor(SectionName);
    Section& s = FSections[si];
    bool added = false;
    Entry& entry = s.FindOrAdd(Key, added);
    // An unchanged value keeps the bytes it was read from.
    if (!added && entry.Value == value) return;
    const size_t ei = static_cast<size_t>(&entry - s.Entries.data());
    LineBytes line = LineAsRead(SectionName, Key, value);
    entry.Value = std::move(value);
    if (!line && ei >= s.LinesRead.size()) return;
    if (ei >= s.LinesRead.size()) s.LinesRead.resize(s.Entries.size());
    s.LinesRead[ei] = std::move(line);
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Key, int32_t Value) {
    WriteString(Section, Key, std::to_string(Value));
}

void TIniFile::WriteBool(const std::string& Section, const std::string& Key, bool Value) {
    WriteString(Section, Key, Value ? "1" : "0");
}

void TIniFile::Clear() {
    // The file as read goes aside for the writes that follow, once.
    if (FLinesNotUtf8 && !FBytesRead) {
        FBytesRead = std::make_shared<const TIniBytesRead>(std::move(FSections), std::move(FSectionIndex));
    }
    FSections.clear();
    FSectionIndex.clear();
    FLineCount = 0;
}

namespace {

// The settings of a folder that takes no new file (no right to create one there) may still be
// kept: the file itself, when it is a regular file that may be written, is rewritten in place.
// Never through a link, and never in a folder that does take new files (there the safe
// writer's failure, a full disk say, must leave the old file as it was). False when this is
// not such a case or the file cannot be written.
bool RewriteInPlace(const std::string& name, const std::string& text) {
    if (::access(ContainingFolder(name).c_str(), W_OK) == 0 || errno != EACCES) return false;
    TUniqueFd fd(::open(name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.IsOpen()) return false;
    struct stat st {};
    bool ok = ::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd.Get(), 0) == 0;
    size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t put = ::write(fd.Get(), text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        ok = put > 0;
        if (ok) done += static_cast<size_t>(put);
    }
    // A write that fails only when the file is closed is a failed write.
    return fd.Close() == 0 && ok;
}

}  // namespace

void TIniFile::UpdateFile() const {
    if (!FReadFailure.empty()) throw EFileError(FReadFailure);
    const std::string text = ToText();
    if (text.size() > FMaxBytes) {
        throw EFileError("ファイル " + FFileName + " は設定ファイルとしては大きすぎるため書き込めません (" +
                         std::to_string(std::max<uint64_t>(FMaxBytes >> 20, 1)) + " MB まで)。");
    }
    // The program folder is the user's own place (a linked one included); the file goes
    // through the safe writer, so neither a full disk nor a link planted beside it costs the
    // settings already there, and two programs writing at once never share a temporary.
    try {
        WriteWholeFile(FFileName, text, TFolderLink::Follow);
    } catch (const EFileError&) {
        if (!RewriteInPlace(FFileName, text)) throw;
    }
}
