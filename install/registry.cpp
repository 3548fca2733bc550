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

#include <fstream>
#include <sstream>

#include "common/common.h"
#include "install/core.h"
#include "install/fsutil.h"

namespace zi {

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

std::vector<Key> load(const std::string& file) {
    std::vector<Key> keys;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string t = zc::trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        if (t[0] == '[' && t.back() == ']') {
            keys.push_back({t.substr(1, t.size() - 2), {}});
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos || keys.empty()) continue;
        keys.back().values.emplace_back(zc::trim(line.substr(0, eq)), unescape(line.substr(eq + 1)));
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
    make_folders(parent_of(file));
    return replace_file(file, text.data(), text.size());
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

}  // namespace zi
