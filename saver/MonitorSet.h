// MonitorSet, the monitors the snow falls on: one MonitorSnow per monitor
// the platform lists (each its own screen and snow field), in the
// platform's order, and the wipe strips that sweep them. It adds the
// monitors and sets up their fields, lays them out, steps them on a tick of
// the saver's snow timer, follows a change of the monitors, and keeps the
// strips until they are done. The saver window (SaverWindow) owns it and
// hears from it through MonitorSetEvents: a monitor's completed pattern,
// the end of a monitor's wipe.
//
// Every monitor is alike but for one rule, which keeps a saver of one
// monitor exactly as it always ran: the first monitor the platform lists
// leads (Leads). Its field draws from the start seed's random stream, is
// kept across a change of the monitors, and its random pattern is the one
// the settings show; the saver gives its completed pattern and its wipe's
// end the snow timer's stop and start. Every other field is stepped on the
// same ticks while no strip of its own sweeps its monitor (sitting one out
// now and then to keep the costly phase-0 ticks of the fields apart), and
// draws from a stream of its own (MonitorStreamSeed); so the first one's
// timing, draws and random numbers are the same whatever the other
// monitors do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Settings.h"
#include "platform/Platform.h"
#include "saver/MonitorSnow.h"

namespace ollindra {

class WipeStrip;

// What the monitor set tells the saver that owns it.
class MonitorSetEvents {
 public:
  // A monitor's completed pattern (its field's frame tick calls it).
  virtual void UpScreen(MonitorSnow& monitor) = 0;
  // A monitor's current strip has reached the bottom: its wipe has ended.
  virtual void EndWipe(MonitorSnow& monitor) = 0;

 protected:
  ~MonitorSetEvents() = default;
};

class MonitorSet {
 public:
  // Empty until Start. The events, the platform and the settings (which
  // every field follows, and where the leader's pattern is shown) must
  // outlive the set.
  MonitorSet(MonitorSetEvents& events, Platform& platform, Settings& settings);
  // Strips first: a strip's window and timer go before the monitors they
  // sweep.
  ~MonitorSet();
  MonitorSet(const MonitorSet&) = delete;
  MonitorSet& operator=(const MonitorSet&) = delete;

  // --- The monitors ---------------------------------------------------------
  // A field for every monitor the platform lists, each set up from the
  // settings in use: the leader's random numbers are `startSeed`'s stream.
  void Start(std::uint64_t startSeed);
  // The monitors have changed: the leader's field laid out anew on the first
  // monitor of the new list (its layout observer told), a fresh field for
  // every other monitor (those of the old set go, with their strips). No
  // wipe: the saver starts one.
  void Relist();
  // In the order the platform lists them: the leader first. None when the
  // platform gives no screen for any monitor: then nothing is drawn, and a
  // wipe is over as it starts.
  int Count() const { return static_cast<int>(monitors_.size()); }
  MonitorSnow& At(int index) { return *monitors_.at(static_cast<std::size_t>(index)); }
  // Only while there is a monitor (Count() > 0).
  MonitorSnow& Leader() { return *monitors_.at(0); }
  const MonitorSnow& Leader() const { return *monitors_.at(0); }
  // The one rule that sets a monitor apart: the first one listed leads.
  bool Leads(const MonitorSnow& monitor) const { return !monitors_.empty() && &monitor == monitors_.front().get(); }

  // --- Layouts ----------------------------------------------------------------
  // The next layout of one field (the engine's UpAlgorithm).
  void LayOut(MonitorSnow& monitor);
  // The next layout of every field.
  void LayOutAll();
  // A change of Size: every field gets the new geometry, a new layout and
  // new drawing objects (the engine's ChangeSize).
  void ChangeSize();
  // Called after every new layout of the leader's field, of whatever kind:
  // a random layout picks the pattern the settings show.
  void SetLayoutObserver(std::function<void()> observer) { layoutObserver_ = std::move(observer); }

  // --- The tick -----------------------------------------------------------------
  // One tick of the saver's snow timer: the engine's frame tick of each
  // field whose monitor no strip of its own sweeps, unless the field sits
  // the tick out to keep its phase-0 tick apart from another's.
  void Step();

  // --- Strips -------------------------------------------------------------------
  // A new strip at the top of the monitor, stepping every `interval` ms;
  // its current strip from now on. A strip the system cannot open does not
  // sweep: the monitor is repainted at once, and the strip ends its wipe as
  // soon as the event that started it has returned.
  void StartStrip(MonitorSnow& monitor, std::uint32_t interval);
  // A new strip on every monitor. Wipes already running go on.
  void StartWipe(std::uint32_t interval);
  // Whether any monitor's current strip is still on its way down; and any
  // but `monitor`'s.
  bool Wiping() const;
  bool WipingBesides(const MonitorSnow& monitor) const;
  // Every monitor repainted, which removes whatever snow is left on it: the
  // saver's last act, as no strip can be trusted to have shown every band
  // (one still on its way down, one the system moved without uncovering).
  void RepaintAll();
  // Stops every strip where it is while no one can see it, and sends each on
  // from there (WipeStrip::Hold, Release).
  void HoldStrips();
  void ReleaseStrips();
  // Strips that have not been released yet.
  int StripCount() const { return static_cast<int>(strips_.size()); }

  // --- What the strips call -------------------------------------------------------
  // A monitor's current strip has reached the bottom: passed on to the saver.
  void EndWipe(MonitorSnow& monitor) { events_.EndWipe(monitor); }
  // A strip whose top has passed the bottom of its monitor, after its end
  // actions: it is released once its tick has returned.
  void StripFinished(WipeStrip& strip);

 private:
  // A field for each monitor the platform lists now from `first` on.
  void Add(std::size_t first);
  // The geometry and drawing objects of a new field, its random stream, and
  // its first layout, drift rates, parameters and sprite.
  void SetUpField(MonitorSnow& monitor);
  // After any new layout of a field (LayOut, ChangeSize, Relist): its
  // pattern taken and, for the leader, the layout observer told.
  void Relaid(MonitorSnow& monitor);
  // After a layout of any kind: the leader's pattern is the one the
  // settings hold (a random pick replaces the Algorithm setting).
  void TakePattern(MonitorSnow& monitor);
  void ReleaseStrip(const WipeStrip* strip);
  // A strip that did not open, once the event that made it has returned.
  void EndUnopened(const WipeStrip* strip);
  void Repaint(MonitorSnow& monitor);

  MonitorSetEvents& events_;
  Platform& platform_;
  Settings& settings_;
  // The seed of the leader's random numbers, from which the others' are
  // derived, and the number of further streams handed out so far (a field
  // made after a change of the monitors never repeats an earlier field's
  // stream).
  std::uint64_t startSeed_ = 0;
  int streams_ = 0;
  // Declared before the strips, which refer to them, so they go after them.
  std::vector<std::unique_ptr<MonitorSnow>> monitors_;
  std::vector<std::unique_ptr<WipeStrip>> strips_;
  std::function<void()> layoutObserver_;
  // Deferred releases check it, so one that runs after the set is gone does
  // nothing.
  std::shared_ptr<MonitorSet*> self_;
};

}  // namespace ollindra
