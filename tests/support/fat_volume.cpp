#include "tests/support/fat_volume.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace {

// The exit code of the program, -1 when it could not run; fusefat talks about the volume it
// mounted, so nothing it prints is shown. `environment` adds "NAME=value" variables.
int RunQuietly(std::vector<std::string> args, std::vector<std::string> environment = {}) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        for (std::string& variable : environment) putenv(variable.data());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Puts the file into the image with its folders: mtools takes the name in the locale's
// encoding, so it runs in a UTF-8 one.
bool PutFile(const TempDir& dir, const std::string& image, const TFatFile& file) {
    const std::vector<std::string> environment = {"LC_ALL=C.UTF-8", "MTOOLS_SKIP_CHECK=1"};
    for (size_t slash = file.Path.find('/'); slash != std::string::npos; slash = file.Path.find('/', slash + 1)) {
        // A folder made for an earlier file fails here, and is there all the same.
        RunQuietly({"mmd", "-i", image, "::/" + file.Path.substr(0, slash)}, environment);
    }
    const std::string source = dir.Write("fat-file", file.Bytes);
    return RunQuietly({"mcopy", "-i", image, source, "::/" + file.Path}, environment) == 0;
}

}  // namespace

TFatVolume::TFatVolume(const TempDir& dir, const std::vector<TFatFile>& files) : root_(dir / "fat") {
    const std::string image = dir / "fat.img";
    std::error_code ec;
    std::filesystem::create_directories(root_, ec);
    std::filesystem::resize_file(dir.Write("fat.img", ""), 16 << 20, ec);
    bool made = !ec && RunQuietly({"mkfs.vfat", "-n", "CARD", image}) == 0;
    for (const TFatFile& file : files) made = made && PutFile(dir, image, file);
    mounted_ = made && RunQuietly({"fusefat", "-o", "rw+", image, root_}) == 0;
}

TFatVolume::~TFatVolume() {
    if (mounted_) RunQuietly({"fusermount", "-u", "-z", root_});
}
