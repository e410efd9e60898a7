/*
 * Tests for TIniFile: settings are written and read back, file text in UTF-8 or code page 932 is
 * read, and a file that fails to be written or read is left intact. Values are written as
 * "key=value" lines with CRLF endings, and a blank line follows each section. Section and key
 * lookups ignore case, and the first copy of a duplicate key wins. UpdateFile writes through a
 * temporary file, so a failed write keeps the old file. A byte bound on the constructor stops
 * too-large files from being read or written. When a file exists but cannot be read, ReadFailure
 * names it and UpdateFile refuses to save over it.
 */
#include "foundation/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/encoding.h"
#include "foundation/errors.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

TEST(IniFile, WrittenAndReadBackKeepsEveryValue) {
    TempDir dir;
    const std::string path = dir / "a.ini";
    {
        TIniFile ini(path);
        ini.WriteString("Sec", "Text", "日本語 テキスト;with=equals");
        ini.WriteInteger("Sec", "Neg", -42);
        ini.WriteBool("Other", "Flag", true);
        ini.WriteBool("Other", "Off", false);
        ini.WriteString("Other", "Multi", "line1\r\nline2");
        ini.UpdateFile();
    }
    const std::string text = ReadFileText(path);
    // Semicolons and equals signs inside a value are written as they are, and the first "=" still
    // separates the key.
    EXPECT_NE(text.find("[Sec]\r\nText=日本語 テキスト;with=equals\r\n"), std::string::npos);
    EXPECT_NE(text.find("Flag=1\r\n"), std::string::npos);
    EXPECT_NE(text.find("Off=0\r\n"), std::string::npos);
    TIniFile back(path);
    EXPECT_EQ(back.ReadString("Sec", "Text", ""), "日本語 テキスト;with=equals");
    EXPECT_EQ(back.ReadInteger("Sec", "Neg", 0), -42);
    EXPECT_TRUE(back.ReadBool("Other", "Flag", false));
    EXPECT_FALSE(back.ReadBool("Other", "Off", true));
    // A line break inside a value can never start a new key.
    EXPECT_EQ(back.ReadString("Other", "Multi", ""), "line1  line2");
    // Proves "line2" did not become a key of its own.
    EXPECT_FALSE(back.ValueExists("Other", "line2"));
}

TEST(IniFile, CaseInsensitiveFirstDuplicateWinsAndDefaults) {
    TIniFile ini("/nonexistent/x.ini");
    ini.LoadFromText(
        "garbage line\n[positions]\nMAIN_X = 12\nMain_X=99\nBad=12abc\nBig=99999999999\n"
        "Bool=7\n[Empty\nk=v\n");
    // Spaces around the key and value are trimmed, and 12, the first of the two MAIN_X lines,
    // beats 99.
    EXPECT_EQ(ini.ReadInteger("Positions", "main_x", 0), 12);
    // Trailing letters make "12abc" no integer, so the default 5 is returned.
    EXPECT_EQ(ini.ReadInteger("Positions", "Bad", 5), 5);
    // 99999999999 is out of the integer range, so the default is returned.
    EXPECT_EQ(ini.ReadInteger("Positions", "Big", 5), 5);
    // Any nonzero integer such as 7 reads as true.
    EXPECT_TRUE(ini.ReadBool("Positions", "Bool", false));
    EXPECT_FALSE(ini.ReadBool("Positions", "Bad", false));
    EXPECT_EQ(ini.ReadString("Missing", "k", "def"), "def");
    // A header with no closing bracket still opens a section named "Empty".
    EXPECT_EQ(ini.ReadString("Empty", "k", ""), "v");
    // The write finds the existing key despite the case difference and replaces its value rather
    // than adding a second line.
    ini.WriteInteger("POSITIONS", "main_x", 3);
    EXPECT_EQ(ini.ReadInteger("Positions", "Main_X", 0), 3);
    ini.Clear();
    EXPECT_FALSE(ini.SectionExists("Positions"));
    // The same rules in a section long enough to be searched through its index.
    std::string many = "[Items]\n";
    for (int i = 0; i < 40; ++i) many += "Item-" + std::to_string(i) + ".NAME=n" + std::to_string(i) + "\n";
    // The later ITEM-7 line is a duplicate and is ignored; the second "[items]" header adds to the
    // same section.
    ini.LoadFromText(many + "ITEM-7.name=later\n[items]\nItem-40.NAME=n40\n");
    EXPECT_EQ(ini.ReadString("ITEMS", "item-7.Name", ""), "n7");
    EXPECT_EQ(ini.ReadString("Items", "Item-40.NAME", ""), "n40");
    ini.WriteString("items", "ITEM-39.NAME", "changed");
    EXPECT_EQ(ini.ReadString("Items", "Item-39.NAME", ""), "changed");
    // The ignored duplicate does not appear when the text is written out.
    EXPECT_EQ(ini.ToText().find("later"), std::string::npos);
}

