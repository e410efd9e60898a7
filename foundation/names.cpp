/*
 * Cleans and fits text used as names of files and entries, and words system error codes for the
 * user. Characters splits UTF-8 text into whole characters, a bad byte standing alone, and the
 * replacing and field functions walk those pieces, so a multi-byte character is never split or
 * half-matched. The entry-name functions turn slashes, control characters or reserved characters
 * into blanks or underscores and stand in for names made only of dots. EntryNameFitting and
 * FreeEntryName cut a name to a byte limit around its extension, adding a hash mark or a "(n)"
 * number. SysErrorText tries the fixed table, then the C library's Japanese messages, then a
 * numbered sentence.
 */
#include "foundation/names.h"

#include <sys/stat.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <locale.h>

#include <cstring>
#include <string.h>
#include <vector>

#include "foundation/encoding.h"
#include "foundation/paths.h"

namespace {

// Byte length of the UTF-8 character starting at text[i]; an invalid or cut byte counts alone.
size_t CharLength(std::string_view text, size_t i) {
    const auto lead = static_cast<uint8_t>(text[i]);
    // Lead bytes 0xC0-0xDF open two bytes, 0xE0-0xEF three and 0xF0-0xF7 four; a continuation byte
    // or 0xF8 and above counts as one. For example, C3 A9 gives 2 because C3 >> 5 is 6.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // A character cut off by the end of the text counts as one byte, so callers always advance and
    // never read past the end.
    if (i + length > text.size()) return 1;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) return 1;
    return length;
}

std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> chars;
    for (size_t i = 0; i < text.size();) {
        size_t length = CharLength(text, i);
        chars.push_back(text.substr(i, length));
        i += length;
    }
    return chars;
}

}  // namespace

// Code 0 reads little-endian UTF-16 up to a zero unit, and code 1 reads UTF-8 bytes up to the
// first zero byte through RepairUtf8; any other code gives an empty string.
std::string BytesToWideString(std::span<const uint8_t> bytes, int code) {
    if (code == 0) {
        return encoding::Utf16UpToZero(bytes, encoding::ByteOrder::Little);
    }
    if (code == 1) {
        return encoding::RepairUtf8(encoding::UpToZeroByte(bytes));
    }
    return {};
}

// Matching is per whole character, so find must be a single character: an empty or longer find
// never equals a piece and nothing is replaced.
std::string ReplaceChar(std::string_view text, std::string_view find, std::string_view replacement) {
    std::string out;
    out.reserve(text.size());
    for (std::string_view c : Characters(text)) {
        if (c == find) out += replacement;
        else out += c;
    }
    return out;
}

std::string ColonsToSlashes(std::string_view text) { return ReplaceChar(text, ":", "/"); }

std::string ReplaceCharsWithSpace(std::string_view text, std::string_view chars) {
    // The set is split once; each character of the text is then checked against every character of
    // the set, so multi-byte characters in chars work too.
    const std::vector<std::string_view> set = Characters(chars);
    std::string out;
    out.reserve(text.size());
    for (std::string_view c : Characters(text)) {
        bool hit = false;
        for (std::string_view s : set) hit = hit || s == c;
        if (hit) out += ' ';
        else out += c;
    }
    return out;
}

std::string ReplaceInvalidFileChars(std::string_view text) { return ReplaceCharsWithSpace(text, "\\?/\";:,<>*|"); }

std::string ReplaceInvalidFileCharsAndDot(std::string_view text) {
    return ReplaceCharsWithSpace(text, "\\?/\";:,<>*|.");
}

std::string ControlCharsToBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        // C0 controls and DEL each become one blank; the two-byte C1 characters also become a
        // single blank, so the output can be one byte shorter per such character.
        if (b < 0x20 || b == 0x7F) {
            out += ' ';
        } else if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out += ' ';  // U+0080-U+009F, the next line character U+0085 among them
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Control characters are blanked before trimming, so a trailing line break or tab is trimmed away
// with the blanks.
std::string EnteredName(std::string_view text) { return encoding::Trim(ControlCharsToBlanks(text)); }

