// Settings files of mixed codes read and saved unchanged through the programs' own classes:
// files (10,000 of each kind unless a count is given) of HarrowinCast's settings
// ("Lumenquist.INI") and episode list ("Lumenquist.LST") and of Harrowin's settings
// ("Tessmar.INI"), with Japanese feed names and titles, kanji, katakana full and half-width and
// Latin-1 names. Some are program-written UTF-8 with lines a user edited in code page 932 or in
// a Latin-1 editor, some old files wholly in code page 932 with lines the program added since
// in UTF-8, some mixed line by line. Counted: every value whose bytes came back different and
// every value read differently after the save (both must be none), and how many values read
// as the text they were written as, by the code of their line.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "foundation/encoding.h"
#include "foundation/ini_file.h"
#include "harrowin_work/settings.h"
#include "harrowincast_work/episode_list.h"
#include "harrowincast_work/settings.h"
#include "tests/support/temp_dir.h"

namespace {

// Japanese parts for Phrase: kanji, full-width and half-width katakana, and full-width
// punctuation. Lines written in code page 932 therefore hold both its single-byte and double-byte
// characters.
const char* const kJapanese[] = {
    "株",
    "株式ニュース",
    "毎日のニュース",
    "経済ラジオ",
    "音楽の時間",
    "英会話レッスン",
    "天気予報",
    "科学の窓",
    "今日の話題",
    "ポッドキャスト",
    "ニュース",
    "ラジオ",
    "スポーツ",
    "夜の音楽",
    "朝の経済",
    "第1回",
    "第25回",
    "特集",
    "対談",
    "東京",
    "大阪",
    "北海道",
    "落語",
    "映画評",
    "読書案内",
    "料理教室",
    "旅の記録",
    "技術解説",
    "ﾆｭｰｽ",
    "ﾎﾟｯﾄﾞｷｬｽﾄ",
    "ﾃｽﾄ",
    "ｶﾌｪ",
    "ﾏｲﾗｼﾞｵ",
    "ｱﾆﾒ",
    "ﾃｽ",
    "ｿﾌﾄ",
    "利用者",
    "音楽",
    "保存先",
    "編集部",
    "制作者不明",
    "－",
    "「速報」",
    "（再）",
    "表示",
    "曲名",
    "ゾーン",
    "ソフト",
    "予定表",
};
// Names whose every character is at or below U+00FF, so ToLatin1 writes each as one byte. Phrase
// uses them in 20 draws of 100, each followed by an ASCII word.
const char* const kLatin1[] = {"Café",   "Müsik", "Crème",   "Señor", "Zoë",    "Ångström",
                               "Façade", "Größe", "Déjà vu", "Noël",  "Piñata", "Über"};
// These words have the same bytes in all three codes, so a line made only of them reads the same
// whatever code it is taken to be in.
const char* const kAscii[] = {"News", "Radio", "Talk", "Daily", "Tech", "2026", "vol.3", "Show", "FM", "Live"};

// The code a line's value is written in. kCodes is the count: it sizes the Tally arrays, and
// Pick(kCodes) draws any of the three.
enum Code { kUtf8, kCp932, kLatin1Code, kCodes };
// Indexed by Code in Report.
const char* const kCodeNames[] = {"UTF-8", "code page 932", "Latin-1"};

// Goes through UTF-16 and keeps the low byte of each unit. It is right only when FitsLatin1 holds,
// which CodeFor checks before choosing kLatin1Code. For example, "é" is U+00E9 and becomes the
// byte 0xE9.
std::string ToLatin1(const std::string& text) {
    std::string out;
    const std::u16string units = encoding::Utf8ToUtf16(text);
    for (const char16_t u : units) out += static_cast<char>(u);
    return out;
}

// True when no UTF-16 unit is above 0xFF, so ToLatin1 keeps every character. Empty text fits.
bool FitsLatin1(const std::string& text) {
    for (const char16_t u : encoding::Utf8ToUtf16(text))
        if (u > 0xFF) return false;
    return true;
}

// A value fits when the round trip to code page 932 and back gives the same UTF-8. Any change
// counts as not fitting.
bool FitsCp932(const std::string& text) { return encoding::Cp932ToUtf8(encoding::Utf8ToCp932(text)) == text; }

// One value as the generator meant it and the code its line is written in.
struct Meant {
    // The value in UTF-8 as generated, which is what a correct read must return.
    std::string Text;
    // The code the line's bytes were actually written in, after CodeFor's fallbacks.
    Code In = kUtf8;
};

// Builds one INI text at a time and records, by "section\nkey", what each Value line means. Call
// NewFile, then Section and Plain or Value in file order, then read Text and MeantValues. A single
// mt19937 drives every choice, so one seed always gives the same files.
class MixedFiles {
public:
    explicit MixedFiles(uint32_t seed) : random_(seed) {}

