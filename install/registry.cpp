// The registry values, kept as a small text file in the user's
// configuration folder:
//
//   [HKEY_LOCAL_MACHINE\Software\Taverlin\Zel]
//   RootDir=/home/player/Taverlin
//
// Key and value names match without regard to case, as in the registry.
// In values a backslash, a line end and a carriage return are written as
// \\, \n and \r, so any path survives the trip.
#include <strings.h>
#include <unistd.h>

#include <sstream>

#include "common/common.h"
#include "common/places.h"
#include "common/settings.h"
#include "install/core.h"
#include "install/fsutil.h"

namespace zel::install {

namespace {

constexpr const char kRoot[] = "HKEY_LOCAL_MACHINE";

struct Key {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
};

std::string key_name(const std::string& key) {
    size_t a = key.find_first_not_of('\\');
    return std::string(kRoot) + "\\" + (a == std::string::npos ? "" : key.substr(a));
}

bool same(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string escape(const std::string& v) {
    std::string out;
    for (char c : v) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::string unescape(const std::string& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); i++) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            char c = v[++i];
            out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
        } else {
            out += v[i];
        }
    }
    return out;
}

// Values are taken as written after '=' (escaped as above); values outside
// any key and lines of no form are passed over.
std::vector<Key> load(const std::string& file) {
    std::vector<Key> keys;
    zel::common::SettingsFile parsed;
    if (!zel::common::read_settings_file(file, parsed, {.raw_values = true})) return keys;
    for (const zel::common::SettingsEntry& e : parsed.entries) {
        if (e.section.empty()) continue;
        if (keys.empty() || keys.back().name != e.section) keys.push_back({e.section, {}});
        keys.back().values.emplace_back(e.name, unescape(e.value));
    }
    return keys;
}

bool save(const std::string& file, const std::vector<Key>& keys) {
    if (keys.empty()) return unlink(file.c_str()) == 0 || access(file.c_str(), F_OK) != 0;
    std::ostringstream out;
    out << "; Values recorded by the Zel installer, by registry key.\n";
    for (const Key& k : keys) {
        out << "\n[" << k.name << "]\n";
        for (const auto& [name, value] : k.values) out << name << "=" << escape(value) << "\n";
    }
    std::string text = out.str();
    zel::common::make_folders(parent_of(file));
    return zel::common::replace_file(file, text.data(), text.size()) == 0;
}

}  // namespace

bool registry_read(const std::string& file, const std::string& key, const std::string& name, std::string& out) {
    std::string want = key_name(key);
    for (const Key& k : load(file)) {
        if (!same(k.name, want)) continue;
        for (const auto& [n, v] : k.values)
            if (same(n, name)) return out = v, true;
    }
    return false;
}

bool registry_write(const std::string& file, const std::string& key, const std::string& name,
                    const std::string& value) {
    std::vector<Key> keys = load(file);
    std::string want = key_name(key);
    Key* k = nullptr;
    for (Key& each : keys)
        if (same(each.name, want)) k = &each;
    if (!k) keys.push_back({want, {}}), k = &keys.back();
    bool set = false;
    for (auto& [n, v] : k->values)
        if (same(n, name)) v = value, set = true;
    if (!set) k->values.emplace_back(name, value);
    return save(file, keys);
}

bool registry_delete_key(const std::string& file, const std::string& key) {
    std::vector<Key> keys = load(file), kept;
    std::string want = key_name(key);
    for (Key& k : keys)
        if (!same(k.name, want)) kept.push_back(std::move(k));
    if (kept.size() == keys.size()) return true;
    return save(file, kept);
}

}  // namespace zel::install