std::string ReadableFileName(std::string_view name) {
    // A name already valid as UTF-8 is kept; otherwise it is tried whole as code page 932 and
    // taken only when the converted text lacks the byte sequence searched for.
    if (encoding::IsValidUtf8(name)) return std::string(name);
    const std::string japanese = encoding::Cp932ToUtf8(name);
    if (japanese.find("\xEF\xBF\xBD") == std::string::npos) return japanese;
    std::string out;
    size_t i = 0;
    // Each step takes the shortest prefix of 1 to 4 bytes that is valid UTF-8; a byte that starts
    // none is written as % and two upper-case hex digits, so a lone 0x81 becomes "%81".
    while (i < name.size()) {
        size_t length = 0;
        for (size_t n = 1; n <= 4 && i + n <= name.size(); ++n) {
            if (encoding::IsValidUtf8(name.substr(i, n))) {
                length = n;
                break;
            }
        }
        if (length > 0) {
            out.append(name.substr(i, length));
            i += length;
            continue;
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(name[i++]);
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}

// Fields count from 0 and the delimiter must be one character: index 1 of "a,b,c" with "," gives
// "b". A negative index, or one past the last delimiter, gives an empty string.
std::string GetDelimitedField(int index, std::string_view text, std::string_view delimiter) {
    std::string field;
    int count = 0;
    for (std::string_view c : Characters(text)) {
        if (c == delimiter) {
            ++count;
            if (count > index) break;
        } else if (count == index) {
            field += c;
        }
    }
    return field;
}

namespace {

struct TErrorText {
    int Code;
    const char* Text;
};

// The reasons a user meets while copying, downloading or saving, worded as the Japanese
// system the programs were made for words them.
constexpr TErrorText kErrorTexts[] = {
    {0, "この操作を正しく終了しました。"},
    {EPERM, "この操作を行う権限がありません。"},
    {ENOENT, "指定されたファイルまたはフォルダが見つかりません。"},
    {EIO, "入出力エラーが発生しました。"},
    {ENXIO, "デバイスが見つかりません。"},
    {E2BIG, "引数リストが長すぎます。"},
    {EBADF, "ファイルの指定が正しくありません。"},
    {EAGAIN, "リソースが一時的に使用できません。"},
    {ENOMEM, "メモリが不足しています。"},
    {EACCES, "アクセスが拒否されました。"},
    {EBUSY, "デバイスまたはリソースが使用中です。"},
    {EEXIST, "同じ名前のファイルが既に存在します。"},
    {EXDEV, "別のドライブへ移動することはできません。"},
    {ENODEV, "デバイスが見つかりません。"},
    {ENOTDIR, "パスの途中にフォルダではないものがあります。"},
    {EISDIR, "指定された名前はフォルダです。"},
    {EINVAL, "パラメーターが正しくありません。"},
    {ENFILE, "開いているファイルが多すぎます。"},
    {EMFILE, "開いているファイルが多すぎます。"},
    {ETXTBSY, "ファイルは使用中です。"},
    {EFBIG, "ファイルが大きすぎます。"},
    {ENOSPC, "ディスクに十分な空き領域がありません。"},
    {ESPIPE, "シークできない種類のファイルです。"},
    {EROFS, "読み取り専用のファイルシステムには書き込めません。"},
    {EMLINK, "リンクが多すぎます。"},
    {EPIPE, "パイプが閉じられています。"},
    {ENAMETOOLONG, "ファイル名または拡張子が長すぎます。"},
    // The safe writer gives this code where the volume cannot hold a name.
    {EILSEQ, "このボリュームには置けない名前です。"},
    {ENOTEMPTY, "フォルダが空ではありません。"},
    {ELOOP, "シンボリックリンクはたどれません。"},
    {EDQUOT, "ディスクの使用量が上限に達しました。"},
    {ESTALE, "ネットワーク上のファイルが無効になりました。"},
    {ENOTCONN, "ネットワークに接続されていません。"},
    {ECONNRESET, "接続が相手側からリセットされました。"},
    {ECONNREFUSED, "接続が拒否されました。"},
    {ETIMEDOUT, "接続がタイムアウトしました。"},
    {ENETDOWN, "ネットワークが停止しています。"},
    {ENETUNREACH, "ネットワークに到達できません。"},
    {EHOSTUNREACH, "ホストに到達できません。"},
    {ECANCELED, "操作は取り消されました。"},
};

// The C library's message for the code in its Japanese catalogue; empty when the machine has
// no Japanese locale or the catalogue leaves the message untranslated.
std::string CLibraryJapaneseText(int code) {
    // The Japanese locale is looked up once per process under two common names; when neither
    // exists every lookup returns empty.
    static const locale_t japanese = [] {
        for (const char* name : {"ja_JP.UTF-8", "ja_JP.utf8"}) {
            if (locale_t l = newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr)))
                return l;
        }
        return static_cast<locale_t>(nullptr);
    }();
    static const locale_t plain = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (!japanese || !plain) return {};
    const std::string text = strerror_l(code, japanese);
    // A message equal to the C locale's counts as untranslated, so it gives empty and SysErrorText
    // falls through to its numbered sentence.
    if (text.empty() || text == strerror_l(code, plain)) return {};
    return text;
}

}  // namespace

