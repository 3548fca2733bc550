// Maps and tile sets to and from Tiled's TMX and TSX files. XML is read
// with tinyxml2, base64 layer data with libsodium, compressed layer data
// with zlib.
#include "tools/tiled.h"

#include <sodium.h>
#include <tinyxml2.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/common.h"
#include "tools/sprite_codec.h"
#include "tools/joined.h"

namespace fs = std::filesystem;

namespace zel::tools {
namespace {

// Every layer must hold exactly this many gids; read_csv, read_layer and read_base64 all check
// against it.
const int kCells = kTiledColumns * kTiledRows;  // per layer
// copy_element refuses elements nested this deep, so the recursion over the tree stays bounded.
const int kMaxDepth = 64;
const size_t kMaxAttributes = 64;  // per element; Tiled writes a dozen at most

// ============================================================================
// XML reading
// ============================================================================

// The parts of a TMX or TSX document the readers look at, taken from
// tinyxml2's tree with the line of every element and of its text.
struct XmlNode {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attrs;
    std::vector<XmlNode> children;
    std::string text;   // all character data directly inside, entities decoded
    int line = 0;       // line of the start tag
    int text_line = 0;  // line where the text begins

    // Returns the first match. copy_attributes refuses duplicate names, so the first match is the
    // only one.
    const std::string* attr(const char* key) const {
        for (const auto& a : attrs)
            if (a.first == key) return &a.second;
        return nullptr;
    }
    // Returns the first child with that name; later children of the same name are never seen
    // through this call.
    const XmlNode* child(const char* key) const {
        for (const auto& c : children)
            if (c.name == key) return &c;
        return nullptr;
    }
};

// The four XML white-space characters; other control characters count as content.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Always returns false, so a caller can end with `return xml_fail(...)`.
bool xml_fail(int line, const std::string& what, std::string& error) {
    error = "line " + std::to_string(line) + ": " + what;
    return false;
}

// What a tinyxml2 error means, in the words of a person editing the file.
std::string xml_error_text(const tinyxml2::XMLDocument& doc) {
    // The library names the element it was in as "XMLElement name=...".
    std::string detail = doc.ErrorStr() ? doc.ErrorStr() : "";
    size_t at = detail.find("XMLElement name=");
    // 16 is the length of "XMLElement name=", so `element` keeps whatever the library wrote after
    // it.
    std::string element = at == std::string::npos ? "" : "<" + detail.substr(at + 16) + "> ";
    switch (doc.ErrorID()) {
    case tinyxml2::XML_ERROR_PARSING_ELEMENT: return "element " + element + "is broken or is not closed";
    case tinyxml2::XML_ERROR_PARSING_ATTRIBUTE:
        return "an attribute of " + element + "is broken (name=\"value\" expected)";
    case tinyxml2::XML_ERROR_MISMATCHED_ELEMENT: return "element " + element + "is closed by the end tag of another";
    case tinyxml2::XML_ERROR_PARSING_TEXT: return "text that no element holds, or an element that is not closed";
    case tinyxml2::XML_ERROR_PARSING_CDATA: return "a CDATA section is not closed";
    case tinyxml2::XML_ERROR_PARSING_COMMENT: return "a comment is not closed";
    case tinyxml2::XML_ERROR_PARSING_DECLARATION: return "a declaration is not closed";
    case tinyxml2::XML_ERROR_PARSING_UNKNOWN: return "a '<!' construct is not closed";
    case tinyxml2::XML_ERROR_EMPTY_DOCUMENT: return "no XML element";
    case tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED:
        return "elements nested deeper than " + std::to_string(TINYXML2_MAX_ELEMENT_DEPTH);
    default: return std::string("not XML (") + doc.ErrorName() + ")";
    }
}

bool copy_attributes(const tinyxml2::XMLElement& from, XmlNode& to, std::string& error) {
    // Attributes are copied in document order.
    for (const tinyxml2::XMLAttribute* a = from.FirstAttribute(); a; a = a->Next()) {
        // tinyxml2 keeps both copies of an attribute written twice.
        if (to.attr(a->Name()))
            return xml_fail(a->GetLineNum(), std::string("attribute ") + a->Name() + " appears twice", error);
        // The duplicate check runs before the cap, so a document with both faults reports the
        // duplicate.
        if (to.attrs.size() >= kMaxAttributes)
            return xml_fail(a->GetLineNum(),
                            "more than " + std::to_string(kMaxAttributes) + " attributes in <" + to.name + ">", error);
        to.attrs.emplace_back(a->Name(), a->Value());
    }
    return true;
}

void copy_text(const tinyxml2::XMLText& t, XmlNode& to) {
    // The library gives the line of the first character that is not white
    // space; the text itself begins lines earlier.
    if (to.text.empty()) {
        to.text_line = t.GetLineNum();
        for (const char* c = t.Value(); *c && is_space(*c); c++)
            if (*c == '\n') to.text_line--;
    }
    to.text += t.Value();
}

bool copy_element(const tinyxml2::XMLElement& from, XmlNode& to, int depth, std::string& error) {
    to.name = from.Name();
    to.line = from.GetLineNum();
    // name and line are set before the depth check so the error can give the line of the too-deep
    // element.
    if (depth >= kMaxDepth) return xml_fail(to.line, "elements nested deeper than " + std::to_string(kMaxDepth), error);
    if (!copy_attributes(from, to, error)) return false;
    for (const tinyxml2::XMLNode* n = from.FirstChild(); n; n = n->NextSibling()) {
        if (const tinyxml2::XMLElement* e = n->ToElement()) {
            // The child is added before it is filled, so a failure leaves a partly built tree;
            // callers treat the whole tree as unusable.
            to.children.emplace_back();
            if (!copy_element(*e, to.children.back(), depth + 1, error)) return false;
        } else if (const tinyxml2::XMLText* t = n->ToText()) {
            copy_text(*t, to);
        }
    }
    return true;
}

bool parse_xml(const std::string& text, XmlNode& root, std::string& error) {
    // White space is preserved so that copy_text and read_csv can count the newlines in layer
    // text; the first argument turns on entity decoding.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        return xml_fail(doc.ErrorLineNum(), xml_error_text(doc), error);
    const tinyxml2::XMLElement* top = nullptr;
    // The document's top-level nodes are walked here to demand exactly one root element and no
    // text other than white space beside it.
    for (const tinyxml2::XMLNode* n = doc.FirstChild(); n; n = n->NextSibling()) {
        if (const tinyxml2::XMLText* t = n->ToText()) {
            for (const char* c = t->Value(); *c; c++)
                if (!is_space(*c)) return xml_fail(t->GetLineNum(), "text outside the root element", error);
        } else if (const tinyxml2::XMLElement* e = n->ToElement()) {
            if (top) return xml_fail(e->GetLineNum(), std::string("a second root element <") + e->Name() + ">", error);
            top = e;
        }
    }
    if (!top) return xml_fail(1, "no XML element", error);
    return copy_element(*top, root, 0, error);
}

// ============================================================================
// Small helpers
// ============================================================================

bool parse_uint(const std::string& s, uint64_t max, uint64_t& out) {
    // Only plain digits are accepted: no sign, no spaces, no empty string. Every maximum passed in
    // this file is at most 2^32 - 1, so v stays well below 2^64 and the multiply cannot wrap.
    if (s.empty() || s.size() > 20) return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint64_t(c - '0');
        if (v > max) return false;
    }
    out = v;
    return true;
}

std::string at_line(int line) { return "line " + std::to_string(line) + ": "; }

// Reads a whole-number attribute; false with an error naming it when it is
// missing (and required) or malformed.
bool uint_attr(const XmlNode& node, const char* key, uint64_t max, uint64_t& out, bool required, std::string& error) {
    const std::string* v = node.attr(key);
    if (!v) {
        // A missing optional attribute leaves `out` unchanged, so the caller's preset value is the
        // default.
        if (!required) return true;
        error = at_line(node.line) + "<" + node.name + "> has no " + key;
        return false;
    }
    if (!parse_uint(*v, max, out)) {
        error = at_line(node.line) + "<" + node.name + "> " + key + "=\"" + *v + "\" is not a whole number up to " +
                std::to_string(max);
        return false;
    }
    return true;
}

std::string xml_escape(const std::string& s) {
    // Both quote characters are escaped, so the result can sit inside either kind of attribute
    // quotes.
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string lower_case(std::string s) {
    // Only ASCII letters change; other bytes, such as UTF-8 sequences, stay as they are.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// "../tiles/flags.tsx" -> "flags"
std::string file_stem(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = base.rfind('.');
    // A leading dot is not an extension, so ".tsx" keeps its whole name.
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

// A property of <properties> under `node`, or null.
const std::string* property(const XmlNode& node, const char* key) {
    const XmlNode* props = node.child("properties");
    if (!props) return nullptr;
    // The first <property> with that name wins. If it has no value attribute, the result is null,
    // the same as a missing property.
    for (const auto& p : props->children) {
        const std::string* n = p.attr("name");
        if (p.name == "property" && n && *n == key) return p.attr("value");
    }
    return nullptr;
}

// ============================================================================
// Layer data
// ============================================================================

// One layer's gids in Tiled order (row by row), with the line of each.
struct LayerData {
    // lines runs parallel to gids and gives each cell a line for error messages.
    std::vector<uint32_t> gids;
    std::vector<int> lines;
};

// Moves p past white space, counting lines.
void skip_space(const std::string& t, size_t& p, int& line) {
    while (p < t.size() && is_space(t[p]))
        if (t[p++] == '\n') line++;
}

// A decimal number of at most 32 bits at p.
bool read_csv_number(const std::string& t, size_t& p, int line, uint64_t& v, std::string& error) {
    // The caller must have p < t.size(). Checking the first character makes an empty field such as
    // ",," an error.
    if (t[p] < '0' || t[p] > '9') {
        error = at_line(line) + "'" + std::string(1, t[p]) + "' in CSV layer data where a number belongs";
        return false;
    }
    v = 0;
    while (p < t.size() && t[p] >= '0' && t[p] <= '9') {
        v = v * 10 + uint64_t(t[p++] - '0');
        if (v > 0xFFFFFFFFu) {
            error = at_line(line) + "number in CSV layer data is larger than 32 bits";
            return false;
        }
    }
    return true;
}

// A comma followed only by white space ends the list without error, so "1,2,\n" gives two values.
// Lines are counted as the text is consumed, so each value keeps its own line.
bool read_csv(const XmlNode& data, LayerData& out, std::string& error) {
    const std::string& t = data.text;
    int line = data.text_line ? data.text_line : data.line;
    size_t p = 0;
    for (;;) {
        skip_space(t, p, line);
        if (p >= t.size()) break;
        uint64_t v;
        if (!read_csv_number(t, p, line, v, error)) return false;
        // The limit is checked before the push, so an overlong layer is reported at the line of
        // the first extra value.
        if (out.gids.size() >= size_t(kCells)) {
            error = at_line(line) + "more than " + std::to_string(kCells) + " values in the layer";
            return false;
        }
        out.gids.push_back(uint32_t(v));
        out.lines.push_back(line);
        skip_space(t, p, line);
        if (p >= t.size()) break;
        if (t[p] != ',') {
            error = at_line(line) + "'" + std::string(1, t[p]) + "' after a number in CSV layer data";
            return false;
        }
        p++;
    }
    return true;
}

// The bytes of base64 layer data.
bool decode_base64(const XmlNode& data, std::vector<uint8_t>& bytes, std::string& error) {
    const std::string& t = data.text;
    // Every 4 base64 characters decode to at most 3 bytes, and the +3 covers a short final group,
    // so the buffer cannot be too small whatever the white space.
    bytes.assign(t.size() / 4 * 3 + 3, 0);
    size_t len = 0;
    const char* end = nullptr;
    auto decode = [&](int variant) {
        // White space anywhere is skipped, but the decode must consume the whole text; stopping
        // early is a failure.
        return sodium_base642bin(bytes.data(), bytes.size(), t.data(), t.size(), " \t\r\n", &len, &end, variant) == 0 &&
               end == t.data() + t.size();
    };
    // Tiled pads its base64; data written by other tools may not be.
    bool ok = decode(sodium_base64_VARIANT_ORIGINAL) ||
              (t.find('=') == std::string::npos && decode(sodium_base64_VARIANT_ORIGINAL_NO_PADDING));
    if (!ok) {
        // The error is found from where the decoder stopped. When it reached only trailing white
        // space, the text ended in the middle of a group. When an '=' came before that point, data
        // followed the padding. Otherwise the character there is named.
        size_t at = end ? size_t(end - t.data()) : 0;
        while (at < t.size() && is_space(t[at])) at++;
        if (at >= t.size()) error = at_line(data.line) + "layer data is not base64 (it ends in the middle of a group)";
        else if (t.find('=') < at) error = at_line(data.line) + "layer data goes on after its base64 '=' padding";
        else error = at_line(data.line) + "layer data is not base64 ('" + std::string(1, t[at]) + "')";
        return false;
    }
    bytes.resize(len);
    return true;
}

// Inflates zlib or gzip layer data of at most `want` bytes in place.
bool inflate_layer(const XmlNode& data, const std::string& comp, size_t want, std::vector<uint8_t>& bytes,
                   std::string& error) {
    if (comp != "zlib" && comp != "gzip") {
        error = at_line(data.line) + "compression \"" + comp +
                "\" is not supported (use CSV, or base64 uncompressed, zlib or gzip)";
        return false;
    }
    // zlib counts input in uInt, so longer input cannot be handed over in one call.
    if (bytes.size() > UINT_MAX) {
        error = at_line(data.line) + "layer data is far too long";
        return false;
    }
    // The one extra byte shows overflow: a stream longer than want fills the buffer, inflate
    // cannot reach Z_STREAM_END, and got becomes want + 1.
    std::vector<uint8_t> plain(want + 1);
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit2(&zs, 15 + 32) != Z_OK) {  // +32: zlib or gzip header, found by itself
        error = "cannot start zlib";
        return false;
    }
    zs.next_in = bytes.data();
    zs.avail_in = uInt(bytes.size());
    zs.next_out = plain.data();
    zs.avail_out = uInt(plain.size());
    // All input and all output space go in one Z_FINISH call, so anything except Z_STREAM_END is a
    // failure.
    int r = inflate(&zs, Z_FINISH);
    size_t got = zs.total_out;
    // The message is copied before inflateEnd, because it points into the stream's state.
    std::string msg = zs.msg ? zs.msg : "";
    inflateEnd(&zs);
    if (r != Z_STREAM_END) {
        if (got > want)
            error = at_line(data.line) + "layer data inflates to more than " + std::to_string(want) + " bytes";
        else error = at_line(data.line) + "layer data does not inflate" + (msg.empty() ? "" : " (" + msg + ")");
        return false;
    }
    plain.resize(got);
    bytes.swap(plain);
    return true;
}

bool read_base64(const XmlNode& data, LayerData& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!decode_base64(data, bytes, error)) return false;
    const std::string* comp = data.attr("compression");
    // Each gid is 4 bytes, so the inflated or decoded data must be exactly kCells * 4 bytes.
    const size_t want = size_t(kCells) * 4;
    // An empty compression attribute means uncompressed data, the same as no attribute.
    if (comp && !comp->empty() && !inflate_layer(data, *comp, want, bytes, error)) return false;
    if (bytes.size() != want) {
        error = at_line(data.line) + "layer data holds " + std::to_string(bytes.size()) + " bytes, not " +
                std::to_string(want) + " (" + std::to_string(kCells) + " gids)";
        return false;
    }
    out.gids.resize(size_t(kCells));
    // Base64 text has no per-value lines, so every cell reports the <data> line.
    out.lines.assign(size_t(kCells), data.line);
    for (size_t i = 0; i < size_t(kCells); i++) out.gids[i] = zel::common::rd32(&bytes[4 * i]);
    return true;
}

bool read_layer(const XmlNode& layer, LayerData& out, std::string& error) {
    // Dereferenced without a check; this is reached only through find_layers, which matched the
    // layer by its name attribute.
    const std::string& lname = *layer.attr("name");
    // width and height are optional and default to the required size; when present they must match
    // it exactly.
    uint64_t w = kTiledColumns, h = kTiledRows;
    if (!uint_attr(layer, "width", 1u << 20, w, false, error)) return false;
    if (!uint_attr(layer, "height", 1u << 20, h, false, error)) return false;
    if (w != kTiledColumns || h != kTiledRows) {
        error = at_line(layer.line) + "layer \"" + lname + "\" is " + std::to_string(w) + "x" + std::to_string(h) +
                " cells, not 64x256";
        return false;
    }
    const XmlNode* data = layer.child("data");
    if (!data) {
        error = at_line(layer.line) + "layer \"" + lname + "\" has no <data>";
        return false;
    }
    if (data->child("chunk")) {
        error = at_line(data->line) + "layer \"" + lname + "\" is stored in chunks (infinite maps are not supported)";
        return false;
    }
    const std::string* enc = data->attr("encoding");
    bool ok;
    // Without an encoding the cells are <tile> children. A child that is not <tile> is skipped,
    // and a <tile> without gid is an empty cell, 0.
    if (!enc) {
        ok = true;
        for (const auto& c : data->children) {
            if (c.name != "tile") continue;
            uint64_t gid = 0;
            if (!uint_attr(c, "gid", 0xFFFFFFFFu, gid, false, error)) return false;
            if (out.gids.size() >= size_t(kCells)) {
                error = at_line(c.line) + "more than " + std::to_string(kCells) + " tiles in the layer";
                return false;
            }
            out.gids.push_back(uint32_t(gid));
            out.lines.push_back(c.line);
        }
    } else if (*enc == "csv") {
        ok = read_csv(*data, out, error);
    } else if (*enc == "base64") {
        ok = read_base64(*data, out, error);
    } else {
        error = at_line(data->line) + "layer encoding \"" + *enc + "\" is not csv or base64";
        return false;
    }
    if (!ok) {
        // Errors from the csv and base64 readers gain the layer's name in front.
        error = "layer \"" + lname + "\": " + error;
        return false;
    }
    // This final count catches CSV lists and <tile> lists that stop short.
    if (out.gids.size() != size_t(kCells)) {
        error = at_line(data->line) + "layer \"" + lname + "\" holds " + std::to_string(out.gids.size()) +
                " cells, not " + std::to_string(kCells) + " (64x256)";
        return false;
    }
    return true;
}

// Tile layers by name, in groups too.
void find_layers(const XmlNode& node, const char* const* names, int count, const XmlNode** found, std::string& error) {
    for (const auto& c : node.children) {
        if (!error.empty()) return;
        if (c.name == "group") {
            find_layers(c, names, count, found, error);
            continue;
        }
        if (c.name != "layer") continue;
        const std::string* n = c.attr("name");
        if (!n) continue;
        for (int i = 0; i < count; i++) {
            if (*n != names[i]) continue;
            if (found[i]) {
                error = at_line(c.line) + "a second layer named \"" + *n + "\" (the first is at line " +
                        std::to_string(found[i]->line) + ")";
                return;
            }
            found[i] = &c;
        }
    }
}

// The gids a tile set owns: first .. end - 1.
struct GidRange {
    // end == 0 means the map has no such tile set.
    uint64_t first = 0, end = 0;
};

std::string cell_name(const char* layer, int i) {
    // Rows are half cells. Example with 64 columns: i = 130 is row 2, column 2, which is cell x 2,
    // y 1, half h 0.
    int r = i / kTiledColumns, c = i % kTiledColumns;
    return std::string("layer \"") + layer + "\" row " + std::to_string(r) + " column " + std::to_string(c) +
           " (cell x " + std::to_string(c) + ", y " + std::to_string(r / 2) + ", h " + std::to_string(r % 2) + ")";
}

// Turns one layer's gid into the value it stands for. kind: 0 lower tile
// (the tile number), 1 upper tile (the field: 0 none, else tile + 1),
// 2 flags (0..127).
bool gid_value(uint32_t gid, int kind, const GidRange& range, const char* layer, int i, int line, uint32_t& value,
               std::string& error) {
    // Said only when something is wrong: a map has 262,144 cells to check.
    auto where = [&] { return at_line(line) + cell_name(layer, i) + ": "; };
    // Tiled keeps its flip and rotation flags in the top four bits of a gid.
    if (gid & 0xF0000000u) {
        error = where() + "flipped or rotated tile (gid " + std::to_string(gid) + "); the game cannot flip tiles";
        return false;
    }
    // Only the lower tile layer must be filled; in every other layer gid 0 stands for the value 0.
    if (gid == 0) {
        if (kind == 0) {
            error = where() + "empty cell; every cell needs a lower tile";
            return false;
        }
        value = 0;
        return true;
    }
    if (range.end == 0) {
        error = where() + "gid " + std::to_string(gid) + " but the map has no " +
                (kind == 2 ? "flags tile set" : "tile set");
        return false;
    }
    if (gid < range.first || gid >= range.end) {
        error = where() + "gid " + std::to_string(gid) + " is not in the " + (kind == 2 ? "flags " : "") +
                "tile set (gids from " + std::to_string(range.first) + ")";
        return false;
    }
    uint32_t v = uint32_t(gid - range.first);
    if (kind == 2) {
        if (v >= uint32_t(kFlagsTiles)) {
            error = where() + "flags tile " + std::to_string(v) + " is above " + std::to_string(kFlagsTiles - 1);
            return false;
        }
    } else if (v >= uint32_t(kMaxTiles)) {
        error = where() + "tile " + std::to_string(v) + " is above " + std::to_string(kMaxTiles - 1);
        return false;
    } else if (kind == 1 && v == uint32_t(kMaxTiles - 1)) {
        error = where() + "upper tile " + std::to_string(v) + " cannot be stored (upper tiles go up to " +
                std::to_string(kMaxTiles - 2) + ")";
        return false;
    }
    // Example: gid range.first + 5 gives 5 in the lower layer, 6 in the upper layer and flags 5 in
    // a flags layer.
    value = kind == 1 ? v + 1 : v;
    return true;
}

// The word's bits other than the tile: height 8..11 and bits 13..15.
uint32_t flags_of(uint32_t word) { return ((word >> 8) & 15) | ((word >> 13) << 4); }
// The inverse of flags_of for v below 128: the low 4 bits go to bits 8..11 and the rest to bits
// 13..15. Example: v = 0x35 gives 0x6500.
uint32_t flags_bits(uint32_t v) { return ((v & 15) << 8) | ((v >> 4) << 13); }
// The tile number has 9 bits: bits 0..7 of the word, plus bit 12 as bit 8. These bits never
// overlap the flag bits, so read_map_layer can OR the two together.
uint32_t tile_of(uint32_t word) { return (word & 0xFF) | (((word >> 12) & 1) << 8); }
// Example: tile 300 (0x12C) gives 0x102C.
uint32_t tile_bits(uint32_t t) { return (t & 0xFF) | ((t >> 8) << 12); }

size_t cell_offset(int i) {
    int r = i / kTiledColumns, x = i % kTiledColumns;
    // Each cell is 8 bytes: the half-shifted row's words come 4 bytes after the plain row's, and
    // each pair of rows takes 512 bytes. Example: i = 130 (row 2, x 2) is at byte 528, and i = 65
    // (row 1, x 1) is at byte 12.
    return 512 * size_t(r / 2) + 8 * size_t(x) + 4 * size_t(r % 2);
}

void append_uint(std::string& s, uint32_t v) {
    // The number is printed into a small stack buffer and appended in place; 16 bytes hold any
    // 32-bit decimal.
    char buf[16];
    int n = std::snprintf(buf, sizeof buf, "%u", unsigned(v));
    s.append(buf, size_t(n));
}

// ============================================================================
// Flags tile set picture
// ============================================================================

const int kFlagsColumns = 16;
// Indices into flags_palette; kClear is 255, the index that write_indexed_png makes transparent by
// default.
enum { kInk = 1, kRed = 2, kYellow = 3, kCyan = 4, kEdge = 5, kBack = 6, kClear = 255 };

// 3x5 hex digits, rows top to bottom, bit 2 the left column.
const uint8_t kDigits[16][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2},
                                {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6},
                                {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4}};

// Where (px, py) lies against the 32x16 diamond of a cell: 0 outside,
// 1 on its edge, 2 inside.
int diamond(int px, int py) {
    // d measures from pixel centres at double scale, so the 32x16 diamond is the set d <= 32, and
    // its edge is the band 28..32. Example: pixel (15, 7) gives 1 + 2 = 3, inside; pixel (0, 0)
    // gives 31 + 30 = 61, outside.
    int d = std::abs(2 * px + 1 - 32) + 2 * std::abs(2 * py + 1 - 16);
    if (d > 32) return 0;
    return d > 27 ? 1 : 2;
}

// One tile of the flags picture, drawn at (ox, oy).
struct FlagsTile {
    // `put` does no bounds checks; callers keep px below 32 and py below 16 within a tile that
    // lies inside the picture.
    IndexedImage& img;
    int ox, oy;

