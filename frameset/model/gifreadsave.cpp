/*
 * Writes a set already reduced to one palette as one GIF89a file, and names and saves numbered BMP
 * sequences of frames. SaveFrameSetGif first takes each transparent frame's index from its reduced
 * picture, then writes into a memory stream the header, then for each frame its control extension,
 * image descriptor and LZW data, then the trailer, and saves the stream to the file only at the
 * end. Each frame's palette size sets the size code for both its descriptor and its encoder.
 * Numbered saves drop ".bmp" from the chosen name, add three-digit numbers from 0 and put every
 * file in one batch that is committed after the last frame.
 */
#include "frameset/model/gifreadsave.h"

#include <algorithm>
#include <cctype>

#include "gif/gifblocks.h"
#include "gif/gifwrite.h"
#include "gif/lzwencode.h"
#include "gif/lzwpixels.h"
#include "toolkit/graphics/FilePaths.h"

namespace {

// The size code of a frame's own picture: its minimum code size, and the start of every
// table of its encoder.
int FrameSizeCode(const TFrameEntry& Entry) {
    // The descriptor and the encoder both take this code, so the code size written in the header
    // and the one the LZW data starts with always agree.
    return ColorTableSizeCode(Entry.Image->GetPaletteSize());
}

// A transparent frame without a transparent point has no pixel of its transparent colour
// and is shown opaque; its old index would now stand for a colour of the reduced palette.
bool WrittenTransparent(const TFrameEntry& Entry) {
    // An X below 0 marks a frame with no transparent point.
    return Entry.Transparent && Entry.TransparentPoint.X >= 0;
}

} // namespace

void WriteFrameSetGifHeader(TStream& Stream, const TFrameSetDocument& Document) {
    // Background index 0; the table written next must hold exactly the count this size code
    // announces.
    WriteGifScreenDescriptor(Stream, Document.ScreenWidth, Document.ScreenHeight, 0,
                             ColorTableSizeCode(Document.GlobalColorCount));
    WriteGifColorTable(Stream, Document.GlobalColorTable.data(), Document.GlobalColorCount);
    // The looping block, with 0 for endless repeats, is written only for animations.
    if (Document.FrameCount >= 2) WriteGifLoopBlock(Stream, 0);
}

void WriteFrameSetGifFrameHeader(TStream& Stream, const TFrameSetDocument& Document, int Index) {
    const TFrameEntry& entry = Document.FrameList[std::size_t(Index)];
    const int n = FrameSizeCode(entry);
    TGifControl control;
    control.Transparent = WrittenTransparent(entry);
    // The index is written even when the flag is off; GIF readers ignore it then.
    control.TransparentIndex = entry.TransparentIndex;
    control.Delay = entry.Delay;
    // A single frame is a still picture, which waits for the user.
    if (Document.FrameCount == 1)
        control.UserInput = true;
    else
        control.Disposal = entry.Disposal;
    WriteGifControl(Stream, control);
    // No local table is passed, so the frame is drawn with the global table that all reduced
    // frames share.
    WriteGifImageDescriptor(Stream, entry.Left, entry.Top, entry.Width, entry.Height, n, nullptr);
}

void WriteFrameSetGifImageData(TStream& Stream, const TFrameSetDocument& Document, int Index) {
    const TFrameEntry& entry = Document.FrameList[std::size_t(Index)];
    TLzwEncoder encoder(Stream, FrameSizeCode(entry));
    // The rectangle's corners are inclusive: a 10x5 frame reads pixels 0..9 by 0..4.
    TDIBRectPixelSource pixels(*entry.Image, 0, 0, entry.Width - 1, entry.Height - 1);
    encoder.Encode(pixels);
}

void WriteFrameSetGifTrailer(TStream& Stream) {
    WriteGifClosing(Stream, "Palvenor 30x");
}

