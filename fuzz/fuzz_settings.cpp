// Fuzz target: the settings as another tool or an old version may have left
// them, through the saver's whole life on the simulated desktop.
//
// The fuzzer writes the settings key and its seven values freely (any type,
// 0..64 bytes, missing values, a read-only key, a parent where no key may be
// created, writes that fail), picks the screen and then plays a
// script of events: virtual ticks (snow and wipes), keys, close requests
// and, in settings mode, a user working the settings window (its sliders,
// check boxes, buttons, Escape and close box), registry damage between
// saves. Rules checked throughout:
//  - LoadSettings reads what the key holds, names each unreadable value in
//    its own error box and gives it its default, pulls a blank-making
//    Algorithm or Transparent into range, and saves what it loaded whenever
//    it changed anything; the settings window then pulls values above its sliders'
//    ranges down to their maxima; SaveSettings writes the seven as REG_DWORD
//    up to the first failing write and names it, and a save the user asks
//    for that cannot open the key says so; no key is left open;
//  - between events Phase is 0..4, exactly one sprite bitmap and one
//    graphics object are alive, every live strip has its timer, and the
//    snow timer runs exactly when no wipe is being waited for;
//  - left alone, every wipe reaches the bottom in its number of steps; an
//    accepted exit always ends the program, and nothing else does.
//
// Input, front to back (fields past the end read as 0):
//   flags: bit 0 the key exists, 1 the key is read-only, 2 no key
//     may be created under "Software", 3 every write fails, 4 settings mode;
//   failing writes: bit i makes writes of the i-th value fail;
//   seven values in registry order, each a header byte h and its data:
//     h % 4 = 0 REG_DWORD of the next 4 bytes, 1 absent, 2 REG_DWORD of
//     (next byte % 65) bytes, 3 any type (next 4 bytes) of (next byte % 65)
//     bytes;
//   screen width, height: 1..1024 each (a byte below 0xF0 is the value,
//     0xF0 and above takes two more bytes);
//   clock seed (4 bytes);
//   then events, a byte each (op % 16) with its argument bytes:
//     0..3 run n + 1 timer events (n the next byte), 4 key on the saver
//     window (odd byte: Escape, even: that key code), 5 close request on the
//     saver window, 6 Size slider, 7 Algorithm slider, 8 Transparent
//     slider, 9 Color slider, 10 Fast slider (each scrolled to the next
//     byte, which the slider pulls into its range), 11 check box (next
//     byte: bit 0 which one), 12 "UpScreen", 13 "Save Settings", 14 leaving
//     the settings window (next byte % 3: "Close", Escape, the close box),
//     15 registry damage (next byte). 6..14 act only in settings mode, and
//     only while the settings window is shown.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/SnowField.h"
#include "settings/SettingsStore.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "platform/sim/SimControls.h"
#include "platform/sim/SimDesktop.h"
#include "saver/SaverWindow.h"
#include "saver/WipeStrip.h"
#include "settings/SettingsTable.h"
#include "settingswindow/SettingsWindow.h"

namespace {

using namespace ollindra;
using fuzz::FuzzInput;

constexpr int kMaxEvents = 48;
constexpr int kMaxTimerEvents = 1500;
// Sprite pixels the snow ticks of one input may render (a phase-0 tick
// renders at most once): keeps an input with a large sprite and a fast
// timer from taking seconds.
constexpr long long kSpritePixelBudget = 1 << 18;

struct FuzzValue {
  bool present = false;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
};

// What the registry was told to do, so the harness knows what a save must
// achieve without asking the registry how it works.
struct RegistryPlan {
  bool keyExists = false;
  bool denyKey = false;
  bool denyParent = false;
  bool failAll = false;
  unsigned failMask = 0;  // bit i: writes of kSettings[i] fail