    void put(int px, int py, uint8_t c) { img.pixels[size_t(oy + py) * size_t(img.width) + size_t(ox + px)] = c; }
    void fill(int x0, int y0, int x1, int y1, uint8_t c) {
        for (int py = y0; py < y1; py++)
            for (int px = x0; px < x1; px++) put(px, py, c);
    }
};

// The cell's diamond: hatched red when blocked, else its edge.
void draw_flags_diamond(FlagsTile& tile, int v) {
    // Bit 16 marks a blocked cell. It gets a red edge and a red checkerboard inside; any other
    // cell gets only a grey edge.
    for (int py = 0; py < 16; py++)
        for (int px = 0; px < 32; px++) {
            int d = diamond(px, py);
            if (d == 0) continue;
            if (v & 16) tile.put(px, py, d == 1 || (px + py) % 2 == 0 ? kRed : kClear);
            else if (d == 1) tile.put(px, py, kEdge);
        }
}

// The height as a hex digit on a dark square.
void draw_flags_height(FlagsTile& tile, int k) {
    // The dark square spans x 13..17 and y 4..10, and the 3x5 digit sits one pixel inside it at x
    // 14..16, y 5..9.
    tile.fill(13, 4, 18, 11, kBack);
    for (int row = 0; row < 5; row++)
        for (int col = 0; col < 3; col++)
            if (kDigits[k][row] & (4 >> col)) tile.put(14 + col, 5 + row, kInk);
}

// Tile v sits at column v % 16, row v / 16. Tile 0 stays fully transparent, because flag value 0
// is shown as an empty cell. Bit 32 draws a yellow bar on the left, bit 64 a cyan bar on the
// right, and the low four bits, the height, draw a digit.
IndexedImage flags_picture() {
    IndexedImage img;
    img.width = 32 * kFlagsColumns;
    img.height = 16 * (kFlagsTiles / kFlagsColumns);
    img.pixels.assign(size_t(img.width) * size_t(img.height), kClear);
    for (int v = 1; v < kFlagsTiles; v++) {
        FlagsTile tile{img, 32 * (v % kFlagsColumns), 16 * (v / kFlagsColumns)};
        draw_flags_diamond(tile, v);
        if (v & 32) tile.fill(4, 7, 7, 9, kYellow);
        if (v & 64) tile.fill(25, 7, 28, 9, kCyan);
        if (v & 15) draw_flags_height(tile, v & 15);
    }
    return img;
}

Palette flags_palette() {
    // Entry i matches enum value i. Entries 7 and up stay black; index 255 is written as
    // transparent.
    Palette p;
    const uint8_t colours[7][3] = {{0, 0, 0},     {255, 255, 255}, {230, 30, 30}, {255, 220, 0},
                                   {0, 230, 255}, {150, 150, 150}, {20, 20, 60}};
    for (int i = 0; i < 7; i++)
        for (int c = 0; c < 3; c++) p.rgb[i][c] = colours[i][c];
    return p;
}

// ============================================================================
// Tile sets
// ============================================================================

std::string tile_file(size_t i) {
    char buf[32];
    // Names are padded to three digits: tile 7 is "007.png", and tile 1234 becomes "1234.png".
    std::snprintf(buf, sizeof buf, "%03zu.png", i);
    return buf;
}

// Crops a tile padded to the set's height back to its own height.
bool crop_tile(IndexedImage& img, const XmlNode* tile, size_t id, std::string& error) {
    // Only tiles with an image_height property are cropped; tileset_to_tiled writes it for tiles
    // shorter than the set.
    const std::string* h = tile ? property(*tile, "image_height") : nullptr;
    if (!h) return true;
    uint64_t rows = 0;
    // The maximum is the picture's height, so the property can shorten a tile but never lengthen
    // it.
    if (!parse_uint(*h, uint64_t(img.height), rows) || rows == 0) {
        error = at_line(tile->line) + "tile " + std::to_string(id) + ": image_height \"" + *h + "\" is not 1.." +
                std::to_string(img.height);
        return false;
    }
    // Everything below the kept rows must be transparent, so cropping never drops a drawn pixel.
    // Example: a 32x48 picture with image_height 20 keeps its first 640 pixels.
    for (size_t p = size_t(rows) * size_t(img.width); p < img.pixels.size(); p++)
        if (img.pixels[p] != kClear) {
            error = "tile " + std::to_string(id) + ": pixels below its image_height of " + std::to_string(rows) +
                    " rows (draw within it, or change or remove the property)";
            return false;
        }
    img.height = int(rows);
    img.pixels.resize(size_t(rows) * size_t(img.width));
    return true;
}

std::string resolve(const fs::path& base, const std::string& source) {
    fs::path p(source);
    // Relative sources are taken from the TSX file's folder, which is how Tiled writes them.
    return p.is_absolute() ? p.string() : (base / p).string();
}

}  // namespace

