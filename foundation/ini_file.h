// An INI file held in memory with Windows semantics: sections and keys compared without case,
// the first of duplicate keys wins, Booleans written "1"/"0" and read as any non-zero integer,
// CR LF line ends. Text is UTF-8; a file in UTF-16 with its byte-order mark is read as such, and
// a file of 8-bit lines is read line by line as encoding::TLinesCode decides (a UTF-8 byte-order
// mark taken off first). A value goes back into the file as the bytes it was read from for as
// long as it holds what was read, so a line read in another code, or misread, is never turned
// into something else by a save.
// Sections and keys are found through indexes, so reading, looking up and writing take time in
// proportion to the file's size, however many keys it holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The largest settings file read or written, in bytes: far above what the programs write (a
// few kilobytes; a list of some hundred feeds, a megabyte or two), far below what would strain
// the memory when read whole.
inline constexpr uint64_t kMaxIniFileBytes = 16u << 20;

// A settings file as it was read, with the bytes of the lines that were not read as the UTF-8
// text they hold (see TIniFile::BytesRead).
class TIniBytesRead;
namespace encoding {
class TLinesCode;
}

class TIniFile {
public:
    enum class Start { ReadFile, Empty };
    // Reads the file when it exists; a missing file gives an empty INI. A file that is there
    // but is not read gives an empty INI too and is never replaced (UpdateFile refuses), so
    // that whatever is in it stays for the user to look at: one that cannot be read (no right
    // to read it, a read error), one larger than MaxBytes, a link (never followed: the file is
    // untrusted), a folder, a pipe or a device. Empty: the file is not read (it is to be
    // replaced whole).
    explicit TIniFile(std::string FileName, Start How = Start::ReadFile, uint64_t MaxBytes = kMaxIniFileBytes);

    const std::string& FileName() const { return FFileName; }

    // Replaces the contents with the given INI text (for tests and the constructor).
    void LoadFromText(const std::string& text);
    std::string ToText() const;

    std::string ReadString(const std::string& Section, const std::string& Key, const std::string& Default) const;
    // A value that is not a whole decimal number (after trimming) gives the default.
    int32_t ReadInteger(const std::string& Section, const std::string& Key, int32_t Default) const;
    // Any non-zero integer is true; a value that is not an integer gives the default.
    bool ReadBool(const std::string& Section, const std::string& Key, bool Default) const;
    bool SectionExists(const std::string& Section) const;
    bool ValueExists(const std::string& Section, const std::string& Key) const;

    // Line breaks inside a value are written as a blank, so a value never starts a new line.
    // A value equal to what was read at that place, or else to a value read elsewhere from
    // bytes other than its UTF-8 text, is written as those bytes; any other as UTF-8.
    void WriteString(const std::string& Section, const std::string& Key, const std::string& Value);
    void WriteInteger(const std::string& Section, const std::string& Key, int32_t Value);
    void WriteBool(const std::string& Section, const std::string& Key, bool Value);

    // Drops every section and key; the file as read is still known to the writes (BytesRead).
    void Clear();
    // The file as last read, once cleared or written to, when a line of it was not read as
    // UTF-8 (else null): a caller that writes the file again whole from its own records
    // (Start::Empty) hands it to the new file, so that the values it did not change go back as
    // they were read.
    std::shared_ptr<const TIniBytesRead> BytesRead() const { return FBytesRead; }
    void KeepBytesRead(std::shared_ptr<const TIniBytesRead> Read);
    // Empty when the file was read or is missing; else the Japanese sentence that names the
    // file, says why it was not read and that it is kept as it is.
    const std::string& ReadFailure() const { return FReadFailure; }
    // The lines of the text last read (0 for a missing file): a bound for counts that the file
    // itself states, which can never describe more records than it has lines.
    int32_t LineCount() const { return FLineCount; }
    // Writes the whole file through the safe writer (foundation/file_write), so a failed write
    // leaves the old file as it was; throws EFileError naming the file when it cannot be written,
    // when the text would be larger than MaxBytes (it could not be read back) and when the file
    // was there but not read (the ReadFailure text).
    void UpdateFile() const;

private:
    // Hashing and comparing that ignore ASCII case, usable with plain string views.
    struct NoCaseHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const;
    };
    struct NoCaseEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using NameIndex = std::unordered_map<std::string, size_t, NoCaseHash, NoCaseEqual>;
    using LineBytes = std::shared_ptr<const std::string>;

    struct Entry {
        std::string Key;
        std::string Value;
    };
    struct Section {
        std::string Name;
        std::vector<Entry> Entries;
        // Key -> position in Entries, kept only for sections too long to search key by key.
        NameIndex Index;
        // The bytes that go back into the file in place of the text, where a line was not read
        // as UTF-8 and holds what was read: the name's, and each entry's line ("key=value", by
        // position in Entries; null for none), shared with the files written from this one.
        std::string NameRead;
        std::vector<LineBytes> LinesRead;
        const Entry* Find(std::string_view key) const;
        // The entry of that key, appended (with an empty value) when there is none.
        Entry& FindOrAdd(std::string_view key, bool& added);
        Entry& Append(std::string_view key, std::string_view value);
        // Builds the index again after keys changed (the first of equal keys found).
        void Reindex();
        const LineBytes* LineRead(size_t entry) const;
    };
    friend class TIniBytesRead;
    const Section* FindSection(std::string_view name) const;
    size_t SectionFor(std::string_view name);
    const Entry* FindEntry(std::string_view section, std::string_view key) const;
    // Reading: the section of that name as read, and the entry, added when it is the first of
    // its key. Names are compared on the bytes read, whatever they are read as (see the .cpp).
    // A line that is not UTF-8 is read as code page 932 at once; each line votes on the others.
    size_t ReadSection(std::string_view name, std::unordered_map<std::string, size_t>& exact,
                       encoding::TLinesCode& code);
    void ReadEntry(size_t section, std::string_view key, std::string_view value,
                   std::unordered_map<std::string, size_t>& exact, encoding::TLinesCode& code);
    // Reads the lines of two-byte UTF-8 characters as code page 932, as the vote decided.
    void ReadNarrowLinesAsCp932();
    // The line that a value written at that place goes back as; empty for UTF-8.
    LineBytes LineAsRead(std::string_view section, std::string_view key, const std::string& value);

    std::string FFileName;
    uint64_t FMaxBytes;
    std::string FReadFailure;  // set when the file was there but not read
    std::vector<Section> FSections;
    NameIndex FSectionIndex;  // section name -> position in FSections
    int32_t FLineCount = 0;
    bool FLinesNotUtf8 = false;  // a line of the text last read was not read as UTF-8
    // The file as read, set aside by the first Clear or write when a line was not read as UTF-8.
    std::shared_ptr<const TIniBytesRead> FBytesRead;
    const Section* FLastSectionRead = nullptr;  // in FBytesRead, the last one written to
    // The first line of FBytesRead that each value was read from, where not read as UTF-8: made
    // when a write first looks for a value read elsewhere (a record moved up a list).
    std::unordered_map<std::string_view, const std::string*> FValuesRead;
    bool FValuesReadMade = false;
};
