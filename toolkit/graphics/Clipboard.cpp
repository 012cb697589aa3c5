// TClipboard over the system clipboard: pictures travel as images, so a bitmap copied here
// pastes into other programs, and a picture another program copied (PNG, BMP...) pastes
// here as CF_BITMAP or CF_DIB.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <algorithm>
#include <cstring>
#include <functional>

#include "toolkit/graphics/BitmapDIB.h"
#include "toolkit/graphics/Clipboard.h"
#include "toolkit/graphics/GdiObjects.h"
#include "toolkit/graphics/GlobalMemory.h"

namespace {

// Thrown by System when no QGuiApplication exists, so every clipboard access without an
// application instance fails with this message.
constexpr const char* SCannotOpenClipboard = "Cannot open clipboard";
constexpr const char* SInvalidClipboardData = "Clipboard data is not a valid picture";

// True when PictureSizeFits rejects the width and height; used both on the size a reader reports
// before decoding and on a decoded image.
bool TooLarge(const QSize& Size) {
    return !PictureSizeFits(Size.width(), Size.height());
}

// A format counts only if it is an image MIME type and Qt has a reader for it, so an image type
// with no installed decoder is ignored by both HasImage and ReadImage.
bool IsImageMime(const QString& Format) {
    return Format.startsWith(QLatin1String("image/")) &&
           QImageReader::supportedMimeTypes().contains(Format.toLatin1());
}

} // namespace

// What a session hands out, released when the session ends.
struct TClipboard::Impl {
    // One handle handed out or taken over during a session. Global chooses GlobalFree over
    // DeleteObject in Release, and Pixels keeps alive the QImage whose pixels a CreateImageBitmap
    // bitmap uses.
    struct TOwned {
        THandle Handle = 0;
        bool Global = false;            // a global block; otherwise a bitmap or palette
        std::unique_ptr<QImage> Pixels; // behind an image bitmap handed out
    };

    // OpenCount is the nesting depth of Open calls. Emptied records whether the clipboard was
    // cleared since the outermost Open, so Adding clears it at most once per session.
    int OpenCount = 0;
    bool Emptied = false;
    // Set by SetSystem around each change this object makes, so the dataChanged signal that change
    // raises does not drop the palette.
    bool Changing = false; // our own change of the system clipboard
    HPALETTE Palette = 0;  // CF_PALETTE, kept while the clipboard holds our picture
    std::vector<TOwned> Owned;
    QClipboard* Watched = nullptr;
    QMetaObject::Connection Watch;

    ~Impl() { QObject::disconnect(Watch); }

    // Reconnects the dataChanged watch whenever the application's clipboard object differs from
    // the one watched, so the lambda never stays tied to a replaced clipboard.
    QClipboard* System() {
        if (qGuiApp == nullptr) throw EClipboardException(SCannotOpenClipboard);
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard != Watched) {
            // Another program's copy replaces the picture our palette belongs to.
            QObject::disconnect(Watch);
            Watch = QObject::connect(clipboard, &QClipboard::dataChanged, [this] {
                if (!Changing) DropPalette();
            });
            Watched = clipboard;
        }
        return clipboard;
    }

    void SetSystem(const std::function<void(QClipboard*)>& Change) {
        QClipboard* clipboard = System();
        Changing = true;
        Change(clipboard);
        Changing = false;
    }

    void DropPalette() {
        if (Palette != 0) DeleteObject(Palette);
        Palette = 0;
    }

    // Two sources count: an image placed in this process, or any encoded format IsImageMime
    // accepts.
    bool HasImage() {
        const QMimeData* data = System()->mimeData();
        if (data == nullptr) return false;
        if (data->hasImage()) return true;
        const QStringList formats = data->formats();
        return std::any_of(formats.begin(), formats.end(), IsImageMime);
    }

    // The clipboard's picture: an image put there in this process, or the encoded image
    // of another program, decoded after its size is checked.
    QImage ReadImage() {
        const QMimeData* data = System()->mimeData();
        if (data == nullptr) return {};
        if (data->hasImage()) {
            const QImage image = qvariant_cast<QImage>(data->imageData());
            if (!image.isNull()) return image;
        }
        // The first format that decodes wins. An oversized picture throws at once instead of
        // falling through to the next format, while one that merely fails to decode is skipped.
        for (const QString& format : data->formats()) {
            if (!IsImageMime(format)) continue;
            QByteArray bytes = data->data(format);
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            if (TooLarge(reader.size())) throw EClipboardException(SInvalidClipboardData);
            const QImage image = reader.read();
            if (!image.isNull()) return image;
        }
        return {};
    }

    // Bitmaps still selected into a device context wait for a later session.
    void Release() {
        // A bitmap whose DeleteObject fails is kept for the next Release only if it has Pixels;
        // such a failure on a handle without Pixels is forgotten.
        std::vector<TOwned> kept;
        for (TOwned& owned : Owned) {
            if (owned.Global)
                GlobalFree(owned.Handle);
            else if (!DeleteObject(owned.Handle) && owned.Pixels)
                kept.push_back(std::move(owned));
        }
        Owned = std::move(kept);
    }
};

