/*
 * Stores keys in one flat map by normalised path, so the tree exists only as shared path prefixes,
 * and creating or deleting a key has to keep ancestors and subkeys consistent. The public methods
 * normalise the path first and then go through Find, which expects that form. Opening yields a Key
 * that holds no data and passes each read or write back to ReadFrom or WriteTo with its own access
 * mode. The set-up methods change the map directly, so they skip the read-only and failure rules
 * and leave no trace in the open and write records.
 */
#include "platform/sim/MemoryRegistry.h"

#include <algorithm>
#include <utility>

namespace ollindra {

namespace {

// Only a to z change; other bytes, including those of UTF-8 text, pass through, so the result does
// not depend on the locale.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The normalised paths of the key's ancestors, nearest last, root ("") first.
std::vector<std::string> Ancestors(const std::string& normalised) {
  std::vector<std::string> list{""};
  for (std::size_t i = 0; i < normalised.size(); ++i) {
    if (normalised[i] == '\\') list.push_back(normalised.substr(0, i));
  }
  return list;
}

}  // namespace

// A handle on one key. It looks its key up at every call, so a key deleted
// while open simply holds nothing any more.
class MemoryRegistry::Key : public RegistryKey {
 public:
  Key(MemoryRegistry& registry, std::string normalised, std::string givenPath, bool readOnly)
      : registry_(registry), normalised_(std::move(normalised)), givenPath_(std::move(givenPath)), readOnly_(readOnly) {
    ++registry_.openKeys_;
  }
  ~Key() override { --registry_.openKeys_; }

  ValueRead Read(const std::string& name, std::uint32_t capacity) override {
    // The last argument is ReadFrom's writeOnly flag, hence the negation: a handle opened for
    // writing finds every value missing.
    return registry_.ReadFrom(normalised_, name, capacity, !readOnly_);
  }
  bool WriteDword(const std::string& name, std::uint32_t value) override {
    return registry_.WriteTo(normalised_, givenPath_, name, value, readOnly_);
  }

 private:
  MemoryRegistry& registry_;
  std::string normalised_;
  std::string givenPath_;
  bool readOnly_;
};

// "Software\App\" becomes "SOFTWARE\APP", and "\" alone becomes "", the root. Leading or doubled
// backslashes inside the path are kept, so such a path names a different key.
std::string MemoryRegistry::Normalise(const std::string& path) {
  std::string n;
  n.reserve(path.size());
  for (char c : path) n.push_back(AsciiUpper(c));
  while (!n.empty() && n.back() == '\\') n.pop_back();
  return n;
}

bool MemoryRegistry::SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

MemoryRegistry::MemoryRegistry() { keys_[""]; }  // the hive's root always exists

MemoryRegistry::StoredKey* MemoryRegistry::Find(const std::string& normalised) {
  auto it = keys_.find(normalised);
  return it == keys_.end() ? nullptr : &it->second;
}

const MemoryRegistry::StoredKey* MemoryRegistry::Find(const std::string& normalised) const {
  auto it = keys_.find(normalised);
  return it == keys_.end() ? nullptr : &it->second;
}

// The pointer goes into the key's vector, so it holds only until a value is added to or removed
// from that key.
RegistryValue* MemoryRegistry::FindValue(StoredKey& key, const std::string& name) {
  for (auto& entry : key.values) {
    if (SameName(entry.first, name)) return &entry.second;
  }
  return nullptr;
}

// A read-only mark on the key or on any ancestor, the root included, blocks creation.
bool MemoryRegistry::CreationAllowed(const std::string& normalised) const {
  if (readOnly_.count(normalised)) return false;
  for (const std::string& ancestor : Ancestors(normalised)) {
    if (readOnly_.count(ancestor)) return false;
  }
  return true;
}

void MemoryRegistry::CreateNormalised(const std::string& normalised) {
  // operator[] inserts only what is absent, so keys that already exist keep their values.
  for (const std::string& ancestor : Ancestors(normalised)) keys_[ancestor];
  keys_[normalised];
}

std::unique_ptr<RegistryKey> MemoryRegistry::OpenForReading(const std::string& path) {
  const std::string normalised = Normalise(path);
  const bool ok = Find(normalised) != nullptr;
  // Recorded before the early return, so failed opens appear in the log too.
  opens_.push_back({path, ok, true});
  if (!ok) return nullptr;
  return std::make_unique<Key>(*this, normalised, path, true);
}

std::unique_ptr<RegistryKey> MemoryRegistry::OpenForWriting(const std::string& path) {
  const std::string normalised = Normalise(path);
  bool ok = !readOnly_.count(normalised);
  // The ancestors' marks matter only when the key must be made. An existing key beneath a
  // read-only one still opens for writing, as long as it is not marked itself.
  if (ok && !Find(normalised)) {
    ok = CreationAllowed(normalised);
    if (ok) CreateNormalised(normalised);
  }
  opens_.push_back({path, ok, false});
  if (!ok) return nullptr;
  return std::make_unique<Key>(*this, normalised, path, false);
}

ValueRead MemoryRegistry::ReadFrom(const std::string& normalised, const std::string& name, std::uint32_t capacity,
                                   bool writeOnly) {
  ValueRead read;
  StoredKey* key = writeOnly ? nullptr : Find(normalised);
  const RegistryValue* value = key ? FindValue(*key, name) : nullptr;
  if (!value) return read;  // Missing
  // The type is filled in even when the data does not fit. A 4-byte value read with capacity 3
  // gives TooLong, its type and no data; with capacity 4 it gives Ok and all the bytes.
  read.type = value->type;
  if (value->data.size() > capacity) {
    read.status = ReadStatus::TooLong;
    return read;
  }
  read.status = ReadStatus::Ok;
  read.data = value->data;
  return read;
}

bool MemoryRegistry::WriteTo(const std::string& normalised, const std::string& givenPath,
                             const std::string& name, std::uint32_t value, bool readOnly) {
  RegistryWriteRecord record;
  record.path = givenPath;
  record.name = name;
  record.type = kRegDword;
  // Least significant byte first: 0x12345678 is stored as 78 56 34 12, the order in which Dword
  // reads it back.
  record.data = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                 static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};

