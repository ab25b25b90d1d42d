// The snow's surface on one output: a wl_surface on the overlay layer of the
// layer shell, anchored to every edge, taking the keyboard (where the
// compositor offers the layer shell), else an xdg_toplevel made full-screen
// on the output. Its buffer is the output's snow layer (SnowLayer), with the
// wipe strips laid over it, in the output's own pixels: at its whole scale,
// or at its fractional scale through a viewport where the compositor offers
// both. Pointer input passes through it to the windows beneath.
//
// Drawing: the parts of the layer that changed since the last commit are
// brought into a free shared-memory buffer (two kept, reused; a new pair
// only at a new size), and sent with their damage; at most one commit per
// frame callback, so a compositor that shows the surface less often than
// the snow ticks gets the changes together; while only snow falls, at most
// one per kSnowfallCommitSpacingUs (platform/wayland/CommitPacing.h).
//
// A surface the compositor no longer shows (its output off, a lock screen
// over it) gets no frame callback: once one has been awaited for
// kUnseenAfterUs the surface counts as unseen, until the callback comes.
//
// Where the compositor shows nothing of the desktop beneath a full-screen
// window (GNOME Shell), the platform gives the surface a picture to lie
// beneath the snow (SetBeneath): the buffer is then opaque, the snow and the
// strips composited over it as they are sent.
//
// While something else holds the keyboard (platform/wayland/KeyboardClaim.h)
// the surface shows nothing (Blank); a layer surface can be made anew
// (Remake) to lie beneath what came after it, where the compositor stacks
// the newer surfaces of a layer beneath the older.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/MemoryStrip.h"
#include "platform/wayland/CommitPacing.h"
#include "platform/wayland/OutputWatch.h"
#include "platform/wayland/ShmBuffer.h"
#include "platform/wayland/SnowLayer.h"
#include "platform/wayland/WaylandGlobals.h"

namespace ollindra::wayland {

constexpr std::uint64_t kUnseenAfterUs = 1000000;

class OutputSurface {
 public:
  // What the platform hears of the surface.
  class Events {
   public:
    virtual ~Events() = default;
    // Its size in pixels or its scale is new (the first time: it can be
    // drawn on).
    virtual void SurfaceResized(OutputSurface& surface) = 0;
    // The compositor took it off for good (a layer surface closed).
    virtual void SurfaceClosed(OutputSurface& surface) = 0;
    // The window system's close command (a full-screen window's close).
    virtual void SurfaceCloseRequested(OutputSurface& surface) = 0;
    // A frame callback came: the compositor shows it.
    virtual void SurfaceShown(OutputSurface& surface) = 0;
  };

  // `useLayerShell` false: a full-screen window even where the layer shell
  // is offered. The output must outlive the surface.
  OutputSurface(const WaylandGlobals& globals, OutputWatch& output, bool useLayerShell, Events& events);
  ~OutputSurface();
  OutputSurface(const OutputSurface&) = delete;
  OutputSurface& operator=(const OutputSurface&) = delete;

  OutputWatch& Output() const { return output_; }
  wl_surface* Surface() const { return surface_; }
  // Configured with a size: a field can be laid on it.
  bool Ready() const { return pixelWidth_ > 0 && pixelHeight_ > 0; }
  int PixelWidth() const { return pixelWidth_; }
  int PixelHeight() const { return pixelHeight_; }
  // In 120ths (platform/wayland/OutputLayout.h).
  int Scale120() const { return scale120_; }
  const std::shared_ptr<SnowLayer>& Layer() const { return layer_; }

  // What shows beneath the snow from the next commit: opaque pixels of the
  // surface's size (PixelWidth x PixelHeight), or null for nothing (the
  // compositor's own desktop). Pixels of another size count as null.
  void SetBeneath(std::shared_ptr<const std::vector<Argb>> pixels);
  bool HasBeneath() const { return beneath_ != nullptr; }

  // The output's description changed (its whole scale, its mode).
  void OutputDescribed();

