// RunningSaver: the running saver as the settings window sees it, and all
// it may do to it: read and write the settings in use, apply a change of
// them at once, lay every monitor out anew, start the exit wipe, and hear of
// every new layout (its read-out). The saver window (SaverWindow) is the one
// behind it; its snow timer, its fields and its strips stay its own.
#pragma once

#include <functional>
#include <memory>

#include "engine/Settings.h"
#include "platform/Platform.h"
#include "settings/SettingsStore.h"

namespace ollindra {

class RunningSaver {
 public:
  virtual ~RunningSaver() = default;

  // The settings every field follows. The settings window writes a changed
  // setting here, then applies it with the call for its kind below (the
  // exit key and the random switch need none: they are read where used).
  virtual Settings& CurrentSettings() = 0;
  // The settings window runs the saver from now on: a refused exit no
  // longer leaves an exit pending.
  virtual void EnterSettingsMode() = 0;
  // Called after every new layout of the leading monitor's field (a
  // completed pattern, any change applied below, a change of the
  // monitors): a random layout picks the pattern the settings show.
  virtual void SetLayoutObserver(std::function<void()> observer) = 0;

  // Size has changed: the snow stops, every field gets the new geometry, a
  // new layout and new drawing objects, and every monitor is wiped unless a
  // wipe the settings window started still runs (whose end starts the snow
  // again).
  virtual void ApplySize() = 0;
  // A setting a layout reads has changed (Algorithm, Transparent,
  // Color_s): the snow stops, every field is laid out anew, and every
  // monitor is wiped unless a wipe the settings window started still runs.
  virtual void ApplyPatternSetting() = 0;
  // Fast has been set (changed or not): the snow timer's interval only. The
  // timer is neither stopped nor started, so one a wipe has stopped stays
  // stopped.
  virtual void ApplySpeed() = 0;
  // "UpScreen": the snow stops, every field is laid out anew, and every
  // monitor is wiped, always.
  virtual void LayOutAndWipe() = 0;
  // The exit: snow off, an exit pending, and a wipe of every monitor at the
  // interval in use; the saver ends when the last of them does.
  virtual void WipeAndExit() = 0;
};

// The saver window, made as the settings window's running saver: it loads
// its settings from `store` and starts the snow at once. The store and the
// platform must outlive it.
std::unique_ptr<RunningSaver> MakeSaverWindow(SettingsStore& store, Platform& platform);

}  // namespace ollindra
