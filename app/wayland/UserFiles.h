// The files of the user's own that ollindra-wayland reads and writes (the
// settings file, the session's autostart entry): where the XDG base
// directories put them, and a write that never leaves half a file.
// POSIX, no display: tested on any Linux machine.
#pragma once

#include <string>

namespace ollindra::wayland {

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path (the XDG rule: a relative one is ignored), else $HOME/.config, else
// the home folder of the password database. Empty when there is none.
// The arguments are the variables' values, null when unset.
std::string ConfigHome(const char* xdgConfigHome, const char* home);
// ConfigHome from this process's environment.
std::string ConfigHomeOfUser();

// Writes `content` as the whole of `path`: the missing folders made (0700,
// as the XDG rule asks of the folders it makes), the text written to a
// temporary file beside it, flushed to the disk and renamed over the path,
// so a crash or a full disk leaves the old file or the new one, never half
// of one. False with *error saying what failed (the temporary file gone).
bool ReplaceFile(const std::string& path, const std::string& content, std::string* error);

// The whole of a file. Missing: false with an empty *error; unreadable, or
// past 256 KiB: false with *error saying why.
bool ReadWholeFile(const std::string& path, std::string* content, std::string* error);

// Removes a file; false with *error when it was there and stays. *existed
// says whether there was one.
bool RemoveFile(const std::string& path, bool* existed, std::string* error);

}  // namespace ollindra::wayland