  bool KeyUsable() const { return !denyKey && (keyExists || !denyParent); }
  bool WriteFails(std::size_t i) const { return failAll || (failMask >> i & 1u) != 0; }
};

std::string Message(const char* text, const char* name) { return std::string(text) + " '" + name + "'"; }

std::uint32_t LittleEndian(const std::vector<std::uint8_t>& data) {
  std::uint32_t n = 0;
  for (std::size_t i = 0; i < data.size() && i < 4; ++i) n |= std::uint32_t{data[i]} << (8 * i);
  return n;
}

// The settings a field holds after a save attempt, as the registry must now
// show them, and the error text the attempt must have shown (empty: none):
// the load's write-back passes over a key it cannot open, the user's save
// says so.
std::string ExpectedSave(const Settings& f, RegistryPlan& plan, MemoryRegistry& reg, bool check, bool byUser) {
  if (!plan.KeyUsable()) return byUser ? kSettingsNotSaved : "";
  plan.keyExists = true;
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    if (plan.WriteFails(i)) return Message("Failed to set data for", kSettings[i].name);
    if (check) {
      const auto stored = reg.Dword(kSettingsKeyPath, kSettings[i].name);
      FUZZ_CHECK(stored && *stored == ollindra::StoredValue(f, kSettings[i]), "%s not saved", kSettings[i].name);
    }
  }
  return "";
}

class Run {
 public:
  explicit Run(FuzzInput& in) : in_(in), desk_(nullptr) {}

  void Go() {
    ReadRegistry();
    const int width = in_.Size(1, 1024);
    const int height = in_.Size(1, 1024);
    desk_ = std::make_unique<sim::SimDesktop>(width, height);
    desk_->SetClockSeed(in_.U32());
    store_ = std::make_unique<RegistrySettingsStore>(desk_->Reg(), desk_->Errors());
    SetUpRegistry();

    if (settingsMode_) {
      // The settings window creates the saver inside its own creation.
      forms_ = std::make_unique<sim::SimForms>(*desk_);
      settings_ = std::make_unique<SettingsWindow>(*store_, *desk_, *forms_, desk_->Errors());
      saver_ = &dynamic_cast<SaverWindow&>(settings_->Saver());
    } else {
      ownSaver_ = std::make_unique<SaverWindow>(*store_, *desk_);
      saver_ = ownSaver_.get();
    }
    CheckLoad();
    desk_->afterEvent = [this] { CheckBetweenEvents(); };
    CheckBetweenEvents();

    PlayEvents();
    Drain();

    desk_->afterEvent = nullptr;
    saver_ = nullptr;
    settings_.reset();
    ownSaver_.reset();
    forms_.reset();
    FUZZ_CHECK(desk_->LiveTimers() == 0 && desk_->LiveStrips() == 0, "timers or strips outlive the saver");
    FUZZ_CHECK(desk_->Memory().LiveBitmaps() == 0 && desk_->Memory().LiveGraphics() == 0, "drawing objects leak");
  }

 private:
  void ReadRegistry() {
    const std::uint8_t flags = in_.Byte();
    plan_.keyExists = (flags & 1) != 0;
    plan_.denyKey = (flags & 2) != 0;
    plan_.denyParent = (flags & 4) != 0;
    plan_.failAll = (flags & 8) != 0;
    settingsMode_ = (flags & 16) != 0;
    plan_.failMask = in_.Byte() & 0x7Fu;
    for (FuzzValue& v : values_) {
      const std::uint8_t header = in_.Byte();
      switch (header % 4) {
        case 0:
          v = {true, kRegDword, in_.Bytes(4)};
          v.data.resize(4, 0);
          break;
        case 1: v = {}; break;
        case 2: {
          const std::size_t n = in_.Byte() % 65;
          v = {true, kRegDword, in_.Bytes(n)};
          v.data.resize(n, 0);
          break;
        }
        default: {
          const std::uint32_t type = in_.U32();
          const std::size_t n = in_.Byte() % 65;
          v = {true, type, in_.Bytes(n)};
          v.data.resize(n, 0);
          break;
        }
      }
    }
  }

