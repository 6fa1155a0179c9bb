/*
 * Scans a preset's text line by line and turns each complete parameter line into a PresetParam
 * whose current value starts at the initial one.
 */
#include "gfx/presets.h"

#include <cstdio>

#include "base/strings.h"

namespace gfx {

std::vector<PresetParam> parse_preset_params(std::string_view text) {
    constexpr std::string_view kPragma = "#pragma parameter";
    constexpr int kNeededFields = 5;

    std::vector<PresetParam> params;
    for (const std::string_view line : base::split(text, '\n')) {
        const std::size_t start = line.find(kPragma);
        if (start == std::string_view::npos) continue;
        const std::string fields{line.substr(start + kPragma.size())};
        char name[128];
        char label[256];
        PresetParam param;
        // The widths leave room for the closing zero. Five fields are enough: without a step,
        // `param.step` keeps its default of 0.1. An empty label stops the scan, so that line is
        // skipped.
        if (std::sscanf(fields.c_str(), " %127s \"%255[^\"]\" %f %f %f %f", name, label, &param.initial, &param.min,
                        &param.max, &param.step) < kNeededFields)
            continue;
        param.name = name;
        param.label = label;
        param.value = param.initial;
        params.push_back(std::move(param));
    }
    return params;
}

}  // namespace gfx