std::string SysErrorText(int code) {
    // The table is searched first, so its wording wins over the C library's for every code it
    // lists, 0 included.
    for (const TErrorText& e : kErrorTexts) {
        if (e.Code == code) return e.Text;
    }
    std::string text = CLibraryJapaneseText(code);
    if (!text.empty()) return text;
    return "システムエラーが発生しました (エラー番号 " + std::to_string(code) + ")。";
}

std::string EntryNameAllowingAllButSlash(std::string_view text) {
    // The control characters are those that ControlCharsToBlanks turns into blanks, so that a
    // play-list line written from the name still names the file.
    std::string name;
    name.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            name += '_';
            ++i;
        } else {
            // Slash, C0 controls and DEL become '_' byte by byte; other bytes, multi-byte
            // characters among them, pass unchanged.
            name += (b == '/' || b < 0x20 || b == 0x7F) ? '_' : text[i];
        }
    }
    // A name that is empty or all dots gets a leading '_': "" gives "_" and ".." gives "_..".
    if (name.find_first_not_of('.') == std::string::npos) name.insert(name.begin(), '_');
    return name;
}

std::string EntryNameAllowingAllButSlashTrimmed(std::string_view text, std::string_view fallback) {
    // Blanks and dots are trimmed from both ends before cleaning: " .a b. " keeps "a b". Text made
    // only of them, or empty, returns the fallback as it is.
    const size_t first = text.find_first_not_of(" .");
    if (first == std::string_view::npos) return std::string(fallback);
    const size_t last = text.find_last_not_of(" .");
    return EntryNameAllowingAllButSlash(text.substr(first, last - first + 1));
}

std::string EntryNameWithoutReservedChars(std::string_view text, std::string_view fallback) {
    std::string name = ReplaceInvalidFileChars(text);
    // The fallback is taken as given and still goes through the leading-dot rule, so ".x" as
    // fallback becomes "_x".
    if (name.empty() || name == "." || name == "..") name = fallback;
    if (!name.empty() && name[0] == '.') name[0] = '_';
    return name;
}

namespace {

std::string BlankSlashAndZero(std::string_view text) {
    std::string name(text);
    for (char& c : name) {
        // Working on bytes is enough because '/' and zero never occur inside a multi-byte UTF-8
        // character.
        if (c == '/' || c == '\0') c = ' ';
    }
    return name;
}

}  // namespace

std::string EntryNameAllowingAllButSlashAndZero(std::string_view text) { return BlankSlashAndZero(text); }

std::string EntryNameAllowingAllButSlashAndZeroOrNone(std::string_view text) {
    std::string name = BlankSlashAndZero(text);
    if (name.find_first_not_of('.') == std::string::npos) return {};
    return name;
}

