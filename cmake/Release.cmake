# The release this tree makes, from the two files a maintainer edits for it:
# the newest dated heading of CHANGELOG.md ("## [1.2.3] - 2026-12-15") gives
# every program and package its version and date, and the copyright line of
# LICENSE goes into the programs' version resources.
#
# The top CMakeLists.txt includes this before project(). Run as a script,
#   cmake -P cmake/Release.cmake
# it prints "VERSION DATE" for the release scripts, so that nothing else
# reads the changelog's headings.
get_filename_component(_ollindra_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# "[Unreleased]" and any heading without a date are no release.
file(STRINGS "${_ollindra_root}/CHANGELOG.md" _ollindra_releases
     REGEX "^## \\[[0-9]+\\.[0-9]+\\.[0-9]+\\] - [0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] *$")
if(NOT _ollindra_releases)
  message(FATAL_ERROR "CHANGELOG.md has no dated release: its newest release needs a heading "
                      "like \"## [1.2.3] - 2026-12-15\"")
endif()
list(GET _ollindra_releases 0 _ollindra_newest)
string(REGEX REPLACE "^## \\[([0-9.]+)\\] - ([0-9-]+).*$" "\\1" OLLINDRA_RELEASE_VERSION "${_ollindra_newest}")
string(REGEX REPLACE "^## \\[([0-9.]+)\\] - ([0-9-]+).*$" "\\2" OLLINDRA_RELEASE_DATE "${_ollindra_newest}")

file(STRINGS "${_ollindra_root}/LICENSE" _ollindra_copyright REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT _ollindra_copyright)
  message(FATAL_ERROR "LICENSE has no line that starts with \"Copyright \"")
endif()
set(OLLINDRA_COPYRIGHT "${_ollindra_copyright}")

if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${OLLINDRA_RELEASE_VERSION} ${OLLINDRA_RELEASE_DATE}")
endif()
