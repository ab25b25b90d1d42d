// main of `ollindra-wayland`: reads the command line, connects to the
// Wayland display, lays the snow's surfaces on the outputs, and runs the
// saver window's behaviour over them until it closes (Escape, then the last
// wipe), the compositor goes away, or a signal stops it.
//
// Exit codes: 0 done; 1 no Wayland display, one that lacks what the snow
// needs, or a compositor that went away; 2 a bad command line or no output
// of the names --outputs gives. Stopped by SIGTERM or SIGINT it takes its
// surfaces off the screen and then ends by that same signal.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "OllindraVersion.h"
#include "app/wayland/WaylandOptions.h"
#include "platform/wayland/WaylandPlatform.h"
#include "saver/SaverWindow.h"
#include "settings/SettingsStore.h"

namespace {

using namespace ollindra;
using namespace ollindra::wayland;

int Run(const std::vector<std::string>& args) {
  WaylandOptions options;
  try {
    options = ParseWaylandOptions(args);
  } catch (const CommandLineError& e) {
    std::fprintf(stderr, "ollindra-wayland: %s\n\n%s", e.what(), Usage().c_str());
    return kExitUsage;
  }
  if (options.help) {
    std::fputs(Usage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::puts("ollindra-wayland " OLLINDRA_VERSION_STRING);
    return 0;
  }

  WaylandChoices choices;
  choices.outputs = options.outputs;
  choices.seed = options.seed;
  // The road of compositors without the layer shell, taken on purpose (to
  // try it, or where the layer shell misbehaves).
  const char* shell = std::getenv("OLLINDRA_WAYLAND_SHELL");
  choices.windowsOnly = shell && std::strcmp(shell, "xdg") == 0;

  OpenFailure failure;
  std::unique_ptr<WaylandPlatform> platform = WaylandPlatform::Open(choices, &failure);
  if (!platform) {
    std::fprintf(stderr, "ollindra-wayland: %s\n", failure.message.c_str());
    return failure.exitCode;
  }
  platform->CatchStopSignals();
  int code = 0;
  {
    FixedSettingsStore store(options.settings);
    SaverWindow saver(store, *platform);
    code = platform->RunMessageLoop();
  }
  if (!platform->ConnectionLost().empty())
    std::fprintf(stderr, "ollindra-wayland: %s\n", platform->ConnectionLost().c_str());
  const int stopSignal = platform->StopSignal();
  platform.reset();
  if (stopSignal) {
    std::signal(stopSignal, SIG_DFL);
    std::raise(stopSignal);
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }
