/*
 * Decides from the preferences text whether a picture may be asked for, finds the loader program
 * and runs it as a child process. A LoaderRun holds one child at a time: Start sets pid_ and,
 * where the system offers it, endFd_, and Poll or Stop clears them once the child is reaped. The
 * caller has to go on calling Poll, or finally Stop, for a run to count as over.
 */
#include "platform/x11/ImageLoader.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace ollindra::x11 {

namespace {

constexpr const char* kLoaderName = "xscreensaver-getimage";
constexpr const char* kLoaderHome = "/usr/libexec/xscreensaver/xscreensaver-getimage";

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// `lower` must already be in lower case, since only `text` is folded: "True" matches "true".
bool Lowered(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
  return true;
}

// A resource's boolean as Xlib reads it: true, yes, on or 1.
bool TrueValue(std::string_view value) {
  value = Trimmed(value);
  return Lowered(value, "true") || Lowered(value, "yes") || Lowered(value, "on") || value == "1";
}

// access alone would also pass a directory, whose execute bit means search, so the file must be a
// regular one too.
bool Executable(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

bool PreferencesGiveImage(std::string_view preferences) {
  bool desktop = false, video = false, files = false;
  std::size_t at = 0;
  while (at < preferences.size()) {
    // A line, with those that end in a backslash joined to the next (the
    // programs list spans many); only its start is looked at.
    std::size_t end = at;
    while (end < preferences.size() && preferences[end] != '\n') {
      // A backslash takes the character after it along, so an escaped newline does not end the
      // line. As the last character of the text it has nothing to take, and `end` stays within the
      // text.
      if (preferences[end] == '\\' && end + 1 < preferences.size()) ++end;
      ++end;
    }
    std::string_view line = Trimmed(preferences.substr(at, end - at));
    at = end + 1;
    if (line.empty() || line.front() == '#' || line.front() == '!') continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view name = Trimmed(line.substr(0, colon));
    // "*grabVideoFrames: True" counts the same as the name without its star; a later line for a
    // name overrides an earlier one.
    if (!name.empty() && name.front() == '*') name.remove_prefix(1);
    const bool value = TrueValue(line.substr(colon + 1));
    if (name == "grabDesktopImages") desktop = value;
    else if (name == "grabVideoFrames") video = value;
    else if (name == "chooseRandomImages") files = value;
  }
  return desktop || video || files;
}

std::string ReadUserPreferences() {
  std::string home;
  if (const char* env = std::getenv("HOME"); env && *env) {
    home = env;
  } else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) {
    home = user->pw_dir;
  }
  if (home.empty()) return "";
  std::ifstream in(home + "/.xscreensaver", std::ios::binary);
  if (!in) return "";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string LoaderProgram() {
  if (const char* path = std::getenv("PATH")) {
    std::string_view dirs(path);
    while (true) {
      const std::size_t colon = dirs.find(':');
      const std::string_view dir = dirs.substr(0, colon);
      // An empty PATH entry, which a shell takes for the current directory, is skipped.
      if (!dir.empty()) {
        std::string candidate(dir);
        candidate += '/';
        candidate += kLoaderName;
        if (Executable(candidate)) return candidate;
      }
      if (colon == std::string_view::npos) break;
      dirs.remove_prefix(colon + 1);
    }
  }
  // Returned without a check: whether it can be run shows only when it is started.
  return kLoaderHome;
}

LoaderRun::~LoaderRun() { Stop(); }

bool LoaderRun::Start(const std::string& program, const std::vector<std::string>& args) {
  // An object can be started again: a child still running is ended and reaped first, else its pid
  // would be lost.
  Stop();
  succeeded_ = false;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // The loader starts with the default handling of every signal, and none
  // blocked, whatever the hack set for itself.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  pid_ = pid;
#ifdef SYS_pidfd_open
  // The child is not reaped yet, so its pid cannot have passed to another process. A kernel that
  // refuses the call leaves endFd_ at -1.
  const long fd = syscall(SYS_pidfd_open, pid_, 0);
  endFd_ = fd >= 0 ? static_cast<int>(fd) : -1;
  if (endFd_ >= 0) fcntl(endFd_, F_SETFD, FD_CLOEXEC);
#endif
  return true;
}

bool LoaderRun::Poll() {
  if (pid_ <= 0) return true;
  int status = 0;
  const pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == 0) return false;
  // A waitpid error also ends the run, but as a failed one, and so does death by a signal.
  succeeded_ = done == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  pid_ = -1;
  if (endFd_ >= 0) close(endFd_);
  endFd_ = -1;
  return true;
}

void LoaderRun::Stop() {
  // A run that has already ended keeps its result; one cut short here counts as failed, even if it
  // exits 0.
  if (pid_ <= 0) return;
  succeeded_ = false;
  kill(pid_, SIGTERM);
  // A loader that ignores SIGTERM gets half a second.
  for (int i = 0; i < 50 && !Poll(); ++i) {
    pollfd wait{endFd_, POLLIN, 0};
    // With a descriptor this returns as soon as the child ends; without one it is a plain 10 ms
    // sleep, and 50 rounds make the half second.
    poll(&wait, endFd_ >= 0 ? 1 : 0, 10);
  }
  if (pid_ <= 0) {
    succeeded_ = false;
    return;
  }
  kill(pid_, SIGKILL);
  int status = 0;
  // SIGKILL cannot be caught or ignored, so this wait can do without WNOHANG.
  waitpid(pid_, &status, 0);
  pid_ = -1;
  if (endFd_ >= 0) close(endFd_);
  endFd_ = -1;
  succeeded_ = false;
}

}  // namespace ollindra::x11