std::string EntryNameWithoutReservedCharsAndDots(std::string_view text) {
    // No byte of a multi-byte UTF-8 character is below 32: the control characters are bytes.
    std::string name = ReplaceInvalidFileCharsAndDot(text);
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    }
    name = encoding::Trim(name);
    // Trimming again after cutting to kMaxEntryNameBytes removes a blank the cut may have left at
    // the end.
    return encoding::Trim(encoding::Utf8TruncateBytes(name, kMaxEntryNameBytes));
}

namespace {

// The stem and the tail that follows it, fitted: the stem cut so that the tail and the mark
// fit as well; a tail that leaves no room for any stem is cut with it.
std::string FitStemAndTail(std::string_view stem, std::string_view tail, size_t maxBytes, TNameFit fit) {
    std::string whole = std::string(stem) + std::string(tail);
    if (whole.size() <= maxBytes) return whole;
    std::string mark;
    if (fit == TNameFit::Marked) {
        // The mark hashes the whole uncut name, so two long names that share their kept start
        // still usually get different marks.
        uint32_t hash = 2166136261u;  // FNV-1a
        for (const char c : whole) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
        char text[10];
        // "~" and eight hex digits make a nine-byte mark; text holds those and the terminating
        // zero.
        std::snprintf(text, sizeof text, "~%08x", hash);
        mark = text;
    }
    // When tail and mark leave no byte for the stem, the whole name is cut as the stem instead, so
    // the limit is still kept; room is 0 when the mark alone is too long.
    if (tail.size() + mark.size() >= maxBytes) {
        stem = whole;
        tail = {};
    }
    // With maxBytes 20, Marked and tail ".txt": room is 20 - 4 - 9 = 7, so 7 stem bytes, whole
    // UTF-8 characters only, then the mark and ".txt" give 20 bytes.
    const size_t room = maxBytes > tail.size() + mark.size() ? maxBytes - tail.size() - mark.size() : 0;
    return std::string(encoding::Utf8TruncateBytes(stem, room)) + mark + std::string(tail);
}

TExtensionRule ExtensionRuleOf(TNameFit fit) {
    // Cut splits the extension at the last dot; the other fits use the ShortAfterStem rule of
    // ExtensionStart.
    return fit == TNameFit::Cut ? TExtensionRule::LastDot : TExtensionRule::ShortAfterStem;
}

}  // namespace

std::string EntryNameFitting(std::string_view name, size_t maxBytes, TNameFit fit) {
    const size_t split = ExtensionStart(name, ExtensionRuleOf(fit));
    return FitStemAndTail(name.substr(0, split), name.substr(split), maxBytes, fit);
}

std::string FreeEntryName(std::string_view name, size_t maxBytes, int highestNumber, TNameFit fit,
                          const std::function<bool(const std::string&)>& taken) {
    std::string candidate = EntryNameFitting(name, maxBytes, fit);
    if (!taken(candidate)) return candidate;
    const size_t split = ExtensionStart(name, ExtensionRuleOf(fit));
    const std::string_view stem = name.substr(0, split);
    const std::string_view extension = name.substr(split);
    // Numbers run from 2 to highestNumber; the result is empty when all are taken or highestNumber
    // is below 2.
    for (int n = 2; n <= highestNumber; ++n) {
        const std::string number = "(" + std::to_string(n) + ")";
        if (fit == TNameFit::Marked) {
            // With Marked the number joins the stem, so it may be cut with the stem while the mark
            // keeps candidates apart, as in "name(2).txt".
            candidate = FitStemAndTail(std::string(stem) + number, extension, maxBytes, fit);
        } else if (number.size() + extension.size() < maxBytes) {
            // Otherwise the number goes before the extension in the tail, so cutting the stem
            // never removes it.
            candidate = FitStemAndTail(stem, number + std::string(extension), maxBytes, fit);
        } else {
            // An "extension" too long to keep beside the number is cut instead of the number.
            candidate = FitStemAndTail(name, number, maxBytes, fit);
        }
        if (!taken(candidate)) return candidate;
    }
    return {};
}
