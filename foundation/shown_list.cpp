/*
 * Collects the first kShownLines lines, each made one line and cut to kLineChars characters, and
 * counts every line added for the "…ほか N 件" remainder.
 */
#include "foundation/shown_list.h"

#include "foundation/encoding.h"
#include "foundation/names.h"

std::string ShortenedLine(const std::string& Text, size_t Chars) {
    const std::string text = ControlCharsToBlanks(Text);
    if (Chars == 0 || encoding::Utf8Length(text) <= Chars) return text;
    // Chars - 1 characters plus the ellipsis give exactly Chars characters, counted in UTF-8
    // characters rather than bytes.
    return std::string(encoding::Utf8Left(text, Chars - 1)) + "…";
}

void TShownList::Add(const std::string& Line) {
    if (FLines.size() < kShownLines) FLines.push_back(ShortenedLine(Line, kLineChars));
    // Lines beyond kShownLines are only counted, so Text can report how many were left out.
    ++FCount;
}

std::string TShownList::Text() const {
    std::string text;
    for (size_t i = 0; i < FLines.size(); ++i) text += (i == 0 ? "" : "\n") + FLines[i];
    if (FCount > FLines.size()) text += "\n…ほか " + std::to_string(FCount - FLines.size()) + " 件";
    return text;
}
