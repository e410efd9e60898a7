// Arbitrary bytes as HarrowinCast's episode list ("Lumenquist.LST"): loaded, saved and loaded
// again, the list is the same, episode for episode and field for field, when the file was UTF-8;
// with lines of other codes a value goes back as the bytes it was read from, and lines that
// the list does not keep may have swayed how the first file read, so there the list as saved
// is what reads back the same: a second round changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/encoding.h"
#include "fuzz/fuzz_files.h"
#include "harrowincast_work/episode_list.h"

using namespace harrowincast;

namespace {

bool SameEpisode(const TPodCastItem& a, const TPodCastItem& b) {
    return a.TITLE == b.TITLE && a.BLOGNAME == b.BLOGNAME && a.CAPTION == b.CAPTION && a.AUTHOR == b.AUTHOR &&
           a.DATE == b.DATE && a.FILE == b.FILE && a.DESCRIPTION == b.DESCRIPTION && a.FORDELETENAME == b.FORDELETENAME;
}

void SaveAndLoad(const TPodCastList& list, const std::string& path, TPodCastList& loaded) {
    list.SaveToFile(path);
    loaded.LoadFromFile(path);
    if (loaded.Count() != list.Count()) __builtin_trap();
}

void SameList(const TPodCastList& a, const TPodCastList& b) {
    for (int i = 0; i < a.Count(); ++i) {
        if (!SameEpisode(*a.GetItem(i), *b.GetItem(i))) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteFile("Lumenquist.LST", fuzz::AsText(data, size));
    TPodCastList first;
    first.LoadFromFile(path);
    // Never more episodes than the file has lines.
    if (first.Count() > static_cast<int>(size)) __builtin_trap();
    TPodCastList again;
    SaveAndLoad(first, fuzz::WorkFolder() + "/saved.LST", again);
    if (encoding::IsValidUtf8(fuzz::AsText(data, size))) SameList(first, again);
    TPodCastList third;
    SaveAndLoad(again, fuzz::WorkFolder() + "/saved2.LST", third);
    SameList(again, third);
    return 0;
}
