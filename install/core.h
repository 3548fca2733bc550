// The installer's and uninstaller's work without a window: the fixed file
// lists, the free-space test, copying with progress, the registry values,
// the key file, the menu entry, the running-game test, starting programs
// and the uninstall steps. zel-install and zel-uninstall are thin FLTK
// forms over this, and every step here runs headless in the tests.
//
// Windows services and what stands in for them here:
//   registry (HKEY_LOCAL_MACHINE)   $XDG_CONFIG_HOME/zel/registry, same key paths and value names
//   Program Manager group + item    a menu folder (merged .menu file, .directory entry and the
//                                   folder applications/Taverlin) and a desktop entry in it
//   GetDiskFreeSpace                statvfs
//   the process list                /proc
//   ShellExecute "Open"             posix_spawn
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zel::install {

// ---- texts shown to the player -------------------------------------------------------------
inline constexpr const char kFullSpaceMessage[] = "Your HD does not have enought space, please try other!";
inline constexpr const char kNormalSpaceMessage[] =
    "Your HD space does not have enought space, please remove some program";
inline constexpr const char kUnableToInstall[] = "unable to install file";  // + name, no space
inline constexpr const char kCopyError[] = "copy error ";                   // + name
inline constexpr const char kNoLinkMessage[] = "Can not link with programan";
inline constexpr const char kNoGroupMessage[] = "Can not open Taverlin";
inline constexpr const char kNoItemMessage[] = "無法製作檔案";

// ---- the fixed lists ------------------------------------------------------------------------
// Names as this platform has them: zel and libzel.so stand for the game
// program and its engine library; the game needs no run-time support
// library, so the lists have no entry for one.
const std::vector<std::string>& game_files();       // copied always, in this order (19)
const std::vector<std::string>& clip_files();       // full installation only (6)
const std::vector<std::string>& music_files();      // from Musics/ into Musics/ (86)
const std::vector<std::string>& uninstall_files();  // deleted from the install folder (40)
// Files the overall gauge counts: game files + music, + clips when full.
int files_to_copy(bool full);

inline constexpr const char kMusicFolder[] = "Musics";
inline constexpr const char kKeyFile[] = "Zel.ini";
inline constexpr const char kGameProgram[] = "zel";
inline constexpr const char kIconFile[] = "LOGO.ICO";
inline constexpr const char kUninstallProgram[] = "Uninstall";  // beside the game files on the disc

// ---- direction keys -------------------------------------------------------------------------
// The choices of the four lists: keypad 1..9, then the letters A..Z.
inline constexpr const char kKeyChoices[] = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Scan code of a choice (letters in either case); false for anything else.
bool key_scan_code(char choice, uint8_t& code);
// Writes the four scan codes for up, down, left and right to the key file
// of the folder, replacing it (a link there is replaced, not followed).
bool write_key_file(const std::string& folder, const char choices[4]);

// ---- free space -----------------------------------------------------------------------------
// Whole megabytes in `blocks` blocks of `block_size` bytes, without overflow.
uint64_t megabytes(uint64_t blocks, uint64_t block_size);
// Free megabytes for an unprivileged user on the file system that holds
// `path` (or its nearest existing parent folder). False when none exists.
bool free_megabytes(const std::string& path, uint64_t& mb);
using FreeSpaceQuery = std::function<bool(const std::string& path, uint64_t& mb)>;
// The message that refuses the installation, or nullptr when there is room.
const char* space_refusal(bool full, uint64_t mb);

// ---- running game ---------------------------------------------------------------------------
// True when a process of this user runs a program named exactly "zel".
bool game_running(const std::string& proc_root = "/proc");
// The folder the programs look in: $ZEL_INSTALL_PROC when set (tests point
// it elsewhere, as games of other tests may be running), /proc otherwise.
std::string process_folder();

// ---- places ---------------------------------------------------------------------------------
struct Places {
    std::string home;          // the home folder
    std::string registry;      // the registry file
    std::string applications;  // $XDG_DATA_HOME/applications
    std::string directories;   // $XDG_DATA_HOME/desktop-directories
    std::string merged_menus;  // $XDG_CONFIG_HOME/menus/applications-merged
};
// From HOME, XDG_CONFIG_HOME and XDG_DATA_HOME.
Places places_from_environment();

// ---- registry -------------------------------------------------------------------------------
inline constexpr const char kGameKey[] = "\\Software\\Taverlin\\Zel";
inline constexpr const char kUninstallKey[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zel";
inline constexpr const char kDisplayName[] = "Vantarofor Windows 95";
// Keys are under HKEY_LOCAL_MACHINE; key and value names match without
// regard to case. A missing file or value reads as false.
bool registry_read(const std::string& file, const std::string& key, const std::string& name, std::string& out);
bool registry_write(const std::string& file, const std::string& key, const std::string& name, const std::string& value);
// Removes a key and its values; the file goes when nothing is left in it.
bool registry_delete_key(const std::string& file, const std::string& key);
// "RootDir", empty when missing.
std::string installed_folder(const Places& places);

// ---- installing -----------------------------------------------------------------------------
struct InstallHooks {
    std::function<void(int value, int maximum)> overall;               // the overall gauge
    std::function<void(const std::string& name, uint64_t size)> file;  // a file starts
    std::function<void(uint64_t copied)> progress;                     // after each block
    std::function<void(const std::string& message)> error;             // an error dialog
};

// Copies one file in 32768-byte blocks; reports "unable to install file"
// or "copy error" through the hooks and returns false on failure.
bool copy_file(const std::string& source, const std::string& dest, const std::string& name, InstallHooks& hooks);

// The copying steps of "OK": creates the folder, copies the game files
// (and the clips), creates Musics and copies the music. Returns the
// number of files that failed.
int copy_game(const std::string& source_dir, const std::string& install_dir, bool full, InstallHooks& hooks);

// The target as typed, made absolute: "~" is the home folder, a relative
// path is taken from the current folder, "." and ".." are folded away.
std::string absolute_target(const std::string& typed, const std::string& home);

// Records the installation: RootDir, DisplayName and the uninstall command
// (the uninstaller beside the game files of the source).
bool write_install_values(const Places& places, const std::string& install_dir, const std::string& source_dir);

// The work of "OK" on the path screen: the free-space test (through
// `query`, so that tests can pose any disk), copying, the registry values.
struct InstallOutcome {
    bool refused = false;   // too little space: the message went to hooks.error
    int failed = 0;         // files that could not be copied
    bool recorded = false;  // the registry values were written
};
InstallOutcome install_game(const Places& places, const std::string& source_dir, const std::string& install_dir,
                            bool full, const FreeSpaceQuery& query, InstallHooks& hooks);

// ---- the menu entry -------------------------------------------------------------------------
inline constexpr const char kGroupName[] = "Taverlin";
inline constexpr const char kItemName[] = "Zel Windows 95";
// The desktop entry's file, inside the group folder.
std::string menu_entry_path(const Places& places);
// Adds the group and the item; returns the messages of the steps that
// failed (empty on success).
std::vector<std::string> register_menu_item(const Places& places, const std::string& install_dir);
// Deletes the item, then the group when nothing else is left in it.
void remove_menu_item(const Places& places);
// The desktop entry text for a game in `install_dir`.
std::string desktop_entry(const std::string& install_dir);

// ---- starting programs ----------------------------------------------------------------------
// Starts `program` in folder `cwd`, in a session of its own; false when it
// could not be started.
bool start_program(const std::string& program, const std::string& cwd);

// ---- uninstalling ---------------------------------------------------------------------------
// Why a RootDir may not be deleted from: relative, "/", the home folder or
// a folder above it, a ".." component, a link anywhere on the way. Empty
// when it may.
std::string unsafe_root_reason(const std::string& root, const std::string& home);
// The steps of "&Yes": the music, the Musics folder, the listed files, the
// install folder when empty, the menu item and group, the registry keys.
// `progress` sees each full path before it is deleted. Returns why no file
// was deleted (no install folder, or one that is unsafe), empty otherwise.
std::string uninstall(const Places& places, const std::function<void(const std::string& path)>& progress);

}  // namespace zel::install
