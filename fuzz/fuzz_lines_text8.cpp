// Settings text of mixed codes read line by line: the result is UTF-8 of as many lines, a text
// that is UTF-8 comes back as it is, and a line with a UTF-8 character of three or four bytes
// is always read as UTF-8.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/encoding.h"

namespace {

bool HasWideUtf8(std::string_view line) {
    if (!encoding::IsValidUtf8(line)) return false;
    for (const char c : line) {
        if (static_cast<uint8_t>(c) >= 0xE0) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string read = encoding::LinesText8ToUtf8(text);
    if (!encoding::IsValidUtf8(read)) __builtin_trap();
    if (encoding::IsValidUtf8(text) && read != text) __builtin_trap();
    size_t from = 0, to = 0;
    while (from < text.size()) {
        const size_t from_end = text.find('\n', from);
        const size_t to_end = read.find('\n', to);
        if ((from_end == std::string_view::npos) != (to_end == std::string::npos)) __builtin_trap();
        const std::string_view line = text.substr(from, from_end - from);
        if (HasWideUtf8(line) && line != std::string_view(read).substr(to, to_end - to)) __builtin_trap();
        if (from_end == std::string_view::npos) break;
        from = from_end + 1;
        to = to_end + 1;
    }
    return 0;
}
