// The choices the editor's output offers, each listed once: the output kinds of the save
// dialog and the colour reductions of the colour choice. The windows build their lists from
// these tables, so a list and what its choice does cannot drift apart.
#pragma once

#include <optional>
#include <string>

// The Mode of the frame export.
enum TExportMode { emAnimatedGif = 0, emBmpSequence = 1, emStillGif = 2, emSingleBmp = 3 };

struct TExportKind {
    // The save dialog's entry.
    const char* Caption;
    // The extension of its files, without the dot.
    const char* Extension;
    // The frame export's mode; none for the AVI video, which has its own writer.
    std::optional<TExportMode> Mode;
    // The chosen name is a stem that frame numbers and the extension follow, not a whole name.
    bool NameIsStem;
};

// The output kinds in the order the save dialog lists them.
inline constexpr TExportKind ExportKinds[] = {
    {"ｱﾆﾒｰｼｮﾝGIF", "gif", emAnimatedGif, false}, // every frame in one GIF
    {"静止画GIF", "gif", emStillGif, false},     // the current frame as a GIF
    {"BMP連番保存", "bmp", emBmpSequence, true}, // a numbered BMP file per frame
    {"BMP単一保存", "bmp", emSingleBmp, true},   // the current frame as a BMP file
    {"AVI", "avi", std::nullopt, false},         // the AVI video
};

// The save dialog's filter: each kind's caption and the pattern of its extension.
std::string ExportFilter();
// The save dialog's default extensions: every kind's extension once, in the kinds' order.
std::string ExportDefaultExt();

// The file Kind is written as, from the name chosen in the save dialog. A whole name gets the
// kind's extension when the file name has no "."; a stem is cut before the file name's first
// ".". Only the file-name part is searched, never the folders.
std::string ExportTargetName(const std::string& Chosen, const TExportKind& Kind);

// The colour depth that stands for the halftone reduction.
constexpr int HalftoneDepth = 9;

struct TColorReduction {
    // The colour choice's item.
    const char* Caption;
    // Bits per pixel of the reduced output; HalftoneDepth for the fixed halftone palette.
    int Depth;
};

// The items of the colour choice in their order: halftone first (the GIF writer takes every
// later item for a quantised palette), then the quantiser's colour counts, largest first.
inline constexpr TColorReduction ColorReductions[] = {
    {"デイザ", HalftoneDepth}, {"256色", 8}, {"128色", 7}, {"64色", 6}, {"32色", 5}, {"16色", 4}, {"8色", 3},
};

// The depth of the colour choice's item ColorChoice; no choice (-1) is halftone, and an index
// past the list takes its last item.
int ExportColorDepth(int ColorChoice);
