// A FAT volume of a test's own, mounted through FUSE (fusefat) while the object lives: no
// permissions (chmod fails with ENOSYS), names folded by case, as on a player or a memory card.
// Not mounted where mkfs.vfat, fusefat or /dev/fuse are missing (or mtools, for files put in
// first); the test then skips.
#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

// A file the image holds before it is mounted: its path inside the volume ("Notes/a.txt") and
// its bytes. Written by mtools, so that it may have a name that fusefat cannot make.
struct TFatFile {
    std::string Path;
    std::string Bytes;
};

class TFatVolume {
public:
    // Makes a 16 MiB image in the folder, holding the files, and mounts it on the folder's "fat".
    explicit TFatVolume(const TempDir& dir, const std::vector<TFatFile>& files = {});
    ~TFatVolume();
    TFatVolume(const TFatVolume&) = delete;
    TFatVolume& operator=(const TFatVolume&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Root() const { return root_; }

private:
    std::string root_;
    bool mounted_ = false;
};
