// The editor's openings of pictures: main images from JPEG files and from RLE BMPs that end at
// once (the largest the canvas allows and one too large), score files holding a main image one
// pixel high or two hundred large casts, cast files (RLE and 24-bit), and main images and casts
// pasted from the clipboard. Each is opened through its button and measured alone (BenchLoads.h).
#include <QClipboard>
#include <QGuiApplication>

#include "BenchLoads.h"
#include "editor/forms/gifform.h"
#include "editor/forms/gifview.h"
#include "editor/forms/ngform.h"
#include "editor/forms/scoreset.h"
#include "editor/forms/transform.h"
#include "tests/common/JpegFiles.h"
#include "tests/editor/ScoreFileBytes.h"
#include "tests/imagelib/KvDIBTestFiles.h"

namespace {

void StartEditor() {
    Application->CreateForm(MobrelForm);
    Application->CreateForm(newform);
    Application->CreateForm(scoreform);
    Application->CreateForm(transfrm);
    Application->CreateForm(viewform);
    MobrelForm->Show();
}

// The document's pictures and the frame view's.
double EditorKeptMb() {
    TEditorDocument& doc = MobrelForm->Document();
    TKeptPictures kept;
    kept.AddBitmap(doc.MainImage.get());
    kept.AddBitmap(doc.CanvasBitmap.get());
    kept.AddBitmap(MobrelForm->Image1->Picture()->GetGraphic());
    for (const TScoreChannel& channel : doc.Channels)
        for (int s = 0; s < CastSlotCount; ++s)
            kept.AddBitmap(channel.Cast(s));
    return kept.Mb();
}

void OpenMainImage(TScriptedAnswerer& Answers, const std::string& Path) {
    Answers.ChooseFiles({Path});
    MobrelForm->BitBtn2->Click();
}

void OpenCast(TScriptedAnswerer& Answers, const std::string& Path) {
    Answers.ChooseFiles({Path});
    MobrelForm->BitBtn1->Click();
}

void PasteMainImage(TScriptedAnswerer&, const std::string&) {
    MobrelForm->BitBtn24->Click();
}

void PasteCast(TScriptedAnswerer&, const std::string&) {
    MobrelForm->BitBtn7->Click();
}

// The editor, with a picture of Width x Height another program copied waiting on the clipboard.
std::function<void()> StartWithCopiedPicture(int Width, int Height) {
    return [Width, Height] {
        StartEditor();
        QImage picture(Width, Height, QImage::Format_RGB32);
        for (int y = 0; y < Height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < Width; ++x)
                row[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
        }
        QGuiApplication::clipboard()->setImage(picture);
    };
}

TBytes NoFile() {
    return {};
}

void OpenScore(TScriptedAnswerer& Answers, const std::string& Path) {
    Answers.ChooseFiles({Path});
    MobrelForm->BitBtn3->Click();
}

// A grey picture of 5760 x 5760 in progressive scans: about one bit of coded data per block.
TBytes ProgressiveJpeg() {
    return EncodeJpegRows(
        5760, 5760, 1, [](int, unsigned char* Row) { std::memset(Row, 128, 5760); },
        [](jpeg_compress_struct& Info) { jpeg_simple_progression(&Info); });
}

// A 1-bit main image one pixel high and 339392 wide: its canvas is a hundred rows of that.
// A colour picture of 7680 x 7680 in one baseline scan.
TBytes ColourJpeg() {
    return EncodeJpegRows(7680, 7680, 3, [](int Y, unsigned char* Row) {
        for (int x = 0; x < 7680 * 3; ++x)
            Row[x] = static_cast<unsigned char>(x + Y);
    });
}

// A 24-bit picture of 4000 x 3000 with a gradient in every channel.
TBytes TrueColorCastFile() {
    TTestDIB dib;
    dib.Width = 4000;
    dib.Height = 3000;
    dib.BitCount = 24;
    const std::int64_t stride = DIBRowLength(dib.Width, 24);
    dib.Pixels.resize(static_cast<std::size_t>(stride * dib.Height));
    for (int y = 0; y < dib.Height; ++y)
        for (int x = 0; x < dib.Width * 3; ++x)
            dib.Pixels[static_cast<std::size_t>(stride * y + x)] = static_cast<std::uint8_t>(x + y);
    return dib.File();
}

TBytes WideMainImageScore() {
    return ScoreFileBytes(OneRowFile(339392), {});
}

TBytes ManyLargeCastsScore() {
    return ScoreFileBytes({}, std::vector<TBytes>(CastStreamCount, RleFile(8, 2048, 2048, 2)));
}

const std::vector<TLoadCase> Cases = {
    {"main image: JPEG 5760x5760 progressive", "photo.jpg", ProgressiveJpeg, StartEditor, OpenMainImage,
     EditorKeptMb},
    {"main image: JPEG 7680x7680", "colour.jpg", ColourJpeg, StartEditor, OpenMainImage, EditorKeptMb},
    {"main image: RLE8 16284x16284, 1 KB", "largest.bmp", [] { return RleFile(8, 16284, 16284, 256); },
     StartEditor, OpenMainImage, EditorKeptMb},
    {"main image: RLE8 16384x16384, 1 KB", "huge.bmp", [] { return RleFile(8, 16384, 16384, 256); },
     StartEditor, OpenMainImage, EditorKeptMb},
    {"main image: paste 4000x3000", "none", NoFile, StartWithCopiedPicture(4000, 3000), PasteMainImage,
     EditorKeptMb},
    {"cast: RLE8 4000x3000, 1 KB", "cast.bmp", [] { return RleFile(8, 4000, 3000, 256); }, StartEditor,
     OpenCast, EditorKeptMb},
    {"cast: BMP 24-bit 4000x3000", "photo.bmp", TrueColorCastFile, StartEditor, OpenCast, EditorKeptMb},
    {"cast: paste 4000x3000", "none", NoFile, StartWithCopiedPicture(4000, 3000), PasteCast, EditorKeptMb},
    {"score: 1-bit main image 339392x1", "wide.sct", WideMainImageScore, StartEditor, OpenScore,
     EditorKeptMb},
    {"score: 200 RLE8 casts of 2048x2048", "casts.sct", ManyLargeCastsScore, StartEditor, OpenScore,
     EditorKeptMb},
};

} // namespace

int main(int argc, char** argv) {
    return RunLoadBenchmarks(argc, argv, Cases);
}
