// The settings file of `ollindra-wayland`:
// $XDG_CONFIG_HOME/ollindra/ollindra.conf (else ~/.config/...), read at
// every start of the snow so that a change needs no restart; the command
// line wins over it.
//
// One `option = value` per line, with the command line's option names
// (without dashes; one or two are allowed, as on the command line): the
// settings' options with a number or a choice's name (`size = 5`,
// `color = neon`), a switch with on/off (also yes/no, true/false, 1/0:
// `any-key = on`; its "no-" name turns it the other way), `seed`, and
// `outputs` (names separated by commas). Spaces around the name and the
// value do not count; '#' begins a comment to the end of the line; blank
// lines are allowed. A line that cannot be used is reported (the file and
// line named) and skipped, the rest kept. A setting given twice: the later
// line counts, and the earlier one is reported as overridden.
// Portable, no display: tested on any machine.
#pragma once

#include <string>
#include <vector>

#include "app/wayland/WaylandOptions.h"

namespace ollindra::wayland {

// The file's path under a configuration folder (UserFiles.h ConfigHome).
std::string SettingsFilePath(const std::string& configHome);

// Applies the text of a settings file to *options; every line it cannot
// use adds a message "FILE:LINE: what is wrong" to *complaints.
void ApplySettingsText(const std::string& text, const std::string& fileName, WaylandOptions* options,
                       std::vector<std::string>* complaints);

// The text --write-config writes: every setting of `options` (a choice by
// its name, a switch on or off), its outputs (or a commented example), its
// seed when it has one; read back by ApplySettingsText, it gives the same.
std::string SettingsText(const WaylandOptions& options);

}  // namespace ollindra::wayland