// ============================================================================
// Maps
// ============================================================================

namespace {

// The index is the layer number: layers 0 and 1 hold tiles, 2 and 3 hold flags, and layer & 1
// picks the word at +0 or +2 of a half cell.
const char* const kLayerNames[4] = {"lower", "upper", "lower_flags", "upper_flags"};

// The gid a map word shows in a layer: the lower tile, the upper tile (0
// none), or the flags of either.
uint32_t layer_gid(uint32_t word, int layer) {
    if (layer == 0) return kTilesFirstGid + tile_of(word);
    // The upper field holds tile + 1, so a nonzero field f shows gid kTilesFirstGid + f - 1, and 0
    // shows an empty cell.
    if (layer == 1) return tile_of(word) ? kTilesFirstGid + tile_of(word) - 1 : 0;
    // Flags of 0 show an empty cell, which matches the blank tile 0 of the flags picture.
    return flags_of(word) ? kFlagsFirstGid + flags_of(word) : 0;
}

void append_layer(std::string& s, const uint8_t* map, int layer) {
    // Layers get ids 1..4, and the two flags layers are drawn at 0.7 opacity. The CSV ends each
    // row of 64 with ",\n", and the last value has no comma.
    s += " <layer id=\"" + std::to_string(layer + 1) + "\" name=\"" + kLayerNames[layer] +
         "\" width=\"64\" height=\"256\"" + (layer >= 2 ? " opacity=\"0.7\"" : "") + ">\n  <data encoding=\"csv\">\n";
    for (int i = 0; i < kCells; i++) {
        size_t off = cell_offset(i);
        // Layers 0 and 2 both read the word at +0, and layers 1 and 3 the word at +2; each picks
        // out its own bits through layer_gid.
        append_uint(s, layer_gid(zel::common::rd16(map + off + (layer & 1) * 2), layer));
        if (i + 1 < kCells) s += (i + 1) % kTiledColumns ? "," : ",\n";
    }
    s += "\n</data>\n </layer>\n";
}

// The map element's layout is the game's: staggered isometric, 64x256
// cells of 32x16, finite.
bool check_map_element(const XmlNode& root, std::string& error) {
    if (root.name != "map") {
        error = at_line(root.line) + "the root element is <" + root.name + ">, not <map>";
        return false;
    }
    struct Expect {
        const char* key;
        const char* value;
        const char* why;
    };
    static const Expect expect[] = {
        {"orientation", "staggered", "maps are staggered isometric"},
        {"staggeraxis", "y", "rows are staggered"},
        {"staggerindex", "odd", "the odd rows are the half-shifted cells"},
        {"width", "64", "maps are 64 cells across"},
        {"height", "256", "maps are 256 rows of half cells"},
        {"tilewidth", "32", "cells are 32x16"},
        {"tileheight", "16", "cells are 32x16"},
    };
    for (const auto& e : expect) {
        const std::string* v = root.attr(e.key);
        // Values are compared as exact strings, so "064" or " 64" is refused.
        if (!v || *v != e.value) {
            error = at_line(root.line) + "map " + e.key + " is " + (v ? "\"" + *v + "\"" : "missing") + ", not \"" +
                    e.value + "\" (" + e.why + ")";
            return false;
        }
    }
    const std::string* inf = root.attr("infinite");
    // A missing infinite attribute counts as finite.
    if (inf && *inf != "0") {
        error = at_line(root.line) + "infinite maps are not supported";
        return false;
    }
    return true;
}

// A tile set a map refers to.
struct MapTileSet {
    uint64_t first;
    bool flags;
    int line;
};

// The map's tile sets: the flags set is the one called flags, the tile set
// the other.
bool map_tile_sets(const XmlNode& root, std::vector<MapTileSet>& sets, std::string& error) {
    for (const auto& c : root.children) {
        if (c.name != "tileset") continue;
        uint64_t first = 0;
        // The upper bound keeps firstgid below the top four bits, which Tiled uses for flips.
        if (!uint_attr(c, "firstgid", 0x0FFFFFFFu, first, true, error)) return false;
        if (first == 0) {
            error = at_line(c.line) + "tileset firstgid is 0";
            return false;
        }
        const std::string* src = c.attr("source");
        const std::string* nm = c.attr("name");
        // A set is identified by its source file's stem, or else by its name. Only a set whose key
        // is "flags", in any case, is the flags set; every other set counts as the tile set.
        std::string key = src ? file_stem(*src) : nm ? *nm : "";
        sets.push_back({first, lower_case(key) == "flags", c.line});
    }
    return true;
}

// The gids of each set run from its firstgid to the next set's.
bool gid_ranges(const std::vector<MapTileSet>& sets, GidRange& tiles, GidRange& flags, std::string& error) {
    // Each set's gids end at the lowest firstgid above its own, or at 2^32. Example: tiles at 1
    // and flags at 600 give 1..599 and 600..2^32 - 1. A third set always collides with one of the
    // two ranges and is refused.
    for (const auto& set : sets) {
        GidRange& r = set.flags ? flags : tiles;
        if (r.end != 0) {
            error = at_line(set.line) + (set.flags ? "a second flags tile set" : "a second tile set") +
                    " (a map uses one tile set and the flags tile set)";
            return false;
        }
        r.first = set.first;
        r.end = uint64_t(1) << 32;
        for (const auto& other : sets) {
            if (other.first > set.first) r.end = std::min(r.end, other.first);
            if (&other != &set && other.first == set.first) {
                error = at_line(set.line) + "two tile sets share firstgid " + std::to_string(set.first);
                return false;
            }
        }
    }
    return true;
}

// Adds one layer's tiles or flags to the map's words.
bool read_map_layer(const XmlNode& node, int layer, const GidRange& tiles, const GidRange& flags,
                    std::vector<uint8_t>& out, std::string& error) {
    LayerData data;
    if (!read_layer(node, data, error)) return false;
    // Layers 2 and 3 both use kind 2 and the flags range.
    int kind = layer < 2 ? layer : 2;
    const GidRange& range = kind == 2 ? flags : tiles;
    for (int i = 0; i < kCells; i++) {
        uint32_t v = 0;
        if (!gid_value(data.gids[size_t(i)], kind, range, kLayerNames[layer], i, data.lines[size_t(i)], v, error))
            return false;
        uint32_t bits = kind == 2 ? flags_bits(v) : tile_bits(v);
        // The bits are ORed into the word, relying on `out` starting at zero and on tile and flag
        // bits never overlapping. The lower tile and lower flags share the word at +0, and the
        // upper ones share the word at +2.
        uint8_t* word = &out[cell_offset(i) + (layer & 1) * 2];
        zel::common::wr16(word, zel::common::rd16(word) | bits);
    }
    return true;
}

}  // namespace

