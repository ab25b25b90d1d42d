/*
 * Follows one Wayland seat and reports its key presses and its keyboard's coming, going and focus
 * through two handlers. The seat's capabilities decide when a wl_keyboard exists; that keyboard
 * then delivers a keymap, from which xkbcommon state is built to turn key codes into symbols.
 * Modifier events keep that state current, so a key is read under the layout in force when it is
 * pressed. Without a usable keymap, raw codes serve instead.
 */
#include "platform/wayland/SeatKeyboard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace ollindra::wayland {

namespace {

// Version 5 has the keyboard's release request.
constexpr std::uint32_t kSeatVersion = 5;

}  // namespace

Key KeyOfSymbol(xkb_keysym_t symbol) { return symbol == XKB_KEY_Escape ? Key::Escape : Key::Other; }

SeatKeyboard::SeatKeyboard(wl_registry* registry, std::uint32_t globalName, std::uint32_t version,
                           xkb_context* context, std::function<void(Key)> onKey, ChangeHandler onChange)
    : globalName_(globalName), context_(context), onKey_(std::move(onKey)), onChange_(std::move(onChange)) {
  static const wl_seat_listener kListener = {OnCapabilities, OnName};
  seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, globalName, &wl_seat_interface, std::min(version, kSeatVersion)));
  wl_seat_add_listener(seat_, &kListener, this);
}

SeatKeyboard::~SeatKeyboard() {
  DropKeyboard();
  if (wl_seat_get_version(seat_) >= WL_SEAT_RELEASE_SINCE_VERSION)
    wl_seat_release(seat_);
  else
    wl_seat_destroy(seat_);
}

// Used both when the seat loses its keyboard and by the destructor, so the handler may hear Went
// from an object that is being destroyed. Without a keyboard only the keymap is dropped.
void SeatKeyboard::DropKeyboard() {
  if (keyboard_) {
    if (wl_keyboard_get_version(keyboard_) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
      wl_keyboard_release(keyboard_);
    else
      wl_keyboard_destroy(keyboard_);
    // Cleared before the handler runs, so that the object already counts as without a keyboard.
    keyboard_ = nullptr;
    onChange_(*this, KeyboardChange::Went, nullptr);
  }
  DropKeymap();
}

void SeatKeyboard::DropKeymap() {
  if (state_) xkb_state_unref(state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  state_ = nullptr;
  keymap_ = nullptr;
}

void SeatKeyboard::OnCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
  auto* self = static_cast<SeatKeyboard*>(data);
  const bool has = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  // Capabilities are sent again whenever one changes, a pointer's too; only a difference from what
  // is held here acts, so no second keyboard is made.
  if (has && !self->keyboard_) {
    static const wl_keyboard_listener kListener = {OnKeymap, OnEnter, OnLeave, OnKey, OnModifiers, OnRepeatInfo};
    self->keyboard_ = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(self->keyboard_, &kListener, self);
    self->onChange_(*self, KeyboardChange::Came, nullptr);
  } else if (!has && self->keyboard_) {
    self->DropKeyboard();
  }
}

void SeatKeyboard::OnName(void*, wl_seat*, const char*) {}

// A keymap that cannot be read leaves the keys to their evdev codes.
void SeatKeyboard::OnKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  auto* self = static_cast<SeatKeyboard*>(data);
  // A new keymap replaces the old one even if it proves unreadable; keys then go by their codes,
  // not by an outdated layout.
  self->DropKeymap();
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (text != MAP_FAILED) {
      // The size counts the closing NUL, which strnlen leaves out while staying inside the
      // mapping. The compiled keymap keeps nothing of the text, so it can be unmapped at once.
      self->keymap_ = xkb_keymap_new_from_buffer(self->context_, static_cast<const char*>(text),
                                                 strnlen(static_cast<const char*>(text), size), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                 XKB_KEYMAP_COMPILE_NO_FLAGS);
      munmap(text, size);
    }
    if (self->keymap_) self->state_ = xkb_state_new(self->keymap_);
  }
  // The descriptor is ours once received, so it is closed whatever the format; otherwise each
  // keymap would leak one.
  close(fd);
}

// The array of keys already held is ignored: a key pressed before the focus came is not reported.
void SeatKeyboard::OnEnter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
  auto* self = static_cast<SeatKeyboard*>(data);
  self->onChange_(*self, KeyboardChange::Entered, surface);
}

void SeatKeyboard::OnLeave(void* data, wl_keyboard*, uint32_t, wl_surface* surface) {
  auto* self = static_cast<SeatKeyboard*>(data);
  self->onChange_(*self, KeyboardChange::Left, surface);
}

void SeatKeyboard::OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  auto* self = static_cast<SeatKeyboard*>(data);
  // A press counts once, its release not at all. With a keymap that swaps Escape and Caps Lock,
  // the key marked Caps Lock gives Key::Escape; by code alone it would give Key::Other.
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED) return;
  // xkbcommon numbers keys as X does, 8 above evdev.
  const Key pressed = self->state_ ? KeyOfSymbol(xkb_state_key_get_one_sym(self->state_, key + 8))
                                   : (key == kEvdevEscape ? Key::Escape : Key::Other);
  self->onKey_(pressed);
}

void SeatKeyboard::OnModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                               uint32_t locked, uint32_t group) {
  auto* self = static_cast<SeatKeyboard*>(data);
  // The compositor sends one effective group, so it goes in as the locked layout with the other
  // two at 0.
  if (self->state_) xkb_state_update_mask(self->state_, depressed, latched, locked, 0, 0, group);
}

// Repeating is the client's task in Wayland; with the rate ignored, a held key is reported once.
void SeatKeyboard::OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

}  // namespace ollindra::wayland