  void SetUpRegistry() {
    MemoryRegistry& reg = desk_->Reg();
    if (plan_.keyExists) {
      reg.CreateKey(kSettingsKeyPath);
      for (std::size_t i = 0; i < kSettings.size(); ++i)
        if (values_[i].present) reg.SetValue(kSettingsKeyPath, kSettings[i].name, values_[i].type, values_[i].data);
    }
    if (plan_.denyKey) reg.MakeReadOnly(kSettingsKeyPath);
    if (plan_.denyParent) reg.MakeReadOnly("Software");
    if (plan_.failAll) reg.FailAllWrites();
    for (std::size_t i = 0; i < kSettings.size(); ++i)
      if (plan_.failMask >> i & 1u) reg.FailWrites(kSettings[i].name);
  }

  // The load, worked out from what was stored, against what the saver got.
  void CheckLoad() {
    Settings expected;
    std::vector<std::string> messages;
    bool save = false;
    if (plan_.keyExists) {
      // One box, naming the first value that cannot be read.
      for (std::size_t i = 0; i < kSettings.size(); ++i) {
        const FuzzValue& v = values_[i];
        if (!v.present || v.data.size() > 4) {
          if (!save) messages.push_back(Message("Failed to get data for", kSettings[i].name));
        } else if (v.type != kRegDword) {
          if (!save) messages.push_back(Message("Invalid data type for", kSettings[i].name));
        } else {
          SetFromStored(expected, kSettings[i], LittleEndian(v.data));
          continue;
        }
        SetFromStored(expected, kSettings[i], kSettings[i].defaultValue);
        save = true;
      }
    }
    if (AllBytesZero(expected)) {
      ApplyDefaults(expected);
      save = true;
    }
    // A stored pattern past the last, or fully clear flakes, would show no
    // snow: pulled to the nearest one that shows.
    if (expected.Algorithm > 12) {
      expected.Algorithm = 12;
      save = true;
    }
    if (expected.Transparent < 1) {
      expected.Transparent = 1;
      save = true;
    }

    if (save) {
      const std::string failed = ExpectedSave(expected, plan_, desk_->Reg(), /*check=*/true, /*byUser=*/false);
      if (!failed.empty()) messages.push_back(failed);
    }
    if (settingsMode_) {
      // The sliders show the settings; a value above a slider's maximum is
      // pulled down to it (one below Transparent's minimum of 1 stays).
      expected.Algorithm = std::min<std::uint8_t>(expected.Algorithm, 12);
      expected.Size = std::min<std::uint8_t>(expected.Size, 20);
      expected.Transparent = std::min<std::uint8_t>(expected.Transparent, 10);
      expected.Fast = std::min<std::uint8_t>(expected.Fast, 50);
      expected.Color_s = std::min<std::uint8_t>(expected.Color_s, 10);
    }
    for (const SettingRow& row : kSettings) {
      // A random pattern replaces the loaded one at the first layout.
      if (row.byte == &Settings::Algorithm && Current().Rands_Algorithm) continue;
      FUZZ_CHECK(SettingByte(Current(), row) == SettingByte(expected, row), "%s loaded as %d, expected %d", row.name,
                 SettingByte(Current(), row), SettingByte(expected, row));
    }
    FUZZ_CHECK(desk_->Errors().shown == messages, "%zu error boxes shown, %zu expected", desk_->Errors().shown.size(),
               messages.size());
    FUZZ_CHECK(desk_->ScreenSaverRunningCalls() == std::vector<bool>{true}, "saver-running flag at start");
  }

  void CheckBetweenEvents() {
    const SnowField& f = saver_->Monitors().Leader().Field();
    FUZZ_CHECK(f.Phase >= 0 && f.Phase <= 4, "Phase %d", f.Phase);
    FUZZ_CHECK(desk_->Reg().OpenKeyCount() == 0, "a registry key left open");
    FUZZ_CHECK(desk_->Memory().LiveBitmaps() == 1 && desk_->Memory().LiveGraphics() == 1,
               "%d bitmaps and %d graphics alive", desk_->Memory().LiveBitmaps(), desk_->Memory().LiveGraphics());
    FUZZ_CHECK(f.FlakeBitmap->Width() == f.CellSize && f.FlakeBitmap->Height() == f.FlakeSize, "sprite bitmap size");
    FUZZ_CHECK(desk_->LiveStrips() == saver_->Monitors().StripCount() &&
                   desk_->LiveTimers() == 1 + saver_->Monitors().StripCount(),
               "%d strips, %d timers, %d strips held", desk_->LiveStrips(), desk_->LiveTimers(),
               saver_->Monitors().StripCount());
    if (!desk_->LoopEnded())
      FUZZ_CHECK(saver_->SnowTimer().Enabled() == (saver_->Monitors().Leader().CurrentStrip() == nullptr),
                 "snow timer %s while %s wipe is awaited", saver_->SnowTimer().Enabled() ? "on" : "off",
                 saver_->Monitors().Leader().CurrentStrip() ? "a" : "no");
  }

