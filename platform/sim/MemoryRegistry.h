// An in-memory registry for tests and the lab: the current user's hive as a
// map of keys, each value keeping its type and exact bytes as Windows would.
// Key paths and value names compare without regard to ASCII case, and a
// trailing backslash on a path is ignored, as in the real registry.
//
// Besides the Registry interface it lets a test set up any content (values
// of any type and size, read-only keys, writes that fail) and read back
// everything that happened (every open, every write, the keys left open).
// As on Windows, a key opened for reading cannot be written through and one
// opened for writing cannot be read through.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace ollindra {

struct RegistryValue {
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
};

struct RegistryOpenRecord {
  std::string path;  // as given
  bool opened = false;
  bool readOnly = false;  // OpenForReading; else OpenForWriting
};

struct RegistryWriteRecord {
  std::string path;  // of the key, as given to Open
  std::string name;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
  bool succeeded = false;
};

class MemoryRegistry : public Registry {
 public:
  MemoryRegistry();
  // Keys handed out refer back here; the registry must outlive them.
  MemoryRegistry(const MemoryRegistry&) = delete;
  MemoryRegistry& operator=(const MemoryRegistry&) = delete;
  ~MemoryRegistry() override = default;

  // A read-only key opens too; every write through a key opened so fails
  // (and is recorded as failed).
  std::unique_ptr<RegistryKey> OpenForReading(const std::string& path) override;
  // Fails on a read-only key, and where a missing key would have to be made
  // beneath one.
  std::unique_ptr<RegistryKey> OpenForWriting(const std::string& path) override;

  // --- Setting up ---------------------------------------------------------
  // Creates the key and every missing parent.
  void CreateKey(const std::string& path);
  // Removes the key, its values and its subkeys (a key still open then
  // reads nothing and writes nothing, as a deleted key does on Windows).
  void DeleteKey(const std::string& path);
  // Stores a value of any type and bytes, creating the key.
  void SetValue(const std::string& path, const std::string& name, std::uint32_t type,
                std::vector<std::uint8_t> data);
  void SetDword(const std::string& path, const std::string& name, std::uint32_t value);
  // A REG_SZ whose size counts the terminating NUL, as Windows stores it.
  void SetString(const std::string& path, const std::string& name, const std::string& text);
  void SetBinary(const std::string& path, const std::string& name, std::vector<std::uint8_t> data);
  void RemoveValue(const std::string& path, const std::string& name);
  // The key (existing or not) is read-only for the user, as an
  // administrator may leave it: it opens for reading but not for writing,
  // and neither it nor any key beneath it can be created.
  void MakeReadOnly(const std::string& path);
  // Writes of the value `name` (in any key) fail from now on.
  void FailWrites(const std::string& name);
  // Every write fails from now on.
  void FailAllWrites();

  // --- Looking at it ------------------------------------------------------
  bool HasKey(const std::string& path) const;
  // Null when the key or the value is missing.
  const RegistryValue* Value(const std::string& path, const std::string& name) const;
  // The value when it is a REG_DWORD of exactly 4 bytes.
  std::optional<std::uint32_t> Dword(const std::string& path, const std::string& name) const;
  // The key's value names, in the order they were first stored.
  std::vector<std::string> ValueNames(const std::string& path) const;
  const std::vector<RegistryOpenRecord>& Opens() const { return opens_; }
  const std::vector<RegistryWriteRecord>& Writes() const { return writes_; }
  // Keys handed out by Open and not yet closed.
  int OpenKeyCount() const { return openKeys_; }

 private:
  class Key;
  struct StoredKey {
    std::vector<std::pair<std::string, RegistryValue>> values;  // name as first stored
  };

  static std::string Normalise(const std::string& path);
  static bool SameName(const std::string& a, const std::string& b);
  bool CreationAllowed(const std::string& normalised) const;
  void CreateNormalised(const std::string& normalised);
  StoredKey* Find(const std::string& normalised);
  const StoredKey* Find(const std::string& normalised) const;
  RegistryValue* FindValue(StoredKey& key, const std::string& name);

  ValueRead ReadFrom(const std::string& normalised, const std::string& name, std::uint32_t capacity,
                     bool writeOnly);
  bool WriteTo(const std::string& normalised, const std::string& givenPath, const std::string& name,
               std::uint32_t value, bool readOnly);

  std::map<std::string, StoredKey> keys_;  // by normalised path; "" is the hive's root
  std::set<std::string> readOnly_;         // normalised paths
  std::vector<std::string> failingWrites_;
  bool failAllWrites_ = false;
  std::vector<RegistryOpenRecord> opens_;
  std::vector<RegistryWriteRecord> writes_;
  int openKeys_ = 0;
};

}  // namespace ollindra
