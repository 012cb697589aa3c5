// The frame-set GIF writer: the bytes of its blocks, the file decoded by giflib, a GIF read,
// reduced and written again read back equal by the editor's own reader, and the names of
// numbered BMP sequences.
#include <QTemporaryDir>

#include "SaveTestSupport.h"
#include "frameset/model/gifreadsave.h"

namespace {

// Item numbers handed to ReduceFrameColors; the sixteen-colour test below shows that item 5 leaves
// a palette of 16 entries, and Item256 is what Save uses unless told otherwise.
constexpr int Item256 = 1;
constexpr int Item16 = 5;

// Each test gets its own temporary folder, so files written by one test never meet another's, and
// QTemporaryDir removes the folder and its files when the fixture is destroyed.
class SaveGifTest : public FrameSetModelTest {
protected:
    // An assertion failing in SetUp stops the test before its body runs, so no test writes into a
    // folder that could not be made.
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    std::string Path(const std::string& Name) const { return FDir.path().toStdString() + "/" + Name; }

    // Reduces and saves the list as the save command does, and returns the file's bytes.
    TBytes Save(int Item = Item256) {
        // The reduction runs first because the writer takes the frames' pictures and
        // GlobalColorCount as they are; Header and FrameHeader do not reduce, so tests that call
        // them reduce beforehand.
        ReduceFrameColors(Doc, Item, {});
        SaveFrameSetGif(Doc, Path("out.gif"), {});
        return FileBytes(Path("out.gif"));
    }
    // Only the header part: the screen descriptor, the global table and, with more than one frame,
    // the looping block; one frame of 16 colours gives 13 + 16 * 3 bytes.
    TBytes Header() const {
        TMemoryStream stream;
        WriteFrameSetGifHeader(stream, Doc);
        return stream.Bytes();
    }
    // The 8-byte control block, the 10-byte image descriptor and the byte of the minimum code
    // size, 19 bytes in all as the three-colour test spells out; no image data follows.
    TBytes FrameHeader(int Index) const {
        TMemoryStream stream;
        WriteFrameSetGifFrameHeader(stream, Doc, Index);
        return stream.Bytes();
    }

private:
    QTemporaryDir FDir;
};

// A picture of Colors colours in stripes.
std::unique_ptr<TKvDIB> Stripes(int Width, int Height, int Colors, int Seed = 0) {
    // Pixel (x, y) gets the table colour of ((x + y) % Colors) * 9 under Seed, so Colors index
    // values repeat along the diagonals; for Colors 4 they are 0, 9, 18 and 27.
    return TrueColorPicture(Width, Height,
                            [=](int x, int y) { return TableColor(((x + y) % Colors) * 9, Seed); });
}

// Looks for the application identifier anywhere in the raw bytes rather than walking the blocks.
bool HasLoopBlock(const TBytes& Gif) {
    const std::string text(Gif.begin(), Gif.end());
    return text.find("NETSCAPE2.0") != std::string::npos;
}

// The first Append fixes the screen at 20 x 12; the frames differ in size and place, and the third
// keeps the default delay and disposal of 0, as the expected arrays show.
TEST_F(SaveGifTest, GiflibReadsThePixelsPositionsWaitsDisposalAndTransparency) {
    auto a = Stripes(7, 5, 4);
    auto b = Stripes(3, 6, 3, 50);
    auto c = Stripes(10, 2, 5, 90);
    Append(*a, 0, 0, 20, 12).Delay = 10;
    TFrameEntry& second = Append(*b, 12, 4);
    second.Delay = 150;
    second.Disposal = 2;
    second.Transparent = true;
    second.TransparentPoint = {0, 5}; // a point in the first column is a point
    TFrameEntry& third = Append(*c, 5, 9);
    third.Disposal = 3;
    // Taken before Save reduces the pictures, so the comparison for each frame shows that a
    // reduction to 256 colours keeps every pixel's colour for pictures of so few colours.
    std::vector<std::vector<TColor>> colors{FrameColors(Doc, 0), FrameColors(Doc, 1), FrameColors(Doc, 2)};

    const TDecodedGif gif = DecodeGif(Save());
    EXPECT_EQ(20, gif.Width);
    EXPECT_EQ(12, gif.Height);
    EXPECT_EQ(Doc.GlobalColorCount, gif.GlobalColorCount);
    ASSERT_EQ(3u, gif.Frames.size());
    const int lefts[] = {0, 12, 5}, tops[] = {0, 4, 9}, widths[] = {7, 3, 10}, heights[] = {5, 6, 2};
    const int delays[] = {10, 150, 0}, disposals[] = {0, 2, 3};
    for (std::size_t i = 0; i < 3; ++i) {
        const TDecodedFrame& frame = gif.Frames[i];
        EXPECT_EQ(lefts[i], frame.Left);
        EXPECT_EQ(tops[i], frame.Top);
        EXPECT_EQ(widths[i], frame.Width);
        EXPECT_EQ(heights[i], frame.Height);
        // The writer puts every frame through the one global table, which GlobalTableColors relies
        // on.
        EXPECT_FALSE(frame.HasLocalTable);
        ASSERT_TRUE(frame.HasControl);
        EXPECT_EQ(delays[i], frame.Delay);
        EXPECT_EQ(disposals[i], frame.Disposal);
        EXPECT_EQ(colors[i], GlobalTableColors(gif, frame)) << "frame " << i;
    }
    EXPECT_EQ(NO_TRANSPARENT_COLOR, gif.Frames[0].TransparentIndex);
    // The index of the reduced picture at the transparent point.
    EXPECT_EQ(Doc.FrameList[1].Image->GetPixels(0, 5), gif.Frames[1].TransparentIndex);
    // Save also leaves the document's TransparentIndex equal to the index it wrote.
    EXPECT_EQ(Doc.FrameList[1].TransparentIndex, gif.Frames[1].TransparentIndex);
}

// A screen side and a frame position take the field's whole 16 bits.
TEST_F(SaveGifTest, AScreenAndAPositionOf65535AreSaved) {
    // Position plus width lies past the screen's edge, and the writer still writes both fields
    // unchanged.
    auto picture = Stripes(1, 1, 1);
    Append(*picture, 65535, 65535, 65535, 65535);
    const TDecodedGif gif = DecodeGif(Save());
    EXPECT_EQ(65535, gif.Width);
    EXPECT_EQ(65535, gif.Height);
    ASSERT_EQ(1u, gif.Frames.size());
    EXPECT_EQ(65535, gif.Frames[0].Left);
    EXPECT_EQ(65535, gif.Frames[0].Top);
}

// With one frame the control packed byte is 0x03, user input 0x02 and transparent 0x01, with the
// disposal bits at zero even though the frame's Disposal is 3.
TEST_F(SaveGifTest, OneFrameIsAStillPictureWithoutLoopBlock) {
    auto picture = Stripes(4, 4, 2);
    TFrameEntry& frame = Append(*picture);
    frame.Disposal = 3;
    frame.Transparent = true;
    frame.TransparentPoint = {1, 0};
    const TBytes gif = Save();
    EXPECT_FALSE(HasLoopBlock(gif));
    const TBytes control = FrameHeader(0);
    EXPECT_EQ((TBytes{0x21, 0xF9, 0x04, 0x03}), TBytes(control.begin(), control.begin() + 4));
    // Comment and trailer close every file.
    const std::string tail(gif.end() - 17, gif.end());
    // 17 bytes: comment introducer and label, length 12, the 12 text bytes, the sub-block
    // terminator 0 and the trailer 0x3B.
    EXPECT_EQ(std::string("\x21\xFE\x0C"
                          "Palvenor 30x\x00\x3B",
                          17),
              tail);
}

// Two frames make an animation, so the header ends in the looping block, whose count bytes 0, 0
// mean endless play, and each frame's disposal goes into bits 2 to 4 of its packed byte.
TEST_F(SaveGifTest, TwoFramesLoopEndlesslyAndCarryTheirDisposal) {
    auto picture = Stripes(4, 4, 2);
    Append(*picture).Disposal = 2;
    Append(*picture).Disposal = 1;
    // Header does not reduce on its own, so the reduction a save would do comes first.
    ReduceFrameColors(Doc, Item256, {});
    const TBytes header = Header();
    const TBytes loop{0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
    EXPECT_EQ(loop, TBytes(header.end() - 19, header.end()));
    // Byte 3 is the control block's packed byte; Disposal 2 gives 2 << 2 = 8, with no user-input
    // or transparency bit set for these animation frames.
    EXPECT_EQ(2 << 2, FrameHeader(0)[3]);
    EXPECT_EQ(1 << 2, FrameHeader(1)[3]);
}

// The 300 x 2 screen is written little-endian as 0x2C 0x01 and 0x02 0x00; 0x83 is the global-table
// flag 0x80 with size code 3, so 2^(3+1) = 16 entries, hence 13 + 48 header bytes.
TEST_F(SaveGifTest, SixteenColoursGiveTheTableAndCodeSizesOfSixteen) {
    auto picture =
        TrueColorPicture(64, 64, [](int x, int y) { return TColor(RGB(x * 4, y * 4, (x + y) * 2)); });
    Append(*picture, 0, 0, 300, 2);
    ReduceFrameColors(Doc, Item16, {});
    ASSERT_EQ(16, Doc.FrameList[0].Image->GetPaletteSize());
    const TBytes header = Header();
    EXPECT_EQ((TBytes{'G', 'I', 'F', '8', '9', 'a', 0x2C, 0x01, 0x02, 0x00, 0x83, 0, 0}),
              TBytes(header.begin(), header.begin() + 13));
    EXPECT_EQ(13u + 16 * 3, header.size());
    const TBytes frame = FrameHeader(0);
    // Byte 17 is the descriptor's packed byte, whose low bits hold size code 3 for the frame's 16
    // colours without the local-table flag, and byte 18 is the minimum code size 4.
    EXPECT_EQ(3, frame[17]);
    EXPECT_EQ(4, frame[18]);
}

// Three colours need indexes 0 to 2, so the code size is 2 and the frame's size code 1, while the
// global table has 8 entries, size code 2 in 0x82; delay 150 is 0x96 0x00 and the single still
// frame gets packed 0x02.
TEST_F(SaveGifTest, AFrameOfThreeColoursUsesCodeSizeTwoUnderATableOfEight) {
    auto picture = Stripes(5, 5, 3);
    TFrameEntry& frame = Append(*picture, 2, 3);
    frame.Delay = 150;
    ReduceFrameColors(Doc, Item16, {});
    ASSERT_EQ(3, Doc.FrameList[0].Image->GetPaletteSize());
    EXPECT_EQ(8, Doc.GlobalColorCount);
    EXPECT_EQ(0x82, Header()[10]);
    // Control: packed, delay $96 $00, index, terminator; descriptor: position, size, packed.
    EXPECT_EQ((TBytes{0x21, 0xF9, 4, 0x02, 0x96, 0x00, 0, 0, 0x2C, 2, 0, 3, 0, 5, 0, 5, 0, 1, 2}),
              FrameHeader(0));
}

TEST_F(SaveGifTest, EveryTransparentFrameIsWrittenWithTheIndexAtItsPoint) {
    // Pictures in one palette, as a reduction leaves them, whose indexes are stale.
    TKvDIB picture(4, 2, 8, 8);
    for (int x = 0; x < 4; ++x)
        picture.SetPixels(x, 1, x + 2);
    Append(picture);
    Append(picture);
    Append(picture);
    // No reduction runs here, so the global count the writer needs is set by hand.
    Doc.GlobalColorCount = 8;
    for (int i = 0; i < 3; ++i) {
        TFrameEntry& frame = Doc.FrameList[std::size_t(i)];
        frame.Transparent = i != 1;
        frame.TransparentPoint = {i + 1, 1};
        frame.TransparentIndex = 7;
    }
    SaveFrameSetGif(Doc, Path("out.gif"), {});
    const TDecodedGif gif = DecodeGif(FileBytes(Path("out.gif")));
    ASSERT_EQ(3u, gif.Frames.size());
    // Row 1 holds 2, 3, 4, 5, so frame 0's point (1, 1) has index 3 and frame 2's point (3, 1) has
    // index 5; the stored 7 is never written, and frame 1, not transparent, gets none.
    EXPECT_EQ(3, gif.Frames[0].TransparentIndex);
    EXPECT_EQ(NO_TRANSPARENT_COLOR, gif.Frames[1].TransparentIndex);
    EXPECT_EQ(5, gif.Frames[2].TransparentIndex);
}

TEST_F(SaveGifTest, ATransparentFrameWithoutPointIsWrittenOpaque) {
    // No pixel had the old index; in the new palette it would knock out a real colour.
    auto picture = Stripes(4, 4, 2);
    TFrameEntry& frame = Append(*picture);
    frame.Transparent = true;
    frame.TransparentIndex = 0;
    Append(*picture);
    const TDecodedGif gif = DecodeGif(Save());
    ASSERT_EQ(2u, gif.Frames.size());
    EXPECT_EQ(NO_TRANSPARENT_COLOR, gif.Frames[0].TransparentIndex);
    // The file drops the transparency, yet the frame's own Transparent flag stays set in the
    // document.
    EXPECT_TRUE(Doc.FrameList[0].Transparent);
}

// Screen 30 x 20 with 16 global colours; the control values are 0x09, disposal 2 with the
// transparent flag and index 3, then 0x0C, disposal 3, then 0x00. In the first frame (x * y) % 5
// reaches 3, at (1, 3) for one, so its transparent point exists.
TEST_F(SaveGifTest, AGifReadReducedAndWrittenReadsBackEqual) {
    TGifBuilder builder;
    builder.Screen(30, 20, 16);
    builder.Control(0x09, 40, 3)
        .Image(1, 2, 6, 4, MakePixels(6, 4, [](int x, int y) { return (x * y) % 5; }), 4);
    builder.Control(0x0C, 0, 0)
        .Image(7, 0, 9, 9, MakePixels(9, 9, [](int x, int y) { return (x + 2 * y) % 16; }), 4);
    builder.Control(0x00, 75, 0).Image(0, 0, 30, 20, MakePixels(30, 20, [](int x, int) { return x % 7; }), 4);
    int insert = 0;
    ASSERT_EQ(GifLoaded, LoadGif(Doc, builder.Trailer().Bytes(), insert));
    ASSERT_EQ(3, Doc.FrameCount);
    const TBytes saved = Save();
    // The reduction stays in the frames: the file holds them as they are now.
    std::vector<TFrameSettings> settings;
    // Copied after Save because the reduction rewrote the frames' pictures and palettes, and the
    // reread file must match those.
    std::vector<std::vector<TColor>> colors;
    std::vector<TBytes> pictures;
    for (int i = 0; i < Doc.FrameCount; ++i) {
        settings.push_back(Doc.FrameList[std::size_t(i)]);
        colors.push_back(FrameColors(Doc, i));
        pictures.push_back(FramePixels(Doc, i));
    }

    // A fresh document, so the second load starts from no frames and insert 0 places them from the
    // start.
    Doc = TFrameSetDocument();
    insert = 0;
    ASSERT_EQ(GifLoaded, LoadGif(Doc, saved, insert));
    ASSERT_EQ(3, Doc.FrameCount);
    EXPECT_EQ(30, Doc.ScreenWidth);
    EXPECT_EQ(20, Doc.ScreenHeight);
    for (int i = 0; i < Doc.FrameCount; ++i) {
        const TFrameEntry& frame = Doc.FrameList[std::size_t(i)];
        const TFrameSettings& was = settings[std::size_t(i)];
        EXPECT_EQ(was.Left, frame.Left);
        EXPECT_EQ(was.Top, frame.Top);
        EXPECT_EQ(was.Width, frame.Width);
        EXPECT_EQ(was.Height, frame.Height);
        EXPECT_EQ(was.Delay, frame.Delay);
        EXPECT_EQ(was.Disposal, frame.Disposal);
        EXPECT_EQ(was.Transparent, frame.Transparent);
        EXPECT_EQ(was.TransparentIndex, frame.TransparentIndex);
        EXPECT_EQ(colors[std::size_t(i)], FrameColors(Doc, i)) << "frame " << i;
        EXPECT_EQ(pictures[std::size_t(i)], FramePixels(Doc, i)) << "frame " << i;
    }
    // The transparent frame's point lies on a pixel of its transparent index.
    const TFrameEntry& transparent = Doc.FrameList[0];
    ASSERT_GE(transparent.TransparentPoint.X, 0);
    EXPECT_EQ(transparent.TransparentIndex,
              transparent.Image->GetPixels(transparent.TransparentPoint.X, transparent.TransparentPoint.Y));
}

TEST_F(SaveGifTest, AFailedWriteLeavesNoFileAndKeepsTheOldOne) {
    auto picture = Stripes(4, 4, 2);
    Append(*picture);
    Append(*picture);
    const TBytes old{'o', 'l', 'd'};
    TMemoryStream existing;
    existing.WriteBuffer(old.data(), 3);
    existing.SaveToFile(Path("out.gif"));
    // A frame larger than its picture fails in the middle of the stream.
    Doc.FrameList[1].Height = 9;
    ReduceFrameColors(Doc, Item256, {});
    // The 9 rows set above exceed the picture's 4, so reading its pixels fails after the file has
    // already begun.
    EXPECT_ANY_THROW(SaveFrameSetGif(Doc, Path("out.gif"), {}));
    // The old file's three bytes survive and the folder holds one file only, so no partly written
    // or temporary file is left; QDir::Hidden also counts names starting with a dot.
    EXPECT_EQ(old, FileBytes(Path("out.gif")));
    EXPECT_EQ(1u, QDir(QString::fromStdString(Path(""))).entryList(QDir::Files | QDir::Hidden).size());
    // Sizes past 16 bits cannot be written at all.
    Doc.FrameList[1].Height = 4;
    // Height went back to 4 so that the screen width of 70000, past 65535, is the only fault, and
    // it is refused before any file is made.
    Doc.ScreenWidth = 70000;
    EXPECT_THROW(SaveFrameSetGif(Doc, Path("new.gif"), {}), EInvalidGraphic);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("new.gif"))));
}