bool map_to_tmx(const uint8_t* map, size_t size, const std::string& tileset_tsx, std::string& tmx, std::string& error) {
    if (!map || size != kMapBytes) {
        error = "a map holds " + std::to_string(kMapBytes) + " bytes, not " + std::to_string(size);
        return false;
    }
    size_t slash = tileset_tsx.find_last_of("/\\");
    // The flags tile set is expected to sit beside the tile set, in the same folder as tileset_tsx
    // says.
    std::string flags_tsx = (slash == std::string::npos ? "" : tileset_tsx.substr(0, slash + 1)) + "flags.tsx";

    std::string s;
    // The reserve roughly covers four CSV layers of up to 16384 numbers each, so the string rarely
    // grows.
    s.reserve(400000);
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<map version=\"1.10\" orientation=\"staggered\" renderorder=\"right-down\" width=\"64\" "
         "height=\"256\" tilewidth=\"32\" tileheight=\"16\" infinite=\"0\" staggeraxis=\"y\" "
         "staggerindex=\"odd\" nextlayerid=\"5\" nextobjectid=\"1\">\n";
    s += " <tileset firstgid=\"" + std::to_string(kTilesFirstGid) + "\" source=\"" + xml_escape(tileset_tsx) + "\"/>\n";
    s += " <tileset firstgid=\"" + std::to_string(kFlagsFirstGid) + "\" source=\"" + xml_escape(flags_tsx) + "\"/>\n";

    for (int layer = 0; layer < 4; layer++) append_layer(s, map, layer);
    s += "</map>\n";
    // `tmx` changes only here, after the whole document is built.
    tmx.swap(s);
    return true;
}

