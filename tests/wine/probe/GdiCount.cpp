/*
 * Counts a process's GDI and USER objects by asking the system first, and for GDI objects falls
 * back on copying the handle table out of that process's memory. The fallback and the listing by
 * kind share one table reader, so the process handle must allow querying and memory reads for
 * them.
 */
#include "GdiCount.h"

#include <winternl.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace probe {

namespace {

// Raw bytes are copied straight over these entries, so field order and widths must stay: 8 + 4 + 2
// + 1 + 1 + 8 = 24, without padding.
struct HandleEntry {
  std::uint64_t object;
  std::uint32_t owner;
  std::uint16_t extType;
  std::uint8_t type;
  std::uint8_t generation;
  std::uint64_t user;
};
static_assert(sizeof(HandleEntry) == 24, "the 64-bit GDI handle table entry");

constexpr std::size_t kTableEntries = 0x10000;
constexpr std::size_t kPebGdiTableOffset = 0xF8;  // 64-bit PEB

using QueryProcess = NTSTATUS(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

// The live entries of the process's GDI handle table; nothing when it cannot
// be read.
std::optional<std::vector<HandleEntry>> LiveEntries(HANDLE process) {
  auto query = reinterpret_cast<QueryProcess>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
  if (!query) return std::nullopt;
  PROCESS_BASIC_INFORMATION info{};
  ULONG length = 0;
  if (query(process, ProcessBasicInformation, &info, sizeof info, &length) != 0) return std::nullopt;
  std::uint64_t table = 0;
  SIZE_T read = 0;
  // Both the PEB address and the table pointer found there belong to the other process, so neither
  // may be dereferenced here.
  if (!ReadProcessMemory(process, reinterpret_cast<const char*>(info.PebBaseAddress) + kPebGdiTableOffset, &table,
                         sizeof table, &read) ||
      table == 0)
    return std::nullopt;
  std::vector<HandleEntry> entries(kTableEntries);
  // All 65536 * 24 = 1572864 bytes must be readable; a partial copy counts as failure.
  if (!ReadProcessMemory(process, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(table)), entries.data(),
                         entries.size() * sizeof(HandleEntry), &read))
    return std::nullopt;
  std::vector<HandleEntry> live;
  for (const HandleEntry& e : entries)
    if (e.type != 0) live.push_back(e);
  return live;
}

long CountFromHandleTable(HANDLE process) {
  const auto live = LiveEntries(process);
  return live ? static_cast<long>(live->size()) : -1;
}

}  // namespace

long GdiObjectCount(HANDLE process) {
  // Zero can mean no objects or a failed call; clearing the last error first tells them apart.
  SetLastError(0);
  const DWORD count = GetGuiResources(process, GR_GDIOBJECTS);
  if (count != 0 || GetLastError() == 0) return static_cast<long>(count);
  return CountFromHandleTable(process);
}

std::string GdiObjectKinds(HANDLE process) {
  std::map<int, int> kinds;
  if (const auto live = LiveEntries(process))
    for (const HandleEntry& e : *live) ++kinds[e.type];
  std::string text;
  // The map is ordered, so kinds come out by ascending type: three of type 1 and two of type 5
  // give "01:3 05:2".
  for (const auto& [type, count] : kinds) {
    char item[32];
    std::snprintf(item, sizeof item, "%s%02x:%d", text.empty() ? "" : " ", type, count);
    text += item;
  }
  return text;
}

long UserObjectCount(HANDLE process) {
  SetLastError(0);
  const DWORD count = GetGuiResources(process, GR_USEROBJECTS);
  if (count != 0 || GetLastError() == 0) return static_cast<long>(count);
  return -1;
}

}  // namespace probe
