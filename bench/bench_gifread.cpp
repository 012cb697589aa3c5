// GIF decoding: the frame-set editor's reader against giflib's DGifSlurp on the same files,
// in one run. Prints each throughput (pixels per second) and the ratio reader / giflib; and
// the whole open of a large file on disk, the file read included, against giflib's.
#include <gif_lib.h>

#include <QTemporaryDir>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "BenchFrames.h"
#include "frameset/model/gifreadframes.h"
#include "frameset/model/gifreadgif.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// The frames as a GIF89a file written by giflib, a graphic control block before each.
TBytes Encode(const std::vector<TFrame>& Frames, int Width = 320, int Height = 240) {
    // A 256-entry global palette where entry i is (i, 255 - i, i * 3), each wrapped to a byte; for
    // example, entry 100 is (100, 155, 44) because 300 wraps to 44.
    std::vector<GifColorType> colors(256);
    for (int i = 0; i < 256; ++i)
        colors[std::size_t(i)] = {GifByteType(i), GifByteType(255 - i), GifByteType(i * 3)};
    TBytes out;
    int error = 0;
    // giflib passes every chunk of encoded bytes to WriteToVector, and &out is the file's user
    // data, so the GIF is built in memory rather than on disk.
    GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
    ColorMapObject* map = GifMakeMapObject(256, colors.data());
    if (!gif) throw std::runtime_error("giflib");
    // Graphic control extensions need the GIF89a header, so the version is forced before anything
    // is written.
    EGifSetGifVersion(gif, true);
    // Color resolution 8 and background index 0, with the 256-color map as the global table for
    // every frame.
    EGifPutScreenDesc(gif, Width, Height, 8, 0, map);
    GifFreeMapObject(map);
    for (const TFrame& frame : Frames) {
        // No disposal, no user input, a delay of 5 hundredths of a second and no transparent
        // index, given to each frame in turn.
        GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, 5, NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        EGifGCBToExtension(&gcb, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        PutFrameImage(gif, frame);
    }
    // The output is complete only after the close writes the trailer, so out must not be returned
    // earlier.
    EGifCloseFile(gif, &error);
    return out;
}

// One encoded test file: Name labels the result, Bytes are decoded from memory on each iteration,
// and Pixels turns the item count into pixels per second.
struct TGifFile {
    const char* Name;
    TBytes Bytes;
    std::int64_t Pixels;
};

const TGifFile& File(int Index) {
    // Built once on the first call and shared by both benchmarks, so encoding happens outside any
    // timed loop; Index must be 0, 1 or 2.
    static const std::vector<TGifFile> files = [] {
        std::vector<TGifFile> encoded;
        for (int set = 0; set < 3; ++set)
            encoded.push_back({FrameSetName(set), Encode(FrameSet(set)), PixelCount(FrameSet(set))});
        return encoded;
    }();
    return files[std::size_t(Index)];
}

// The whole load: every image decoded into a frame of the list.
void BM_Reader(benchmark::State& State) {
    const TGifFile& file = File(int(State.range(0)));
    // One document is reused for every iteration; clearing its frames first makes each read start
    // from an empty list.
    TFrameSetDocument document;
    const TWorkUsage usage;
    for (auto _ : State) {
        document.ClearFrames();
        int index = 0;
        // index is reset to 0 before every read, so each iteration passes the reader the same
        // starting value.
        if (ReadGifBytes(document, file.Bytes.data(), file.Bytes.size(), index, {}) != GifLoaded)
            throw std::runtime_error("reader");
        // Keeps the first frame's decoded pixels observable, so the decode cannot be optimized
        // away.
        benchmark::DoNotOptimize(document.FrameList[0].Image->InternalDIB->Infos.Bits);
    }
    usage.Report(State);
    // With items set to pixels, the reported rate is pixels per second, which can be compared
    // directly with BM_Giflib on the same file.
    State.SetItemsProcessed(State.iterations() * file.Pixels);
    State.SetLabel(file.Name);
}

// A read cursor over an encoded file, handed to giflib as user data.
struct TReadState {
    const TBytes* Data;
    std::size_t Pos;
};

int ReadFromMemory(GifFileType* Gif, GifByteType* Buffer, int Size) {
    auto* state = static_cast<TReadState*>(Gif->UserData);
    // Copies what is left, up to Size bytes; at 100 bytes with Pos 96 and Size 10, n is 4 and Pos
    // becomes 100, and every later call returns 0. Pos never passes the size, so the subtraction
    // cannot wrap.
    const std::size_t n = std::min(state->Data->size() - state->Pos, std::size_t(Size));
    std::memcpy(Buffer, state->Data->data() + state->Pos, n);
    state->Pos += n;
    return int(n);
}

void BM_Giflib(benchmark::State& State) {
    const TGifFile& file = File(int(State.range(0)));
    const TWorkUsage usage;
    for (auto _ : State) {
        // A fresh cursor on each iteration, so every decode starts at byte 0.
        TReadState state{&file.Bytes, 0};
        int error = 0;
        GifFileType* gif = DGifOpen(&state, ReadFromMemory, &error);
        // DGifSlurp decodes every image into SavedImages, which makes this the whole load, the
        // same work as BM_Reader.
        if (!gif || DGifSlurp(gif) != GIF_OK) throw std::runtime_error("giflib");
        benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
        DGifCloseFile(gif, &error);
    }
    usage.Report(State);
    State.SetItemsProcessed(State.iterations() * file.Pixels);
    State.SetLabel(file.Name);
}

// Ranges 0 to 2 match the three encoded sets that File holds.
BENCHMARK(BM_Reader)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Giflib)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A large animation on disk, as a user opens it: 50 frames of 1024 x 768, dithered.
const std::string& LargeFile() {
    // The folder is static, so it and the written file last until the program exits; the lambda
    // writes the file only on the first call.
    static QTemporaryDir folder;
    static const std::string name = [] {
        const std::string path = folder.filePath("large.gif").toStdString();
        const TBytes bytes = Encode(MakeFrames(1024, 768, 50, true), 1024, 768);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }();
    return name;
}

