// The fixed file lists, the direction key choices and the key file.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/common.h"

#include "install/core.h"

namespace zel::install {

// Each list is a function-local static, built once on first use, so the returned references stay
// valid.
const std::vector<std::string>& game_files() {
    static const std::vector<std::string> list = {"ABC.MKF",    "BALL.MKF", "DATA.MKF", "F.MKF",   "FBP.MKF",
                                                  "FIRE.MKF",   "GOP.MKF",  "M.MSG",    "MAP.MKF", "MGO.MKF",
                                                  "libzel.so",  "zel",      "PAT.MKF",  "RGM.MKF", "RNG.MKF",
                                                  "SOUNDS.MKF", "SSS.MKF",  "WORD.DAT", "LOGO.ICO"};
    return list;
}

const std::vector<std::string>& clip_files() {
    static const std::vector<std::string> list = {"1.AVI", "2.AVI", "3.AVI", "4.AVI", "5.AVI", "6.AVI"};
    return list;
}

const std::vector<std::string>& music_files() {
    // The lambda runs once and gives 86 names, "001.MID" to "087.MID" without "029.MID"; "%03d"
    // turns 7 into "007".
    static const std::vector<std::string> list = [] {
        std::vector<std::string> v;
        for (int i = 1; i <= 87; i++) {
            if (i == 29) continue;
            char name[16];
            std::snprintf(name, sizeof name, "%03d.MID", i);
            v.push_back(name);
        }
        return v;
    }();
    return list;
}

// Also names things of the disc that the installer never copies; deleting
// those simply finds nothing.
const std::vector<std::string>& uninstall_files() {
    static const std::vector<std::string> list = {
        "0.rpg",    "1.rpg",      "2.rpg",        "3.rpg",        "4.rpg",       "5.rpg",       "1.avi",    "2.avi",
        "3.avi",    "4.avi",      "5.avi",        "6.avi",        "ABC.MKF",     "AUTORUN.INF", "BALL.MKF", "DATA.MKF",
        "DIRECTX",  "DSETUP.DLL", "DSETUP6E.DLL", "DSETUP6J.DLL", "DSETUPE.DLL", "DSETUPJ.DLL", "F.MKF",    "FBP.MKF",
        "FIRE.MKF", "GOP.MKF",    "logo.ico",     "M.MSG",        "MAP.MKF",     "MGO.MKF",     "MUSICS",   "libzel.so",
        "zel",      "PAT.MKF",    "RGM.MKF",      "RNG.MKF",      "setup.exe",   "SOUNDS.MKF",  "SSS.MKF",  "WORD.DAT"};
    return list;
}

// This is 19 game files plus 86 music files, so 105, or 111 with the 6 clips of a full install.
int files_to_copy(bool full) {
    return int(game_files().size() + music_files().size() + (full ? clip_files().size() : 0));
}

bool key_scan_code(char choice, uint8_t& code) {
    // Keypad 1..9, then A..Z: the set-1 scan codes of those keys.
    static const uint8_t digits[9] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    static const uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    // The comma operator stores the code and then returns true; '1' maps to index 0.
    if (choice >= '1' && choice <= '9') return code = digits[choice - '1'], true;
    // Letters are uppercased first, so 'a' and 'A' give the same code. Any other character returns
    // false and leaves code unchanged.
    char up = char(std::toupper(static_cast<unsigned char>(choice)));
    if (up >= 'A' && up <= 'Z') return code = letters[up - 'A'], true;
    return false;
}

bool write_key_file(const std::string& folder, const char choices[4]) {
    uint8_t codes[4];
    // All four choices must map, or nothing is written.
    for (int i = 0; i < 4; i++)
        if (!key_scan_code(choices[i], codes[i])) return false;
    // The game finds ZEL.INI whatever its case, so an old file of another
    // case is the one to replace.
    std::string name = zel::common::find_entry(folder, kKeyFile);
    // An empty result from find_entry means no file of any case was found, so the canonical name
    // is used.
    if (name.empty()) name = kKeyFile;
    // The file holds just the four codes, one byte each, in the order of the choices.
    return zel::common::replace_file(folder + "/" + name, codes, sizeof codes) == 0;
}

}  // namespace zel::install
