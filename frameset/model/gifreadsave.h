// Saving the frame list: as one GIF89a file (built whole in GifFileData, then written in one
// piece) and the names of numbered BMP sequences.
#pragma once

#include <functional>
#include <string>

#include "frameset/model/gifreadreduce.h"
#include "toolkit/graphics/Streams.h"

// Header, screen descriptor of the set's screen size, the global table and, for two or more
// frames, the endless looping block.
void WriteFrameSetGifHeader(TStream& Stream, const TFrameSetDocument& Document);
// Control extension, image descriptor and LZW minimum code size of frame Index.
void WriteFrameSetGifFrameHeader(TStream& Stream, const TFrameSetDocument& Document, int Index);
// The LZW data of frame Index: its whole picture, over the entry's Width x Height.
void WriteFrameSetGifImageData(TStream& Stream, const TFrameSetDocument& Document, int Index);
void WriteFrameSetGifTrailer(TStream& Stream);

// A transparent frame with a transparent point takes the index of its picture's pixel there.
void TakeTransparentIndexes(TFrameSetDocument& Document);
// Writes the whole set, already reduced to one palette, as a GIF to FileName; the
// transparent indexes are taken from the reduced pictures first.
void SaveFrameSetGif(TFrameSetDocument& Document, const std::string& FileName,
                     const TFrameSetProgress& Progress);

// The base of numbered names: the file name without its first ".bmp", in any letter case.
std::string NumberedBaseName(const std::string& FileName);
// Base + Number, at least three digits, + ".bmp".
std::string NumberedFileName(const std::string& Base, int Number);
// The frames of Document a sequence saves: all of them when one grid row is selected, else
// the frames of the selected rows SelectionTop..SelectionBottom.
void NumberedRange(const TFrameSetDocument& Document, int SelectionTop, int SelectionBottom, int& First,
                   int& Last);
// Saves one frame of a sequence as Name, a file of Files.
using TNumberedSave = std::function<void(int Frame, const std::string& Name, TSaveBatch& Files)>;
// Calls Save(frame, numbered name, files) for frames First..Last, numbered from 0; the files
// reach the disk together at the end. The progress follows the frames and is back at 0 when
// the sequence ends, also when a file fails.
void ForEachNumberedFrame(const std::string& FileName, int First, int Last, const TNumberedSave& Save,
                          const TFrameSetProgress& Progress);
// Each frame's own picture, as BMP files numbered from 0.
void SaveFramePictures(const TFrameSetDocument& Document, const std::string& FileName, int First, int Last,
                       const TFrameSetProgress& Progress);