bool tmx_to_map(const std::string& tmx_text, std::vector<uint8_t>& map, std::string& error) {
    XmlNode root;
    // The steps run in order: check the XML and the <map> layout, then assign the tile sets' gid
    // ranges, then find the four layers, then read them.
    if (!parse_xml(tmx_text, root, error) || !check_map_element(root, error)) return false;
    std::vector<MapTileSet> sets;
    GidRange tiles, flags;
    if (!map_tile_sets(root, sets, error) || !gid_ranges(sets, tiles, flags, error)) return false;

    const XmlNode* found[4] = {};
    // find_layers reports errors by leaving `error` non-empty, so any earlier text must be cleared
    // first.
    error.clear();
    find_layers(root, kLayerNames, 4, found, error);
    if (!error.empty()) return false;
    for (int i = 0; i < 4; i++)
        if (!found[i]) {
            error = std::string("the map has no layer named \"") + kLayerNames[i] + "\"";
            return false;
        }

    // `out` starts zeroed because read_map_layer ORs each layer's bits into it; `map` is replaced
    // only after all four layers succeed.
    std::vector<uint8_t> out(kMapBytes, 0);
    for (int layer = 0; layer < 4; layer++)
        if (!read_map_layer(*found[layer], layer, tiles, flags, out, error)) return false;
    map.swap(out);
    return true;
}

