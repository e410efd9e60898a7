// Arbitrary bytes as the record of news pages ("NewsPages.LST"): read, a page of a site named by
// the input entered in it and written as a division writes one, a site written, the sites no
// longer listed dropped and the record saved. No file outside the notes folder and no page just
// written is ever removed; the record as a kill leaves it after a page's entry knows that page,
// whatever time the page got; and the saved record reads again and still knows it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/file_write.h"
#include "fuzz/fuzz_files.h"
#include "harrowin_work/news_download.h"

using namespace harrowin;

namespace {

// The page's time moved on, as a page named but never given its time bears the time of its
// write.
void TimeLater(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) __builtin_trap();
    const struct timespec times[2] = {{0, UTIME_OMIT}, {st.st_mtime + 100, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    const std::string record = fuzz::WriteFile("RDFData/NewsPages.LST", input);
    const std::string notes = fuzz::WorkFolder() + "/Notes/";
    const std::string outside = fuzz::WriteFile("Outside.txt", "not a note");
    const std::string written = fuzz::WriteFile("Notes/RSS News/A.txt", "page");
    fuzz::WriteFile("Notes/RSS News/A 001.txt", "page");
    // A name with the characters a record line escapes, and bytes of the input as the page.
    const std::string site = "B" + std::string(input.substr(0, std::min<size_t>(input.size(), 24)));
    const std::string entered = notes + "RSS News/B\t%0A\r\n 001.txt";
    const std::string bytes(input.substr(0, std::min<size_t>(input.size(), 512)));
    {
        TNewsPages pages(record, notes);
        (void)pages.MayReplace(written);
        (void)pages.MayReplace(outside);
        pages.SiteWritten("A", notes + "RSS News", {written}, true);
        if (pages.Refusal().empty()) {
            pages.PageWriting(site, entered, bytes);
            WriteWholeFile(entered, bytes);
            TimeLater(entered);
            if (!TNewsPages(record, notes).MayReplace(entered)) __builtin_trap();
            pages.PageWritten(entered);
            pages.SiteWritten(site, notes + "RSS News", {entered}, true);
        }
        pages.DropSitesOtherThan({"A", site});
        pages.Save();
    }
    if (::access(outside.c_str(), F_OK) != 0 || ::access(written.c_str(), F_OK) != 0) __builtin_trap();
    const TNewsPages again(record, notes);
    (void)again.MayReplace(written);
    if (again.Refusal().empty() && !again.MayReplace(entered)) __builtin_trap();
    return 0;
}
