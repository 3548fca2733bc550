// Reads any text as a table source; what is accepted must encode, and the
// table written back from those bytes must encode to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/gamesrc_internal.h"

using namespace zel::tools::gsrc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto& specs = table_specs();
    const TableSpec& spec = specs[data[0] % specs.size()];
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    RawTable table;
    std::vector<std::string> errors;
    Names names;
    std::map<std::string, uint32_t> labels = {{"start", 1}, {"later", 40000}};
    if (!parse_table("t.txt", text, spec, table, errors)) return 0;
    collect_table_names(table, names, errors);
    std::vector<uint8_t> bytes;
    if (!encode_table(table, names, labels, bytes, errors)) return 0;
    std::map<uint32_t, std::string> addresses = {{1, "start"}, {40000, "later"}};
    std::string again_text = format_table(spec, bytes.data(), bytes.size(), addresses, 50000);
    RawTable again;
    std::vector<uint8_t> again_bytes;
    if (!parse_table("t.txt", again_text, spec, again, errors) ||
        !encode_table(again, names, labels, again_bytes, errors) || again_bytes != bytes)
        std::abort();
    return 0;
}
