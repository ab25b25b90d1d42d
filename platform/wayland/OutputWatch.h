// One of the compositor's outputs as the adapter follows it: its name, its
// place in the compositor's layout, its mode and its whole scale, from
// wl_output (and xdg_output where wl_output is too old to name it). The
// platform hears of each complete description (the output's "done").
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/wayland/WaylandGlobals.h"

namespace ollindra::wayland {

class OutputWatch {
 public:
  // Binds the output global `globalName`; `described` runs after every
  // complete description.
  OutputWatch(const WaylandGlobals& globals, wl_registry* registry, std::uint32_t globalName, std::uint32_t version,
              std::function<void(OutputWatch&)> described);
  ~OutputWatch();
  OutputWatch(const OutputWatch&) = delete;
  OutputWatch& operator=(const OutputWatch&) = delete;

  std::uint32_t GlobalName() const { return globalName_; }
  wl_output* Output() const { return output_; }
  // Whether a complete description has come.
  bool Described() const { return described_; }
  // "DP-1"; empty when the compositor names it nowhere.
  const std::string& Name() const { return name_; }
  // In the compositor's layout (logical coordinates).
  int X() const { return x_; }
  int Y() const { return y_; }
  // Its current mode, in its own pixels, and its whole scale (1 at first).
  int ModeWidth() const { return modeWidth_; }
  int ModeHeight() const { return modeHeight_; }
  int Scale() const { return scale_; }

 private:
  static void OnGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
                         const char*, int32_t);
  static void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t);
  static void OnDone(void* data, wl_output*);
  static void OnScale(void* data, wl_output*, int32_t factor);
  static void OnName(void* data, wl_output*, const char* name);
  static void OnDescription(void* data, wl_output*, const char*);
  static void OnLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y);
  static void OnLogicalSize(void* data, zxdg_output_v1*, int32_t, int32_t);
  static void OnXdgDone(void* data, zxdg_output_v1*);
  static void OnXdgName(void* data, zxdg_output_v1*, const char* name);
  static void OnXdgDescription(void* data, zxdg_output_v1*, const char*);

  std::uint32_t globalName_;
  wl_output* output_ = nullptr;
  zxdg_output_v1* xdgOutput_ = nullptr;
  std::function<void(OutputWatch&)> onDescribed_;
  bool described_ = false;
  bool namedByOutput_ = false;
  bool placedByXdg_ = false;
  std::string name_;
  int x_ = 0, y_ = 0;
  int modeWidth_ = 0, modeHeight_ = 0;
  int scale_ = 1;
};

}  // namespace ollindra::wayland
