// main of `ollindra`, the XScreenSaver hack: reads the command line, opens
// the display and the window to draw on, and runs the saver window's
// behaviour over the X11 platform until it closes (-window: Escape, then the
// last wipe), the window goes away, or a signal stops it.
//
// Exit codes: 0 done; 1 no display (or one without RENDER); 2 a bad command
// line or a window that does not exist. Stopped by SIGTERM or SIGINT it
// clears up and then ends by that same signal, as its parent expects.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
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
// A loader that has not painted by then leaves the snow to start on black.
constexpr int kImageLoadTimeoutMs = 10000;

int UsageFailure(const std::string& message) {
  std::fprintf(stderr, "ollindra: %s\n\n%s", message.c_str(), Usage().c_str());
  return kExitUsage;
}

// Runs the saver to its end with the settings the command line gave; the
// signal that stopped it, or 0. The saver (its strips, its fields' graphics
// and bitmaps) goes while the window they draw on still exists.
int RunSaver(X11Platform& platform, const Settings& settings) {
  FixedSettingsStore store(settings);
  SaverWindow saver(store, platform);
  platform.RunMessageLoop();
  return platform.StoppedBySignal();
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

  DrawTarget target;
  // On the daemon's window the snow falls over the picture the user's
  // preferences give hacks; by hand, over whatever the target shows.
  bool daemonsWindow = false;
  if (options.mode == HackMode::WindowId) {
    target = {DrawTarget::Existing, static_cast<Window>(options.windowId)};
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

  std::string why;
  std::unique_ptr<XConnection> x = XConnection::Open(&why);
  if (!x) {
    std::fprintf(stderr, "ollindra: %s\n", why.c_str());
    return kExitNoDisplay;
  }
  if (target.kind == DrawTarget::Existing && target.window == None) target.window = x->Root();

  std::unique_ptr<X11Platform> platform = X11Platform::Open(*x, target, options.seed, &why);
  if (!platform) {
    std::fprintf(stderr, "ollindra: %s\n", why.c_str());
    return kExitUsage;
  }
  platform->CatchStopSignals();
  int stopSignal = 0;
  if (daemonsWindow && PreferencesGiveImage(ReadUserPreferences()) &&
      !platform->PutLoadedImage(LoaderProgram(), kImageLoadTimeoutMs)) {
    stopSignal = platform->StoppedBySignal();
  } else {
    stopSignal = RunSaver(*platform, options.settings);
  }
  platform.reset();
  x.reset();
  if (stopSignal) {
    std::signal(stopSignal, SIG_DFL);
    std::raise(stopSignal);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // --version (or -version) alone: the release this program belongs to.
  if (argc == 2 && (std::string(argv[1]) == "--version" || std::string(argv[1]) == "-version")) {
    std::puts("ollindra " OLLINDRA_VERSION_STRING);
    return 0;
  }
  return Run(std::vector<std::string>(argv + 1, argv + argc));
}
