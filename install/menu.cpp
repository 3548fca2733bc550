// The Program Manager group "Taverlin" and its item "Zel Windows 95" as a
// freedesktop.org menu folder and desktop entry:
//
//   $XDG_DATA_HOME/applications/Taverlin/zel.desktop           the item
//   $XDG_DATA_HOME/desktop-directories/Taverlin.directory      the group's name
//   $XDG_CONFIG_HOME/menus/applications-merged/Taverlin.menu   the group, holding
//                                                              entries of category X-Taverlin
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "common/common.h"
#include "common/places.h"
#include "install/core.h"

namespace zel::install {

// The registry file lives under the configuration home, and the menu folders under the data and
// configuration homes.
Places places_from_environment() {
    Places p;
    p.home = zel::common::home_folder();
    const std::string config = zel::common::config_home(), data = zel::common::data_home();
    p.registry = config + "/zel/registry";
    p.applications = data + "/applications";
    p.directories = data + "/desktop-directories";
    p.merged_menus = config + "/menus/applications-merged";
    return p;
}

std::string menu_entry_path(const Places& places) { return places.applications + "/" + kGroupName + "/zel.desktop"; }

// A string value of a desktop entry.
static std::string entry_string(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// One quoted argument of an Exec line; '%' would start a field code.
static std::string exec_argument(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

// Trailing slashes are stripped, but "/" is kept. The Exec value is quoted first and then escaped
// as a string, so a backslash in the folder ends up as four. A folder "/g/100%" gives "/g/100%%/"
// before the program name.
std::string desktop_entry(const std::string& install_dir) {
    std::string dir = install_dir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return std::string("[Desktop Entry]\n") +
           "Type=Application\n"
           "Version=1.0\n"
           "Name=" +
           kItemName +
           "\n"
           "Comment=Vantaro\n"
           "Exec=" +
           entry_string(exec_argument(dir + "/" + kGameProgram)) +
           "\n"
           "Path=" +
           entry_string(dir) +
           "\n"
           "Icon=" +
           entry_string(dir + "/" + kIconFile) +
           "\n"
           "Terminal=false\n"
           "Categories=Game;RolePlaying;X-Taverlin;\n";
}

static bool write_text(const std::string& path, const std::string& text) {
    return zel::common::replace_file(path, text.data(), text.size()) == 0;
}

// Returns the messages for the parts that failed; an empty list means everything was written.
// Because of ok && ..., the group's steps stop at the first failure, but the item itself is still
// written.
std::vector<std::string> register_menu_item(const Places& places, const std::string& install_dir) {
    std::vector<std::string> failed;
    // Every step is tried even after one failed, as with Program Manager.
    if (!zel::common::make_folders(places.applications)) failed.push_back(kNoLinkMessage);

    std::string group = places.applications + "/" + kGroupName;
    bool ok = zel::common::make_folders(group) && zel::common::make_folders(places.directories) &&
              zel::common::make_folders(places.merged_menus);
    ok = ok && write_text(places.directories + "/" + kGroupName + ".directory",
                          std::string("[Desktop Entry]\nType=Directory\nName=") + kGroupName + "\nIcon=folder\n");
    ok = ok && write_text(places.merged_menus + "/" + kGroupName + ".menu",
                          std::string("<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                                      " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
                                      "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>") +
                              kGroupName + "</Name>\n    <Directory>" + kGroupName +
                              ".directory</Directory>\n    <Include>\n      <Category>X-" + kGroupName +
                              "</Category>\n    </Include>\n  </Menu>\n</Menu>\n");
    if (!ok) failed.push_back(kNoGroupMessage);

    if (!write_text(menu_entry_path(places), desktop_entry(install_dir))) failed.push_back(kNoItemMessage);
    return failed;
}

// The entry is removed first. rmdir succeeds only when the group folder is empty, so the menu and
// directory files stay while other entries remain. They are also removed when the folder is
// already gone.
void remove_menu_item(const Places& places) {
    unlink(menu_entry_path(places).c_str());
    std::string group = places.applications + "/" + kGroupName;
    struct stat st;
    if (rmdir(group.c_str()) == 0 || lstat(group.c_str(), &st) != 0) {
        unlink((places.merged_menus + "/" + kGroupName + ".menu").c_str());
        unlink((places.directories + "/" + kGroupName + ".directory").c_str());
    }
}

}  // namespace zel::install