  StoredKey* key = Find(normalised);
  // A missing key makes the write fail rather than being created, so a handle cannot bring back a
  // deleted key.
  bool failing = failAllWrites_ || readOnly || key == nullptr;
  for (const std::string& f : failingWrites_) failing = failing || SameName(f, name);
  record.succeeded = !failing;
  if (key && !failing) {
    // Overwriting replaces type and bytes but keeps the entry's place and the spelling of its name
    // from the first write.
    if (RegistryValue* existing = FindValue(*key, name)) {
      *existing = {kRegDword, record.data};
    } else {
      key->values.emplace_back(name, RegistryValue{kRegDword, record.data});
    }
  }
  // Comes last because the move empties the record, whose data is copied into the key above.
  // Failed writes are logged as well.
  writes_.push_back(std::move(record));
  return !failing;
}

void MemoryRegistry::CreateKey(const std::string& path) { CreateNormalised(Normalise(path)); }

void MemoryRegistry::DeleteKey(const std::string& path) {
  const std::string normalised = Normalise(path);
  // The root needs its own branch: its prefix would be "\", which ordinary paths such as "A\B" do
  // not start with. It is put back at once because it must always exist.
  if (normalised.empty()) {
    keys_.clear();
    keys_[""];
    return;
  }
  // The added backslash keeps siblings apart: deleting "A\B" takes "A\B\C" but leaves "A\BC".
  const std::string prefix = normalised + "\\";
  // The whole map is scanned because a key and its subkeys need not be adjacent: "A\B C" sorts
  // between "A\B" and "A\B\C", as a space comes before a backslash.
  for (auto it = keys_.begin(); it != keys_.end();) {
    if (it->first == normalised || it->first.compare(0, prefix.size(), prefix) == 0) {
      it = keys_.erase(it);
    } else {
      ++it;
    }
  }
}

void MemoryRegistry::SetValue(const std::string& path, const std::string& name, std::uint32_t type,
                              std::vector<std::uint8_t> data) {
  const std::string normalised = Normalise(path);
  CreateNormalised(normalised);
  // Find cannot return null here, since the key was created on the line before.
  StoredKey& key = *Find(normalised);
  if (RegistryValue* existing = FindValue(key, name)) {
    *existing = {type, std::move(data)};
  } else {
    key.values.emplace_back(name, RegistryValue{type, std::move(data)});
  }
}

void MemoryRegistry::SetDword(const std::string& path, const std::string& name, std::uint32_t value) {
  SetValue(path, name, kRegDword,
           {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)});
}

void MemoryRegistry::SetString(const std::string& path, const std::string& name, const std::string& text) {
  std::vector<std::uint8_t> data(text.begin(), text.end());
  // The terminator is part of the stored size: "abc" takes 4 bytes and an empty text takes 1.
  data.push_back(0);
  SetValue(path, name, kRegSz, std::move(data));
}

void MemoryRegistry::SetBinary(const std::string& path, const std::string& name, std::vector<std::uint8_t> data) {
  SetValue(path, name, kRegBinary, std::move(data));
}

void MemoryRegistry::RemoveValue(const std::string& path, const std::string& name) {
  StoredKey* key = Find(Normalise(path));
  if (!key) return;
  key->values.erase(std::remove_if(key->values.begin(), key->values.end(),
                                   [&](const auto& entry) { return SameName(entry.first, name); }),
                    key->values.end());
}

// Looked up when a key is opened or created, so a handle already open for writing keeps working.
// The mark also outlives DeleteKey.
void MemoryRegistry::MakeReadOnly(const std::string& path) { readOnly_.insert(Normalise(path)); }

void MemoryRegistry::FailWrites(const std::string& name) { failingWrites_.push_back(name); }

void MemoryRegistry::FailAllWrites() { failAllWrites_ = true; }

bool MemoryRegistry::HasKey(const std::string& path) const { return Find(Normalise(path)) != nullptr; }

// The returned pointer refers to the stored value itself; do not keep it across calls that add or
// remove values or delete the key.
const RegistryValue* MemoryRegistry::Value(const std::string& path, const std::string& name) const {
  const StoredKey* key = Find(Normalise(path));
  if (!key) return nullptr;
  for (const auto& entry : key->values) {
    if (SameName(entry.first, name)) return &entry.second;
  }
  return nullptr;
}

std::optional<std::uint32_t> MemoryRegistry::Dword(const std::string& path, const std::string& name) const {
  const RegistryValue* value = Value(path, name);
  if (!value || value->type != kRegDword || value->data.size() != 4) return std::nullopt;
  // Each byte is widened to unsigned 32 bits before shifting; left as a byte it would be promoted
  // to signed int, and a top byte of 0x80 or more would reach the sign bit.
  return std::uint32_t{value->data[0]} | std::uint32_t{value->data[1]} << 8 |
         std::uint32_t{value->data[2]} << 16 | std::uint32_t{value->data[3]} << 24;
}

std::vector<std::string> MemoryRegistry::ValueNames(const std::string& path) const {
  std::vector<std::string> names;
  if (const StoredKey* key = Find(Normalise(path))) {
    for (const auto& entry : key->values) names.push_back(entry.first);
  }
  return names;
}

}  // namespace ollindra
