/*
 * Tests memory blocks made with CreateFileMapping and viewed through MapViewOfFile. A block lives
 * until its handle is closed and its last view unmapped, and LiveFileMappings counts the live
 * blocks. Views of one mapping share one address, and a new block reads zero even where released
 * storage is reused. DiscardViewPages zeroes only the whole pages inside a range. Null handles or
 * views, sizes of zero or near SIZE_MAX, and a second unmap or close all return failure values.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "toolkit/graphics/FileMapping.h"

namespace {

// Makes and maps a mapping, fills it with Fill.
std::uint8_t* MakeFilled(THandle& Mapping, std::size_t Size, std::uint8_t Fill) {
    // Mapping is set even when the view fails, so the caller still holds a handle to close. The
    // memset is skipped on a null view.
    Mapping = CreateFileMapping(Size);
    auto* view = static_cast<std::uint8_t*>(MapViewOfFile(Mapping));
    if (view != nullptr) std::memset(view, Fill, Size);
    return view;
}

bool AllZero(const std::uint8_t* Bytes, std::size_t Size) {
    for (std::size_t i = 0; i < Size; ++i)
        if (Bytes[i] != 0) return false;
    return true;
}

} // namespace

TEST(FileMapping, StorageMadeAfterReleasedStorageIsZeroFilled) {
    // Counts are checked relative to the live total at entry, not against zero.
    const std::size_t live = LiveFileMappings();
    // Small sizes come back from the heap's free lists, large ones from fresh pages.
    for (std::size_t size : {std::size_t(4), std::size_t(1920), std::size_t(230400), std::size_t(4 << 20)}) {
        THandle first = 0;
        std::uint8_t* view = MakeFilled(first, size, 0xA5);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(UnmapViewOfFile(view));
        ASSERT_TRUE(CloseHandle(first));
        // Unmapping the only view and closing the handle releases the block, so the count is back
        // to where it started.
        EXPECT_EQ(LiveFileMappings(), live);

        THandle second = CreateFileMapping(size);
        auto* again = static_cast<std::uint8_t*>(MapViewOfFile(second));
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(AllZero(again, size)) << size;
        EXPECT_EQ(FileMappingSize(second), size);
        EXPECT_TRUE(UnmapViewOfFile(again));
        // A view unmaps once, and a second call on the same pointer reports failure.
        EXPECT_FALSE(UnmapViewOfFile(again)); // once only
        EXPECT_TRUE(CloseHandle(second));
    }
    EXPECT_EQ(LiveFileMappings(), live);
}

TEST(FileMapping, ViewsOfOneMappingAreOneBlock) {
    THandle mapping = 0;
    std::uint8_t* first = MakeFilled(mapping, 256, 7);
    auto* second = static_cast<std::uint8_t*>(MapViewOfFile(mapping));
    ASSERT_NE(second, nullptr);
    // A second view of one mapping is the same address, so a write through one shows in the other.
    EXPECT_EQ(second, first);
    second[10] = 99;
    EXPECT_EQ(first[10], 99);
    // A view given back and taken again still shows the mapping's bytes.
    ASSERT_TRUE(UnmapViewOfFile(second));
    auto* third = static_cast<std::uint8_t*>(MapViewOfFile(mapping));
    ASSERT_NE(third, nullptr);
    // Unmapping one view and mapping again still shows byte 10 as 99 and byte 11 as the fill 7.
    EXPECT_EQ(third[10], 99);
    EXPECT_EQ(third[11], 7);
    EXPECT_TRUE(UnmapViewOfFile(third));
    EXPECT_TRUE(UnmapViewOfFile(first));
    EXPECT_TRUE(CloseHandle(mapping));
}

TEST(FileMapping, BlockLivesUntilHandleClosedAndLastViewUnmapped) {
    const std::size_t live = LiveFileMappings();
    // Views outliving the handle keep the bytes.
    THandle mapping = 0;
    std::uint8_t* view = MakeFilled(mapping, 64, 3);
    auto* other = static_cast<std::uint8_t*>(MapViewOfFile(mapping));
    ASSERT_TRUE(CloseHandle(mapping));
    // A handle closes once, and closing it again fails.
    EXPECT_FALSE(CloseHandle(mapping)); // closed once only
    // The handle is closed but two views are still mapped, so the block is still counted.
    EXPECT_EQ(LiveFileMappings(), live + 1);
    ASSERT_TRUE(UnmapViewOfFile(other));
    EXPECT_EQ(view[63], 3);
    // One view remains, so its bytes are still readable and the count is unchanged.
    EXPECT_EQ(LiveFileMappings(), live + 1);
    ASSERT_TRUE(UnmapViewOfFile(view));
    EXPECT_EQ(LiveFileMappings(), live);

    // A handle without views keeps its block until it is closed.
    mapping = CreateFileMapping(16);
    view = static_cast<std::uint8_t*>(MapViewOfFile(mapping));
    ASSERT_TRUE(UnmapViewOfFile(view));
    // With no views left, the open handle alone keeps the block, and a new view reads its zero
    // fill.
    EXPECT_EQ(LiveFileMappings(), live + 1);
    view = static_cast<std::uint8_t*>(MapViewOfFile(mapping));
    EXPECT_TRUE(AllZero(view, 16));
    ASSERT_TRUE(UnmapViewOfFile(view));
    ASSERT_TRUE(CloseHandle(mapping));
    EXPECT_EQ(LiveFileMappings(), live);
}

TEST(FileMapping, RefusesEmptyAndImpossibleSizes) {
    EXPECT_EQ(CreateFileMapping(0), 0u);
    // SIZE_MAX and the size just below it cannot be allocated, so 0 comes back instead of a
    // handle.
    EXPECT_EQ(CreateFileMapping(SIZE_MAX), 0u);
    EXPECT_EQ(CreateFileMapping(SIZE_MAX - 8), 0u);
    EXPECT_EQ(MapViewOfFile(0), nullptr);
    EXPECT_FALSE(UnmapViewOfFile(nullptr));
    EXPECT_FALSE(CloseHandle(0));
    EXPECT_EQ(FileMappingSize(0), 0u);
}

TEST(FileMapping, DiscardedPagesReadZeroAndTheBytesAroundThemStay) {
    // The page size comes from the system, so the positions below hold for any page size p.
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t size = 6 * page;
    THandle mapping = 0;
    std::uint8_t* view = MakeFilled(mapping, size, 0xA5);
    ASSERT_NE(view, nullptr);
    // The range starts and ends inside pages: only the pages wholly within it go.
    const std::size_t offset = page / 2;
    const std::size_t length = 3 * page;
    ASSERT_TRUE(DiscardViewPages(view, offset, length));
    const auto address = reinterpret_cast<std::uintptr_t>(view);
    for (std::size_t i = 0; i < size; ++i) {
        // Each byte is judged by the page that holds its real address, so the view need not start
        // on a page boundary.
        const std::uintptr_t pageStart = (address + i) / page * page;
        const bool gone = pageStart >= address + offset && pageStart + page <= address + offset + length;
        ASSERT_EQ(view[i], gone ? 0 : 0xA5) << i;
    }
    // A discarded page takes new bytes again.
    const std::size_t firstGone = (address + offset + page - 1) / page * page - address;
    view[firstGone] = 7;
    EXPECT_EQ(view[firstGone], 7);

    // Nothing outside the mapping is touched; an empty range gives back nothing.
    EXPECT_FALSE(DiscardViewPages(view, 0, size + 1));
    EXPECT_FALSE(DiscardViewPages(view, size + 1, 0));
    EXPECT_FALSE(DiscardViewPages(nullptr, 0, 0));
    // An empty range at the very end is accepted, while bytes 0 and size - 1 keep 0xA5.
    EXPECT_TRUE(DiscardViewPages(view, size, 0));
    EXPECT_EQ(view[0], 0xA5);
    EXPECT_EQ(view[size - 1], 0xA5);
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_TRUE(CloseHandle(mapping));
}