  // Commits what changed since the last commit, the strips (screen
  // coordinates) laid over it, unless a frame callback is awaited or no
  // buffer is free; nowUs on the loop's clock. False when a buffer could not
  // be made (the reason in *why).
  bool Present(const std::vector<MemoryStrip*>& strips, std::uint64_t nowUs, std::string* why);
  // One transparent buffer, committed with no frame callback: nothing of
  // the snow shows until the next Present, which sends the whole layer.
  // False when a buffer could not be made (the reason in *why).
  bool Blank(std::string* why);
  bool Blanked() const { return blank_; }
  // A buffer was committed since the surface was made: the compositor
  // shows it (maps it).
  bool Mapped() const { return mapped_; }
  // A layer surface made anew on the same output, its snow kept: it asks
  // for its size again and maps with the next Present. Full-screen windows
  // stay as they are.
  void Remake();

  // When changes waiting to be sent must be committed at the latest (the
  // loop wakes then); none when none wait, or a frame callback is awaited.
  std::optional<std::uint64_t> CommitDueUs(std::uint64_t nowUs) const;
  // A frame callback awaited since at least kUnseenAfterUs before nowUs.
  bool Unseen(std::uint64_t nowUs) const {
    return frame_ && nowUs >= awaitedSinceUs_ && nowUs - awaitedSinceUs_ >= kUnseenAfterUs;
  }
  // A commit's frame callback has not come yet.
  bool AwaitsFrame() const { return frame_ != nullptr; }
  // When it turns unseen if no callback comes first.
  std::optional<std::uint64_t> UnseenAtUs() const {
    if (!frame_) return std::nullopt;
    return awaitedSinceUs_ + kUnseenAfterUs;
  }

 private:
  // The compositor's objects, made as the constructor says, and let go.
  void Make(bool useLayerShell);
  void Unmake();
  // The configure the compositor sent last, answered before a commit.
  void AnswerConfigure();
  // The size or the scale may have changed: the pixels recomputed; the
  // layer and the buffers follow, and the platform hears of it.
  void Resize();
  // A free buffer of the surface's size, made when there is none (two at
  // most); null when both are busy, or one cannot be made.
  ShmBuffer* FreeBuffer(std::string* why);
  // What lies beneath is there and of the surface's size.
  bool BeneathFits() const;
  // The surface said opaque (or not) from the next commit, when it changes.
  void SendOpaque(bool opaque);

  static void OnLayerConfigure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width, uint32_t height);
  static void OnLayerClosed(void* data, zwlr_layer_surface_v1*);
  static void OnWindowBaseConfigure(void* data, xdg_surface*, uint32_t serial);
  static void OnWindowConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*);
  static void OnWindowClose(void* data, xdg_toplevel*);
  static void OnWindowBounds(void* data, xdg_toplevel*, int32_t, int32_t);
  static void OnWindowCapabilities(void* data, xdg_toplevel*, wl_array*);
  static void OnPreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale);
  static void OnFrameDone(void* data, wl_callback*, uint32_t);

  const WaylandGlobals& globals_;
  OutputWatch& output_;
  Events& events_;
  wl_surface* surface_ = nullptr;
  zwlr_layer_surface_v1* layerSurface_ = nullptr;
  xdg_surface* windowBase_ = nullptr;
  xdg_toplevel* window_ = nullptr;
  wp_viewport* viewport_ = nullptr;
  wp_fractional_scale_v1* fractional_ = nullptr;
  wl_callback* frame_ = nullptr;
  std::uint64_t awaitedSinceUs_ = 0;

  // The size the compositor gave (surface coordinates; 0: its choice), the
  // serial to answer, and the scale it prefers (0: none said yet).
  int logicalWidth_ = 0;
  int logicalHeight_ = 0;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  std::optional<std::uint32_t> unanswered_;
  bool configured_ = false;
  int preferredScale120_ = 0;
  bool mapped_ = false;
  bool blank_ = false;

  int pixelWidth_ = 0;
  int pixelHeight_ = 0;
  int scale120_ = 120;
  int bufferScale_ = 1;
  std::shared_ptr<SnowLayer> layer_;
  std::unique_ptr<ShmBuffer> buffers_[2];
  // Changed since the last commit: the damage the next commit sends.
  DamageRegion unsent_;
  CommitPacing pacing_;
  std::shared_ptr<const std::vector<Argb>> beneath_;
  bool opaqueSent_ = false;
};

}  // namespace ollindra::wayland