// ============================================================================
// Tile sets
// ============================================================================

bool write_flags_tileset(const std::string& dir, std::string& error) {
    std::error_code ec;
    // flags.png is written before flags.tsx, so a failure on the TSX can leave the picture behind.
    // The TSX describes one 16-column sheet whose size comes from the picture.
    fs::create_directories(dir, ec);
    if (ec) {
        error = dir + ": cannot create the folder: " + ec.message();
        return false;
    }
    IndexedImage img = flags_picture();
    if (!write_indexed_png((fs::path(dir) / "flags.png").string(), img, flags_palette(), error)) return false;
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<tileset version=\"1.10\" name=\"flags\" tilewidth=\"32\" tileheight=\"16\" tilecount=\"" +
        std::to_string(kFlagsTiles) + "\" columns=\"" + std::to_string(kFlagsColumns) +
        "\">\n"
        " <image source=\"flags.png\" width=\"" +
        std::to_string(img.width) + "\" height=\"" + std::to_string(img.height) + "\"/>\n</tileset>\n";
    std::string path = (fs::path(dir) / "flags.tsx").string();
    if (!zel::common::write_whole_file(path, s.data(), s.size())) {
        error = path + ": cannot write the file";
        return false;
    }
    return true;
}

// Writes a collection tile set: one PNG a tile in folder `name`, plus `name`.tsx in `dir`. Each
// tile is padded to the tallest tile with transparent rows, and its true height is kept in
// image_height so that crop_tile can restore it. Trailing empty entries become the terminators
// property, which encode_tiles passes back to build_sprite_set.
bool tileset_to_tiled(const uint8_t* data, size_t size, const Palette& palette, const std::string& dir,
                      const std::string& name, std::string& error) {
    std::vector<std::vector<uint8_t>> parts;
    if (!split_sprite_set(data, size, parts, error)) {
        error = "tile set: " + error;
        return false;
    }
    // Entries that point at the very end are table terminators, not tiles.
    size_t count = parts.size();
    while (count > 0 && parts[count - 1].empty()) count--;
    size_t terminators = parts.size() - count;
    if (count == 0) {
        error = "tile set: it holds no tiles";
        return false;
    }
    std::vector<IndexedImage> images(count);
    int max_w = 0, max_h = 0;
    for (size_t i = 0; i < count; i++) {
        // After trailing empties are removed, an empty entry can only sit among real tiles, where
        // it has no picture to write.
        if (parts[i].empty()) {
            error = "tile set: tile " + std::to_string(i) + " points at the end of the set and has no picture";
            return false;
        }
        if (!decode_sprite(parts[i].data(), parts[i].size(), images[i], error)) {
            error = joined({"tile set: tile ", std::to_string(i), ": ", error});
            return false;
        }
        max_w = std::max(max_w, images[i].width);
        max_h = std::max(max_h, images[i].height);
    }
    // The same 16384-row limit that read_sheet_grid puts on tileheight.
    if (max_h > 16384) {
        error = "tile set: a tile of " + std::to_string(max_h) + " rows is too tall for a picture";
        return false;
    }

    fs::path folder = fs::path(dir) / name;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = folder.string() + ": cannot create the folder: " + ec.message();
        return false;
    }
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.10\" name=\"" + xml_escape(name) +
                    "\" tilewidth=\"" + std::to_string(max_w) + "\" tileheight=\"" + std::to_string(max_h) +
                    "\" tilecount=\"" + std::to_string(count) + "\" columns=\"0\">\n";
    // Tiled anchors tiles at the cell's bottom left, the game at its top left.
    if (max_h != 16) s += " <tileoffset x=\"0\" y=\"" + std::to_string(max_h - 16) + "\"/>\n";
    if (terminators)
        s += " <properties>\n  <property name=\"terminators\" type=\"int\" value=\"" + std::to_string(terminators) +
             "\"/>\n </properties>\n";
    for (size_t i = 0; i < count; i++) {
        IndexedImage& img = images[i];
        int own_h = img.height;
        // Pixels are stored row by row, so growing the vector adds transparent rows at the bottom.
        if (own_h < max_h) img.pixels.resize(size_t(img.width) * size_t(max_h), kClear);
        img.height = max_h;
        std::string file = tile_file(i);
        // PNGs are written one by one and the TSX last, so a failure can leave some tile files
        // behind.
        if (!write_indexed_png((folder / file).string(), img, palette, error)) return false;
        s += " <tile id=\"" + std::to_string(i) + "\">\n";
        if (own_h < max_h)
            s += "  <properties>\n   <property name=\"image_height\" type=\"int\" value=\"" + std::to_string(own_h) +
                 "\"/>\n  </properties>\n";
        s += "  <image width=\"" + std::to_string(img.width) + "\" height=\"" + std::to_string(max_h) + "\" source=\"" +
             xml_escape(joined({name, "/", file})) + "\"/>\n </tile>\n";
    }
    s += "</tileset>\n";
    std::string path = (fs::path(dir) / (name + ".tsx")).string();
    if (!zel::common::write_whole_file(path, s.data(), s.size())) {
        error = path + ": cannot write the file";
        return false;
    }
    return true;
}

