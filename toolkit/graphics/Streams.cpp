/*
 * Implements the stream base's exact-count helpers, copying and size query on top of the three
 * virtual primitives, and a stream held in a growable byte vector. ReadBuffer and WriteBuffer turn
 * a short Read or Write into an exception, which CopyFrom and LoadFromStream rely on to fail
 * rather than move part of the data. The memory stream keeps one position for reads and writes; a
 * seek past the end is allowed, and a later write fills the gap with zero bytes.
 */
#include "toolkit/graphics/Streams.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "toolkit/graphics/Exceptions.h"

void TStream::ReadBuffer(void* Buffer, std::int64_t Count) {
    if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError(SReadError);
}

void TStream::WriteBuffer(const void* Buffer, std::int64_t Count) {
    if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError(SWriteError);
}

std::int64_t TStream::CopyFrom(TStream& Source, std::int64_t Count) {
    // A Count of 0 means all of Source: it is rewound and its size taken, so an empty source
    // copies nothing and returns 0.
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.GetSize();
    }
    // At most 64 KiB a pass: a Count of 150000 copies 65536, 65536, then 18928 bytes.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::int64_t>(Count, 65536)));
    std::int64_t left = Count;
    while (left > 0) {
        const std::int64_t n = std::min<std::int64_t>(left, static_cast<std::int64_t>(buffer.size()));
        Source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return Count;
}

std::int64_t TStream::GetSize() {
    // Seeking to the end reports the size; the saved position is restored afterwards.
    const std::int64_t pos = Seek(0, soCurrent);
    const std::int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

void TStream::SetSize(std::int64_t) {
    throw EStreamError("Stream size cannot be changed");
}

// Memory stream.

std::int64_t TMemoryStream::Read(void* Buffer, std::int64_t Count) {
    // Reading at or past the end returns 0, which ReadBuffer turns into EReadError.
    if (Count <= 0 || FPosition >= GetSize()) return 0;
    const std::int64_t n = std::min(Count, GetSize() - FPosition);
    std::memcpy(Buffer, FData.data() + FPosition, static_cast<std::size_t>(n));
    FPosition += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void* Buffer, std::int64_t Count) {
    if (Count <= 0) return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(Buffer);
    if (FPosition == GetSize()) {
        FData.insert(FData.end(), bytes, bytes + Count);
    } else {
        if (FPosition + Count > GetSize()) FData.resize(static_cast<std::size_t>(FPosition + Count));
        std::memcpy(FData.data() + FPosition, bytes, static_cast<std::size_t>(Count));
    }
    FPosition += Count;
    return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
    std::int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : GetSize();
    // A result below 0 becomes 0; a position past the end is kept, for Write to extend the data up
    // to it.
    FPosition = std::max<std::int64_t>(0, base + Offset);
    return FPosition;
}

void TMemoryStream::SetSize(std::int64_t NewSize) {
    FData.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, NewSize)));
    FPosition = std::min(FPosition, GetSize());
}

void TMemoryStream::SetCapacity(std::int64_t Count) {
    // Only a hint: without the room the stream still grows as it is written.
    try {
        if (Count > 0) FData.reserve(static_cast<std::size_t>(Count));
    } catch (const std::exception&) {
    }
}

void TMemoryStream::Clear() {
    FData.clear();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
    Stream.SetPosition(0);
    const std::int64_t size = Stream.GetSize();
    SetSize(size);
    Stream.ReadBuffer(FData.data(), size);
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
    TFileStream file(FileName, fmOpenRead);
    LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& Stream) {
    Stream.WriteBuffer(FData.data(), GetSize());
}

void TMemoryStream::SaveToFile(const std::string& FileName) {
    TFileStream file(FileName, fmCreate);
    SaveToStream(file);
    file.Commit();
}
