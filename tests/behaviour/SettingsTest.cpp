/*
 * Checks how settings move between a Settings object and a simulated registry, from the table that
 * describes them up to the store used by the settings window. A typical test seeds a
 * MemoryRegistry, runs ReadSettings, LoadSettings or SaveSettings, and then compares the values in
 * memory, the values and writes in the registry, and the texts sent to the error box. Position is
 * what ties the data together: index i means the same setting in kNames, kSettings, kDefaults and
 * the Seven arrays. Reading alone fills in what is readable and flags the rest, loading adds
 * defaults, corrections and the write-back, and saving writes in table order until a write fails.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/sim/MemoryRegistry.h"
#include "platform/sim/RecordingErrorBox.h"
#include "settings/SettingsTable.h"
#include "settings/SettingsStore.h"

namespace ollindra {
namespace {

// Compared literally with the path recorded for an open, so the trailing backslash is part of the
// expectation.
const std::string kKey = "Software\\Ollindra\\";
// The order matters as well as the spelling: it is the expected order of writes, and it decides
// which of several unreadable values the error box names.
const std::vector<std::string> kNames = {"Size",    "Algorithm", "Transparent",    "Fast",
                                         "Color_s", "Key_Exit",  "Rands_Algorithm"};
using Seven = std::array<std::uint32_t, 7>;  // in registry order
// Written out instead of taken from kSettings, so that changing a default in the table makes these
// tests fail until the new value is confirmed here.
const Seven kDefaults = {2, 12, 10, 42, 0, 0, 0};

// Goes through StoredValue, so switches come back as 0 or 1 and the result can be compared with
// registry numbers. The table may have no more rows than Seven has places.
Seven InMemory(const Settings& f) {
  Seven v{};
  for (std::size_t i = 0; i < kSettings.size(); ++i) v[i] = StoredValue(f, kSettings[i]);
  return v;
}

// Seeding with SetDword is not recorded in Writes(), and it still works on a key made read-only.
// Tests rely on this when they expect an empty write list after a load.
void Store(MemoryRegistry& reg, const Seven& v) {
  for (std::size_t i = 0; i < kNames.size(); ++i) reg.SetDword(kKey, kNames[i], v[i]);
}

// The seven values when each is a REG_DWORD of 4 bytes, else a marker that
// never equals a real reading.
std::array<std::int64_t, 7> InRegistry(const MemoryRegistry& reg) {
  std::array<std::int64_t, 7> v{};
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    auto d = reg.Dword(kKey, kNames[i]);
    // The wider signed type keeps the marker distinct: a stored 0xFFFFFFFF becomes 4294967295
    // here, whereas in 32 bits it would be the same pattern as -1.
    v[i] = d ? std::int64_t{*d} : -1;
  }
  return v;
}

// Gives expected values the element type that InRegistry returns, since arrays of different
// element types do not compare. The source is unsigned, so 0xFFFFFFFF widens to 4294967295 and not
// to -1.
std::array<std::int64_t, 7> Widen(const Seven& s) {
  std::array<std::int64_t, 7> v{};
  for (std::size_t i = 0; i < 7; ++i) v[i] = s[i];
  return v;
}

// GoogleTest builds a new fixture for each test, so the registry starts empty and f starts with
// the zeros of a fresh Settings.
struct SettingsFixture : ::testing::Test {
  MemoryRegistry reg;
  RecordingErrorBox box;
  Settings f;

  // Every error box must appear with the key already closed.
  void SetUp() override {
    // A derived fixture that overrides SetUp has to call this one, as UnreadableTest does, or the
    // check is never installed.
    box.onShow = [this](const std::string&) { EXPECT_EQ(reg.OpenKeyCount(), 0); };
  }
  // Catches a key left open on paths that show no box, where the callback never runs.
  void TearDown() override { EXPECT_EQ(reg.OpenKeyCount(), 0); }
};

// --- The table ---------------------------------------------------------------

TEST(SettingsTable, NamesOrderRangesAndDefaults) {
  struct Row {
    const char* name;
    SettingKind kind;
    int min, max, def;
  };
  const Row expected[] = {
      {"Size", SettingKind::Byte, 0, 20, 2},           {"Algorithm", SettingKind::Byte, 0, 12, 12},
      {"Transparent", SettingKind::Byte, 1, 10, 10},   {"Fast", SettingKind::Byte, 0, 50, 42},
      {"Color_s", SettingKind::Byte, 0, 10, 0},        {"Key_Exit", SettingKind::Switch, 0, 1, 0},
      {"Rands_Algorithm", SettingKind::Switch, 0, 1, 0},
  };
  // Has to stop the test on a mismatch, because the loop below indexes expected with the table's
  // size.
  ASSERT_EQ(kSettings.size(), std::size(expected));
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_STREQ(kSettings[i].name, expected[i].name);
    EXPECT_EQ(kSettings[i].kind, expected[i].kind);
    EXPECT_EQ(kSettings[i].min, expected[i].min);
    EXPECT_EQ(kSettings[i].max, expected[i].max);
    EXPECT_EQ(kSettings[i].defaultValue, expected[i].def);
    // A row carries the member pointer that fits its kind and leaves the other null, so code may
    // pick the pointer by looking at kind.
    EXPECT_EQ(kSettings[i].kind == SettingKind::Byte, kSettings[i].byte != nullptr);
    EXPECT_EQ(kSettings[i].kind == SettingKind::Switch, kSettings[i].flag != nullptr);
    // Compares addresses: the lookup must return the row inside kSettings, not an equal copy.
    EXPECT_EQ(FindSetting(expected[i].name), &kSettings[i]);
  }
  // Lookup ignores case, so this finds the row named Color_s. Unknown and empty names give null.
  EXPECT_EQ(FindSetting("color_S"), &kSettings[4]);
  EXPECT_EQ(FindSetting("Colour_s"), nullptr);
  EXPECT_EQ(FindSetting(""), nullptr);
}

TEST(SettingsTable, EachRowReachesItsOwnField) {
  Settings f;
  // Gives the rows 0x101 to 0x107. A byte field keeps the low eight bits, so Size gets 1 and
  // Color_s gets 5, and two swapped byte fields would show. The switches get 0x106 and 0x107,
  // which count as on because they are not zero.
  for (std::size_t i = 0; i < kSettings.size(); ++i) SetFromStored(f, kSettings[i], 0x100 + i + 1);
  EXPECT_EQ(f.Size, 1);
  EXPECT_EQ(f.Algorithm, 2);
  EXPECT_EQ(f.Transparent, 3);
  EXPECT_EQ(f.Fast, 4);
  EXPECT_EQ(f.Color_s, 5);
  EXPECT_TRUE(f.Key_Exit);
  EXPECT_TRUE(f.Rands_Algorithm);
}

TEST(SettingsTable, SnowTimerInterval) {
  // The interval is 102 minus twice Fast, but at least 2: 42 gives 102 - 84 = 18 and 50 gives 2.
  // From 51 on the subtraction would reach zero or below, so the floor takes over, up to the
  // largest byte, 255.
  const std::pair<int, std::uint32_t> cases[] = {{0, 102}, {1, 100}, {42, 18}, {49, 4},
                                                  {50, 2},  {51, 2},  {52, 2},  {255, 2}};
  for (const auto& [fast, interval] : cases) {
    EXPECT_EQ(SnowTimerInterval(static_cast<std::uint8_t>(fast)), interval) << "Fast " << fast;
  }
}

// --- First run ------------------------------------------------------------------

TEST_F(SettingsFixture, FirstRunCreatesTheKeyWithExactlyTheSevenDefaults) {
  LoadSettings(f, reg, box);

  EXPECT_TRUE(box.shown.empty());
  EXPECT_EQ(InMemory(f), kDefaults);
  // Compares the whole list, so an additional, missing or reordered value fails too.
  EXPECT_EQ(reg.ValueNames(kKey), kNames);
  for (const std::string& name : kNames) {
    const RegistryValue* v = reg.Value(kKey, name);
    // Stops here on null, because the next checks dereference the pointer.
    ASSERT_NE(v, nullptr) << name;
    EXPECT_EQ(v->type, kRegDword);
    EXPECT_EQ(v->data.size(), 4u);
  }
  EXPECT_EQ(InRegistry(reg), Widen(kDefaults));

  // Opened once for reading (and failing), then once for writing, which
  // creates it; the path is handed over without the root's backslash.
  ASSERT_EQ(reg.Opens().size(), 2u);
  EXPECT_EQ(reg.Opens()[0].path, kKey);
  EXPECT_TRUE(reg.Opens()[0].readOnly);
  EXPECT_FALSE(reg.Opens()[0].opened);
  EXPECT_EQ(reg.Opens()[1].path, kKey);
  EXPECT_FALSE(reg.Opens()[1].readOnly);
  EXPECT_TRUE(reg.Opens()[1].opened);
  ASSERT_EQ(reg.Writes().size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(reg.Writes()[i].name, kNames[i]);

  // The next start finds them and writes nothing.
  Settings again;
  const std::size_t writes = reg.Writes().size();
  LoadSettings(again, reg, box);
  EXPECT_EQ(InMemory(again), kDefaults);
  EXPECT_EQ(reg.Writes().size(), writes);
  EXPECT_TRUE(box.shown.empty());
}

// --- Complete loads ---------------------------------------------------------------

struct LoadCase {
  // Also becomes part of the test's name, so it must be unique within the suite and hold nothing
  // but letters, digits and underscores.
  const char* label;
  // Full 32-bit registry numbers, before any cut to a byte.
  Seven stored;
  Seven loaded;     // in memory afterwards (switches as 0 / 1)
  bool writesBack;  // the defaults were applied and saved
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.label; }

class LoadTest : public SettingsFixture, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, LoadsAsStored) {
  const LoadCase& c = GetParam();
  Store(reg, c.stored);
  LoadSettings(f, reg, box);

  EXPECT_TRUE(box.shown.empty());
  EXPECT_EQ(InMemory(f), c.loaded);
  // A write-back covers all seven values even when one was corrected. Without one, the registry
  // keeps its raw numbers: a Size of 300 stays 300 there while memory holds 44.
  if (c.writesBack) {
    EXPECT_EQ(InRegistry(reg), Widen(c.loaded));
    EXPECT_EQ(reg.Writes().size(), 7u);
  } else {
    EXPECT_EQ(InRegistry(reg), Widen(c.stored));
    EXPECT_TRUE(reg.Writes().empty());
  }
}

// The cases pin the order of the steps. Byte settings are first cut to their low eight bits. If
// all five are then zero, the defaults replace everything, whatever the switches say. Otherwise
// Algorithm above 12 becomes 12 and Transparent 0 becomes 1. Correcting first would make
// Transparent 1 and hide a first run. With just Fast at 1 the zero test fails, so Size stays 0 and
// Transparent becomes 1. Switches are tested on the full number: 0x100 is on, although its low
// byte is zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTest,
    ::testing::Values(
        LoadCase{"InRange", {5, 3, 7, 20, 4, 1, 0}, {5, 3, 7, 20, 4, 1, 0}, false},
        LoadCase{"FiveZerosWithKeyExitOnGiveDefaults", {0, 0, 0, 0, 0, 1, 0}, kDefaults, true},
        LoadCase{"FiveZerosWithBothSwitchesOnGiveDefaults", {0, 0, 0, 0, 0, 1, 1}, kDefaults, true},
        // Values that leave the saver blank are pulled in and written back;
        // odd but visible ones stand.
        LoadCase{"TransparentZeroIsPulledToOne", {2, 12, 0, 42, 0, 0, 0}, {2, 12, 1, 42, 0, 0, 0}, true},
        LoadCase{"Algorithm13IsPulledTo12", {2, 13, 10, 42, 0, 0, 0}, {2, 12, 10, 42, 0, 0, 0}, true},
        LoadCase{"Algorithm255AndTransparentZeroArePulled", {5, 255, 0, 20, 4, 1, 0}, {5, 12, 1, 20, 4, 1, 0}, true},
        LoadCase{"RangeEndsStand", {0, 12, 1, 0, 0, 0, 0}, {0, 12, 1, 0, 0, 0, 0}, false},
        LoadCase{"Size200AndFast255Stand", {200, 3, 7, 255, 4, 0, 1}, {200, 3, 7, 255, 4, 0, 1}, false},
        LoadCase{"Transparent11Stands", {2, 12, 11, 42, 0, 0, 0}, {2, 12, 11, 42, 0, 0, 0}, false},
        LoadCase{"OnlyFastNonZero", {0, 0, 0, 1, 0, 0, 0}, {0, 0, 1, 1, 0, 0, 0}, true},
        LoadCase{"OnlyColorNonZero", {0, 0, 0, 0, 3, 0, 0}, {0, 0, 1, 0, 3, 0, 0}, true},
        LoadCase{"Size256ReadsZero", {256, 12, 10, 42, 0, 0, 0}, {0, 12, 10, 42, 0, 0, 0}, false},
        LoadCase{"Size300Reads44", {300, 12, 10, 42, 0, 0, 0}, {44, 12, 10, 42, 0, 0, 0}, false},
        LoadCase{"SizeMinusOneReads255", {0xFFFFFFFFu, 12, 10, 42, 0, 0, 0}, {255, 12, 10, 42, 0, 0, 0}, false},
        LoadCase{"OnlyAlgorithmOutOfRangeIsPulled", {29, 15, 200, 51, 11, 0, 0}, {29, 12, 200, 51, 11, 0, 0}, true},
        LoadCase{"AllHuge", {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x80000000u},
                 {255, 12, 255, 255, 255, 1, 1}, true},
        LoadCase{"SwitchTwoIsOn", {2, 12, 10, 42, 0, 2, 0x100}, {2, 12, 10, 42, 0, 1, 1}, false},
        // Multiples of 256 read as 0, so the zero test sees a first run.
        LoadCase{"FiveMultiplesOf256GiveDefaults", {256, 512, 0x10000, 0x1000000, 0, 1, 1}, kDefaults, true}),
    [](const auto& info) { return std::string(info.param.label); });

// Loading 2 or 7 into a switch turns it on without touching the registry. The number becomes 1 at
// an explicit save, because memory holds just on or off.
TEST_F(SettingsFixture, SwitchStoredAsTwoIsSavedBackAsOne) {
  Store(reg, {2, 12, 10, 42, 0, 2, 7});
  LoadSettings(f, reg, box);
  EXPECT_TRUE(f.Key_Exit);
  EXPECT_TRUE(f.Rands_Algorithm);
  SaveSettings(f, reg, box);
  EXPECT_EQ(reg.Dword(kKey, "Key_Exit"), 1u);
  EXPECT_EQ(reg.Dword(kKey, "Rands_Algorithm"), 1u);
  EXPECT_TRUE(box.shown.empty());
}

TEST_F(SettingsFixture, ShortDwordReadsMissingBytesAsZero) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    int size;
  };
  // Bytes count from the lowest up: 0x2C, 0x01 is 300, whose low byte is 44, and 0x07, 0x00, 0x01
  // is 65543, whose low byte is 7. No bytes at all read as 0, not as unreadable.
  const Case cases[] = {{{}, 0}, {{0x2A}, 42}, {{0x2C, 0x01}, 44}, {{0x07, 0x00, 0x01}, 7}};
  for (const Case& c : cases) {
    MemoryRegistry r;
    Store(r, {9, 12, 10, 42, 0, 0, 0});
    r.SetValue(kKey, "Size", kRegDword, c.bytes);
    Settings g;
    // A start value that no case expects, so a read that skipped Size would leave 99 and fail.
    g.Size = 99;
    RecordingErrorBox b;
    const SettingsRead read = ReadSettings(g, r, b);
    EXPECT_FALSE(read.AnyUnreadable());
    EXPECT_EQ(g.Size, c.size) << c.bytes.size() << " bytes";
    EXPECT_TRUE(b.shown.empty());
  }
}

// --- Loads with an unreadable value ----------------------------------------------

struct UnreadableCase {
  const char* label;
  int at;  // index of the spoilt value
  // Runs after good values are stored and damages the named one, leaving the other six intact.
  std::function<void(MemoryRegistry&, const std::string& name)> spoil;
  const char* message;  // before the name
};
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.label; }

// A byte setting that wrongly accepted this filler would read 90, which is in neither kStored nor
// kDefaults.
std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t fill = 0x5A) { return std::vector<std::uint8_t>(n, fill); }

// The first six differ from their defaults, so a test can tell a kept value from one that was
// reset.
const Seven kStored = {5, 3, 7, 20, 4, 1, 0};

class UnreadableTest : public SettingsFixture, public ::testing::WithParamInterface<UnreadableCase> {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    Store(reg, kStored);
    // Must follow Store, which would otherwise overwrite the damage with a good value.
    GetParam().spoil(reg, kNames[GetParam().at]);
  }
  std::string Expected() const { return std::string(GetParam().message) + " '" + kNames[GetParam().at] + "'"; }
};

TEST_P(UnreadableTest, ReadSkipsItAndReadsTheOthers) {
  const int at = GetParam().at;
  // Values that no row reads or defaults to, to see what the read left alone.
  f.Size = f.Algorithm = f.Transparent = f.Fast = f.Color_s = 99;
  // Both switches start opposite to kStored, so for them too it shows whether the read changed or
  // skipped the field.
  f.Key_Exit = false;
  f.Rands_Algorithm = true;
  const Seven before = InMemory(f);

  // ReadSettings reports the damage and leaves the old field value in place. Putting in defaults
  // and writing back belong to LoadSettings, which the next test covers.
  const SettingsRead read = ReadSettings(f, reg, box);

  EXPECT_TRUE(read.keyOpened);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(read.unreadable[i], i == at) << kNames[i];
  ASSERT_EQ(box.shown, std::vector<std::string>{Expected()});
  const Seven after = InMemory(f);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(after[i], i == at ? before[i] : kStored[i]) << kNames[i];
  EXPECT_TRUE(reg.Writes().empty());
}

// Starts from the same damage, but LoadSettings uses the flags to reset just the spoilt setting.
// With Size damaged, the result is 2, 3, 7, 20, 4, 1, 0, in memory and in the registry alike.
TEST_P(UnreadableTest, StartUpGivesItItsDefaultKeepsTheOthersAndRepairsTheKey) {
  const int at = GetParam().at;
  LoadSettings(f, reg, box);

  ASSERT_EQ(box.shown, std::vector<std::string>{Expected()});
  Seven expected = kStored;
  expected[at] = kDefaults[at];
  EXPECT_EQ(InMemory(f), expected);
  EXPECT_EQ(InRegistry(reg), Widen(expected));

  // Repaired: the next start reads it all without a box.
  Settings again;
  RecordingErrorBox quiet;
  LoadSettings(again, reg, quiet);
  EXPECT_TRUE(quiet.shown.empty());
  EXPECT_EQ(InMemory(again), expected);
}

void Remove(MemoryRegistry& r, const std::string& n) { r.RemoveValue(kKey, n); }
// The lambda keeps the pointer, not a copy of the text, so pass a literal or something else that
// outlives the test case.
auto AsString(const char* text) {
  return [text](MemoryRegistry& r, const std::string& n) { r.SetString(kKey, n, text); };
}
auto Typed(std::uint32_t type, std::size_t size) {
  return [type, size](MemoryRegistry& r, const std::string& n) { r.SetValue(kKey, n, type, Bytes(size)); };
}

// The length is judged before the type. A missing value, or data longer than four bytes, gives the
// first message whatever its type; data that fits but is no REG_DWORD gives the second. A string's
// terminator counts: "abc" takes four bytes and fails on type, "abcd" takes five and fails on
// length.
const char* const kGet = "Failed to get data for";
const char* const kType = "Invalid data type for";

std::vector<UnreadableCase> UnreadableCases() {
  // Each kind of damage where it was seen, then a missing value and a text
  // in every position.
  std::vector<UnreadableCase> cases = {
        UnreadableCase{"MissingSize", 0, Remove, kGet},
        UnreadableCase{"MissingColor", 4, Remove, kGet},
        UnreadableCase{"MissingRandsAlgorithm", 6, Remove, kGet},
        UnreadableCase{"EmptyStringAlgorithm", 1, AsString(""), kType},
        UnreadableCase{"OneCharStringSize", 0, AsString("5"), kType},
        UnreadableCase{"ThreeCharStringTransparent", 2, AsString("abc"), kType},
        UnreadableCase{"FourCharStringTransparent", 2, AsString("abcd"), kGet},
        UnreadableCase{"LongStringKeyExit", 5, AsString("a rather long text"), kGet},
        UnreadableCase{"ZeroLengthBinaryFast", 3, Typed(kRegBinary, 0), kType},
        UnreadableCase{"FourByteBinaryFast", 3, Typed(kRegBinary, 4), kType},
        UnreadableCase{"FiveByteBinaryFast", 3, Typed(kRegBinary, 5), kGet},
        UnreadableCase{"SixtyFourByteBinaryColor", 4, Typed(kRegBinary, 64), kGet},
        UnreadableCase{"BigEndianDwordKeyExit", 5, Typed(5, 4), kType},
        UnreadableCase{"QwordAlgorithm", 1, Typed(11, 8), kGet},
        UnreadableCase{"EightByteDwordSize", 0, Typed(kRegDword, 8), kGet},
        UnreadableCase{"FiveByteDwordRandsAlgorithm", 6, Typed(kRegDword, 5), kGet},
        UnreadableCase{"NoneTypeZeroBytesAlgorithm", 1, Typed(0, 0), kType}};
  // UnreadableCase stores a bare pointer, so labels must outlive this function. Literals do; a
  // string built in the loop would not.
  static const char* const kMissingLabels[] = {"MissingAt0", "MissingAt1", "MissingAt2", "MissingAt3",
                                               "MissingAt4", "MissingAt5", "MissingAt6"};
  static const char* const kTextLabels[] = {"TextAt0", "TextAt1", "TextAt2", "TextAt3",
                                            "TextAt4", "TextAt5", "TextAt6"};
  for (int at = 0; at < 7; ++at) {
    cases.push_back(UnreadableCase{kMissingLabels[at], at, Remove, kGet});
    cases.push_back(UnreadableCase{kTextLabels[at], at, AsString("ab"), kType});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableTest, ::testing::ValuesIn(UnreadableCases()),
                         [](const auto& info) { return std::string(info.param.label); });

// Several unreadable values: each costs itself only; one box, naming the
// first in registry order, after the key is closed.
TEST_F(SettingsFixture, SeveralUnreadableValuesEachCostOnlyThemselves) {
  struct Case {
    // Indexes in ascending order, because the expected box is built from the first entry.
    std::vector<int> spoilt;
    Seven stored;
    Seven loaded;
  };
  const Case cases[] = {
      // A size typed as text keeps every good value after it.
      {{0}, {7, 5, 3, 10, 4, 1, 1}, {2, 5, 3, 10, 4, 1, 1}},
      {{1, 4}, {7, 5, 3, 10, 4, 1, 1}, {7, 12, 3, 10, 0, 1, 1}},
      {{0, 6}, {7, 5, 3, 10, 4, 1, 1}, {2, 5, 3, 10, 4, 1, 0}},
      {{2, 3, 5}, {7, 5, 3, 10, 4, 1, 1}, {7, 5, 10, 42, 4, 0, 1}},
  };
  for (const Case& c : cases) {
    MemoryRegistry r;
    RecordingErrorBox b;
    b.onShow = [&r](const std::string&) { EXPECT_EQ(r.OpenKeyCount(), 0); };
    Store(r, c.stored);
    // Two characters and a terminator fit into four bytes, so the message is the one about the
    // type. With 1 and 4 spoilt, Algorithm goes to 12 and Color_s to 0, and the box names
    // Algorithm alone.
    for (int at : c.spoilt) r.SetString(kKey, kNames[at], "ab");
    const std::vector<std::string> expectedBoxes{"Invalid data type for '" + kNames[c.spoilt.front()] + "'"};
    Settings g;
    LoadSettings(g, r, b);
    EXPECT_EQ(b.shown, expectedBoxes);
    EXPECT_EQ(InMemory(g), c.loaded);
    EXPECT_EQ(InRegistry(r), Widen(c.loaded));
  }
}

TEST_F(SettingsFixture, KeyWithNoValuesNamesTheFirstAndKeepsZeros) {
  // An existing but empty key differs from a missing one: it opens, so each value counts as
  // unreadable and a box appears, whereas a first run stays silent.
  reg.CreateKey(kKey);
  const std::vector<std::string> first{"Failed to get data for 'Size'"};
  const SettingsRead read = ReadSettings(f, reg, box);
  for (bool unreadable : read.unreadable) EXPECT_TRUE(unreadable);
  EXPECT_EQ(box.shown, first);
  // These zeros are what f held before the read; no default has been applied at this stage.
  EXPECT_EQ(InMemory(f), (Seven{0, 0, 0, 0, 0, 0, 0}));

  // Start-up still gets a working saver, and the key its seven values.
  Settings g;
  RecordingErrorBox b;
  LoadSettings(g, reg, b);
  EXPECT_EQ(b.shown, first);
  EXPECT_EQ(InMemory(g), kDefaults);
  EXPECT_EQ(InRegistry(reg), Widen(kDefaults));
}

// An administrator may leave the key read-only: it is read for what it
// holds, and a repair the load would write back is passed over silently.
TEST_F(SettingsFixture, ReadOnlyKeyGivesItsStoredValues) {
  const Seven stored = {5, 3, 7, 20, 4, 1, 1};
  Store(reg, stored);
  reg.MakeReadOnly(kKey);
  LoadSettings(f, reg, box);
  EXPECT_TRUE(box.shown.empty());
  EXPECT_EQ(InMemory(f), stored);
  EXPECT_TRUE(reg.Writes().empty());

  // Transparent 0 would be pulled to 1 and written back: not here.
  Settings g;
  // Size and the others are not zero, so this is not taken for a first run; Transparent alone
  // needs correcting.
  reg.SetDword(kKey, "Transparent", 0);
  LoadSettings(g, reg, box);
  EXPECT_TRUE(box.shown.empty());
  EXPECT_EQ(g.Transparent, 1);
  EXPECT_TRUE(reg.Writes().empty());
  // Memory and registry now differ on purpose: the correction holds for this run and would be made
  // again at the next load.
  EXPECT_EQ(reg.Dword(kKey, "Transparent"), 0u);
}

TEST_F(SettingsFixture, WriteBackFailingOnFirstRunStillLeavesTheDefaults) {
  reg.FailAllWrites();
  LoadSettings(f, reg, box);
  // One box, not seven: the save gives up at its first failed write, and the defaults in memory do
  // not depend on it.
  EXPECT_EQ(box.shown, std::vector<std::string>{"Failed to set data for 'Size'"});
  EXPECT_EQ(InMemory(f), kDefaults);
}

// --- Saves ----------------------------------------------------------------------

class SaveFailTest : public SettingsFixture, public ::testing::WithParamInterface<int> {};

TEST_P(SaveFailTest, StopsAtTheFailingValueWithEarlierOnesWritten) {
  const int at = GetParam();
  const Seven values = {5, 3, 7, 20, 4, 1, 0};
  // Fills f directly, so that the registry stays empty and holds nothing but what the save puts
  // there.
  for (std::size_t i = 0; i < 7; ++i) SetFromStored(f, kSettings[i], values[i]);
  reg.FailWrites(kNames[at]);

  SaveSettings(f, reg, box);

  EXPECT_EQ(box.shown, std::vector<std::string>{"Failed to set data for '" + kNames[at] + "'"});
  // The failed attempt is recorded as well. With at = 3 there are four entries, the last one
  // marked as not succeeded.
  ASSERT_EQ(reg.Writes().size(), static_cast<std::size_t>(at + 1));
  for (int i = 0; i <= at; ++i) {
    EXPECT_EQ(reg.Writes()[i].name, kNames[i]);
    EXPECT_EQ(reg.Writes()[i].succeeded, i < at);
  }
  for (int i = 0; i < 7; ++i) {
    if (i < at) {
      EXPECT_EQ(reg.Dword(kKey, kNames[i]), values[i]) << kNames[i];
    } else {
      // Neither the failing value nor a later one exists, since nothing was seeded and the save
      // does not go on past the failure.
      EXPECT_EQ(reg.Value(kKey, kNames[i]), nullptr) << kNames[i];
    }
  }
}

// The upper end of Range is excluded, so this covers indexes 0 to 6. The setting names serve as
// test names.
INSTANTIATE_TEST_SUITE_P(EachValue, SaveFailTest, ::testing::Range(0, 7),
                         [](const auto& info) { return kNames[info.param]; });

TEST_F(SettingsFixture, SaveWritesSevenDwordsInOrderOverOldValues) {
  // Old contents of another type and length must be replaced completely, not just have their data
  // changed.
  reg.SetString(kKey, "Fast", "old");
  reg.SetValue(kKey, "Size", kRegBinary, Bytes(9));
  f.Size = 20;
  f.Algorithm = 0;
  f.Transparent = 1;
  f.Fast = 50;
  f.Color_s = 10;
  f.Key_Exit = true;
  SaveSettings(f, reg, box);
  EXPECT_TRUE(box.shown.empty());
  // The five byte settings sit at ends of their ranges, and the final 0 is Rands_Algorithm, which
  // was left off.
  EXPECT_EQ(InRegistry(reg), (std::array<std::int64_t, 7>{20, 0, 1, 50, 10, 1, 0}));
  ASSERT_EQ(reg.Writes().size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(reg.Writes()[i].name, kNames[i]);
    EXPECT_EQ(reg.Writes()[i].type, kRegDword);
  }
  EXPECT_EQ(reg.Opens().back().path, kKey);
  EXPECT_FALSE(reg.Opens().back().readOnly);
}

TEST_F(SettingsFixture, KeyNotCreatableOnSaveIsSilent) {
  // Denies first the key itself and then its parent; either way the key cannot be created.
  for (const std::string& denied : {kKey, std::string("Software")}) {
    MemoryRegistry r;
    RecordingErrorBox b;
    r.MakeReadOnly(denied);
    f.Size = 3;
    // The reason comes back as a result and no box is shown, so a caller that wants the user to
    // know has to act on it, as the store's Save does.
    EXPECT_EQ(SaveSettings(f, r, b), SaveResult::KeyNotOpened) << denied;
    EXPECT_TRUE(b.shown.empty()) << denied;
    EXPECT_TRUE(r.Writes().empty()) << denied;
    EXPECT_FALSE(r.HasKey(kKey)) << denied;
    EXPECT_EQ(r.OpenKeyCount(), 0);
  }
}

// --- Garbage --------------------------------------------------------------------

TEST(SettingsGarbage, RandomValuesNeverCrashAndStartUpAlwaysRepairs) {
  // A fixed seed repeats the same rounds, so a failure can be reproduced from its round number.
  // Taking remainders of the raw numbers avoids the standard distributions, whose results differ
  // between libraries.
  std::mt19937 rng(20240607u);
  const std::string okTexts[] = {"Failed to get data for '", "Invalid data type for '"};
  for (int round = 0; round < 2000; ++round) {
    MemoryRegistry reg;
    RecordingErrorBox box;
    // About one round in eight skips this, but seeding any value below can still bring the key
    // into being.
    if (rng() % 8 != 0) reg.CreateKey(kKey);
    for (const std::string& name : kNames) {
      switch (rng() % 5) {
        case 0: break;  // missing
        case 1: reg.SetDword(kKey, name, static_cast<std::uint32_t>(rng())); break;
        case 2: reg.SetDword(kKey, name, (rng() % 2) ? 0u : 0xFFFFFFFFu); break;
        // Takes two of the five outcomes: 0 to 64 random bytes under a type that is REG_DWORD at
        // least a third of the time, so short and overlong numbers occur beside wrong types.
        default: {
          std::vector<std::uint8_t> data(rng() % 65);
          for (auto& b : data) b = static_cast<std::uint8_t>(rng());
          const std::uint32_t type = (rng() % 3 == 0) ? kRegDword : static_cast<std::uint32_t>(rng() % 12);
          reg.SetValue(kKey, name, type, data);
        }
      }
    }
    Settings f;
    LoadSettings(f, reg, box);

    ASSERT_LE(box.shown.size(), 1u);  // one box at most, for the first unreadable value
    for (const std::string& t : box.shown) {
      ASSERT_TRUE(t.rfind(okTexts[0], 0) == 0 || t.rfind(okTexts[1], 0) == 0) << t;
    }
    // There is no fixture here to check for open keys at the end, so each round does it.
    ASSERT_EQ(reg.OpenKeyCount(), 0);
    // Whenever anything was written, the key now holds exactly what runs.
    if (!reg.Writes().empty()) {
      ASSERT_EQ(InRegistry(reg), Widen(InMemory(f)));
    }
    // And a second start is always quiet and reads the same.
    Settings g;
    RecordingErrorBox quiet;
    LoadSettings(g, reg, quiet);
    ASSERT_TRUE(quiet.shown.empty()) << "round " << round;
    ASSERT_EQ(InMemory(g), InMemory(f));
  }
}

// The registry store keeps what the settings window saves and gives it back
// at the next start, every setting as it was, also values outside the
// window's ranges, except one that would leave the saver blank (pulled in at
// the load); a first run's load stores the
// defaults and gives them.
TEST(RegistrySettingsStore, SaveThenLoadGivesTheSameSettings) {
  MemoryRegistry registry;
  RecordingErrorBox errors;
  RegistrySettingsStore store(registry, errors);
  EXPECT_TRUE(store.CanSave());
  Settings first;
  store.Load(first);
  // Compares in registry form, field by field, which keeps a failure readable as numbers.
  EXPECT_EQ(StoredValues(first), StoredValues(DefaultSettings()));

  Settings saved;
  // Size 200 and Fast 255 lie outside the slider ranges but still show snow, so they have to
  // survive the round trip.
  saved.Size = 200;
  saved.Algorithm = 7;
  saved.Transparent = 0;
  saved.Fast = 255;
  saved.Color_s = 10;
  saved.Key_Exit = true;
  saved.Rands_Algorithm = true;
  store.Save(saved);
  Settings loaded;
  store.Load(loaded);
  // All as saved but the fully clear flakes, which would show no snow.
  Settings expected = saved;
  expected.Transparent = 1;
  EXPECT_EQ(StoredValues(loaded), StoredValues(expected));
  EXPECT_TRUE(errors.shown.empty());
}

// A save the user asks for that cannot open the key (read-only) says so
// once; one that fails at a value names that value alone. Either way the
// settings handed over are left as they are.
TEST(RegistrySettingsStore, AFailedSaveTellsTheUserOnce) {
  struct Case {
    const char* label;
    std::function<void(MemoryRegistry&)> setUp;
    // The complete list of boxes expected. An empty list means that a successful save says
    // nothing.
    std::vector<std::string> shown;
  };
  // The first two cases fail before any value is written and get the general text. The third fails
  // at Fast and gets the text naming it, without the general one on top.
  const Case cases[] = {
      {"read-only key", [](MemoryRegistry& r) { r.MakeReadOnly(kKey); }, {"Settings could not be saved"}},
      {"no key can be made", [](MemoryRegistry& r) { r.MakeReadOnly("Software"); }, {"Settings could not be saved"}},
      {"a write fails", [](MemoryRegistry& r) { r.FailWrites("Fast"); }, {"Failed to set data for 'Fast'"}},
      {"saved", [](MemoryRegistry&) {}, {}},
  };
  for (const Case& c : cases) {
    MemoryRegistry registry;
    RecordingErrorBox errors;
    c.setUp(registry);
    RegistrySettingsStore store(registry, errors);
    Settings shown = DefaultSettings();
    shown.Size = 9;
    // A copy taken before the save, to show that even a failed one leaves the caller's settings
    // alone.
    const Settings before = shown;
    store.Save(shown);
    EXPECT_EQ(errors.shown, c.shown) << c.label;
    EXPECT_EQ(StoredValues(shown), StoredValues(before)) << c.label;
    EXPECT_EQ(registry.OpenKeyCount(), 0) << c.label;
  }
}

}  // namespace
}  // namespace ollindra