// The first ".bmp" in the file-name part is removed whatever its case, even mid-name as "a.Bmpx"
// shows, and only once as "a.bmp.bmp" shows; NumberedFileName pads the number to three digits,
// keeps longer ones whole and appends a lowercase ".bmp".
TEST_F(SaveGifTest, NumberedNamesDropTheFirstBmpOfTheNameInAnyCase) {
    EXPECT_EQ("/d/clip", NumberedBaseName("/d/clip.bmp"));
    EXPECT_EQ("/d/CLIP", NumberedBaseName("/d/CLIP.BMP"));
    EXPECT_EQ("/d/clip", NumberedBaseName("/d/clip"));
    EXPECT_EQ("/d/a.bmp", NumberedBaseName("/d/a.bmp.bmp"));
    EXPECT_EQ("/d/ax", NumberedBaseName("/d/a.Bmpx"));
    // A folder name is no part of the search.
    EXPECT_EQ("/x.bmp/clip", NumberedBaseName("/x.bmp/clip.bmp"));
    EXPECT_EQ("/d/CLIP000.bmp", NumberedFileName("/d/CLIP", 0));
    EXPECT_EQ("b042.bmp", NumberedFileName("b", 42));
    EXPECT_EQ("b1234.bmp", NumberedFileName("b", 1234));
}

} // namespace