TEST(IniFile, Cp932FileIsReadAsJapanese) {
    TempDir dir;
    // The value is stored as code page 932 bytes and read back converted to UTF-8.
    const std::string path = dir.Write("old.ini", "[A]\r\nName=" + encoding::Utf8ToCp932("保存先") + "\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("A", "Name", ""), "保存先");
}

TEST(IniFile, AStrayByteGarblesNoUtf8LineWhileACp932FileReadsWhole) {
    TempDir dir;
    // \xFC is not valid UTF-8, yet the UTF-8 line after it still reads correctly.
    const std::string mostlyUtf8 = dir.Write("a.ini", "[Feed]\r\nGenre=M\xFCsik\r\nName=ニュース\r\n");
    {
        TIniFile ini(mostlyUtf8);
        EXPECT_EQ(ini.ReadString("Feed", "Name", ""), "ニュース");
        const std::string genre = ini.ReadString("Feed", "Genre", "");
        // Only the ends of the stray-byte value are checked; its middle is only required to be
        // valid UTF-8.
        EXPECT_TRUE(genre.starts_with("M") && genre.ends_with("sik") && encoding::IsValidUtf8(genre)) << genre;
        ini.WriteString("Feed", "Other", "x");
        ini.UpdateFile();
    }
    TIniFile back(mostlyUtf8);
    EXPECT_EQ(back.ReadString("Feed", "Name", ""), "ニュース");
    EXPECT_TRUE(back.ReadString("Feed", "Genre", "").ends_with("sik"));

    // Half-width kana in code page 932 that happen to be valid UTF-8, line by line.
    const std::string kana = encoding::Utf8ToCp932("ﾏｲﾃｽﾄｰ");
    // These code page 932 kana bytes also happen to be valid UTF-8; the assertion keeps the test
    // meaningful.
    ASSERT_TRUE(encoding::IsValidUtf8(kana));
    const std::string cp932 = dir.Write("b.ini", "[Feed]\r\nA=" + kana + "\r\nB=" + kana + "\r\nC=" + kana +
                                                     "\r\nName=" + encoding::Utf8ToCp932("ニュース") +
                                                     "\r\nTitle=" + encoding::Utf8ToCp932("今日の話題") + "\r\n");
    TIniFile old(cp932);
    EXPECT_EQ(old.ReadString("Feed", "A", ""), "ﾏｲﾃｽﾄｰ");
    EXPECT_EQ(old.ReadString("Feed", "C", ""), "ﾏｲﾃｽﾄｰ");
    EXPECT_EQ(old.ReadString("Feed", "Name", ""), "ニュース");
    // A value the program writes in UTF-8 reads as such, and the file still as before.
    old.WriteString("Feed", "New", "株");
    // The saved file now mixes UTF-8 and code page 932 lines, and each line still reads correctly.
    old.UpdateFile();
    TIniFile again(cp932);
    EXPECT_EQ(again.ReadString("Feed", "New", ""), "株");
    EXPECT_EQ(again.ReadString("Feed", "A", ""), "ﾏｲﾃｽﾄｰ");
    EXPECT_EQ(again.ReadString("Feed", "Name", ""), "ニュース");
}

TEST(IniFile, AByteOrderMarkIsNoPartOfTheFirstSection) {
    TempDir dir;
    const std::string path =
        dir.Write("bom.ini", "\xEF\xBB\xBF[Feed]\r\nName=News\r\nGenre=Caf\xE9\r\n[Other]\r\nA=1\r\n");
    {
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadString("Feed", "Name", ""), "News");
        ini.WriteString("Other", "A", "2");
        ini.UpdateFile();
    }
    // The byte order mark is gone after the save; the \xE9 byte is copied unchanged.
    EXPECT_EQ(ReadFileText(path), "[Feed]\r\nName=News\r\nGenre=Caf\xE9\r\n\r\n[Other]\r\nA=2\r\n\r\n");
}

