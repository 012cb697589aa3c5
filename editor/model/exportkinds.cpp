/*
 * Builds the save dialog's filter and default extensions from the export kinds table, turns the
 * chosen name into the file a kind writes, and maps a colour choice to its depth.
 */
#include "editor/model/exportkinds.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "toolkit/graphics/FilePaths.h"

std::string ExportFilter() {
    std::string filter;
    for (const TExportKind& kind : ExportKinds) {
        if (!filter.empty()) filter += '|';
        filter += std::string(kind.Caption) + "|*." + kind.Extension;
    }
    return filter;
}

std::string ExportDefaultExt() {
    std::vector<std::string> extensions;
    for (const TExportKind& kind : ExportKinds)
        if (std::find(extensions.begin(), extensions.end(), kind.Extension) == extensions.end())
            extensions.emplace_back(kind.Extension);
    std::string joined;
    for (const std::string& extension : extensions)
        joined += (joined.empty() ? "" : ";") + extension;
    return joined;
}

std::string ExportTargetName(const std::string& Chosen, const TExportKind& Kind) {
    const std::size_t dot = ExtensionDot(Chosen);
    // With no dot, the chosen name "clip" stays "clip" as a stem, or becomes "clip.gif" for a GIF
    // kind.
    if (dot == std::string::npos) return Kind.NameIsStem ? Chosen : Chosen + "." + Kind.Extension;
    return Kind.NameIsStem ? Chosen.substr(0, dot) : Chosen;
}

int ExportColorDepth(int ColorChoice) {
    constexpr int last = static_cast<int>(std::size(ColorReductions)) - 1;
    // The clamp sends -1 to item 0 (halftone), and sends 9 to the last item (depth 3).
    return ColorReductions[std::clamp(ColorChoice, 0, last)].Depth;
}