  void PlayEvents() {
    int timerEvents = 0;
    for (int e = 0; e < kMaxEvents && !in_.Empty() && !desk_->LoopEnded(); ++e) {
      const int op = in_.Byte() % 16;
      const std::uint8_t arg = (op <= 4 || (op >= 6 && op <= 11) || op >= 14) ? in_.Byte() : 0;
      switch (op) {
        case 0: case 1: case 2: case 3:
          for (int i = 0; i <= arg && timerEvents < kMaxTimerEvents; ++i, ++timerEvents) {
            // Counted as if the snow timer came next, which it may.
            if (saver_->Monitors().Leader().Field().Phase == 0 && saver_->SnowTimer().Enabled()) {
              const long long side = saver_->Monitors().Leader().Field().FlakeSize + 1;
              if (budget_ < side * side) break;
              budget_ -= side * side;
            }
            if (!desk_->Step()) break;
          }
          break;
        case 4: {
          // An even byte is never 27, the code of Escape: any other key.
          const Key key = (arg & 1) ? Key::Escape : Key::Other;
          if (!settingsMode_ && (Current().Key_Exit || key == Key::Escape)) exitAsked_ = true;
          desk_->PressKey(key);
          break;
        }
        case 5:
          if (!settingsMode_) exitAsked_ = true;
          desk_->RequestClose();
          break;
        case 15: Damage(arg); break;
        default:
          if (settings_) SettingsEvent(op, arg);
          break;
      }
      if (!desk_->LoopEnded()) CheckBetweenEvents();
    }
  }

  static sim::SimTrackBar& Bar(TrackBar& bar) { return dynamic_cast<sim::SimTrackBar&>(bar); }
  static sim::SimCheckBox& Box(CheckBox& box) { return dynamic_cast<sim::SimCheckBox&>(box); }

  // A user's action on the settings window; the window takes none while it
  // is hidden (after Escape or its close box) or once the program ended.
  void SettingsEvent(int op, std::uint8_t arg) {
    SettingsWindow& w = *settings_;
    sim::SimForm& form = *forms_->Last();
    const bool taken = form.Visible() && !desk_->LoopEnded();
    switch (op) {
      case 6: Bar(w.SizeSlider()).Scroll(arg); break;
      case 7: Bar(w.AlgorithmSlider()).Scroll(arg); break;
      case 8: Bar(w.OpacitySlider()).Scroll(arg); break;
      case 9: Bar(w.ColorSlider()).Scroll(arg); break;
      case 10: Bar(w.SpeedSlider()).Scroll(arg); break;
      case 11: Box((arg & 1) ? w.RandomBox() : w.AnyKeyBox()).Click(); break;
      case 12: form.ClickButton("UpScreen"); break;
      case 13:
        if (taken) CheckSave([&form] { form.ClickButton("Save Settings"); });
        break;
      case 14:
        if (taken) exitAsked_ = true;
        if (arg % 3 == 0)
          form.ClickButton("Close");
        else if (arg % 3 == 1)
          form.PressKey(Key::Escape);
        else
          form.RequestClose();
        break;
      default: break;
    }
  }

  void CheckSave(const std::function<void()>& save) {
    const std::size_t before = desk_->Errors().shown.size();
    save();
    const std::string failed = ExpectedSave(Current(), plan_, desk_->Reg(), /*check=*/true, /*byUser=*/true);
    const auto& shown = desk_->Errors().shown;
    FUZZ_CHECK(shown.size() == before + (failed.empty() ? 0 : 1), "save showed %zu boxes", shown.size() - before);
    if (!failed.empty()) FUZZ_CHECK(shown.back() == failed, "save error \"%s\"", shown.back().c_str());
  }

