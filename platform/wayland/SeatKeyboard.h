// The keyboard of one seat: its wl_keyboard while the seat has one, its
// keymap read with xkbcommon, and each key press handed on as the
// behaviour's key (Escape, or any other). Releases, the keys already down
// when a surface of ours gets the focus, and the compositor's repeats are
// no presses; the pointer is not asked for at all. Where the keyboard's
// focus goes is told too (platform/wayland/KeyboardClaim.h).
#pragma once

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <functional>

#include "platform/Keys.h"

namespace ollindra::wayland {

// The evdev code of Escape, for a compositor that sends no keymap.
constexpr std::uint32_t kEvdevEscape = 1;

// A key symbol as the behaviour's key.
Key KeyOfSymbol(xkb_keysym_t symbol);

// The seat's keyboard came or went; its focus entered a surface of ours
// (the surface given) or left.
enum class KeyboardChange { Came, Went, Entered, Left };

class SeatKeyboard {
 public:
  using ChangeHandler = std::function<void(SeatKeyboard&, KeyboardChange, wl_surface*)>;
  // Binds the seat global; onKey runs for every key press on a surface of
  // ours, onChange for the changes above. `context` must outlive the
  // keyboard.
  SeatKeyboard(wl_registry* registry, std::uint32_t globalName, std::uint32_t version, xkb_context* context,
               std::function<void(Key)> onKey, ChangeHandler onChange);
  ~SeatKeyboard();
  SeatKeyboard(const SeatKeyboard&) = delete;
  SeatKeyboard& operator=(const SeatKeyboard&) = delete;

  std::uint32_t GlobalName() const { return globalName_; }

 private:
  void DropKeyboard();
  void DropKeymap();

  static void OnCapabilities(void* data, wl_seat*, uint32_t capabilities);
  static void OnName(void* data, wl_seat*, const char*);
  static void OnKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size);
  static void OnEnter(void* data, wl_keyboard*, uint32_t, wl_surface*, wl_array*);
  static void OnLeave(void* data, wl_keyboard*, uint32_t, wl_surface*);
  static void OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state);
  static void OnModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                          uint32_t group);
  static void OnRepeatInfo(void* data, wl_keyboard*, int32_t, int32_t);

  std::uint32_t globalName_;
  wl_seat* seat_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  xkb_context* context_;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  std::function<void(Key)> onKey_;
  ChangeHandler onChange_;
};

}  // namespace ollindra::wayland
