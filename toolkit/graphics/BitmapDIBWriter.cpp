// Writing packed DIBs and BMP file images.
#include <algorithm>
#include <memory>

#include "toolkit/graphics/BitmapDIB.h"
#include "toolkit/graphics/GdiDIBRows.h"
#include "toolkit/graphics/GlobalMemory.h"

namespace {

// Little-endian, the byte order of every DIB and BMP field.
void Put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

// The packed DIB of a 32-bit picture: its colour table and where its parts lie.
struct TPackedDIB {
    std::vector<PALETTEENTRY> Table;
    std::size_t Stride = 0;
    std::size_t HeaderBytes = 0;
    std::size_t Size = 0;

    TPackedDIB(const QImage& Pixels, int BitCount, const std::vector<PALETTEENTRY>& Colors) {
        if (BitCount <= 8)
            Table.assign(Colors.begin(),
                         Colors.begin() + std::min<std::size_t>(Colors.size(), 1u << BitCount));
        Stride =
            (static_cast<std::size_t>(Pixels.width()) * static_cast<std::size_t>(BitCount) + 31) / 32 * 4;
        // The 40-byte info header is followed by 4 bytes per table entry, before the rows.
        HeaderBytes = sizeof(BITMAPINFOHEADER) + 4 * Table.size();
        Size = HeaderBytes + Stride * static_cast<std::size_t>(Pixels.height());
    }

    // Writes it to Out, Size zero bytes.
    void Write(const QImage& Pixels, int BitCount, std::uint8_t* Out) const {
        const int width = Pixels.width();
        const int height = Pixels.height();
        std::uint8_t* h = Out;
        // Fields left unwritten stay zero from the caller's zeroed buffer: the resolutions, the
        // important-colour count and each entry's reserved byte.
        Put32(h, sizeof(BITMAPINFOHEADER));
        Put32(h + 4, static_cast<std::uint32_t>(width));
        // A positive height marks the rows as bottom-up.
        Put32(h + 8, static_cast<std::uint32_t>(height));
        Put16(h + 12, 1);
        Put16(h + 14, static_cast<std::uint32_t>(BitCount));
        Put32(h + 16, BI_RGB);
        Put32(h + 20, static_cast<std::uint32_t>(Stride * static_cast<std::size_t>(height)));
        Put32(h + 32, static_cast<std::uint32_t>(Table.size()));
        for (std::size_t i = 0; i < Table.size(); ++i) {
            std::uint8_t* e = h + sizeof(BITMAPINFOHEADER) + 4 * i;
            e[0] = Table[i].peBlue;
            e[1] = Table[i].peGreen;
            e[2] = Table[i].peRed;
        }

        std::unique_ptr<TNearestColor> nearest;
        if (BitCount <= 8) {
            std::vector<QRgb> entries;
            for (const PALETTEENTRY& e : Table)
                entries.push_back(qRgb(e.peRed, e.peGreen, e.peBlue));
            // With no table, every pixel maps to a lone black entry.
            if (entries.empty()) entries.push_back(qRgb(0, 0, 0));
            nearest = std::make_unique<TNearestColor>(std::move(entries));
        }
        for (int y = 0; y < height; ++y)
            EncodeDIBRow(reinterpret_cast<const QRgb*>(Pixels.constScanLine(y)), 0, width,
                         Out + HeaderBytes + static_cast<std::size_t>(height - 1 - y) * Stride, BitCount,
                         nearest.get());
    }
};

} // namespace

std::vector<std::uint8_t> EncodeDIB(const QImage& Image, int BitCount,
                                    const std::vector<PALETTEENTRY>& Colors) {
    // Converted so that Write can read every scan line as 32-bit pixels.
    const QImage pixels = Image.convertToFormat(QImage::Format_RGB32);
    const TPackedDIB dib(pixels, BitCount, Colors);
    std::vector<std::uint8_t> out(dib.Size, 0);
    dib.Write(pixels, BitCount, out.data());
    return out;
}

THandle EncodeDIBBlock(const QImage& Image, int BitCount, const std::vector<PALETTEENTRY>& Colors) {
    const QImage pixels = Image.convertToFormat(QImage::Format_RGB32);
    const TPackedDIB dib(pixels, BitCount, Colors);
    // GHND memory starts zeroed, which Write relies on for the fields it skips.
    const HGLOBAL block = GlobalAlloc(GHND, dib.Size);
    auto* bytes = static_cast<std::uint8_t*>(block != 0 ? GlobalLock(block) : nullptr);
    if (bytes == nullptr) {
        // A block that cannot be locked is freed before the exception, so nothing leaks.
        if (block != 0) GlobalFree(block);
        throw EOutOfMemory("Out of memory");
    }
    dib.Write(pixels, BitCount, bytes);
    GlobalUnlock(block);
    return block;
}

void WriteBMP(TStream& Stream, const QImage& Image, int BitCount, const std::vector<PALETTEENTRY>& Colors) {
    const std::vector<std::uint8_t> dib = EncodeDIB(Image, BitCount, Colors);
    std::uint8_t fileHeader[sizeof(BITMAPFILEHEADER)] = {'B', 'M'};
    // biClrUsed is read back from the packed header; with at most 256 entries its low two bytes
    // hold it.
    const std::uint32_t colors = static_cast<std::uint32_t>(dib[32] | dib[33] << 8);
    Put32(fileHeader + 2, static_cast<std::uint32_t>(sizeof fileHeader + dib.size()));
    // The pixels follow the file header, the 40-byte info header and 4 bytes per table entry,
    // which is where the reader's bfOffBits check expects them.
    Put32(fileHeader + 10,
          static_cast<std::uint32_t>(sizeof fileHeader + sizeof(BITMAPINFOHEADER) + 4 * colors));
    Stream.WriteBuffer(fileHeader, sizeof fileHeader);
    Stream.WriteBuffer(dib.data(), static_cast<std::int64_t>(dib.size()));
}
