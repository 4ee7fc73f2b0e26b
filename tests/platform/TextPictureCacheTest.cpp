// The cache of rendered text lines: its bounds in entries and in bytes, and which pictures it drops first.
#include "platform/TextPictureCache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Picture;
using platform::TextPictureCache;

// Fills width times height texels, so a byte count taken from the dimensions and one taken from
// the array agree.
Picture Blank(int width, int height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.texels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFFFFu);
    return picture;
}

// The size the cache is expected to charge for an entry: its text plus four bytes per texel. One
// letter at 10 by 17 gives 1 + 680 = 681.
size_t Bytes(const std::string& text, int width, int height) {
    return text.size() + static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

TEST(TextPictureCacheTest, StaysWithinItsBytesAndEntriesDroppingTheLeastRecentlyUsed) {
    constexpr size_t kMaxBytes = 100000;
    TextPictureCache cache(8, kMaxBytes);
    int drops = 0;
    const auto dropping = [&] { ++drops; };
    // Ever wider lines, as a typewriter's: the oldest go as the bytes fill.
    size_t kept = 0;
    for (int i = 1; i <= 60; ++i) {
        const std::string text(static_cast<size_t>(i), 'a');
        const int dropsBefore = drops;
        const Picture* picture = cache.Keep(text, 0xFFFFFF, Blank(10 * i, 17), dropping);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width, 10 * i);
        EXPECT_LE(cache.Bytes(), kMaxBytes) << i;
        EXPECT_LE(cache.Entries(), 8u) << i;
        EXPECT_LE(drops - dropsBefore, 1) << "told once however many go";
        kept += Bytes(text, 10 * i, 17);
        if (kept <= kMaxBytes && i <= 8) {
            EXPECT_EQ(drops, 0) << i;
            EXPECT_EQ(cache.Bytes(), kept);
        }
    }
    EXPECT_EQ(cache.Find(std::string(60, 'a'), 0xFFFFFF)->width, 600);
    EXPECT_EQ(cache.Find(std::string(1, 'a'), 0xFFFFFF), nullptr);
    EXPECT_EQ(cache.Find(std::string(60, 'a'), 0x000000), nullptr) << "another colour";

    cache.Clear();
    EXPECT_EQ(cache.Entries(), 0u);
    EXPECT_EQ(cache.Bytes(), 0u);
}

TEST(TextPictureCacheTest, APictureFoundLatelyOutlivesOlderOnesAndStaysWhereItIs) {
    TextPictureCache cache(3, 1 << 20);
    // Sizes are tiny here, so the bound of three entries decides. The Find below makes "second"
    // the oldest before "fourth" arrives, and the equal pointers show that neither lookups nor
    // drops move a kept picture.
    const Picture* first = cache.Keep("first", 1, Blank(4, 4), nullptr);
    cache.Keep("second", 1, Blank(4, 4), nullptr);
    cache.Keep("third", 1, Blank(4, 4), nullptr);
    EXPECT_EQ(cache.Find("first", 1), first);
    cache.Keep("fourth", 1, Blank(4, 4), nullptr);
    EXPECT_EQ(cache.Find("first", 1), first);
    EXPECT_EQ(cache.Find("second", 1), nullptr);
    EXPECT_NE(cache.Find("third", 1), nullptr);
    EXPECT_NE(cache.Find("fourth", 1), nullptr);
}

TEST(TextPictureCacheTest, APictureLargerThanTheBoundIsKeptAlone) {
    TextPictureCache cache(128, 1000);
    cache.Keep("small", 1, Blank(5, 5), nullptr);
    int drops = 0;
    // This entry needs 5 + 6800 bytes against a bound of 1000, yet Keep must still return a usable
    // picture. The oversize lasts until the next Keep pushes it out.
    const Picture* large = cache.Keep("large", 1, Blank(100, 17), [&] { ++drops; });
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(cache.Entries(), 1u);
    EXPECT_EQ(cache.Find("large", 1), large);
    cache.Keep("small", 1, Blank(5, 5), nullptr);
    EXPECT_EQ(cache.Entries(), 1u);
    EXPECT_LE(cache.Bytes(), 1000u);
}

}  // namespace
