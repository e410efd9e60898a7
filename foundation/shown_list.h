// The lines a message box lists (files, items, failures), bounded so that the box stays on a
// small screen with its buttons whatever the number or the length of the lines: the first
// kShownLines, each on one line of at most kLineChars characters, then "…ほか N 件" for those
// left out. Only the lines shown are kept.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class TShownList {
public:
    // As many as a box on a small screen shows whole.
    static constexpr size_t kShownLines = 10;
    // A line may name a path, a feed and a title, which may be of any length.
    static constexpr size_t kLineChars = 200;

    void Add(const std::string& Line);
    // The lines added, also those left out.
    size_t Count() const { return FCount; }
    bool Empty() const { return FCount == 0; }
    // The lines shown, one a line, then "…ほか N 件" when lines were left out; "" when empty.
    std::string Text() const;

private:
    std::vector<std::string> FLines;
    size_t FCount = 0;
};

// The text on one line (control characters as blanks), cut with "…" to at most Chars
// characters (0: not cut).
std::string ShortenedLine(const std::string& Text, size_t Chars);