void TakeTransparentIndexes(TFrameSetDocument& Document) {
    for (int i = 0; i < Document.FrameCount; ++i) {
        TFrameEntry& entry = Document.FrameList[std::size_t(i)];
        if (WrittenTransparent(entry))
            entry.TransparentIndex =
                std::uint8_t(entry.Image->GetPixels(entry.TransparentPoint.X, entry.TransparentPoint.Y));
    }
}

void SaveFrameSetGif(TFrameSetDocument& Document, const std::string& FileName,
                     const TFrameSetProgress& Progress) {
    // This must come before the frame headers are written, since they read TransparentIndex.
    TakeTransparentIndexes(Document);
    TMemoryStream GifFileData;
    WriteFrameSetGifHeader(GifFileData, Document);
    Progress.SetPosition(0);
    // Positions run from 0 to FrameCount-1, so a single frame gives a maximum of 0.
    Progress.SetMax(Document.FrameCount - 1);
    for (int i = 0; i < Document.FrameCount; ++i) {
        WriteFrameSetGifFrameHeader(GifFileData, Document, i);
        WriteFrameSetGifImageData(GifFileData, Document, i);
        Progress.SetPosition(i);
    }
    WriteFrameSetGifTrailer(GifFileData);
    GifFileData.SaveToFile(FileName);
}

std::string NumberedBaseName(const std::string& FileName) {
    // Only the name itself is searched: a folder called "x.bmp..." stays as it is.
    const std::size_t nameStart = FileNameStart(FileName);
    // This lower-case copy is used only for the search; tolower keeps every position, so the cut
    // is made on the original and its letter case stays: "Anim.BMP" gives "Anim", "a.bmp.bmp"
    // gives "a.bmp", and "x.bmpz" gives "xz".
    std::string lower = FileName;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const std::size_t at = lower.find(".bmp", nameStart);
    if (at == std::string::npos) return FileName;
    return FileName.substr(0, at) + FileName.substr(at + 4);
}

std::string NumberedFileName(const std::string& Base, int Number) {
    std::string digits = std::to_string(Number);
    // 7 becomes "007"; 1234 keeps all four digits.
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return Base + digits + ".bmp";
}

void NumberedRange(const TFrameSetDocument& Document, int SelectionTop, int SelectionBottom, int& First,
                   int& Last) {
    // Equal top and bottom means one row is selected, which saves the whole set.
    if (SelectionTop == SelectionBottom) {
        First = 0;
        Last = Document.FrameCount - 1;
    } else {
        // Grid rows map to frame index row-1, clamped to the list: rows 1..3 give frames 0..2.
        First = std::max(SelectionTop - 1, 0);
        Last = std::min(SelectionBottom - 1, Document.FrameCount - 1);
    }
}

void ForEachNumberedFrame(const std::string& FileName, int First, int Last, const TNumberedSave& Save,
                          const TFrameSetProgress& Progress) {
    const std::string base = NumberedBaseName(FileName);
    // The destructor resets the progress both after the loop and when Save throws.
    struct TBackToStart {
        const TFrameSetProgress& Progress;
        ~TBackToStart() { Progress.SetPosition(0); }
    } backToStart{Progress};
    Progress.SetPosition(0);
    Progress.SetMax(Last - First);
    TSaveBatch files;
    for (int frame = First; frame <= Last; ++frame) {
        // Numbers start at 0 whatever First is: frames 4..6 become base000, base001 and base002.
        Save(frame, NumberedFileName(base, frame - First), files);
        Progress.SetPosition(frame - First);
    }
    // Commit is reached only if every Save returned without throwing.
    files.Commit();
}

void SaveFramePictures(const TFrameSetDocument& Document, const std::string& FileName, int First, int Last,
                       const TFrameSetProgress& Progress) {
    ForEachNumberedFrame(
        FileName, First, Last,
        [&Document](int Index, const std::string& Name, TSaveBatch& Files) {
            Document.FrameList[std::size_t(Index)].Image->SaveToFile(Name, Files);
        },
        Progress);
}
