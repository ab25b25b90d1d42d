// A display whose power the tests switch: preloaded (LD_PRELOAD) into a
// client, it answers that client's DPMS calls from the file named by
// OLLINDRA_TEST_DISPLAY_POWER instead of the server (the virtual servers
// here have no power management). The file holds "on", "standby",
// "suspend" or "off"; missing or unreadable, the display is on. Forcing a
// level writes it to the file, as a monitor would follow.
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* StateFile() { return std::getenv("OLLINDRA_TEST_DISPLAY_POWER"); }

CARD16 ReadLevel() {
  const char* path = StateFile();
  if (!path) return DPMSModeOn;
  std::FILE* f = std::fopen(path, "r");
  if (!f) return DPMSModeOn;
  char word[16] = {};
  const int got = std::fscanf(f, "%15s", word);
  std::fclose(f);
  if (got != 1) return DPMSModeOn;
  if (std::strcmp(word, "standby") == 0) return DPMSModeStandby;
  if (std::strcmp(word, "suspend") == 0) return DPMSModeSuspend;
  if (std::strcmp(word, "off") == 0) return DPMSModeOff;
  return DPMSModeOn;
}

}  // namespace

extern "C" {

Bool DPMSQueryExtension(Display*, int* event, int* error) {
  *event = *error = 0;
  return True;
}
Status DPMSGetVersion(Display*, int* major, int* minor) {
  *major = 1;
  *minor = 1;
  return 1;
}
Bool DPMSCapable(Display*) { return True; }
Status DPMSSetTimeouts(Display*, CARD16, CARD16, CARD16) { return 1; }
Bool DPMSGetTimeouts(Display*, CARD16* standby, CARD16* suspend, CARD16* off) {
  *standby = *suspend = *off = 0;
  return True;
}
Status DPMSEnable(Display*) { return 1; }
Status DPMSDisable(Display*) { return 1; }
Status DPMSForceLevel(Display*, CARD16 level) {
  const char* path = StateFile();
  if (!path) return 1;
  if (std::FILE* f = std::fopen(path, "w")) {
    const char* word = level == DPMSModeStandby   ? "standby"
                       : level == DPMSModeSuspend ? "suspend"
                       : level == DPMSModeOff     ? "off"
                                                  : "on";
    std::fprintf(f, "%s\n", word);
    std::fclose(f);
  }
  return 1;
}
Status DPMSInfo(Display*, CARD16* level, BOOL* enabled) {
  *level = ReadLevel();
  *enabled = True;
  return 1;
}

}  // extern "C"
