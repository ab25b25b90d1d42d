// The session's autostart entry of `ollindra-wayland` (XDG autostart):
// $XDG_CONFIG_HOME/autostart/ollindra-wayland.desktop (else ~/.config/...),
// which desktops that follow the XDG rules (GNOME, KDE Plasma, and others
// through their session tools) start at login: `ollindra-wayland --idle N`.
// Only ever the user's own: the package installs none for all users.
// Portable, no display: tested on any machine.
#pragma once

#include <string>

namespace ollindra::wayland {

// The entry's path under a configuration folder (UserFiles.h ConfigHome).
std::string AutostartPath(const std::string& configHome);

// The Exec line's form of one argument, by the Desktop Entry rules: as it
// is when it holds no reserved character, else in double quotes with '"',
// '`', '$' and '\' escaped by a backslash; then, as the value is a string
// of the key file, every backslash doubled, and '%' written '%%' (a field
// code otherwise). Empty when the argument cannot be written at all (a
// control character such as a newline, which no entry can hold).
std::string ExecArgument(const std::string& argument);

// The entry that runs `program` (its absolute path) with --idle seconds;
// empty when the path cannot be written in an Exec line.
std::string AutostartEntry(const std::string& program, int idleSeconds);

}  // namespace ollindra::wayland