    // In 60 draws of 100: one Japanese part, then 0 to 2 more parts. Each added part is preceded
    // by a space half the time, and is Japanese three times in four, otherwise ASCII. In 20 draws:
    // a Latin-1 name and an ASCII word. In the other 20: an ASCII word and a number from 0 to 999.
    std::string Phrase() {
        const int kind = Pick(100);
        if (kind < 60) {
            std::string text = kJapanese[Pick(std::size(kJapanese))];
            for (int n = Pick(3); n > 0; --n) {
                text += Pick(2) ? " " : "";
                text += Pick(4) ? kJapanese[Pick(std::size(kJapanese))] : kAscii[Pick(std::size(kAscii))];
            }
            return text;
        }
        if (kind < 80) return std::string(kLatin1[Pick(std::size(kLatin1))]) + " " + kAscii[Pick(std::size(kAscii))];
        return std::string(kAscii[Pick(std::size(kAscii))]) + " " + std::to_string(Pick(1000));
    }

    // Starts a file of one of the three kinds.
    void NewFile() {
        // Kind 0 is program-written UTF-8, kind 1 an old code page 932 file, kind 2 mixed line by
        // line. Clearing meant_ keeps values from the previous file out of the next Check.
        kind_ = Pick(3);
        text_.clear();
        meant_.clear();
        section_.clear();
    }
    void Section(const std::string& name) {
        text_ += "[" + name + "]\r\n";
        // Kept so that Value can record the section its key belongs to.
        section_ = name;
    }
    // A line with a value of fixed ASCII (numbers, flags).
    void Plain(const std::string& key, const std::string& value) { text_ += key + "=" + value + "\r\n"; }
    // A second Value with the same key in the same section replaces the earlier record in meant_.
    void Value(const std::string& key, const std::string& value) {
        const Code in = CodeFor(value);
        text_ += key + "=" + Encode(value, in) + "\r\n";
        meant_[section_ + "\n" + key] = {value, in};
    }

    const std::string& Text() const { return text_; }
    const std::map<std::string, Meant>& MeantValues() const { return meant_; }
    // Uniform in 0 to n - 1. n must be at least 1.
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

private:
    // Program-written UTF-8 with a line in ten edited in another editor; an old file in code
    // page 932 with a line in ten the program added since; or each line in any code.
    Code CodeFor(const std::string& value) {
        Code in = kUtf8;
        if (kind_ == 0) {
            // Latin-1 is chosen when the value fits it, and either a coin says so or the value
            // does not fit code page 932. Otherwise the line is written in code page 932. An
            // all-ASCII value fits both, so the coin decides.
            if (Pick(10) == 0) in = FitsLatin1(value) && (Pick(2) || !FitsCp932(value)) ? kLatin1Code : kCp932;
        } else if (kind_ == 1) {
            in = Pick(10) == 0 ? kUtf8 : kCp932;
        } else {
            in = static_cast<Code>(Pick(kCodes));
        }
        // A value is never written in a code that cannot hold it. Code page 932 falls back to
        // Latin-1, then to UTF-8.
        if (in == kCp932 && !FitsCp932(value)) in = FitsLatin1(value) ? kLatin1Code : kUtf8;
        // Latin-1 falls back to code page 932, then to UTF-8. In the end `In` always names a code
        // that holds the value.
        if (in == kLatin1Code && !FitsLatin1(value)) in = FitsCp932(value) ? kCp932 : kUtf8;
        return in;
    }
    static std::string Encode(const std::string& value, Code in) {
        if (in == kCp932) return encoding::Utf8ToCp932(value);
        if (in == kLatin1Code) return ToLatin1(value);
        return value;
    }

