/*
 * Binds one wl_output global and collects its events into the fields the getters serve. Values
 * arrive piecemeal and are stored at once, so they can be half updated until the owner's handler
 * runs at the end of a description. Where the wl_output is older than version 4, an xdg_output
 * beside it supplies the name and the logical position, and two flags settle which source wins.
 * The listeners hold a bare pointer to the object, so it must stay at one address.
 */
#include "platform/wayland/OutputWatch.h"

#include <algorithm>

namespace ollindra::wayland {

namespace {

// Version 4 names the output; 2 ends each description with "done".
constexpr std::uint32_t kOutputVersion = 4;
// Version 2 names the output; from 3 on wl_output's "done" ends its events.
constexpr std::uint32_t kXdgOutputVersion = 3;

}  // namespace

OutputWatch::OutputWatch(const WaylandGlobals& globals, wl_registry* registry, std::uint32_t globalName,
                         std::uint32_t version, std::function<void(OutputWatch&)> described)
    : globalName_(globalName), onDescribed_(std::move(described)) {
  static const wl_output_listener kListener = {OnGeometry, OnMode, OnDone, OnScale, OnName, OnDescription};
  // Binding above the advertised version is a protocol error, and above 4 could bring events the
  // listener has no entry for: an advertised 3 binds 3, an advertised 5 binds 4.
  output_ = static_cast<wl_output*>(
      wl_registry_bind(registry, globalName, &wl_output_interface, std::min(version, kOutputVersion)));
  wl_output_add_listener(output_, &kListener, this);
  if (globals.outputManager && version < 4) {
    static const zxdg_output_v1_listener kXdgListener = {OnLogicalPosition, OnLogicalSize, OnXdgDone, OnXdgName,
                                                         OnXdgDescription};
    xdgOutput_ = zxdg_output_manager_v1_get_xdg_output(globals.outputManager, output_);
    zxdg_output_v1_add_listener(xdgOutput_, &kXdgListener, this);
  }
}

OutputWatch::~OutputWatch() {
  if (xdgOutput_) zxdg_output_v1_destroy(xdgOutput_);
  // The release request exists only from version 3; below it the proxy is just freed on this side.
  if (wl_output_get_version(output_) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
    wl_output_release(output_);
  else
    wl_output_destroy(output_);
}

void OutputWatch::OnGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
                             const char*, int32_t) {
  auto* self = static_cast<OutputWatch*>(data);
  // A geometry event may be repeated after the logical position has come, and would overwrite it.
  if (self->placedByXdg_) return;
  self->x_ = x;
  self->y_ = y;
}

void OutputWatch::OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  // An output may list several modes. The transform is not kept, so a 1920x1080 output turned on
  // its side still reads 1920 by 1080.
  if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
  auto* self = static_cast<OutputWatch*>(data);
  self->modeWidth_ = width;
  self->modeHeight_ = height;
}

void OutputWatch::OnDone(void* data, wl_output*) {
  auto* self = static_cast<OutputWatch*>(data);
  // Set before the call, so that Described() already holds inside the handler.
  self->described_ = true;
  self->onDescribed_(*self);
}

void OutputWatch::OnScale(void* data, wl_output*, int32_t factor) {
  static_cast<OutputWatch*>(data)->scale_ = std::max(factor, 1);
}

void OutputWatch::OnName(void* data, wl_output*, const char* name) {
  auto* self = static_cast<OutputWatch*>(data);
  self->name_ = name ? name : "";
  self->namedByOutput_ = true;
}

void OutputWatch::OnDescription(void*, wl_output*, const char*) {}

// The logical position is the layout's own (the geometry's may be the
// output's physical one on some compositors).
void OutputWatch::OnLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
  auto* self = static_cast<OutputWatch*>(data);
  self->placedByXdg_ = true;
  self->x_ = x;
  self->y_ = y;
}

void OutputWatch::OnLogicalSize(void*, zxdg_output_v1*, int32_t, int32_t) {}

// Before version 3 an xdg_output ends its own description, which may come
// after the wl_output's.
void OutputWatch::OnXdgDone(void* data, zxdg_output_v1* output) {
  auto* self = static_cast<OutputWatch*>(data);
  // If the wl_output's "done" came first, the handler ran without these values and runs again now;
  // if not, that "done" will report them.
  if (zxdg_output_v1_get_version(output) < 3 && self->described_) self->onDescribed_(*self);
}

void OutputWatch::OnXdgName(void* data, zxdg_output_v1*, const char* name) {
  auto* self = static_cast<OutputWatch*>(data);
  if (!self->namedByOutput_) self->name_ = name ? name : "";
}

void OutputWatch::OnXdgDescription(void*, zxdg_output_v1*, const char*) {}

}  // namespace ollindra::wayland
