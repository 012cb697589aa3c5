#include "frameset/model/gifreadlzw.h"

namespace {

// Changes the side first that keeps the blank picture in between smaller, so a change of
// shape never asks for more storage than the old or the new picture. A side of zero is
// changed first, so the picture refuses it before any storage is asked for; of two, the
// width, which is set first.
void SizePicture(TKvDIB& Picture, int Width, int Height) {
    const std::int64_t widthFirst = DIBRowLength(Width, 8) * Picture.Height();
    const std::int64_t heightFirst = DIBRowLength(Picture.Width(), 8) * Height;
    if (Width <= 0 || (Height != 0 && widthFirst <= heightFirst)) {
        Picture.SetWidth(Width);
        Picture.SetHeight(Height);
    } else {
        Picture.SetHeight(Height);
        Picture.SetWidth(Width);
    }
}

// The rows of an 8-bit picture, stored bottom-up unless its height is negative.
TLzwRows PictureRows(const TKvDIBInfos& Infos) {
    const std::ptrdiff_t stride = DIBRowLength(Infos.Header.biWidth, 8);
    return TLzwRows{DIBScanLine(Infos, 0), Infos.Header.biHeight > 0 ? -stride : stride,
                    Infos.Bits + Infos.ImageSize};
}

} // namespace

void DecodeLzwImage(const std::uint8_t* Data, std::size_t Length, bool Interlaced,
                    const std::array<TColor, 256>& Table, int Count, TFrameEntry& Frame,
                    TLzwDecoder& Decoder) {
    TKvDIB& picture = *Frame.Image;
    SizePicture(picture, Frame.Width, Frame.Height);
    Frame.TransparentPoint.X = NoTransparentPoint;

    // Mostly the picture holds the table already, from the image before; its own table is
    // read where it stands (a change may give the picture new storage).
    picture.SetPaletteSize(Count);
    for (int i = 0; i < Count; ++i) {
        const TColor color = Table[static_cast<std::size_t>(i)];
        const RGBQUAD& held = picture.InternalDIB->Infos.ColorTable[i];
        if (RGB(held.rgbRed, held.rgbGreen, held.rgbBlue) != color) picture.SetColors(i, color);
    }

    // The rows are written directly: the picture must not share its storage with a frame.
    picture.UniqueDIB();
    Decoder.Decode(Data, Length, Frame.BitsPerPixel, PictureRows(picture.InternalDIB->Infos), picture.Width(),
                   picture.Height(), Interlaced);
    TPoint point;
    if (Decoder.LastPixelOf(Frame.TransparentIndex, point)) Frame.TransparentPoint = point;
}
