// The compositor's globals the adapter binds, in one record the platform
// fills from the registry and the outputs' surfaces read. A global the
// compositor does not offer stays null.
#pragma once

#include <wayland-client.h>

#include <cstdint>

#include "fractional-scale-v1-client.h"
#include "viewporter-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace ollindra::wayland {

struct WaylandGlobals {
  wl_display* display = nullptr;
  wl_compositor* compositor = nullptr;
  std::uint32_t compositorVersion = 0;
  wl_shm* shm = nullptr;
  // One of the two roles a surface can take: a layer surface on the overlay
  // where the compositor offers the layer shell, else a full-screen window.
  zwlr_layer_shell_v1* layerShell = nullptr;
  xdg_wm_base* windows = nullptr;
  // Both, or the surfaces go at a whole scale.
  wp_viewporter* viewporter = nullptr;
  wp_fractional_scale_manager_v1* fractionalScale = nullptr;
  // Outputs' names and places on compositors whose wl_output tells neither.
  zxdg_output_manager_v1* outputManager = nullptr;

  bool FractionalScales() const { return viewporter && fractionalScale; }
};

}  // namespace ollindra::wayland
