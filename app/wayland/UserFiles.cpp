/*
 * Finds the user's configuration folder and reads, replaces or removes files by plain POSIX calls.
 * Replacement makes the parent folders, writes and syncs a temporary file in the target's folder,
 * and renames it over the target as the last step. Failures come back as false with a message
 * built from errno.
 */
#include "app/wayland/UserFiles.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ollindra::wayland {

namespace {

// Far beyond any settings file: a path that names something else (a
// device, a log) is refused rather than read whole.
constexpr std::size_t kLargestRead = 256 * 1024;

// Reads errno, so it must be called straight after the failing call, before another one can change
// it.
std::string Why(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// The folders above path, made from the top down where missing.
bool MakeParents(const std::string& path, std::string* error) {
  // The search starts at 1 to skip the root slash, and the last part is never made: /a/b/c makes
  // /a and /a/b.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) continue;
    *error = Why("cannot make the folder", folder);
    return false;
  }
  return true;
}

bool WriteAll(int fd, const std::string& content) {
  std::size_t done = 0;
  // write may take only part of the data, so the loop goes on from what was accepted; a signal
  // before any byte was written just means trying again.
  while (done < content.size()) {
    const ssize_t wrote = write(fd, content.data() + done, content.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

std::string ConfigHome(const char* xdgConfigHome, const char* home) {
  // An empty variable fails the slash test as well and falls through like an unset one.
  if (xdgConfigHome && xdgConfigHome[0] == '/') return xdgConfigHome;
  if (home && home[0] == '/') return std::string(home) + "/.config";
  const passwd* user = getpwuid(getuid());
  if (user && user->pw_dir && user->pw_dir[0] == '/') return std::string(user->pw_dir) + "/.config";
  return "";
}

std::string ConfigHomeOfUser() { return ConfigHome(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

bool ReplaceFile(const std::string& path, const std::string& content, std::string* error) {
  if (!MakeParents(path, error)) return false;
  // Named by the process, so two writers never share one; one left by a
  // crashed process of the same number is stale.
  const std::string temporary = path + ".tmp-" + std::to_string(getpid());
  // O_EXCL below refuses a name that exists, so a stale file has to go first. A failure here is
  // ignored because open will report it.
  unlink(temporary.c_str());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    *error = Why("cannot write", temporary);
    return false;
  }
  // The data must reach the disk before the rename, or a crash could leave the new name on an
  // incomplete file.
  bool written = WriteAll(fd, content) && fsync(fd) == 0;
  if (!written) *error = Why("cannot write", temporary);
  // close runs even after a failed write, to free the descriptor, but its error is reported only
  // when no earlier one was.
  if (close(fd) != 0 && written) {
    *error = Why("cannot write", temporary);
    written = false;
  }
  if (written && rename(temporary.c_str(), path.c_str()) != 0) {
    *error = Why("cannot rename " + temporary + " to", path);
    written = false;
  }
  if (!written) unlink(temporary.c_str());
  return written;
}

bool ReadWholeFile(const std::string& path, std::string* content, std::string* error) {
  // Cleared first, since an empty error with a false result is how the caller recognises a missing
  // file.
  error->clear();
  content->clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) *error = Why("cannot read", path);
    return false;
  }
  char buffer[4096];
  while (true) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *error = Why("cannot read", path);
      close(fd);
      return false;
    }
    if (got == 0) break;
    content->append(buffer, static_cast<std::size_t>(got));
    // Checked after each block, so at most 4096 bytes too many are held; exactly 256 KiB is still
    // accepted.
    if (content->size() > kLargestRead) {
      *error = "cannot read " + path + ": larger than " + std::to_string(kLargestRead / 1024) + " KiB";
      content->clear();
      close(fd);
      return false;
    }
  }
  close(fd);
  return true;
}

bool RemoveFile(const std::string& path, bool* existed, std::string* error) {
  *existed = true;
  if (unlink(path.c_str()) == 0) return true;
  // A file already gone counts as success, with *existed telling the difference.
  if (errno == ENOENT) {
    *existed = false;
    return true;
  }
  *error = Why("cannot remove", path);
  return false;
}

}  // namespace ollindra::wayland
