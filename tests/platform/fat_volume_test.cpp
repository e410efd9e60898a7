// The program folder on a FAT volume mounted through FUSE (fusefat), as a user may put it on a
// memory card: no permissions (chmod fails with ENOSYS), no hard links, and files that are
// written in place come back damaged. Skipped where FUSE cannot mount.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/file_write.h"
#include "platform/http_fetch.h"
#include "platform/media_library.h"
#include "tests/support/fat_volume.h"
#include "tests/support/temp_dir.h"

namespace {

class FatVolume : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fat_.Mounted()) GTEST_SKIP() << "no FAT volume through FUSE here (mkfs.vfat, fusefat, /dev/fuse)";
    }

    TempDir dir_;
    TFatVolume fat_{dir_};
    const std::string mount_ = fat_.Root();
};

TEST_F(FatVolume, DownloadsArriveAndTheLibrarySaysWhyItCannotBeKeptThere) {
    const std::string source = dir_.Write("ep.mp3", std::string(100000, 'e'));
    ASSERT_TRUE(HttpFetchToFile("file://" + source, mount_ + "/ep.mp3"));
    EXPECT_EQ(ReadFileText(mount_ + "/ep.mp3"), ReadFileText(source));

    // Every transaction of a database rewrites its first page and then adds pages: this volume
    // loses the added ones. The library refuses before it makes a file there.
    try {
        TMediaLibrary library(mount_ + "/MediaLibrary.sqlite");
        ADD_FAILURE() << "a library was opened where its file cannot be kept";
    } catch (const EMediaLibraryError& e) {
        EXPECT_NE(e.Message().find("ファイルシステム"), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(std::filesystem::exists(mount_ + "/MediaLibrary.sqlite"));
}

TEST_F(FatVolume, OnAFullVolumeTheLibraryAndASaveSayTheDiskIsFull) {
    const int fd = ::open((mount_ + "/fill.bin").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // fusefat answers a full volume with EPERM, not ENOSPC.
    const std::string chunk(4096, 'f');
    while (::write(fd, chunk.data(), chunk.size()) > 0) {
    }
    ::close(fd);
    struct statvfs space {};
    ASSERT_EQ(::statvfs(mount_.c_str(), &space), 0);
    ASSERT_EQ(space.f_bavail, 0U);

    try {
        TMediaLibrary library(mount_ + "/MediaLibrary.sqlite");
        ADD_FAILURE() << "a library was opened on a full volume";
    } catch (const EMediaLibraryError& e) {
        EXPECT_NE(e.Message().find("空き領域がない"), std::string::npos) << e.Message();
    }
    try {
        WriteWholeFile(mount_ + "/Lumenquist.INI", std::string(64 * 1024, 's'));
        ADD_FAILURE() << "a file was written on a full volume";
    } catch (const EFileWriteError& e) {
        EXPECT_EQ(e.Code(), ENOSPC) << e.Message();
    }
}

// Another tool wrote a note whose name fusefat cannot make: a rename onto that name would
// remove both files. A save keeps the note as it was and says why.
TEST(FatVolumeNames, ASaveOverANameTheVolumeCannotHoldKeepsTheOldFile) {
    TempDir dir;
    const TFatVolume fat(dir, {{"Notes/買い物メモ.txt", "牛乳\r\n"}});
    if (!fat.Mounted()) GTEST_SKIP() << "no FAT volume through FUSE here (mkfs.vfat, mtools, fusefat, /dev/fuse)";
    const std::string note = fat.Root() + "/Notes/買い物メモ.txt";
    ASSERT_EQ(ReadFileText(note), "牛乳\r\n");
    try {
        WriteWholeFile(note, "牛乳\r\n卵\r\n");
        ADD_FAILURE() << "a file was written under a name the volume cannot hold";
    } catch (const EFileWriteError& e) {
        EXPECT_EQ(e.Message(), "このボリュームには[ 買い物メモ.txt ]という名前のファイルを置けません。");
    }
    EXPECT_EQ(ReadFileText(note), "牛乳\r\n");
    EXPECT_EQ(FilesUnder(fat.Root() + "/Notes"), std::vector<std::string>{"買い物メモ.txt"});
}

}  // namespace
