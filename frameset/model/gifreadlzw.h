// The GIF reader's LZW decoding into the picture from which each image enters the frame list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "frameset/model/gifreadframes.h"
#include "gif/lzwdecode.h"

// Decodes Length bytes of LZW data (the image's sub-blocks joined) with Decoder into
// Frame.Image, with the frame's size, minimum code size and transparent index, the first Count
// entries of Table as palette, rows placed as Interlaced says; sets Frame.TransparentPoint.
// Data that ends early, or a code that cannot stand where it stands, ends the image; data
// running past the last row raises the bitmap's pixel-position error.
void DecodeLzwImage(const std::uint8_t* Data, std::size_t Length, bool Interlaced,
                    const std::array<TColor, 256>& Table, int Count, TFrameEntry& Frame,
                    TLzwDecoder& Decoder);