namespace {

// The <tile> elements by id: a collection's images, a sheet's properties.
bool tiles_by_id(const XmlNode& root, std::vector<const XmlNode*>& by_id, std::string& error) {
    // Ids may be 0..65534. The vector grows to the highest id seen, leaving null for ids with no
    // <tile>.
    for (const auto& c : root.children) {
        if (c.name != "tile") continue;
        uint64_t id = 0;
        if (!uint_attr(c, "id", 65534, id, true, error)) return false;
        if (id >= by_id.size()) by_id.resize(size_t(id) + 1, nullptr);
        if (by_id[id]) {
            error = at_line(c.line) + "a second tile with id " + std::to_string(id);
            return false;
        }
        by_id[id] = &c;
    }
    return true;
}

// How a sheet is cut into tiles.
struct SheetGrid {
    // Optional fields left at 0 mean no margin, no spacing, or no limit on columns or tile count.
    uint64_t tw = 0, th = 0, margin = 0, spacing = 0, columns = 0, tilecount = 0;
};

bool read_sheet_grid(const XmlNode& root, SheetGrid& g, std::string& error) {
    // The chain stops at the first bad attribute, whose error is kept.
    return uint_attr(root, "tilewidth", kSpriteMaxWidth, g.tw, true, error) &&
           uint_attr(root, "tileheight", 16384, g.th, true, error) &&
           uint_attr(root, "margin", 16384, g.margin, false, error) &&
           uint_attr(root, "spacing", 16384, g.spacing, false, error) &&
           uint_attr(root, "columns", 65535, g.columns, false, error) &&
           uint_attr(root, "tilecount", 65535, g.tilecount, false, error);
}

// Cuts the picture into equal tiles, left to right, top to bottom.
void cut_sheet(const IndexedImage& pic, const SheetGrid& g, uint64_t cols, uint64_t count,
               std::vector<IndexedImage>& images) {
    // Tile i is cut from column i % cols and row i / cols, starting at margin + index * (size +
    // spacing). The caller's cols and count keep every tile inside the picture.
    uint64_t W = uint64_t(pic.width);
    for (uint64_t i = 0; i < count; i++) {
        uint64_t x0 = g.margin + (i % cols) * (g.tw + g.spacing), y0 = g.margin + (i / cols) * (g.th + g.spacing);
        IndexedImage t;
        t.width = int(g.tw);
        t.height = int(g.th);
        t.pixels.resize(size_t(g.tw * g.th));
        for (uint64_t y = 0; y < g.th; y++)
            std::memcpy(&t.pixels[size_t(y * g.tw)], &pic.pixels[size_t((y0 + y) * W + x0)], size_t(g.tw));
        images.push_back(std::move(t));
    }
}

// A tile set of one picture.
bool sheet_images(const XmlNode& root, const XmlNode& sheet, const fs::path& base, const Palette* palette,
                  std::vector<IndexedImage>& images, std::string& error) {
    SheetGrid g;
    if (!read_sheet_grid(root, g, error)) return false;
    const std::string* src = sheet.attr("source");
    if (!src) {
        error = at_line(sheet.line) + "<image> has no source";
        return false;
    }
    if (g.tw == 0 || g.th == 0) {
        error = at_line(root.line) + "tile size is 0";
        return false;
    }
    IndexedImage pic;
    if (!read_png_indices(resolve(base, *src), palette, pic, error)) return false;
    uint64_t W = uint64_t(pic.width), H = uint64_t(pic.height);
    // The number of whole tiles that fit across. Example: width 100, margin 2, tile 16, spacing 1
    // gives (100 - 4 + 1) / 17 = 5; six tiles would need 105 pixels.
    uint64_t cols = W >= 2 * g.margin + g.tw ? (W - 2 * g.margin + g.spacing) / (g.tw + g.spacing) : 0;
    uint64_t rows = H >= 2 * g.margin + g.th ? (H - 2 * g.margin + g.spacing) / (g.th + g.spacing) : 0;
    // columns and tilecount can only lower the count worked out from the picture, never raise it.
    if (g.columns && g.columns < cols) cols = g.columns;
    uint64_t count = cols * rows;
    if (g.tilecount && g.tilecount < count) count = g.tilecount;
    if (count == 0) {
        error = *src + ": the picture holds no whole tile";
        return false;
    }
    // Capped at 65535 tiles; build_sprite_set then refuses sets whose table does not fit.
    cut_sheet(pic, g, cols, std::min<uint64_t>(count, 65535), images);
    return true;
}

// A tile set of one picture a tile, numbered from 0 without gaps.
bool collection_images(const XmlNode& root, const std::vector<const XmlNode*>& by_id, const fs::path& base,
                       const Palette* palette, std::vector<IndexedImage>& images, std::string& error) {
    if (by_id.empty()) {
        error = at_line(root.line) + "the tile set has no tiles";
        return false;
    }
    // Images are appended in id order, so images[i] belongs to by_id[i], which encode_tiles and
    // crop_tile rely on.
    for (size_t id = 0; id < by_id.size(); id++) {
        if (!by_id[id]) {
            error = "no tile with id " + std::to_string(id) + " (tile ids must run 0.." +
                    std::to_string(by_id.size() - 1) + " without gaps, each the tile of that number)";
            return false;
        }
        const XmlNode* img = by_id[id]->child("image");
        const std::string* src = img ? img->attr("source") : nullptr;
        if (!src) {
            error = at_line(by_id[id]->line) + "tile " + std::to_string(id) + " has no image";
            return false;
        }
        images.emplace_back();
        if (!read_png_indices(resolve(base, *src), palette, images.back(), error)) {
            error = joined({"tile ", std::to_string(id), ": ", error});
            return false;
        }
    }
    return true;
}

// The tiles cropped to their own heights as one sprite set.
bool encode_tiles(std::vector<IndexedImage>& images, const std::vector<const XmlNode*>& by_id, uint64_t terminators,
                  std::vector<uint8_t>& set, std::string& error) {
    std::vector<std::vector<uint8_t>> sprites(images.size());
    for (size_t i = 0; i < images.size(); i++) {
        // A sheet may have more tiles than <tile> elements; tiles without one get no crop.
        if (!crop_tile(images[i], i < by_id.size() ? by_id[i] : nullptr, i, error)) return false;
        if (!encode_sprite(images[i], sprites[i], error)) {
            error = joined({"tile ", std::to_string(i), ": ", error});
            return false;
        }
    }
    return build_sprite_set(sprites, set, error, size_t(terminators));
}

// The tile set's images from its sheet or its tiles.
bool tileset_images(const XmlNode& root, const fs::path& base, const Palette* palette,
                    std::vector<const XmlNode*>& by_id, std::vector<IndexedImage>& images, std::string& error) {
    if (!tiles_by_id(root, by_id, error)) return false;
    // A root <image> makes the set a sheet; without one, each <tile> must carry its own image.
    const XmlNode* sheet = root.child("image");
    if (!sheet) return collection_images(root, by_id, base, palette, images, error);
    if (!sheet_images(root, *sheet, base, palette, images, error)) return false;
    // In a sheet, <tile> elements only carry properties, so their ids must name tiles the picture
    // holds.
    if (by_id.size() > images.size()) {
        error = at_line(by_id.back()->line) + "tile id " + std::to_string(by_id.size() - 1) + " lies past the " +
                std::to_string(images.size()) + " tiles of the picture";
        return false;
    }
    return true;
}

}  // namespace

