// The picture XScreenSaver gives its hacks: the desktop as it was when the
// screen blanked, or an image from the user's folder, as the user's
// preferences (~/.xscreensaver) allow. XScreenSaver's own loader,
// xscreensaver-getimage, reads those preferences and paints the picture
// onto a pixmap given by id; it runs as a child process while the hack
// goes on answering the X server and signals.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace ollindra::x11 {

// Whether preferences in the ~/.xscreensaver format let the loader give a
// picture: grabDesktopImages, grabVideoFrames or chooseRandomImages True
// (each False when missing, as in Debian's defaults). With none of them the
// loader paints test colour bars, which the hack does not want: it stays
// black then.
bool PreferencesGiveImage(std::string_view preferences);

// The user's preferences file: $HOME/.xscreensaver, or the one in the
// password database's home when HOME is unset. Its text, or "" when it
// cannot be read.
std::string ReadUserPreferences();

// The loader's program: xscreensaver-getimage on PATH (the daemon puts its
// hacks' folder there), else Debian's place for it.
std::string LoaderProgram();

// One run of the loader. Its output goes nowhere, its errors to the hack's
// own error output (the daemon's log).
class LoaderRun {
 public:
  LoaderRun() = default;
  ~LoaderRun();  // a run still going is stopped
  LoaderRun(const LoaderRun&) = delete;
  LoaderRun& operator=(const LoaderRun&) = delete;

  // Starts `program` with `args`; false when it cannot be started.
  bool Start(const std::string& program, const std::vector<std::string>& args);
  // A descriptor that becomes readable when the process ends, or -1 when
  // this system has none (then Poll must be called now and then).
  int EndFd() const { return endFd_; }
  // Whether it has ended (reaping it); `succeeded` says whether it exited 0.
  bool Poll();
  bool Running() const { return pid_ > 0; }
  bool Succeeded() const { return succeeded_; }
  // Ends it (SIGTERM, then SIGKILL after a short grace) and reaps it.
  void Stop();

 private:
  pid_t pid_ = -1;
  int endFd_ = -1;
  bool succeeded_ = false;
};

}  // namespace ollindra::x11
