#include "recomp/translator/translate.h"

#include "base/sha1.h"
#include "base/strings.h"
#include "recomp/translator/emit_functions.h"

namespace recomp {
namespace {

struct Draft {
    CodeMap map;
    Sources sources;
    std::string declarations, block_rows, routine_rows;
    RoutineSites routine_sites;
};

/// A function's file depends on its address alone, so a small change to an image leaves most files as they were.
void add_function(Draft& draft, u16 address, const std::string& text) {
    constexpr unsigned kStripe = 0x100;
    std::vector<std::string>& parts = draft.sources.parts;
    parts[address / kStripe % parts.size()] += '\n' + text;
    draft.declarations += text.substr(0, text.find(" {")) + ";\n";
}

void add_blocks(Draft& draft, const AddressSet& entries) {
    for (const auto& [address, block] : draft.map.blocks) {
        add_function(draft, address, emit_block(block));
        draft.block_rows += base::format("    {0x%04X, 0x%04X, block_%04X},\n", address, address, address);
    }
    for (unsigned address = 0; address < entries.size(); ++address)
        if (entries[address] && !draft.map.blocks.contains(static_cast<u16>(address)))
            draft.sources.warnings.push_back(base::format("the code at %04X is left to the interpreter", address));
}

/// Returns the function's name, or "nullptr".
std::string add_routine(Draft& draft, u16 entry, const std::string& name) {
    if (!draft.map.blocks.contains(entry)) return "nullptr";
    const std::set<u16> extent = routine_extent(draft.map, entry);
    if (const std::optional<u16> obstacle = find_obstacle(draft.map, extent)) {
        draft.sources.warnings.push_back(
            base::format("%s is left to blocks, for its instruction at %04X", name.c_str(), *obstacle));
        return "nullptr";
    }
    add_function(draft, entry, emit_routine(draft.map, entry, extent, draft.routine_sites));
    return base::format("routine_%04X", entry);
}

std::string table_of(const char* type, const char* name, std::size_t count, const std::string& rows) {
    return base::format("\nconstexpr std::array<%s, %u> %s{{\n", type, static_cast<unsigned>(count), name) + rows +
           "}};\n";
}

std::string source_file(const std::string& name, unsigned routine_sites, const std::string& body) {
    return "// Made by the translator from a ROM image. Do not edit, commit or pass on.\n"
           "#include \"core/engine/generated.h\"\n"
           "#include \"recomp/hook_sites.h\"\n\n"
           "namespace tss::generated::" +
           name + " {\n\n" +
           base::format("extern const std::array<HookSite, %u> routine_hook_sites;\n", routine_sites) + body + "\n}\n";
}

}  // namespace

Sources translate(ByteSpan image, const Symbols& symbols, const std::string& name, int part_count) {
    Draft draft{map_code(image, symbols)};
    draft.sources.parts.resize(part_count);
    add_blocks(draft, symbols.entries);
    for (const auto& [entry, routine] : symbols.routines) {
        const std::string function = add_routine(draft, entry, routine);
        draft.routine_rows +=
            base::format("    {\"%s\", 0x%04X, 0x%04X, 0, %s},\n", routine.c_str(), entry, entry, function.c_str());
    }

    const unsigned sites = draft.routine_sites.count;
    for (std::string& part : draft.sources.parts) part = source_file(name, sites, part);
    draft.sources.table = source_file(
        name, sites,
        '\n' + draft.declarations + table_of("BlockEntry", "kBlocks", draft.map.blocks.size(), draft.block_rows) +
            table_of("RoutineEntry", "kRoutines", symbols.routines.size(), draft.routine_rows) +
            table_of("HookSite", "routine_hook_sites", sites, draft.routine_sites.rows) +
            "\nextern const Translation kTranslation{\"" + base::sha1_hex(image) + "\", kBlocks, kRoutines};\n");
    return draft.sources;
}

}  // namespace recomp