// The open of the file: read from the disk, every image decoded into a frame of the set.
void OpenLargeFile(TFrameSetDocument& Document) {
    Document.ClearFrames();
    int index = 0;
    TGifReader reader(Document);
    reader.ReadFile(LargeFile());
    // Throws on any failed read or on a frame count other than the 50 that were written, so a
    // broken read cannot post a fast time.
    if (reader.ReadGifFileData(index, {}) != GifLoaded || Document.FrameCount != 50)
        throw std::runtime_error("reader");
}

void BM_OpenFile(benchmark::State& State) {
    TFrameSetDocument document;
    // An untimed first open creates the file and warms the document, so neither is counted in the
    // loop.
    OpenLargeFile(document);
    const TWorkUsage usage;
    for (auto _ : State)
        OpenLargeFile(document);
    usage.Report(State);
}

// Of the open, the file's read into memory alone.
void BM_ReadFile(benchmark::State& State) {
    TFrameSetDocument document;
    for (auto _ : State) {
        // A new reader on each iteration, with no decode, so this time is only the file's read
        // into memory.
        TGifReader reader(document);
        reader.ReadFile(LargeFile());
    }
}

void BM_GiflibFile(benchmark::State& State) {
    // Fetched before the loop, so writing the file is never counted in giflib's time.
    const std::string& name = LargeFile();
    for (auto _ : State) {
        int error = 0;
        GifFileType* gif = DGifOpenFileName(name.c_str(), &error);
        if (!gif || DGifSlurp(gif) != GIF_OK || gif->ImageCount != 50) throw std::runtime_error("giflib");
        benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
        DGifCloseFile(gif, &error);
    }
}

// Wall-clock time, so time spent waiting on the disk counts as well as CPU time.
BENCHMARK(BM_OpenFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GiflibFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunWithGoals(argc, argv, [](const TBenchRecorder& Results) {
        std::vector<TGoalRow> rows = RatioRows(Results, "BM_Reader", "BM_Giflib", "GIF reading", {2, 2, 1});
        const auto* ours = Results.Find("BM_OpenFile");
        const auto* giflib = Results.Find("BM_GiflibFile");
        // The disk rows appear only when both benchmarks ran, for example when a filter has not
        // left one out; Find returns null for a benchmark that did not run.
        if (ours != nullptr && giflib != nullptr) {
            // A ratio of at most 0.5 means our open takes no more than half of giflib's time; 40
            // ms against 100 ms gives 0.4.
            rows.push_back({"GIF open 50 x 1024x768 from disk vs giflib", ours->Ms / giflib->Ms, "x",
                            TGoalRow::AtMost, 0.5});
            rows.push_back({"  ms", ours->Ms, "ms"});
            rows.push_back({"  ms, giflib's", giflib->Ms, "ms"});
            rows.push_back(
                {"  minor page faults per open", ours->Counter("faults"), "faults", TGoalRow::AtMost, 100});
        }
        // Shown only when BM_ReadFile ran; it is the share of the open spent reading the file.
        if (const auto* read = Results.Find("BM_ReadFile"))
            rows.push_back({"  of it, reading the file", read->Ms, "ms"});
        return rows;
    });
}
