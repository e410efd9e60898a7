/*
 * Converts text between UTF-8, UTF-16 in either byte order and code page 932, and offers UTF-8
 * checks, length, truncation, ASCII case mapping and trimming. DecodeUtf8 is the strict decoder
 * that every UTF-8 walk here shares. Utf16Decoder turns UTF-16 bytes into UTF-8 for all the UTF-16
 * readers. Code page 932 goes through iconv, with one thread_local descriptor per direction handed
 * to Convert. For 8-bit text of unknown code, Text8ToUtf8 decides once for the whole text, while
 * LinesText8ToUtf8 first runs a vote over all lines and then decides line by line.
 */
#include "foundation/encoding.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace encoding {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at `i`; returns its length in bytes (0 when the sequence is invalid).
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp) {
    // The caller must pass i below s.size(). Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF are rejected
    // at once, since C0 and C1 could only start overlong forms.
    const auto b0 = static_cast<uint8_t>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t len;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, as is any continuation byte that lacks
    // the 10xxxxxx pattern.
    if (s.size() - i < len) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<uint8_t>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // This rejects overlong forms that passed the lead-byte test, code points above U+10FFFF and
    // UTF-16 surrogates. For example, E0 80 80 decodes to 0, which is below the 3-byte minimum of
    // 0x800, so the result is 0.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// UTF-16 bytes to UTF-8: the one decoder behind every UTF-16 reading of the program. Runs of
// ASCII, the bulk of names and paths, are taken four units at a time; the output is built in a
// buffer on the stack so that a short text costs no allocation beyond its own string.
class Utf16Decoder {
public:
    Utf16Decoder(std::span<const uint8_t> bytes, ByteOrder order, bool stopAtZero, OddLastByte odd)
        : data_(bytes.data()), units_(bytes.size() / 2), big_(order == ByteOrder::Big), stop_at_zero_(stopAtZero) {
        // An odd trailing byte is dropped, or with ZeroPadded it is kept as a last unit whose
        // other byte is zero. In big-endian text the kept byte is the unit's high byte.
        if (bytes.size() % 2 != 0 && odd == OddLastByte::ZeroPadded) {
            const uint8_t last = bytes.back();
            pad_ = big_ ? char32_t(last) << 8 : char32_t(last);
            has_pad_ = true;
        }
    }

    std::string Decode() {
        size_t i = 0;
        bool pad_taken = false;
        while (i < units_) {
            // One step writes at most 4 bytes (Ascii4 or a 4-byte Put), so flushing below 16 free
            // bytes keeps the stack buffer from overrunning.
            if (room() < 16) Flush();
            if (Ascii4(i)) {
                i += 4;
                continue;
            }
            char32_t u = Unit(i);
            ++i;
            // A zero unit ends the text only in up-to-zero mode. Ascii4 never takes a zero unit,
            // so every zero reaches this test.
            if (u == 0 && stop_at_zero_) return Finish();
            if (u >= 0xD800 && u <= 0xDBFF) {
                char32_t low = 0;
                bool has_low = false;
                if (i < units_) {
                    low = Unit(i);
                    has_low = true;
                } else if (has_pad_) {
                    low = pad_;
                    has_low = true;
                }
                // A high surrogate followed by a low one, possibly the padded last byte, makes one
                // code point. For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. Otherwise the next unit is not consumed and is decoded on its own.
                if (has_low && low >= 0xDC00 && low <= 0xDFFF) {
                    Put(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                    if (i < units_) ++i;
                    else pad_taken = true;
                    continue;
                }
            }
            // Lone surrogates of either half become U+FFFD.
            Put(u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
        }
        // A padded unit not used as a low surrogate is written at the end, unless it is zero and
        // decoding stops at zero.
        if (has_pad_ && !pad_taken && !(pad_ == 0 && stop_at_zero_)) {
            if (room() < 16) Flush();
            Put(pad_ >= 0xD800 && pad_ <= 0xDFFF ? kReplacement : pad_);
        }
        return Finish();
    }

private:
    char32_t Unit(size_t i) const {
        const uint8_t a = data_[2 * i], b = data_[2 * i + 1];
        return big_ ? char32_t(a) << 8 | b : char32_t(b) << 8 | a;
    }

    // Four units at once when all four are ASCII and none is zero.
    bool Ascii4(size_t i) {
        if (units_ - i < 4) return false;
        uint64_t w;
        std::memcpy(&w, data_ + 2 * i, 8);
        // After the swap on big-endian hosts, byte k of memory always sits at bits 8k of w, so the
        // masks below work the same on any host.
        if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
        // The character byte of each unit is its low byte: the first of a pair in little-endian
        // text, the second in big-endian text.
        const uint64_t high_mask = big_ ? 0x80FF80FF80FF80FFull : 0xFF80FF80FF80FF80ull;
        // The mask requires the zero byte of each unit to be 0 and the character byte to be below
        // 0x80.
        if ((w & high_mask) != 0) return false;
        // This is the standard test for a zero 16-bit lane: subtracting 1 from each lane sets bit
        // 15 only where the lane was 0, because every lane is below 0x8000 here.
        if (((w - 0x0001000100010001ull) & ~w & 0x8000800080008000ull) != 0) return false;  // a zero unit
        // The shift picks each unit's character byte. For example, "AB" in little-endian bytes 41
        // 00 42 00 gives lanes 0x0041 and 0x0042 and shift 0.
        const unsigned shift = big_ ? 8 : 0;
        char* p = buffer_ + used_;
        p[0] = static_cast<char>(w >> shift);
        p[1] = static_cast<char>(w >> (16 + shift));
        p[2] = static_cast<char>(w >> (32 + shift));
        p[3] = static_cast<char>(w >> (48 + shift));
        used_ += 4;
        return true;
    }

    // The caller guarantees room for 4 bytes. Surrogate values reach here only as U+FFFD, so the
    // output is valid UTF-8.
    void Put(char32_t cp) {
        char* p = buffer_ + used_;
        if (cp < 0x80) {
            p[0] = static_cast<char>(cp);
            used_ += 1;
        } else if (cp < 0x800) {
            p[0] = static_cast<char>(0xC0 | (cp >> 6));
            p[1] = static_cast<char>(0x80 | (cp & 0x3F));
            used_ += 2;
        } else if (cp < 0x10000) {
            p[0] = static_cast<char>(0xE0 | (cp >> 12));
            p[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            p[2] = static_cast<char>(0x80 | (cp & 0x3F));
            used_ += 3;
        } else {
            p[0] = static_cast<char>(0xF0 | (cp >> 18));
            p[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            p[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            p[3] = static_cast<char>(0x80 | (cp & 0x3F));
            used_ += 4;
        }
    }

    size_t room() const { return sizeof buffer_ - used_; }
    void Flush() {
        out_.append(buffer_, used_);
        used_ = 0;
    }
    std::string Finish() {
        Flush();
        // The string is moved out, so a decoder yields its result once.
        return std::move(out_);
    }

    const uint8_t* data_;
    size_t units_;
    bool big_;
    bool stop_at_zero_;
    bool has_pad_ = false;
    char32_t pad_ = 0;
    std::string out_;
    char buffer_[512];
    size_t used_ = 0;
};

std::span<const uint8_t> AsBytes(std::u16string_view text) {
    // The units are viewed in host byte order, which is why Utf16ToUtf8 decodes with kHostOrder.
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size() * 2};
}

constexpr ByteOrder kHostOrder = std::endian::native == std::endian::big ? ByteOrder::Big : ByteOrder::Little;

// One iconv conversion descriptor per thread and direction, reset before each use.
class Converter {
public:
    // iconv_open returns (iconv_t)-1 on failure, and such a descriptor is never closed. Copying is
    // deleted so that each descriptor is closed exactly once.
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

// Runs iconv over the input; `on_invalid` is asked how many input bytes to skip and what to
// write for a byte sequence the target cannot take.
template <typename OnInvalid>
std::string Convert(iconv_t cd, std::string_view input, OnInvalid on_invalid) {
    std::string out;
    // Without a descriptor for this pair of codes, the input comes back unchanged.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(input);
    // The descriptor is per thread but reused across calls, so its shift state is reset before
    // each conversion.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(input.data());
    size_t in_left = input.size();
    char buffer[4096];
    while (in_left > 0) {
        char* dst = buffer;
        size_t dst_left = sizeof buffer;
        size_t r = iconv(cd, &in, &in_left, &dst, &dst_left);
        // Output is appended after every call, including a failing one, so text converted before
        // an invalid sequence is kept.
        out.append(buffer, static_cast<size_t>(dst - buffer));
        if (r != static_cast<size_t>(-1)) continue;
        // E2BIG only means the 4 KB buffer filled; the loop continues with the input that remains.
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (an incomplete sequence at the end): replace and move on.
        size_t skip = on_invalid(std::string_view(in, in_left), out);
        // A skip of 0, or one past the end, drops all remaining input so the loop cannot stall.
        // The state is reset after the skip.
        if (skip == 0 || skip > in_left) skip = in_left;
        in += skip;
        in_left -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

}  // namespace

// Encodes whatever value it gets, surrogates included, without checking; values above 0x10FFFF
// would give an invalid lead byte.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Empty text is valid.
bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        size_t len = DecodeUtf8(text, i, cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

// True only for valid UTF-8 with at least one character of two or more bytes, so empty or pure
// ASCII text gives false.
bool IsMultiByteUtf8(std::string_view text) {
    bool multi = false;
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        size_t len = DecodeUtf8(text, i, cp);
        if (len == 0) return false;
        if (len > 1) multi = true;
        i += len;
    }
    return multi;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    return Utf16Decoder(AsBytes(text), kHostOrder, false, OddLastByte::Dropped).Decode();
}

std::string Utf16LeToUtf8(std::span<const uint8_t> bytes) {
    return Utf16Decoder(bytes, ByteOrder::Little, false, OddLastByte::Dropped).Decode();
}

std::string Utf16BeToUtf8(std::span<const uint8_t> bytes) {
    return Utf16Decoder(bytes, ByteOrder::Big, false, OddLastByte::Dropped).Decode();
}

std::string Utf16UpToZero(std::span<const uint8_t> bytes, ByteOrder order, OddLastByte odd) {
    return Utf16Decoder(bytes, order, true, odd).Decode();
}

std::string_view UpToZeroByte(std::span<const uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return text.substr(0, text.find('\0'));
}

std::string RepairUtf8(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    // The round trip replaces each invalid byte with U+FFFD and keeps every valid character; for
    // example, "A\xFFB" becomes A, U+FFFD, B.
    return Utf16ToUtf8(Utf8ToUtf16(text));
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // The unit count never exceeds the byte count: one byte gives one unit, and four bytes give
    // two units.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        size_t len = DecodeUtf8(text, i, cp);
        // Each invalid byte becomes one U+FFFD, and decoding resumes at the next byte.
        if (len == 0) {
            cp = kReplacement;
            len = 1;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

namespace {

std::string Utf16Bytes(std::string_view text, ByteOrder order) {
    const std::u16string units = Utf8ToUtf16(text);
    // Little-endian writes the low byte of each unit first; big-endian writes the high byte first.
    const int first = order == ByteOrder::Little ? 0 : 8;
    std::string out;
    out.reserve(units.size() * 2);
    for (const char16_t u : units) {
        out += static_cast<char>((u >> first) & 0xFF);
        out += static_cast<char>((u >> (8 - first)) & 0xFF);
    }
    return out;
}

}  // namespace

std::string Utf8ToUtf16Le(std::string_view text) { return Utf16Bytes(text, ByteOrder::Little); }

std::string Utf8ToUtf16Be(std::string_view text) { return Utf16Bytes(text, ByteOrder::Big); }

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
}

std::string Cp932ToUtf8(std::string_view text) {
    // Plain ASCII is the same in both codes: most names and tags need no conversion.
    if (IsAscii(text)) return std::string(text);
    thread_local Converter conv("UTF-8", "CP932");
    // Each byte that code page 932 cannot decode becomes one U+FFFD, and conversion resumes at the
    // next byte.
    return Convert(conv.get(), text, [](std::string_view, std::string& out) {
        AppendUtf8(out, kReplacement);
        return size_t(1);
    });
}

std::string Utf8ToCp932(std::string_view text) {
    // Plain ASCII is the same in both codes: most names and tags need no conversion.
    if (IsAscii(text)) return std::string(text);
    thread_local Converter conv("CP932", "UTF-8");
    // A character that code page 932 cannot hold becomes one "?", and its whole UTF-8 sequence is
    // skipped. An invalid byte is skipped alone.
    return Convert(conv.get(), text, [](std::string_view rest, std::string& out) {
        out += '?';
        char32_t cp;
        size_t len = DecodeUtf8(rest, 0, cp);
        return len == 0 ? size_t(1) : len;
    });
}

// The choice is made once for the whole text: any invalid UTF-8 byte sends all of it through code
// page 932.
std::string Text8ToUtf8(std::string_view text) { return IsValidUtf8(text) ? std::string(text) : Cp932ToUtf8(text); }

namespace {

TLineKind KindOf(std::string_view text) {
    TLineKind kind = TLineKind::Ascii;
    size_t i = 0;
    while (i < text.size()) {
        if (static_cast<uint8_t>(text[i]) < 0x80) {
            // Runs of ASCII, the bulk of a settings file, are passed eight bytes at a time.
            uint64_t w;
            // The comma expression copies the eight bytes before testing them, and the test passes
            // only when none has its top bit set.
            if (text.size() - i >= 8 && (std::memcpy(&w, text.data() + i, 8), (w & 0x8080808080808080ull) == 0)) {
                i += 8;
            } else {
                ++i;
            }
            continue;
        }
        char32_t cp;
        const size_t len = DecodeUtf8(text, i, cp);
        if (len == 0) return TLineKind::NotUtf8;
        // A character of three or four bytes sets Wide. A two-byte one sets the larger, by
        // enumeration order, of the kind so far and Narrow. An invalid sequence ends the scan as
        // NotUtf8.
        kind = len >= 3 ? TLineKind::Wide : std::max(kind, TLineKind::Narrow);
        i += len;
    }
    return kind;
}

}  // namespace

TLineKind LineKindOf(std::string_view part1, std::string_view part2) {
    // An empty second part counts as Ascii, so it cannot raise the kind.
    return std::max(KindOf(part1), part2.empty() ? TLineKind::Ascii : KindOf(part2));
}

// Counts non-UTF-8 lines, and among them those that code page 932 reads cleanly. Wide lines are
// counted separately.
void TLinesCode::Vote(TLineKind kind, bool cp932) {
    if (kind == TLineKind::NotUtf8) {
        ++not_utf8_;
        if (cp932) ++cp932_;
    } else if (kind == TLineKind::Wide) {
        ++wide_;
    }
}

bool TLinesCode::ReadsAsUtf8(TLineKind kind) const {
    switch (kind) {
        case TLineKind::NotUtf8: return false;
        // A line holding only two-byte sequences is read as UTF-8 only while clean code page 932
        // lines are not more numerous than Wide lines.
        case TLineKind::Narrow: return cp932_ <= wide_;
        default: return true;
    }
}

std::string LinesText8ToUtf8(std::string_view text) {
    // Code page 932 never uses a line-end byte inside a character, so lines split alike in
    // either code.
    const auto each_line = [text](auto&& take) {
        for (size_t pos = 0; pos < text.size();) {
            // When no newline is found, npos clamps to the last index, so the final line without a
            // newline still ends at the text's end. For example, "ab\ncd" splits into "ab\n" (end
            // 3) and "cd" (end 5). Each line keeps its newline.
            const size_t end = std::min(text.find('\n', pos), text.size() - 1) + 1;
            take(text.substr(pos, end - pos));
            pos = end;
        }
    };
    TLinesCode code;
    each_line([&code](std::string_view line) {
        const TLineKind kind = LineKindOf(line);
        // A line that is not UTF-8 gets the code page 932 vote only when the search in its
        // converted form finds nothing.
        code.Vote(kind, kind == TLineKind::NotUtf8 && Cp932ToUtf8(line).find("\xEF\xBF\xBD") == std::string::npos);
    });
    if (code.AllUtf8()) return std::string(text);
    std::string out;
    // The reserve allows for growth, since converted code page 932 text is usually longer in
    // UTF-8.
    out.reserve(text.size() + text.size() / 2);
    each_line([&code, &out](std::string_view line) {
        if (code.ReadsAsUtf8(LineKindOf(line))) {
            out += line;
        } else {
            out += Cp932ToUtf8(line);
        }
    });
    return out;
}

size_t Utf8Length(std::string_view text) {
    size_t count = 0;
    // Each invalid byte counts as one character.
    for (size_t i = 0; i < text.size(); ++count) {
        char32_t cp;
        size_t len = DecodeUtf8(text, i, cp);
        i += len == 0 ? 1 : len;
    }
    return count;
}

std::string_view Utf8TruncateBytes(std::string_view text, size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    size_t end = 0;
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        size_t len = DecodeUtf8(text, i, cp);
        if (len == 0) len = 1;
        // The result stops at the last whole character that fits. For example, "aé" (61 C3 A9)
        // with max_bytes 2 gives "a", because é would end at byte 3.
        if (i + len > max_bytes) break;
        i += len;
        end = i;
    }
    return text.substr(0, end);
}

std::string_view Utf8Left(std::string_view text, size_t count) {
    size_t i = 0;
    // This takes the first count characters, where an invalid byte counts as one; a count past the
    // end gives the whole text.
    for (size_t n = 0; n < count && i < text.size(); ++n) {
        char32_t cp;
        size_t len = DecodeUtf8(text, i, cp);
        i += len == 0 ? 1 : len;
    }
    return text.substr(0, i);
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Only A to Z change. Bytes of 0x80 and above are never in range, so multibyte UTF-8
        // passes through intact.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string_view TrimView(std::string_view text) {
    // All bytes up to 32, control characters as well as the space, are trimmed from both ends.
    // Text made only of such bytes becomes empty.
    size_t b = 0, e = text.size();
    while (b < e && static_cast<uint8_t>(text[b]) <= 32) ++b;
    while (e > b && static_cast<uint8_t>(text[e - 1]) <= 32) --e;
    return text.substr(b, e - b);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

}  // namespace encoding
