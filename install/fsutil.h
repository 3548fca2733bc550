// File helpers of the installer core (not part of its interface).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace zi {

// The entry of `folder` called `name`, or else the first whose name
// matches ignoring case; empty when there is none. Links are not followed.
std::string find_entry(const std::string& folder, const std::string& name);
// Every entry of the folder open as `dirfd` whose name matches ignoring case.
std::vector<std::string> matching_entries(int dirfd, const std::string& name);
// Writes the file through a temporary name and renames it over the old
// one, so that a link in its place is replaced and never written through.
bool replace_file(const std::string& path, const void* data, size_t size);
// Creates the folder and any missing parent folders.
bool make_folders(const std::string& path);
// The folder part of a path ("." when there is none).
std::string parent_of(const std::string& path);

}  // namespace zi
