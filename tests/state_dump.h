// The state dump (--dump-state) as the tests read it: JSON, looked into by
// path, so a field is found where it belongs and nowhere else.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// A state dump read as JSON; null when it is no JSON.
inline nlohmann::json parsed_state(const std::string& s) { return nlohmann::json::parse(s, nullptr, false); }

// The value at a path of a state dump ("/globals/current_scene"); null when
// the dump is no JSON or has nothing there.
inline nlohmann::json dumped_at(const std::string& s, const std::string& path) {
    nlohmann::json state = parsed_state(s);
    nlohmann::json::json_pointer pointer(path);
    if (state.is_discarded() || !state.contains(pointer)) return nullptr;
    return state[pointer];
}

// The records of a dumped table of numbers ("/working/scene_objects",
// "/tables/roles"...), each a list; none when the path holds no such table.
inline std::vector<std::vector<long>> dumped_records(const std::string& s, const std::string& path) {
    std::vector<std::vector<long>> out;
    nlohmann::json table = dumped_at(s, path);
    if (!table.is_array()) return out;
    for (const nlohmann::json& record : table) {
        std::vector<long> numbers;
        for (const nlohmann::json& n : record)
            if (n.is_number()) numbers.push_back(n.get<long>());
        out.push_back(numbers);
    }
    return out;
}