    std::mt19937 random_;
    int kind_ = 0;
    std::string text_;
    // Keyed by "section\nkey". A newline cannot be part of a section or key in a line-based file,
    // so the split in Check is unambiguous.
    std::map<std::string, Meant> meant_;
    std::string section_;
};

// Every value of an INI text as its bytes, by "section\nkey" (the first of duplicates).
std::map<std::string, std::string> RawValues(const std::string& text) {
    std::map<std::string, std::string> values;
    std::string section;
    for (size_t pos = 0; pos < text.size();) {
        // A line ends at either CR or LF. CRLF therefore leaves an empty piece between the two,
        // which the empty check below skips.
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = encoding::TrimView(std::string_view(text).substr(pos, end - pos));
        // Steps over exactly one break character.
        pos = end + 1;
        if (line.empty()) continue;
        if (line[0] == '[') {
            // Takes everything between the first and last character of the trimmed line as the
            // section name.
            section = std::string(line.substr(1, line.size() - 2));
            continue;
        }
        const size_t eq = line.find('=');
        // Lines without '=' are not values and are ignored.
        if (eq == std::string_view::npos) continue;
        // emplace keeps the first of duplicate keys. Keys and values are trimmed, so spaces around
        // them are not compared.
        values.emplace(section + "\n" + std::string(encoding::TrimView(line.substr(0, eq))),
                       std::string(encoding::TrimView(line.substr(eq + 1))));
    }
    return values;
}

// Tallies for one kind of file. Written and ReadRight are indexed by Code, so each code's share of
// correct reads can be reported.
struct Tally {
    size_t Files = 0;
    size_t Values = 0;
    size_t BytesChanged = 0;
    size_t ReadChanged = 0;
    size_t Written[kCodes] = {};
    size_t ReadRight[kCodes] = {};
};

// Reads and saves one file through `save` and counts what came back.
void Check(const std::string& path, const MixedFiles& files, const std::function<void()>& save, Tally& tally) {
    // The generated text, which the caller wrote to `path` just before calling Check.
    const std::string before = files.Text();
    // Must be read before save() replaces the file, since it holds what the program saw in the
    // original.
    TIniFile first(path);
    save();
    const std::string after = ReadFileText(path);
    const auto raw_before = RawValues(before);
    const auto raw_after = RawValues(after);
    // Reads the file as saved, to compare each value with what `first` read.
    TIniFile again(path);
    ++tally.Files;
    for (const auto& [place, meant] : files.MeantValues()) {
        const size_t cut = place.find('\n');
        const std::string section = place.substr(0, cut), key = place.substr(cut + 1);
        ++tally.Values;
        const auto was = raw_before.find(place);
        const auto is = raw_after.find(place);
        // A value counts as changed when it is missing after the save, or its bytes differ. Every
        // recorded place was written by Value, so `was` is expected to be present.
        if (is == raw_after.end() || is->second != was->second) {
            // Only the first five changes are printed, but all of them are counted.
            if (++tally.BytesChanged <= 5) {
                std::printf("  bytes changed: %s [%s] %s\n", path.c_str(), section.c_str(), key.c_str());
            }
        }
        const std::string read = first.ReadString(section, key, "");
        // A value the program reads differently after its own save counts even when its bytes look
        // the same.
        if (again.ReadString(section, key, "") != read) ++tally.ReadChanged;
        ++tally.Written[meant.In];
        // Counts the lines whose code was recognised: the read text equals the UTF-8 the generator
        // meant.
        if (read == meant.Text) ++tally.ReadRight[meant.In];
    }
}

void Report(const char* what, const Tally& t) {
    std::printf("%s: %zu files, %zu values; bytes changed by the save: %zu; read differently after it: %zu\n", what,
                t.Files, t.Values, t.BytesChanged, t.ReadChanged);
    for (int c = 0; c < kCodes; ++c) {
        // A code with no lines is reported as 100% rather than dividing by zero.
        std::printf("  lines in %s: %zu, read as written: %zu (%.2f%%)\n", kCodeNames[c], t.Written[c], t.ReadRight[c],
                    t.Written[c] ? 100.0 * t.ReadRight[c] / t.Written[c] : 100.0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for a non-number, which runs no files of any kind.
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    TempDir dir;
    // A fixed seed, so every run checks the same files.
    MixedFiles files(20261212);
    Tally podcast, episodes, harrowin;
    const auto start = std::chrono::steady_clock::now();

    const std::string ini_path = dir / "Lumenquist.INI";
    for (int n = 0; n < count; ++n) {
        files.NewFile();
        // 1 to 12 feeds per file.
        const int feeds = 1 + static_cast<int>(files.Pick(12));
        files.Section("Positions");
        files.Plain("Main_X", std::to_string(files.Pick(800)));
        files.Section("Others");
        files.Value("PlayListName", files.Phrase());
        files.Section("Saves");
        files.Value("SaveFolder", "/home/" + files.Phrase() + "/");
        files.Section("System");
        files.Plain("Count", std::to_string(feeds));
        files.Section("RSSURLData");
        for (int i = 0; i < feeds; ++i) {
            const std::string item = "Item-" + std::to_string(i) + ".";
            const std::string name = files.Phrase();
            files.Value(item + "NAME", name);
            files.Plain(item + "URL", "https://feeds.example.jp/" + std::to_string(i) + ".xml");
            files.Value(item + "DESCRIPTION", files.Phrase() + "。" + files.Phrase());
            files.Value(item + "AUTHOR", files.Phrase());
            // The playlist name repeats the feed name in the same code as the rest of that line's
            // draw, so a feed name may appear in two codes within one file.
            files.Value(item + "PLAYLIST", "PCast " + name);
            files.Plain(item + "COLUMNS", std::to_string(files.Pick(30)));
        }
        // The file is written before Check, which reads it both before and after the save.
        dir.Write("Lumenquist.INI", files.Text());
        Check(
            ini_path, files, [&] { harrowincast::TTolvIPodINI(ini_path).Save(); }, podcast);
    }

    const std::string list_path = dir / "Lumenquist.LST";
    for (int n = 0; n < count; ++n) {
        files.NewFile();
        // 1 to 10 episodes per file.
        const int count_items = 1 + static_cast<int>(files.Pick(10));
        files.Section("RSSURLData");
        files.Plain("Count", std::to_string(count_items));
        // One feed name per file, used as every item's TITLE and inside its FILE path.
        const std::string feed = files.Phrase();
        for (int i = 0; i < count_items; ++i) {
            files.Section("Item-" + std::to_string(i));
            files.Value("TITLE", feed);
            files.Value("BLOGNAME", files.Phrase());
            const std::string caption = files.Phrase();
            files.Value("CAPTION", caption);
            files.Plain("DATE", "Mon, 07 Dec 2026 07:00:00 +0900");
            files.Value("FILE", "/home/user/PodCastings/" + feed + "/" + caption + ".mp3");
            files.Value("DESCRIPTION", files.Phrase() + "、" + files.Phrase());
            files.Value("AUTHOR", files.Phrase());
            // FORDELETENAME repeats the caption with the fixed date, as the list does.
            files.Value("FORDELETENAME", caption + "(Mon, 07 Dec 2026 07:00:00 +0900)");
        }
        dir.Write("Lumenquist.LST", files.Text());
        Check(
            list_path, files,
            [&] {
                harrowincast::TPodCastList list;
                list.LoadFromFile(list_path);
                list.SaveToFile(list_path);
            },
            episodes);
    }

    const std::string harrowin_path = dir / "Tessmar.INI";
    for (int n = 0; n < count; ++n) {
        files.NewFile();
        files.Section("SongCopy");
        files.Value("Folder", "/home/" + files.Phrase() + "/音楽");
        files.Section("SongFind");
        files.Value("Text", files.Phrase());
        files.Section("Internet");
        files.Value("SaveFolder", files.Phrase());
        files.Section("PhotoCopy");
        files.Value("Folder", "/home/" + files.Phrase());
        // 2 to 6 entries, while Count is written as one less than their number.
        const int sites = 2 + static_cast<int>(files.Pick(5));
        files.Section("RSSURLData");
        files.Plain("Count", std::to_string(sites - 1));
        for (int i = 0; i < sites; ++i) {
            files.Value("No." + std::to_string(i),
                        files.Phrase() + ";http://news.example.jp/" + std::to_string(i) + "/index.rdf;Not Updated;1;");
        }
        dir.Write("Tessmar.INI", files.Text());
        Check(
            harrowin_path, files, [&] { harrowin::TTolvIPodINI(harrowin_path).Close(); }, harrowin);
    }

    std::printf("%d files of each kind read, saved and read again: %.1f s\n", count,
                Seconds(std::chrono::steady_clock::now() - start));
    Report("Lumenquist.INI", podcast);
    Report("Lumenquist.LST", episodes);
    Report("Tessmar.INI", harrowin);
    // Only changed bytes and changed reads fail the run. The read-as-written shares are reported
    // but do not affect the exit code.
    const size_t changed = podcast.BytesChanged + episodes.BytesChanged + harrowin.BytesChanged + podcast.ReadChanged +
                           episodes.ReadChanged + harrowin.ReadChanged;
    return changed == 0 ? 0 : 1;
}