TEST(IniFile, UnwritableFileThrowsNamingIt) {
    TempDir dir;
    TIniFile ini(dir / "missing-folder/x.ini");
    ini.WriteString("A", "B", "C");
    try {
        ini.UpdateFile();
        FAIL() << "no error";
    } catch (const EFileError& e) {
        // The error message includes the file name so the user can tell which file failed.
        EXPECT_NE(e.Message().find("x.ini"), std::string::npos);
    }
}

TEST(IniFile, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.Write("keep.ini", "[A]\r\nB=old\r\n");
    TIniFile ini(path);
    ini.WriteString("A", "B", std::string(4096, 'n'));
    // The disk fills up during the write: the old text must stay.
    {
        // A 64-byte limit makes the 4096-byte value fail part-way through the write.
        FileSizeLimit full(64);
        EXPECT_THROW(ini.UpdateFile(), EFileError);
    }
    EXPECT_EQ(ReadFileText(path), "[A]\r\nB=old\r\n");
    // A link planted beside the file, under a name a writer might take, leads nowhere.
    const std::string other = dir.Write("other.txt", "precious");
    // A link named like a temporary file; the next save must neither write through it nor leave it
    // pointing at new data.
    std::filesystem::create_symlink(other, dir / "keep.ini.new");
    ini.UpdateFile();
    EXPECT_EQ(TIniFile(path).ReadString("A", "B", ""), std::string(4096, 'n'));
    EXPECT_EQ(ReadFileText(other), "precious");
    // Nothing is left beside the file but the planted link.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 3);
}

TEST(IniFile, AFileOverTheBoundIsNeitherReadNorReplaced) {
    TempDir dir;
    const std::string big = "[A]\r\nB=" + std::string(200, 'x') + "\r\n";
    const std::string path = dir.Write("big.ini", big);
    // The file is 209 bytes and the bound is 100, so nothing is read and the existing file is not
    // overwritten.
    TIniFile ini(path, TIniFile::Start::ReadFile, 100);
    EXPECT_FALSE(ini.SectionExists("A"));
    ini.WriteString("A", "B", "default");
    EXPECT_THROW(ini.UpdateFile(), EFileError);
    EXPECT_EQ(ReadFileText(path), big);
    // Nor is a file written that could not be read back.
    TIniFile grown(dir / "grown.ini", TIniFile::Start::ReadFile, 100);
    // The new text would be over 100 bytes, so the save throws before any file is created.
    grown.WriteString("A", "B", std::string(200, 'x'));
    EXPECT_THROW(grown.UpdateFile(), EFileError);
    EXPECT_FALSE(std::filesystem::exists(dir / "grown.ini"));
}

// A settings file the user may not read (mode 0200). Root reads any file, so when the tests run
// as root the reading happens in a child that has given root up.
TEST(IniFile, AFileThatIsThereButNotReadIsKeptAndSaysWhy) {
    TempDir dir;
    const std::string path = dir.Write("locked.ini", "[A]\r\nB=mine\r\n");
    ::chmod(dir.Path().c_str(), 0777);
    ::chmod(path.c_str(), 0200);
    const pid_t child = ::fork();
    if (child == 0) {
        // As root, the child gives the file and itself user 65534 so that mode 0200 actually
        // blocks reading; exit code 2 means the switch failed.
        if (::geteuid() == 0 &&
            (::chown(path.c_str(), 65534, 65534) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        TIniFile ini(path);
        ini.WriteString("A", "B", "default");
        bool refused = false;
        try {
            ini.UpdateFile();
        } catch (const EFileError& e) {
            // The save refuses with the same message that ReadFailure reports.
            refused = e.Message() == ini.ReadFailure();
        }
        ::_exit(!ini.ReadFailure().empty() && ini.ReadFailure().find(path) != std::string::npos && refused ? 0 : 1);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    // Exit code 0 means ReadFailure named the path and UpdateFile refused to write.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The unreadable file keeps its content after the child's attempted save.
    EXPECT_EQ(ReadFileText(path), "[A]\r\nB=mine\r\n");
    // A link at the name is not followed and not replaced; a missing file is no failure.
    const std::string other = dir.Write("other.ini", "[A]\r\nB=other\r\n");
    std::filesystem::create_symlink(other, dir / "linked.ini");
    TIniFile linked(dir / "linked.ini");
    // The link is not followed, so nothing from other.ini is read.
    EXPECT_FALSE(linked.SectionExists("A"));
    EXPECT_THROW(linked.UpdateFile(), EFileError);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "linked.ini"));
    // A file that does not exist is not a read failure, so the message is empty.
    EXPECT_TRUE(TIniFile(dir / "missing.ini").ReadFailure().empty());
}