TClipboard::TClipboard() : FImpl(std::make_unique<Impl>()) {}
TClipboard::~TClipboard() = default;

// One function-local static instance, made on the first call and shared by every caller.
TClipboard& Clipboard() {
    static TClipboard clipboard;
    return clipboard;
}

void TClipboard::Open() {
    // Only the outermost Open resets Emptied, so nested sessions share one clearing.
    if (FImpl->OpenCount++ == 0) FImpl->Emptied = false;
}

void TClipboard::Close() {
    // An unmatched Close is ignored. The outermost Close releases every handle handed out or taken
    // over in the session.
    if (FImpl->OpenCount == 0) return;
    if (--FImpl->OpenCount == 0) FImpl->Release();
}

void TClipboard::Clear() {
    // Clear runs its own session, so when called outside one, the Close at its end also releases
    // what is owned.
    Open();
    try {
        FImpl->SetSystem([](QClipboard* clipboard) { clipboard->clear(); });
    } catch (...) {
        Close();
        throw;
    }
    // The palette is dropped only after the system clipboard was cleared; a failed clear leaves it
    // in place.
    FImpl->DropPalette();
    FImpl->Emptied = true;
    Close();
}

void TClipboard::Adding() {
    // Outside any session nothing is cleared. Inside one, only the first addition clears the
    // previous contents.
    if (FImpl->OpenCount != 0 && !FImpl->Emptied) {
        Clear();
        FImpl->Emptied = true;
    }
}

bool TClipboard::HasFormat(std::uint16_t Format) {
    switch (Format) {
    // Both formats answer whether any picture exists, since either one can be produced from it.
    case CF_BITMAP:
    case CF_DIB:
        return FImpl->HasImage();
    case CF_PALETTE:
        return FImpl->Palette != 0;
    default:
        return false;
    }
}

// CF_DIB: a 24-bit bottom-up DIB with a 40-byte header; CF_BITMAP: an image bitmap.
THandle TClipboard::GetAsHandle(std::uint16_t Format) {
    // The palette stays owned by the clipboard and is not added to Owned, so the caller must not
    // free it.
    if (Format == CF_PALETTE) return FImpl->Palette;
    if (Format != CF_DIB && Format != CF_BITMAP) return 0;
    QImage image = FImpl->ReadImage();
    if (image.isNull()) return 0;
    // Checked again because an image placed in this process bypasses the reader's size check in
    // ReadImage.
    if (TooLarge(image.size())) throw EClipboardException(SInvalidClipboardData);
    Impl::TOwned owned;
    if (Format == CF_BITMAP) {
        owned.Pixels = std::make_unique<QImage>(image.convertToFormat(QImage::Format_RGB32));
        owned.Handle = CreateImageBitmap(owned.Pixels.get(), 32);
    } else {
        owned.Global = true;
        owned.Handle = EncodeDIBBlock(image, 24, {});
    }
    // The handle is valid until the outermost Close. When called outside any session, it stays
    // owned until some later session ends.
    FImpl->Owned.push_back(std::move(owned));
    return FImpl->Owned.back().Handle;
}