// Reads, parses and checks the TSX, reads the terminators property (0..1000), loads and encodes
// the tiles, and only then replaces `data`. Every error is prefixed with the TSX path.
bool tiled_to_tileset(const std::string& tsx_path, const Palette* palette, std::vector<uint8_t>& data,
                      std::string& error) {
    std::vector<uint8_t> bytes;
    if (!zel::common::read_whole_file(tsx_path, bytes)) {
        error = tsx_path + ": cannot read the file";
        return false;
    }
    XmlNode root;
    if (!parse_xml(std::string(bytes.begin(), bytes.end()), root, error)) {
        error = tsx_path + ": " + error;
        return false;
    }
    auto failed = [&](const std::string& what) {
        error = tsx_path + ": " + what;
        return false;
    };
    if (root.name != "tileset")
        return failed(at_line(root.line) + "the root element is <" + root.name + ">, not <tileset>");

    uint64_t terminators = 0;
    if (const std::string* t = property(root, "terminators"))
        if (!parse_uint(*t, 1000, terminators)) return failed("property terminators \"" + *t + "\" is not 0..1000");

    std::vector<const XmlNode*> by_id;
    std::vector<IndexedImage> images;
    std::vector<uint8_t> set;
    if (!tileset_images(root, fs::path(tsx_path).parent_path(), palette, by_id, images, error) ||
        !encode_tiles(images, by_id, terminators, set, error))
        return failed(error);
    data.swap(set);
    return true;
}

}  // namespace zel::tools
