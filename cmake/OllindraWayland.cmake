# What ollindra-wayland needs to build, looked for without failing: sets
# OLLINDRA_WAYLAND_MISSING to a list of what is not there (each with the
# Debian package that gives it), empty when everything is. Then, once found,
# ollindra_wayland_protocols: the protocols' C glue that wayland-scanner
# makes at build time, from Debian's wayland-protocols and, for the layer
# shell and the older idle protocol (of which Debian ships no XML), from the
# project's own descriptions.
set(OLLINDRA_WAYLAND_MISSING "")
find_package(PkgConfig QUIET)
if(NOT PKG_CONFIG_FOUND)
  list(APPEND OLLINDRA_WAYLAND_MISSING "pkg-config (Debian: pkg-config)")
else()
  pkg_check_modules(WAYLAND_CLIENT QUIET IMPORTED_TARGET wayland-client)
  if(NOT WAYLAND_CLIENT_FOUND)
    list(APPEND OLLINDRA_WAYLAND_MISSING "libwayland-client (Debian: libwayland-dev)")
  endif()
  pkg_check_modules(XKBCOMMON QUIET IMPORTED_TARGET xkbcommon)
  if(NOT XKBCOMMON_FOUND)
    list(APPEND OLLINDRA_WAYLAND_MISSING "xkbcommon (Debian: libxkbcommon-dev)")
  endif()
  # GNOME's idle monitor, where the compositor offers no idle protocol.
  pkg_check_modules(DBUS QUIET IMPORTED_TARGET dbus-1)
  if(NOT DBUS_FOUND)
    list(APPEND OLLINDRA_WAYLAND_MISSING "libdbus-1 (Debian: libdbus-1-dev)")
  endif()
  # GNOME's wallpaper beneath the snow: its PNG and JPEG pictures.
  pkg_check_modules(LIBPNG QUIET IMPORTED_TARGET libpng)
  if(NOT LIBPNG_FOUND)
    list(APPEND OLLINDRA_WAYLAND_MISSING "libpng (Debian: libpng-dev)")
  endif()
  pkg_check_modules(LIBJPEG QUIET IMPORTED_TARGET libjpeg)
  if(NOT LIBJPEG_FOUND)
    list(APPEND OLLINDRA_WAYLAND_MISSING "libjpeg (Debian: libjpeg-dev)")
  endif()
  pkg_check_modules(WAYLAND_PROTOCOLS QUIET wayland-protocols>=1.31)
  if(WAYLAND_PROTOCOLS_FOUND)
    pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
  else()
    list(APPEND OLLINDRA_WAYLAND_MISSING "wayland-protocols 1.31 or later (Debian: wayland-protocols)")
  endif()
endif()
find_program(WAYLAND_SCANNER wayland-scanner)
if(NOT WAYLAND_SCANNER)
  list(APPEND OLLINDRA_WAYLAND_MISSING "wayland-scanner (Debian: libwayland-bin)")
endif()

if(OLLINDRA_WAYLAND_MISSING)
  return()
endif()

# Each protocol: its XML, a client header and the interfaces' code.
set(protocol_dir ${PROJECT_BINARY_DIR}/wayland-protocols)
file(MAKE_DIRECTORY ${protocol_dir})
set(protocol_sources "")
foreach(xml IN ITEMS
    ${WAYLAND_PROTOCOLS_DIR}/stable/xdg-shell/xdg-shell.xml
    ${WAYLAND_PROTOCOLS_DIR}/stable/viewporter/viewporter.xml
    ${WAYLAND_PROTOCOLS_DIR}/staging/fractional-scale/fractional-scale-v1.xml
    ${WAYLAND_PROTOCOLS_DIR}/unstable/xdg-output/xdg-output-unstable-v1.xml
    ${WAYLAND_PROTOCOLS_DIR}/staging/ext-idle-notify/ext-idle-notify-v1.xml
    ${PROJECT_SOURCE_DIR}/platform/wayland/protocol/wlr-layer-shell-unstable-v1.xml
    ${PROJECT_SOURCE_DIR}/platform/wayland/protocol/kde-idle.xml)
  if(NOT EXISTS ${xml})
    message(FATAL_ERROR "ollindra-wayland: ${xml} is missing (Debian: wayland-protocols)")
  endif()
  get_filename_component(name ${xml} NAME_WE)
  add_custom_command(
    OUTPUT ${protocol_dir}/${name}-client.h ${protocol_dir}/${name}.c
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${protocol_dir}/${name}-client.h
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${protocol_dir}/${name}.c
    DEPENDS ${xml}
    VERBATIM)
  list(APPEND protocol_sources ${protocol_dir}/${name}-client.h ${protocol_dir}/${name}.c)
endforeach()
add_library(ollindra_wayland_protocols STATIC ${protocol_sources})
target_include_directories(ollindra_wayland_protocols PUBLIC ${protocol_dir})
target_link_libraries(ollindra_wayland_protocols PUBLIC PkgConfig::WAYLAND_CLIENT)