// The clipboard owns Data of a format it knows from here on, also when it is refused.
void TClipboard::SetAsHandle(std::uint16_t Format, THandle Data) {
    // An unknown format is refused before anything is taken over, so the caller keeps Data.
    if (Format != CF_DIB && Format != CF_BITMAP && Format != CF_PALETTE)
        throw EClipboardException("Unsupported clipboard format");
    Open();
    try {
        // Runs before the data is stored, so the first set in a session replaces what the
        // clipboard held.
        Adding();
        // A Data of 0 stores nothing but still clears the clipboard through Adding.
        if (Data != 0 && Format == CF_PALETTE) {
            FImpl->DropPalette();
            FImpl->Palette = Data;
        } else if (Data != 0) {
            Impl::TOwned owned;
            owned.Handle = Data;
            owned.Global = Format == CF_DIB;
            // Recorded before decoding, so a block or bitmap refused by the throws below is still
            // freed by Release at Close.
            FImpl->Owned.push_back(std::move(owned));
            TDecodedDIB dib;
            if (Format == CF_DIB) {
                const auto* block = static_cast<const std::uint8_t*>(GlobalLock(Data));
                const bool decoded = block != nullptr && DecodeDIB(block, GlobalSize(Data), 0, dib);
                if (block != nullptr) GlobalUnlock(Data);
                if (!decoded) throw EClipboardException(SInvalidClipboardData);
            } else {
                dib.Image = BitmapHandlePixels(Data);
                if (dib.Image.isNull()) throw EClipboardException(SInvalidClipboardData);
            }
            // Made through SetSystem, so the dataChanged signal of this change keeps a palette set
            // in the same session.
            FImpl->SetSystem([&](QClipboard* clipboard) { clipboard->setImage(dib.Image); });
        }
    } catch (...) {
        Close();
        throw;
    }
    Close();
}

// A TPicture without a graphic clears the clipboard; a source that is neither a picture nor a
// graphic goes to TPersistent::Assign.
void TClipboard::Assign(TPersistent* Source) {
    auto* picture = dynamic_cast<TPicture*>(Source);
    TGraphic* graphic = picture != nullptr ? picture->GetGraphic() : dynamic_cast<TGraphic*>(Source);
    if (graphic == nullptr) {
        if (picture != nullptr) return Clear();
        return TPersistent::Assign(Source);
    }
    Open();
    try {
        std::uint16_t format = 0;
        THandle data = 0;
        HPALETTE palette = 0;
        graphic->SaveToClipboardFormat(format, data, palette);
        // Both sets run inside this one session, so only the first one clears the clipboard, and
        // the palette joins the picture.
        SetAsHandle(format, data);
        if (palette != 0) SetAsHandle(CF_PALETTE, palette);
    } catch (...) {
        Close();
        throw;
    }
    Close();
}

// A TBitmap always takes CF_BITMAP. A TPicture takes the first of CF_BITMAP and CF_DIB that it
// supports and the clipboard has. The handles are released at the Close below, so loading must
// finish with them first.
void TClipboard::AssignTo(TPersistent* Dest) {
    auto* bitmap = dynamic_cast<TBitmap*>(Dest);
    auto* picture = dynamic_cast<TPicture*>(Dest);
    if (bitmap == nullptr && picture == nullptr) return TPersistent::AssignTo(Dest);
    Open();
    try {
        if (bitmap != nullptr) {
            bitmap->LoadFromClipboardFormat(CF_BITMAP, GetAsHandle(CF_BITMAP), GetAsHandle(CF_PALETTE));
        } else {
            const std::uint16_t formats[] = {CF_BITMAP, CF_DIB};
            const auto format = std::find_if(std::begin(formats), std::end(formats), [&](std::uint16_t f) {
                return TPicture::SupportsClipboardFormat(f) && HasFormat(f);
            });
            // Raised when the clipboard holds no picture in a format the picture supports.
            if (format == std::end(formats)) throw EInvalidGraphic("Unsupported clipboard format");
            picture->LoadFromClipboardFormat(*format, GetAsHandle(*format), GetAsHandle(CF_PALETTE));
        }
    } catch (...) {
        Close();
        throw;
    }
    Close();
}