  void Damage(std::uint8_t arg) {
    MemoryRegistry& reg = desk_->Reg();
    switch (arg % 5) {
      case 0:
        reg.DeleteKey(kSettingsKeyPath);
        plan_.keyExists = false;
        break;
      case 1:
        reg.MakeReadOnly(kSettingsKeyPath);
        plan_.denyKey = true;
        break;
      case 2: {
        const unsigned i = (arg / 5u) % kSettings.size();
        reg.FailWrites(kSettings[i].name);
        plan_.failMask |= 1u << i;
        break;
      }
      case 3:
        reg.FailAllWrites();
        plan_.failAll = true;
        break;
      default:
        reg.MakeReadOnly("Software");
        plan_.denyParent = true;
        break;
    }
  }

  // Left alone, every wipe ends within its steps: at most 30 ms for each of
  // ceil(height / 10) steps from its start. First the wipe being waited for
  // ends (and with an exit pending, the program); then, with the snow held
  // so no new wipe begins, the older strips. An accepted exit must have
  // ended the program, and nothing else may.
  void Drain() {
    const std::uint64_t steps = static_cast<std::uint64_t>(desk_->GetScreen().Height()) / kStripHeight + 1;
    const std::uint64_t limit = steps * 30 + 30;
    const std::uint64_t start = desk_->NowMs();
    if (!desk_->LoopEnded()) {
      const bool ended = desk_->AdvanceUntil(
          [this] { return desk_->LoopEnded() || saver_->Monitors().Leader().CurrentStrip() == nullptr; }, limit);
      FUZZ_CHECK(ended, "the wipe still runs %llu ms after the last event", static_cast<unsigned long long>(limit));
    }
    if (!desk_->LoopEnded()) {
      desk_->afterEvent = nullptr;
      saver_->SnowTimer().SetEnabled(false);
      const bool gone =
          desk_->AdvanceUntil([this] { return desk_->LoopEnded() || saver_->Monitors().StripCount() == 0; },
                              start + limit - desk_->NowMs());
      FUZZ_CHECK(gone, "%d strips still move %llu ms after the last event", saver_->Monitors().StripCount(),
                 static_cast<unsigned long long>(limit));
      saver_->SnowTimer().SetEnabled(true);
      desk_->afterEvent = [this] { CheckBetweenEvents(); };
      CheckBetweenEvents();
    }
    FUZZ_CHECK(desk_->LoopEnded() == exitAsked_, "program %s although an exit was %s",
               desk_->LoopEnded() ? "ended" : "runs", exitAsked_ ? "accepted" : "never asked");
    const std::vector<bool> flag = exitAsked_ ? std::vector<bool>{true, false} : std::vector<bool>{true};
    FUZZ_CHECK(desk_->ScreenSaverRunningCalls() == flag, "saver-running flag set %zu times",
               desk_->ScreenSaverRunningCalls().size());
    // The settings window lives on, hidden or not, until the program ends.
    if (!desk_->LoopEnded() && settings_) CheckSave([this] { settings_->OnSaveClick(); });
  }

  FuzzInput& in_;
  RegistryPlan plan_;
  bool settingsMode_ = false;
  bool exitAsked_ = false;
  long long budget_ = kSpritePixelBudget;
  FuzzValue values_[kSettings.size()];
  // Destroyed bottom up: the settings window (with the saver it made) or the
  // saver, the forms, the store, the desktop.
  const Settings& Current() const { return saver_->CurrentSettings(); }

  std::unique_ptr<sim::SimDesktop> desk_;
  std::unique_ptr<RegistrySettingsStore> store_;
  std::unique_ptr<sim::SimForms> forms_;
  std::unique_ptr<SaverWindow> ownSaver_;
  std::unique_ptr<SettingsWindow> settings_;
  SaverWindow* saver_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  Run run(in);
  run.Go();
  return 0;
}
