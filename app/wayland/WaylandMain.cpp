// main of `ollindra-wayland`: reads the command line, connects to the
// Wayland display, lays the snow's surfaces on the outputs, and runs the
// saver window's behaviour over them until it closes (Escape, then the last
// wipe), the compositor goes away, or a signal stops it. The settings come
// from the settings file, read as the snow starts, and then the command
// line. --idle waits for the session's idle time before each snow.
// --write-config and --autostart write the user's files instead.
//
// Exit codes: 0 done; 1 no Wayland display, one that lacks what the snow
// needs, or a compositor that went away, or a file that could not be
// written; 2 a bad command line or no output of the names --outputs gives.
// Stopped by SIGTERM or SIGINT it takes its surfaces off the screen and
// then ends by that same signal.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

#include <limits.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "OllindraVersion.h"
#include "app/wayland/Autostart.h"
#include "app/wayland/SettingsFile.h"
#include "app/wayland/UserFiles.h"
#include "app/wayland/WaylandOptions.h"
#include "platform/wayland/IdleWatch.h"
#include "platform/wayland/WaylandPlatform.h"
#include "saver/SaverWindow.h"
#include "settings/SettingsStore.h"

namespace {

using namespace ollindra;
using namespace ollindra::wayland;

constexpr int kExitFailed = 1;

void Complain(const std::string& message) { std::fprintf(stderr, "ollindra-wayland: %s\n", message.c_str()); }

// The settings as the snow starts: the settings file's, then the command
// line's over them. A line of the file that cannot be used is reported and
// skipped; a file that cannot be read is reported, and the command line
// alone counts.
WaylandOptions OptionsNow(const std::vector<std::string>& args) {
  WaylandOptions fromFile;
  const std::string home = ConfigHomeOfUser();
  if (!home.empty()) {
    const std::string path = SettingsFilePath(home);
    std::string text;
    std::string error;
    if (ReadWholeFile(path, &text, &error)) {
      std::vector<std::string> complaints;
      ApplySettingsText(text, path, &fromFile, &complaints);
      for (const std::string& complaint : complaints) Complain(complaint);
    } else if (!error.empty()) {
      Complain(error);
    }
  }
  // The arguments were read once already: they parse again.
  return ParseWaylandOptions(args, fromFile);
}

std::string UserFile(std::string (*pathUnder)(const std::string&)) {
  const std::string home = ConfigHomeOfUser();
  if (home.empty()) Complain("no configuration folder: neither XDG_CONFIG_HOME nor HOME is set");
  return home.empty() ? "" : pathUnder(home);
}

int WriteConfig(const WaylandOptions& options) {
  const std::string path = UserFile(SettingsFilePath);
  std::string error;
  if (path.empty()) return kExitFailed;
  if (!ReplaceFile(path, SettingsText(options), &error)) {
    Complain(error);
    return kExitFailed;
  }
  std::printf("ollindra-wayland: wrote %s\n", path.c_str());
  return 0;
}

int Autostart(const WaylandOptions& options) {
  const std::string path = UserFile(AutostartPath);
  if (path.empty()) return kExitFailed;
  std::string error;
  if (!*options.autostart) {
    bool existed = false;
    if (!RemoveFile(path, &existed, &error)) {
      Complain(error);
      return kExitFailed;
    }
    std::printf(existed ? "ollindra-wayland: removed %s\n" : "ollindra-wayland: there was no %s\n", path.c_str());
    return 0;
  }
  // The entry names this very program, wherever it was installed or built.
  char program[PATH_MAX + 1];
  const ssize_t length = readlink("/proc/self/exe", program, PATH_MAX);
  if (length <= 0) {
    Complain(std::string("cannot tell where this program lies (/proc/self/exe): ") + std::strerror(errno));
    return kExitFailed;
  }
  program[length] = '\0';
  const std::string entry = AutostartEntry(program, options.idleSeconds.value_or(kDefaultIdleSeconds));
  if (entry.empty()) {
    Complain(std::string("the program's path cannot be written in an autostart entry: ") + program);
    return kExitFailed;
  }
  if (!ReplaceFile(path, entry, &error)) {
    Complain(error);
    return kExitFailed;
  }
  std::printf("ollindra-wayland: wrote %s\n", path.c_str());
  return 0;
}

// Ends the process by the signal that stopped it, once the surfaces are
// off the screen.
void EndBySignal(int stopSignal) {
  std::signal(stopSignal, SIG_DFL);
  std::raise(stopSignal);
}

// Shows the snow until the saver window closes (or the connection breaks,
// or a stop signal comes), with the settings of this moment. The platform
// is left in *platform for the caller to read its stop signal and end;
// null when it could not open (its exit code returned).
int ShowSnow(const std::vector<std::string>& args, std::unique_ptr<WaylandPlatform>* platform) {
  const WaylandOptions options = OptionsNow(args);
  WaylandChoices choices;
  choices.outputs = options.outputs;
  choices.seed = options.seed;
  // The road of compositors without the layer shell, taken on purpose (to
  // try it, or where the layer shell misbehaves).
  const char* shell = std::getenv("OLLINDRA_WAYLAND_SHELL");
  choices.windowsOnly = shell && std::strcmp(shell, "xdg") == 0;

  OpenFailure failure;
  *platform = WaylandPlatform::Open(choices, &failure);
  if (!*platform) {
    Complain(failure.message);
    return failure.exitCode;
  }
  (*platform)->CatchStopSignals();
  // The loop is this program's one entry from the system: a failure nothing
  // expected (memory that runs out, a timer that cannot be made) ends the
  // snow there, cleared as the saver goes, with a line and exit code 1.
  int code = 0;
  try {
    FixedSettingsStore store(options.settings);
    SaverWindow saver(store, **platform);
    code = (*platform)->RunMessageLoop();
  } catch (const std::bad_alloc&) {
    Complain("had to stop: out of memory");
    code = 1;
  } catch (const std::exception& e) {
    Complain(std::string("had to stop: ") + e.what());
    code = 1;
  }
  if (!(*platform)->ConnectionLost().empty()) Complain((*platform)->ConnectionLost());
  return code;
}

// --idle: no surface while the session is in use; the snow after each idle
// time, until its exit wipe. Input that ends the idle without a key (the
// pointer moved) leaves the snow, as the saver on Windows does; the snow
// that cannot start (no output just now, none of the names --outputs
// gives) is reported and waits for the next idle. Ends with the connection
// to the compositor (1) or a stop signal.
int RunIdle(const std::vector<std::string>& args, int seconds) {
  OpenFailure failure;
  std::unique_ptr<IdleWatch> watch = IdleWatch::Open(static_cast<std::uint32_t>(seconds) * 1000u, &failure);
  if (!watch) {
    Complain(failure.message);
    return failure.exitCode;
  }
  std::fprintf(stderr, "ollindra-wayland: the snow comes after %d s idle (told by %s)\n", seconds,
               IdleSourceName(watch->Source()));
  watch->CatchStopSignals();
  while (watch->WaitForIdle()) {
    std::unique_ptr<WaylandPlatform> platform;
    ShowSnow(args, &platform);
    if (!platform) continue;
    // The stop signals come to the wait again before the snow's loop goes,
    // so that none is lost between the two.
    watch->CatchStopSignals();
    const int stopSignal = platform->StopSignal();
    platform.reset();
    if (stopSignal) {
      watch.reset();
      EndBySignal(stopSignal);
    }
  }
  const int stopSignal = watch->StopSignal();
  const std::string lost = watch->ConnectionLost();
  watch.reset();
  if (stopSignal) EndBySignal(stopSignal);
  Complain(lost);
  return kExitNoDisplay;
}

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
  if (options.writeConfig) return WriteConfig(options);
  if (options.autostart) return Autostart(options);
  if (options.idleSeconds) return RunIdle(args, *options.idleSeconds);

  std::unique_ptr<WaylandPlatform> platform;
  int code = ShowSnow(args, &platform);
  if (platform) {
    const int stopSignal = platform->StopSignal();
    platform.reset();
    if (stopSignal) EndBySignal(stopSignal);
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }
