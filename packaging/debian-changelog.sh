#!/usr/bin/env bash
# Writes debian/changelog from CHANGELOG.md, so that a release's version,
# date and changes are written down once: an entry for each dated release
# ("## [1.2.3] - 2026-12-15"), newest first, its sections and items wrapped
# as Debian's changelogs have them, signed by MAINTAINER at midnight UTC of
# the release's date (which dpkg-buildpackage then takes for every time in
# the package). "Unreleased" is no release and stays out.
#   debian-changelog.sh CHANGELOG.md "Name <address>" >debian/changelog
set -euo pipefail
changelog=$1 maintainer=$2

awk -v maintainer="$maintainer" '
  function flush_item() {
    if (item == "") return
    wrap("    - ", "      ", item)
    item = ""
  }
  # Words of TEXT over lines of at most 78 columns, FIRST before the first.
  function wrap(first, rest, text,    n, words, i, line) {
    n = split(text, words, " ")
    line = first
    for (i = 1; i <= n; i++) {
      if (line != first && length(line) + 1 + length(words[i]) > 78) {
        print line
        line = rest
      }
      line = line (line == first || line == rest ? "" : " ") words[i]
    }
    print line
  }
  function close_release() {
    flush_item()
    if (!inrelease) return
    if (!items) { print "  * Release " version "."; }
    print ""
    cmd = "date -u -R -d \"" date " 00:00:00\""
    cmd | getline stamp
    close(cmd)
    print " -- " maintainer "  " stamp
    print ""
    inrelease = 0
  }
  /^## \[/ {
    close_release()
    if (match($0, /^## \[[0-9]+\.[0-9]+\.[0-9]+\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] *$/)) {
      version = $2; gsub(/[][]/, "", version)
      date = $4
      print "ollindra (" version ") unstable; urgency=medium"
      print ""
      inrelease = 1; items = 0
    }
    next
  }
  !inrelease { next }
  /^### / { flush_item(); sub(/^### +/, ""); print "  * " $0 ":"; items = 1; next }
  /^- / { flush_item(); item = substr($0, 3); next }
  /^  +[^ ]/ && item != "" { line = $0; sub(/^ +/, "", line); item = item " " line; next }
  /^$/ { flush_item(); next }
  END { close_release() }
' "$changelog" | sed '${/^$/d}'
