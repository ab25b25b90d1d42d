/*
 * Turns configure events into a pixel size and commits the snow layer's changes through
 * shared-memory buffers. A configure handler stores the size or the serial, Resize derives the
 * pixels and tells the platform, and the next Present or Blank that commits answers the serial
 * with a buffer attached. unsent_ gathers the damage for the next commit, while each buffer's
 * Stale gathers what that one buffer still lacks, so a change has to reach both. A pending frame_
 * holds Present back until OnFrameDone clears it. Remake replaces the compositor's objects but
 * keeps the layer.
 */
#include "platform/wayland/OutputSurface.h"

#include <algorithm>
#include <cstring>

#include "platform/wayland/OutputLayout.h"

namespace ollindra::wayland {


OutputSurface::OutputSurface(const WaylandGlobals& globals, OutputWatch& output, bool useLayerShell, Events& events)
    : globals_(globals), output_(output), events_(events), layer_(std::make_shared<SnowLayer>(0, 0)) {
  Make(useLayerShell);
}

void OutputSurface::Make(bool useLayerShell) {
  surface_ = wl_compositor_create_surface(globals_.compositor);
  // The pointer goes through to the windows beneath, as through the saver
  // window's colour key on Windows.
  wl_region* nowhere = wl_compositor_create_region(globals_.compositor);
  wl_surface_set_input_region(surface_, nowhere);
  wl_region_destroy(nowhere);
  if (globals_.FractionalScales()) {
    // The listener tables are static because libwayland keeps the pointer it is given, not a copy,
    // for as long as the object lives.
    static const wp_fractional_scale_v1_listener kScaleListener = {OnPreferredScale};
    viewport_ = wp_viewporter_get_viewport(globals_.viewporter, surface_);
    fractional_ = wp_fractional_scale_manager_v1_get_fractional_scale(globals_.fractionalScale, surface_);
    wp_fractional_scale_v1_add_listener(fractional_, &kScaleListener, this);
  }
  if (useLayerShell && globals_.layerShell) {
    static const zwlr_layer_surface_v1_listener kLayerListener = {OnLayerConfigure, OnLayerClosed};
    layerSurface_ = zwlr_layer_shell_v1_get_layer_surface(globals_.layerShell, surface_, output_.Output(),
                                                          ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "ollindra");
    zwlr_layer_surface_v1_add_listener(layerSurface_, &kLayerListener, this);
    zwlr_layer_surface_v1_set_anchor(layerSurface_,
                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Zero both ways leaves the size to the compositor, which the protocol allows because opposite
    // edges are anchored above; the answer arrives in OnLayerConfigure.
    zwlr_layer_surface_v1_set_size(layerSurface_, 0, 0);
    // It reserves no room, and no panel's room keeps it off: the snow falls
    // over the whole output, panels too, as over the whole screen on Windows.
    zwlr_layer_surface_v1_set_exclusive_zone(layerSurface_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layerSurface_,
                                                     ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
  } else {
    static const xdg_surface_listener kBaseListener = {OnWindowBaseConfigure};
    static const xdg_toplevel_listener kWindowListener = {OnWindowConfigure, OnWindowClose, OnWindowBounds,
                                                          OnWindowCapabilities};
    windowBase_ = xdg_wm_base_get_xdg_surface(globals_.windows, surface_);
    xdg_surface_add_listener(windowBase_, &kBaseListener, this);
    window_ = xdg_surface_get_toplevel(windowBase_);
    xdg_toplevel_add_listener(window_, &kWindowListener, this);
    xdg_toplevel_set_title(window_, "Ollindra");
    xdg_toplevel_set_app_id(window_, "ollindra");
    xdg_toplevel_set_fullscreen(window_, output_.Output());
  }
  // The first commit, with no buffer, asks for the size.
  wl_surface_commit(surface_);
}

OutputSurface::~OutputSurface() {
  Unmake();
  // The buffers go after the surface that showed them.
  for (auto& buffer : buffers_) buffer.reset();
}

void OutputSurface::Unmake() {
  // The extension and role objects go before the wl_surface they belong to, and the toplevel
  // before its xdg_surface, as the protocols demand. Clearing frame_ below matters to Remake: a
  // destroyed callback never reports, and Present would go on waiting for it.
  if (frame_) wl_callback_destroy(frame_);
  if (fractional_) wp_fractional_scale_v1_destroy(fractional_);
  if (viewport_) wp_viewport_destroy(viewport_);
  if (layerSurface_) zwlr_layer_surface_v1_destroy(layerSurface_);
  if (window_) xdg_toplevel_destroy(window_);
  if (windowBase_) xdg_surface_destroy(windowBase_);
  wl_surface_destroy(surface_);
  frame_ = nullptr;
  fractional_ = nullptr;
  viewport_ = nullptr;
  layerSurface_ = nullptr;
  window_ = nullptr;
  windowBase_ = nullptr;
  surface_ = nullptr;
}

void OutputSurface::Remake() {
  if (!layerSurface_) return;
  Unmake();
  // Nothing of the old surface's state carries over: the size is asked for
  // again, the scale set again, and the whole layer sent with the first
  // buffer. The layer and its snow stay as they are.
  configured_ = false;
  unanswered_.reset();
  mapped_ = false;
  blank_ = false;
  // Resize computes sizes and scales of at least 1, so these zeros make the next configure count
  // as a change: the viewport destination or the buffer scale is set on the new surface and
  // SurfaceResized runs. An equal pixel size still keeps the layer and the buffers.
  windowWidth_ = windowHeight_ = 0;
  bufferScale_ = 0;
  opaqueSent_ = false;
  unsent_.Add({0, 0, pixelWidth_, pixelHeight_});
  Make(true);
}

// Looks at neither frame_ nor the pacing, so the snow can go while a frame callback is still
// awaited.
bool OutputSurface::Blank(std::string* why) {
  // Having nothing to do counts as success. Before the first configure blank_ stays false, so a
  // later call still does the work.
  if (blank_ || !configured_ || !Ready()) return true;
  ShmBuffer* buffer = FreeBuffer(why);
  // Both buffers busy: tried again after the compositor lets one go.
  if (!buffer) return why->empty();
  std::fill_n(buffer->Pixels(), static_cast<std::size_t>(pixelWidth_) * pixelHeight_, Argb{0});
  // This buffer no longer holds any of the layer, so the next Present that picks it has to copy
  // every pixel.
  buffer->Stale().Add({0, 0, pixelWidth_, pixelHeight_});
  AnswerConfigure();
  SendOpaque(false);
  wl_surface_attach(surface_, buffer->Buffer(), 0, 0);
  wl_surface_damage(surface_, 0, 0, INT32_MAX, INT32_MAX);
  buffer->Attached();
  wl_surface_commit(surface_);
  blank_ = true;
  mapped_ = true;
  return true;
}

void OutputSurface::SetBeneath(std::shared_ptr<const std::vector<Argb>> pixels) {
  // A picture of the wrong size is dropped here; one that stops fitting after a later resize stays
  // held, and BeneathFits makes Present pass it over.
  if (pixels && pixels->size() != static_cast<std::size_t>(pixelWidth_) * pixelHeight_) pixels = nullptr;
  if (!pixels && !beneath_) return;
  beneath_ = std::move(pixels);
  // Everything sent anew over (or without) it.
  const PixelRect all{0, 0, pixelWidth_, pixelHeight_};
  unsent_.Add(all);
  for (auto& buffer : buffers_)
    if (buffer) buffer->Stale().Add(all);
}

bool OutputSurface::BeneathFits() const {
  return beneath_ && beneath_->size() == static_cast<std::size_t>(pixelWidth_) * pixelHeight_;
}

void OutputSurface::SendOpaque(bool opaque) {
  if (opaque == opaqueSent_) return;
  opaqueSent_ = opaque;
  // A null region empties the opaque region, so the compositor blends the surface again. The
  // compositor copies a region as it is set, so it can be destroyed before the commit.
  wl_region* region = nullptr;
  if (opaque) {
    region = wl_compositor_create_region(globals_.compositor);
    wl_region_add(region, 0, 0, INT32_MAX, INT32_MAX);
  }
  wl_surface_set_opaque_region(surface_, region);
  if (region) wl_region_destroy(region);
}

void OutputSurface::OutputDescribed() { Resize(); }

// A logical width of 1280 with a viewport and a preferred scale of 180 gives 1920 pixels at buffer
// scale 1; without a viewport, at whole scale 2, it gives 2560 at buffer scale 2.
void OutputSurface::Resize() {
  if (!configured_) return;
  // A size of 0 leaves it to the client: the output's, in surface
  // coordinates.
  const int wholeScale = std::max(output_.Scale(), 1);
  int width = logicalWidth_ > 0 ? logicalWidth_ : output_.ModeWidth() / wholeScale;
  int height = logicalHeight_ > 0 ? logicalHeight_ : output_.ModeHeight() / wholeScale;
  width = std::clamp(width, 1, kMaxSurfaceSide);
  height = std::clamp(height, 1, kMaxSurfaceSide);
  int scale120 = wholeScale * kScaleUnit;
  int bufferScale = wholeScale;
  if (viewport_) {
    // The viewport maps the buffer onto the surface: a buffer in the
    // output's own pixels at any scale.
    if (preferredScale120_ > 0) scale120 = preferredScale120_;
    bufferScale = 1;
  }
  const int pixelWidth = PixelLength(width, scale120), pixelHeight = PixelLength(height, scale120);
  const bool sameSize = pixelWidth == pixelWidth_ && pixelHeight == pixelHeight_;
  const bool sameScale = scale120 == scale120_ && bufferScale == bufferScale_;
  const bool samePlace = width == windowWidth_ && height == windowHeight_;
  windowWidth_ = width;
  windowHeight_ = height;
  // Set even when the pixel size stays the same: 1000 at 240 and 2000 at 120 both make 2000
  // pixels, but need different destinations.
  if (viewport_ && !samePlace) wp_viewport_set_destination(viewport_, width, height);
  if (sameSize && sameScale) return;
  pixelWidth_ = pixelWidth;
  pixelHeight_ = pixelHeight;
  scale120_ = scale120;
  bufferScale_ = bufferScale;
  if (!viewport_) wl_surface_set_buffer_scale(surface_, bufferScale_);
  if (!sameSize) {
    layer_->Resize(pixelWidth_, pixelHeight_);
    // Buffers of the old size cannot be reused; FreeBuffer makes new ones as they are needed. A
    // change of scale alone keeps them.
    for (auto& buffer : buffers_) buffer.reset();
  }
  events_.SurfaceResized(*this);
}

ShmBuffer* OutputSurface::FreeBuffer(std::string* why) {
  for (auto& buffer : buffers_) {
    // Slots are filled on demand and in order, so the second buffer is made once the first is
    // found busy.
    if (!buffer) {
      buffer = ShmBuffer::Make(globals_.shm, pixelWidth_, pixelHeight_, why);
      if (!buffer) return nullptr;
      // Its memory starts transparent; the layer may hold snow already.
      buffer->Stale().Add({0, 0, pixelWidth_, pixelHeight_});
    }
    if (!buffer->Busy()) return buffer.get();
  }
  return nullptr;
}

bool OutputSurface::Present(const std::vector<MemoryStrip*>& strips, std::uint64_t nowUs, std::string* why) {
  if (!configured_ || !Ready() || frame_) return true;
  if (blank_) unsent_.Add({0, 0, pixelWidth_, pixelHeight_});
  if (layer_->HasChanges()) {
    unsent_.Add(layer_->Changes());
    // The changes are noted before the layer forgets them: a buffer not used for this commit
    // catches up from its own list when its turn comes. An empty slot is skipped, as FreeBuffer
    // marks a new buffer wholly stale.
    for (auto& buffer : buffers_)
      if (buffer) buffer->Stale().Add(layer_->Changes());
    layer_->ForgetChanges();
  }
  // An unanswered configure goes on to a commit even without damage, since its acknowledgement
  // takes effect with one.
  if (unsent_.Empty() && !unanswered_) return true;
  // A configure is answered at once; snow alone waits its turn.
  const bool snowfall = std::none_of(strips.begin(), strips.end(), [](const MemoryStrip* s) { return s->State().shown; });
  // With no strip shown, an empty list included, the commit counts as snowfall and the pacing may
  // put it off; the damage waits in unsent_ for a later call.
  if (!unanswered_ && !pacing_.MayCommit(nowUs, snowfall)) return true;
  ShmBuffer* buffer = FreeBuffer(why);
  // No buffer and an empty *why means both are busy, which is no failure. The caller must
  // therefore pass *why in empty, or leftover text turns a busy moment into false.
  if (!buffer) return why->empty();
  // The buffer brought up to date: the layer's pixels, the strips over them,
  // and those over what lies beneath.
  const bool under = BeneathFits();
  const PixelPlane snow = layer_->Plane();
  const PixelPlane target{buffer->Pixels(), layer_->Left(), layer_->Top(), pixelWidth_, pixelHeight_};
  // Each rectangle starts from a fresh copy of the layer, which overwrites what was composited
  // there before, so where two overlap the strips and the picture are not blended in twice.
  for (const PixelRect& r : buffer->Stale().Rects()) {
    for (int y = r.top; y < r.Bottom(); ++y)
      std::memcpy(&buffer->Pixels()[static_cast<std::size_t>(y) * pixelWidth_ + r.left], &snow.At(r.left, y),
                  static_cast<std::size_t>(r.width) * sizeof(Argb));
    // The strips lie in screen coordinates: with the layer's left at 1920, a rectangle at 10 in
    // the buffer is at 1930 on screen.
    const PixelRect onScreen{r.left + layer_->Left(), r.top + layer_->Top(), r.width, r.height};
    for (const MemoryStrip* strip : strips) strip->ShowOnto(target, onScreen);
    if (under)
      for (int y = r.top; y < r.Bottom(); ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * pixelWidth_ + r.left;
        CompositeOverOpaque(&buffer->Pixels()[at], &(*beneath_)[at], static_cast<std::size_t>(r.width));
      }
  }
  buffer->Stale().Clear();

  AnswerConfigure();
  SendOpaque(under);
  wl_surface_attach(surface_, buffer->Buffer(), 0, 0);
  for (const PixelRect& r : unsent_.Rects()) {
    // The newer request counts in buffer pixels, as the rectangles do. The older one counts in
    // surface coordinates, so the whole surface is named rather than each rectangle converted.
    if (globals_.compositorVersion >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
      wl_surface_damage_buffer(surface_, r.left, r.top, r.width, r.height);
    else
      wl_surface_damage(surface_, 0, 0, INT32_MAX, INT32_MAX);
  }
  unsent_.Clear();
  buffer->Attached();
  static const wl_callback_listener kFrameListener = {OnFrameDone};
  // The callback belongs to the commit that follows, so it is asked for first.
  frame_ = wl_surface_frame(surface_);
  wl_callback_add_listener(frame_, &kFrameListener, this);
  awaitedSinceUs_ = nowUs;
  pacing_.Committed(nowUs);
  wl_surface_commit(surface_);
  blank_ = false;
  mapped_ = true;
  return true;
}

void OutputSurface::AnswerConfigure() {
  if (!unanswered_) return;
  // Make creates either layerSurface_ or windowBase_, so one acknowledgement goes out. A newer
  // serial replaces an older one unanswered, as acknowledging the last configure covers those
  // before it.
  if (layerSurface_) zwlr_layer_surface_v1_ack_configure(layerSurface_, *unanswered_);
  if (windowBase_) xdg_surface_ack_configure(windowBase_, *unanswered_);
  unanswered_.reset();
}

std::optional<std::uint64_t> OutputSurface::CommitDueUs(std::uint64_t nowUs) const {
  if (!Ready() || frame_ || (unsent_.Empty() && !layer_->HasChanges())) return std::nullopt;
  return pacing_.DueUs(nowUs);
}

void OutputSurface::OnFrameDone(void* data, wl_callback* callback, uint32_t) {
  auto* self = static_cast<OutputSurface*>(data);
  wl_callback_destroy(callback);
  // Cleared before the event goes out, so that a Present called from SurfaceShown is not turned
  // away.
  self->frame_ = nullptr;
  self->events_.SurfaceShown(*self);
}

void OutputSurface::OnLayerConfigure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width,
                                     uint32_t height) {
  auto* self = static_cast<OutputSurface*>(data);
  self->unanswered_ = serial;
  // Limited while still unsigned: a width above INT32_MAX could turn negative in the cast, and
  // Resize would read it as no size given.
  self->logicalWidth_ = static_cast<int>(std::min<uint32_t>(width, kMaxSurfaceSide));
  self->logicalHeight_ = static_cast<int>(std::min<uint32_t>(height, kMaxSurfaceSide));
  self->configured_ = true;
  self->Resize();
}

void OutputSurface::OnLayerClosed(void* data, zwlr_layer_surface_v1*) {
  auto* self = static_cast<OutputSurface*>(data);
  self->events_.SurfaceClosed(*self);
}

// The toplevel's size comes first, the serial that closes the configure
// after it.
void OutputSurface::OnWindowConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
  auto* self = static_cast<OutputSurface*>(data);
  // Held until OnWindowBaseConfigure calls Resize. A 0 makes Resize fall back on the output's
  // mode, and a negative size is treated as 0.
  self->logicalWidth_ = std::clamp(width, 0, kMaxSurfaceSide);
  self->logicalHeight_ = std::clamp(height, 0, kMaxSurfaceSide);
}

void OutputSurface::OnWindowBaseConfigure(void* data, xdg_surface*, uint32_t serial) {
  auto* self = static_cast<OutputSurface*>(data);
  self->unanswered_ = serial;
  self->configured_ = true;
  self->Resize();
}

void OutputSurface::OnWindowClose(void* data, xdg_toplevel*) {
  auto* self = static_cast<OutputSurface*>(data);
  self->events_.SurfaceCloseRequested(*self);
}

// Bounds and capabilities change nothing here, but both handlers must exist: libwayland aborts on
// an event whose listener entry is null.
void OutputSurface::OnWindowBounds(void*, xdg_toplevel*, int32_t, int32_t) {}

void OutputSurface::OnWindowCapabilities(void*, xdg_toplevel*, wl_array*) {}

void OutputSurface::OnPreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale) {
  auto* self = static_cast<OutputSurface*>(data);
  // Kept within 1 to 12000, since 0 stands for no scale told yet. If no configure has come, Resize
  // returns at once and the value waits for it.
  self->preferredScale120_ = static_cast<int>(std::clamp<uint32_t>(scale, 1, 100 * kScaleUnit));
  self->Resize();
}

}  // namespace ollindra::wayland
