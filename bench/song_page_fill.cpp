// Speed of the song page with a large player, as the window does it (offscreen): N songs by
// N / 10 artists listed and grouped into the artist tree, the list sorted by title, every row
// checked and totalled; each timed, the best of three runs. Limit at N = 20,000: the fill 1 s.
// Usage: bench_song_page_fill [N]
#include <QApplication>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "desktop/pages/song_page.h"
#include "desktop/song_list_model.h"
#include "foundation/gui/message_box.h"
#include "tests/desktop/test_page_host.h"
#include "tests/support/itunesdb_writer.h"
#include "tests/support/temp_dir.h"

using namespace harrowin;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int n = argc > 1 ? std::max(10, std::atoi(argv[1])) : 20000;
    TempDir dir;
    qputenv("HARROWIN_HOME", QByteArray::fromStdString(dir / "home"));
    QApplication app(argc, argv);
    int boxes = 0;
    SetMessageBoxHook([&boxes](const TMessageRequest& r) {
        std::printf("  message: %s\n", r.Text.c_str());
        ++boxes;
        return r.Buttons == TMsgButtons::Ok ? TMsgResult::Ok : TMsgResult::Yes;
    });

    ItdbDatabase db;
    db.Songs.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int artist = i % (n / 10);
        ItdbSong s;
        s.Id = i + 1;
        s.Title = "曲 " + std::to_string(i);
        s.Artist = (artist % 2 ? "Artist " : "アーティスト ") + std::to_string(artist);
        s.Album = "Album " + std::to_string(artist) + "-" + std::to_string(i % 3);
        s.Size = 4000000;
        s.Location = ":iPod_Control:Music:F00:S" + std::to_string(i) + ".mp3";
        db.Songs.push_back(std::move(s));
    }
    WriteITunesDBToPlayer(dir / "ipod", db);
    dir.Write("ipod/iPod_Control/Device/.keep", std::string());

    auto host = std::make_unique<TTestPageHost>(dir, "ipod");
    TSongPage& page = host->Page<TSongPage>();
    const double fill = Best(3, [&] { page.LoadSongList(); });
    const double sort = Best(3, [&] { page.VideoListViewColumnClick(0); });
    const double check = Best(3, [&] { page.PopMenu_SelectAllClick(1); });
    const int rows = page.SongModel().Count();
    const int artists = page.SongTreeView->topLevelItemCount();
    host.reset();
    SetMessageBoxHook({});

    std::printf("song page over %d songs (rows %d, artists %d, message boxes %d):\n", n, rows, artists, boxes);
    std::printf("  fill and group: %.1f ms\n", fill);
    std::printf("  sort by title: %.1f ms\n", sort);
    std::printf("  check all and total: %.1f ms\n", check);
    const bool within = rows == n && artists == n / 10 && boxes == 0 && fill <= 1000;
    return n != 20000 || within ? 0 : 1;
}
