// What a document may hold: the memory its pictures take, what a score file's pictures would
// make of it by the sizes their headers declare, the 4 GiB a file may not pass, and the main
// images whose canvas and frame view the picture limit allows.
#include <gtest/gtest.h>

#include <map>

#include "DocumentFixture.h"
#include "editor/model/scorefile.h"
#include "imagelib/KvDIBTestFiles.h"

namespace {

constexpr std::int64_t PM(std::int64_t Width, std::int64_t Height) {
    return PictureMemory(Width, Height);
}

// The headers of a 24-bit picture of Width x Height and nothing of its pixels: what the count
// reads, and a picture whose reading fails at once.
TBytes DeclaredPicture(std::int32_t Width, std::int32_t Height, std::uint32_t HeaderSize = 40) {
    TTestDIB dib;
    dib.HeaderSize = HeaderSize;
    dib.Width = Width;
    dib.Height = Height;
    dib.BitCount = 24;
    return dib.File();
}

// A score file of the current version holding Main (none when empty) and the pictures Casts
// by their stream (channel * CastSlotCount + slot).
TMemoryStream ScoreFile(const TBytes& Main, const std::map<int, TBytes>& Casts) {
    TMemoryStream stream;
    WriteScoreMagic(stream);
    TScoreTail tail;
    stream.WriteBuffer(Main.data(), std::int64_t(Main.size()));
    tail.MainImageSize = std::int32_t(Main.size());
    for (const auto& [index, bytes] : Casts) {
        stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
        tail.CastImageSizes[std::size_t(index)] = std::int32_t(bytes.size());
    }
    WriteScoreTail(stream, tail);
    return stream;
}

TScoreTail TailOf(TMemoryStream& Stream) {
    std::vector<std::uint8_t> bytes(std::size_t(ScoreTailSize(sv36)));
    Stream.SetPosition(Stream.GetSize() - std::int64_t(bytes.size()));
    Stream.ReadBuffer(bytes.data(), std::int64_t(bytes.size()));
    TScoreTail tail;
    DecodeScoreTail(bytes.data(), sv36, tail);
    return tail;
}

class DocumentLimitsTest : public DocumentFixture {
protected:
    std::int64_t MemoryAfterLoad(TMemoryStream Stream) {
        return PictureMemoryAfterLoad(Stream, TailOf(Stream), Doc);
    }

    void SetMainImage(int Width, int Height) {
        MakeSolid(*Doc.MainImage, Width, Height, clWhite);
        Doc.RebuildCanvas();
    }
};

// Each picture counts by its own headers, whatever their length or row order; the main
// image brings its canvas, 50 pixels wider on every side.
TEST_F(DocumentLimitsTest, EachPictureOfAFileCountsAsItsOwnHeadersDeclare) {
    const std::int64_t memory = MemoryAfterLoad(
        ScoreFile(DeclaredPicture(300, 200), {{0, DeclaredPicture(7, -5, 108)},
                                              {4 * CastSlotCount + 19, DeclaredPicture(11, 3, 124)},
                                              {9 * CastSlotCount + 2, DeclaredPicture(2, 2, 12)}}));
    EXPECT_EQ(memory, PM(300, 200) + PM(400, 300) + PM(7, 5) + PM(11, 3) + PM(2, 2));
}

// What the file brings takes the place of the main image, its canvas and the casts it
// replaces; casts in slots the file has no picture for, and a main image the file does not
// replace, stay counted.
TEST_F(DocumentLimitsTest, PicturesAFileReplacesCountOnlyOnce) {
    SetMainImage(40, 30);
    AddCast(1, 0, 10, 10, clRed);
    AddCast(1, 1, 20, 20, clRed);
    AddCast(2, 0, 5, 5, clRed);
    const std::int64_t held = PM(40, 30) + PM(140, 130) + PM(10, 10) + PM(20, 20) + PM(5, 5);
    EXPECT_EQ(Doc.HeldPictureMemory(), held);

    EXPECT_EQ(MemoryAfterLoad(ScoreFile(DeclaredPicture(50, 20), {{CastSlotCount, DeclaredPicture(6, 6)}})),
              PM(50, 20) + PM(150, 120) + PM(6, 6) + PM(20, 20) + PM(5, 5));
    EXPECT_EQ(MemoryAfterLoad(ScoreFile({}, {{2 * CastSlotCount, DeclaredPicture(9, 9)}})),
              held - PM(5, 5) + PM(9, 9));
}

// Four pictures of 1 GiB fill the document's 4 GiB exactly: such a file goes on to be read
// (and fails here only on its cut pictures); one pixel more is refused before any picture is.
TEST_F(DocumentLimitsTest, AFileIsRefusedOnlyWhenItsPicturesPassFourGiB) {
    std::map<int, TBytes> casts;
    for (int s = 0; s < 4; ++s)
        casts[s] = DeclaredPicture(16384, 16384);
    ASSERT_EQ(MemoryAfterLoad(ScoreFile({}, casts)), MaxDocumentPictureBytes);
    TMemoryStream full = ScoreFile({}, casts);
    try {
        ReadScoreFile(full, Doc);
        ADD_FAILURE() << "the cut pictures were read";
    } catch (const EOutOfResources&) {
        ADD_FAILURE() << "refused by the document's bound";
    } catch (const Exception&) {
    }

    casts[CastSlotCount] = DeclaredPicture(1, 1);
    TMemoryStream over = ScoreFile({}, casts);
    EXPECT_THROW(ReadScoreFile(over, Doc), EOutOfResources);
    EXPECT_EQ(Doc.Channels[0].CastCount, 0);
}

// The canvas of a main image, and its frame view at the zoom, stay within the picture limit
// of 2^28 pixels: a side of 16284 plus the margins is 16384 pixels.
TEST_F(DocumentLimitsTest, AMainImageFitsWhileItsCanvasViewAtTheZoomDoes) {
    EXPECT_TRUE(Doc.MainImageFits(16284, 16284));
    EXPECT_FALSE(Doc.MainImageFits(16285, 16284));
    EXPECT_FALSE(Doc.MainImageFits(16284, 16285));
    Doc.SetZoomFactor(2);
    EXPECT_TRUE(Doc.MainImageFits(8092, 8092));
    EXPECT_FALSE(Doc.MainImageFits(8093, 8092));
    EXPECT_FALSE(Doc.MainImageFits(8092, 8093));
}

} // namespace
