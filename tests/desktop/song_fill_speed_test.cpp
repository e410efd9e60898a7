// The song page with a large player: the work of listing the songs, grouping them into the
// artist tree, sorting and totalling grows in step with the player, never faster. It is counted
// in the allocations that its rows, sort keys, tree items and window messages make;
// bench/song_page_fill times it.
#include <QTreeWidget>
#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <new>

#include "desktop/pages/song_page.h"
#include "desktop/song_list_model.h"
#include "tests/desktop/song_test_player.h"
#include "tests/desktop/test_page_host.h"

using namespace harrowin;

namespace {

std::atomic<long long> g_allocations{0};

void* CountedAllocation(std::size_t size) {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}

}  // namespace

// Every allocation by new in this program is counted here; malloc() gives it, free() takes it back.
void* operator new(std::size_t size) {
    if (void* p = CountedAllocation(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

class SongFillSpeedTest : public QObject {
    Q_OBJECT
private slots:
    void theWorkGrowsInStepWithThePlayer();

private:
    void Fill(int songs, const QString& total, long long& allocations);
};

// A player of songs by songs / 10 artists, three albums each, every song of 4,000,000 bytes:
// the allocations of filling the page, sorting the list by title and checking every row (the
// status then shows the total in megabytes).
void SongFillSpeedTest::Fill(int songs, const QString& total, long long& allocations) {
    TempDir dir;
    TRecordedBoxes boxes;
    ItdbDatabase db;
    db.Songs.reserve(static_cast<size_t>(songs));
    for (int i = 0; i < songs; ++i) {
        const int artist = i % (songs / 10);
        db.Songs.push_back(TestSong(i + 1, "曲 " + std::to_string(i),
                                    (artist % 2 ? "Artist " : "アーティスト ") + std::to_string(artist),
                                    "Album " + std::to_string(artist) + "-" + std::to_string(i % 3), 4000000));
    }
    WriteTestPlayer(dir, "ipod", db, false);
    auto host = std::make_unique<TTestPageHost>(dir, "ipod");
    TSongPage& page = host->Page<TSongPage>();
    const long long before = g_allocations;
    page.LoadSongList();
    QCOMPARE(page.SongModel().Count(), songs);
    QCOMPARE(page.SongTreeView->topLevelItemCount(), songs / 10);
    QCOMPARE(page.SongTreeView->topLevelItem(0)->childCount(), 3);
    QCOMPARE(host->StatusText(1), QString("%1 曲を読み込みました").arg(songs));
    page.VideoListViewColumnClick(0);
    page.PopMenu_SelectAllClick(1);
    allocations = g_allocations - before;
    QCOMPARE(host->StatusText(1), QString("%1 曲を選択しています ( 合計 %2 MB )").arg(songs).arg(total));
    QVERIFY(boxes.Boxes.empty());
}

void SongFillSpeedTest::theWorkGrowsInStepWithThePlayer() {
    long long small = 0, large = 0;
    Fill(5000, "19,073.5", small);
    if (QTest::currentTestFailed()) return;
    Fill(20000, "76,293.9", large);
    if (QTest::currentTestFailed()) return;
    qInfo("allocations: %lld for 5000 songs, %lld for 20000", small, large);
    QVERIFY2(large < 5 * small, "four times the songs took more than five times the work");
}

QTEST_MAIN(SongFillSpeedTest)
#include "song_fill_speed_test.moc"
