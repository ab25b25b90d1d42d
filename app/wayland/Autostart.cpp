/*
 * Builds the text and path of a desktop entry that starts the program at login. AutostartEntry
 * passes the program path through ExecArgument, and an empty result from there makes the whole
 * entry empty.
 */
#include "app/wayland/Autostart.h"

#include <cstring>

namespace ollindra::wayland {

std::string AutostartPath(const std::string& configHome) { return configHome + "/autostart/ollindra-wayland.desktop"; }

std::string ExecArgument(const std::string& argument) {
  // The characters the Desktop Entry rules reserve in an Exec argument.
  static const char kReserved[] = " \t\n\"'\\><~|&;$*?#()`";
  // An empty argument needs the quotes to be seen as an argument at all.
  bool quote = argument.empty();
  for (const char c : argument) {
    // This also stops a NUL, which strchr below would match against its terminator.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "";
    if (std::strchr(kReserved, c)) quote = true;
  }
  std::string quoted;
  if (quote) quoted += '"';
  for (const char c : argument) {
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
    quoted += c;
  }
  if (quote) quoted += '"';
  // The key file's own escapes come after: a backslash is written twice.
  std::string written;
  // Quoting must be finished first, as its backslashes are doubled here too: /a$b becomes "/a\$b"
  // and then "/a\\$b".
  for (const char c : quoted) {
    if (c == '\\') written += "\\\\";
    else if (c == '%') written += "%%";
    else written += c;
  }
  return written;
}

std::string AutostartEntry(const std::string& program, int idleSeconds) {
  const std::string exec = ExecArgument(program);
  if (exec.empty()) return "";
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Ollindra\n"
         "Comment=Snowflakes over the desktop after the idle time\n"
         "Exec=" + exec + " --idle " + std::to_string(idleSeconds) + "\n"
         "NoDisplay=true\n"
         "X-GNOME-Autostart-enabled=true\n";
}

}  // namespace ollindra::wayland
