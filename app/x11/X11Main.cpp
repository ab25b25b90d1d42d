// main of `ollindra`, the XScreenSaver hack: reads the command line, opens
// the display and the window to draw on, and runs the saver window's
// behaviour over the X11 platform until it closes (-window: Escape, then the
// last wipe), the window goes away, or a signal stops it.
//
// -pair runs a second saver in a child process, in a window of its own
// beside the first: two savers as independent as two runs, each with its
// own connection and loop. The parent ends when both have; a signal that
// stops the parent stops the child too.
//
// Exit codes: 0 done; 1 no display (or one without RENDER, or a window RENDER
// cannot draw on), a lost connection, or a failure nothing expected (a line
// on the error output says which); 2 a bad command line or a window that
// does not exist. Stopped by SIGTERM or SIGINT it
// clears up and then ends by that same signal, as its parent expects.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "OllindraVersion.h"
#include "app/x11/HackOptions.h"
#include "platform/x11/ImageLoader.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/XConnection.h"
#include "saver/SaverWindow.h"
#include "settings/SettingsStore.h"

namespace {

using namespace ollindra;
using namespace ollindra::x11;

constexpr int kExitNoDisplay = 1;
// The saver had to stop: a lost connection (platform/x11/XConnection.cpp),
// or a failure nothing expected.
constexpr int kExitFailure = 1;
// A loader that has not painted by then leaves the snow to start on black.
constexpr int kImageLoadTimeoutMs = 10000;

int UsageFailure(const std::string& message) {
  std::fprintf(stderr, "ollindra: %s\n\n%s", message.c_str(), Usage().c_str());
  return kExitUsage;
}

// Runs the saver to its end with the settings the command line gave; the
// signal that stopped it, or 0. With -fps the read-out counts the snow's
// steps. The saver (its strips, its fields' graphics and bitmaps) goes while
// the window they draw on still exists.
//
// The loop is the X11 program's one entry from the system: a failure nothing
// expected (memory that runs out, a part the system would not make) ends
// the saver there, its snow cleared as it goes, with a line on the error
// output and *failed set.
int RunSaver(X11Platform& platform, const HackOptions& options, bool* failed) {
  FixedSettingsStore store(options.settings);
  try {
    FrameRateOverlay* readout = options.fps ? &platform.ShowFrameRate() : nullptr;
    SaverWindow saver(store, platform);
    if (readout) saver.SetStepObserver([readout] { readout->CountStep(); });
    platform.RunMessageLoop();
  } catch (const std::bad_alloc&) {
    std::fputs("ollindra: had to stop: out of memory\n", stderr);
    *failed = true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ollindra: had to stop: %s\n", e.what());
    *failed = true;
  }
  return platform.StoppedBySignal();
}

// The second saver of -pair: a child that goes when the parent does. Its
// own random start, so the two windows differ also with -seed. Returns the
// child's pid in the parent (0 in the child), or -1 when there is none.
pid_t StartPairedSaver(HackOptions& options, int* which) {
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child != 0) return child;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(0);  // the parent is already gone
  *which = 1;
  if (options.seed) options.seed = *options.seed + 1;
  return 0;
}

// The child's end folded into the parent's exit code: a failed child fails
// the run.
int AwaitPairedSaver(pid_t child, int stopSignal, int code) {
  if (child <= 0) return code;
  if (stopSignal) kill(child, stopSignal);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (code == 0 && WIFEXITED(status)) return WEXITSTATUS(status);
  return code;
}

int Run(const std::vector<std::string>& args) {
  HackOptions options;
  try {
    options = ParseHackOptions(args);
  } catch (const HackUsageError& e) {
    return UsageFailure(e.what());
  }
  if (options.help) {
    std::fputs(Usage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::puts("ollindra " OLLINDRA_VERSION_STRING);
    return 0;
  }

  DrawTarget target;
  // On the daemon's window the snow falls over the picture the user's
  // preferences give hacks; by hand, over whatever the target shows.
  bool daemonsWindow = false;
  if (options.mode == HackMode::WindowId) {
    target.kind = DrawTarget::Existing;
    target.window = static_cast<Window>(options.windowId);
    target.givesBackground = true;
  } else if (options.mode == HackMode::Root) {
    // The daemon names the window it made for this hack; by hand it is the
    // root window itself.
    target.kind = DrawTarget::Existing;
    const char* daemonWindow = std::getenv("XSCREENSAVER_WINDOW");
    if (daemonWindow && *daemonWindow) {
      try {
        target.window = static_cast<Window>(ParseWindowId(daemonWindow, "XSCREENSAVER_WINDOW"));
        daemonsWindow = true;
      } catch (const HackUsageError& e) {
        std::fprintf(stderr, "ollindra: %s\n", e.what());
        return kExitUsage;
      }
    }
  }

  // The connection reads the display's name from the environment, and so
  // does anything it starts.
  if (!options.display.empty()) setenv("DISPLAY", options.display.c_str(), 1);
  int which = 0;
  const pid_t paired = options.pair ? StartPairedSaver(options, &which) : -1;

  std::string why;
  std::unique_ptr<XConnection> x = XConnection::Open(&why);
  if (!x) {
    std::fprintf(stderr, "ollindra: %s\n", why.c_str());
    return AwaitPairedSaver(paired, 0, kExitNoDisplay);
  }
  if (target.kind == DrawTarget::Existing && target.window == None) target.window = x->Root();
  if (target.kind == DrawTarget::OwnWindow) {
    const OwnWindowPlace place = PlaceOwnWindow(options, DisplayWidth(x->Dpy(), x->ScreenNumber()),
                                                DisplayHeight(x->Dpy(), x->ScreenNumber()), which);
    target.own = {place.left, place.top, place.width, place.height};
    target.placed = place.placed;
  }

  std::unique_ptr<X11Platform> platform = X11Platform::Open(*x, target, options.seed, &why);
  if (!platform) {
    std::fprintf(stderr, "ollindra: %s\n", why.c_str());
    return AwaitPairedSaver(paired, 0, kExitUsage);
  }
  if (!platform->CanDraw(&why)) {
    std::fprintf(stderr, "ollindra: %s\n", why.c_str());
    return AwaitPairedSaver(paired, 0, kExitFailure);
  }
  platform->CatchStopSignals();
  int stopSignal = 0;
  bool failed = false;
  if (daemonsWindow && PreferencesGiveImage(ReadUserPreferences()) &&
      !platform->PutLoadedImage(LoaderProgram(), kImageLoadTimeoutMs)) {
    stopSignal = platform->StoppedBySignal();
  } else {
    stopSignal = RunSaver(*platform, options, &failed);
  }
  platform.reset();
  x.reset();
  const int code = AwaitPairedSaver(paired, stopSignal, failed ? kExitFailure : 0);
  if (stopSignal) {
    std::signal(stopSignal, SIG_DFL);
    std::raise(stopSignal);
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }
