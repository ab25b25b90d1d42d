# Sourced after tests/shell/harness.sh: a throwaway unprivileged user for
# what refuses to run as root (the XScreenSaver daemon launches no hack as
# root; sway does not start as root).
#   test_user_setup            as root: the system user "ollindra-test", made
#                              when missing (no home, no shell); else the
#                              caller itself. Sets TEST_USER, TEST_HOME (a
#                              fresh home of this test's, owned by the user,
#                              removed at the end) and AS_USER (the command
#                              prefix that runs as the user; empty when not
#                              root)
#   as_test_user COMMAND...    COMMAND as the user, with HOME=TEST_HOME
#   test_user_dir NAME         TEST_HOME/NAME, the user's alone (0700): an
#                              XDG_RUNTIME_DIR, say; prints its path
#   test_user_program PATH     prints a path of PATH's program that the user
#                              can run: PATH, or a copy in TEST_HOME when a
#                              folder on its way is closed to others (a build
#                              in a private temporary folder)

test_user_setup() {
  TEST_HOME=$(mktemp -d "${TMPDIR:-/tmp}/ollindra-home.XXXXXX")
  on_exit "rm -rf '$TEST_HOME'"
  chmod 755 "$TEST_HOME"
  AS_USER=()
  TEST_USER=$(id -un)
  [ "$(id -u)" = 0 ] || return 0
  TEST_USER=ollindra-test
  id -u "$TEST_USER" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$TEST_USER"
  AS_USER=(runuser -u "$TEST_USER" --)
  chown "$TEST_USER:" "$TEST_HOME"
}

as_test_user() { "${AS_USER[@]}" env HOME="$TEST_HOME" "$@"; }

test_user_dir() {
  local dir=$TEST_HOME/$1
  mkdir -p "$dir"
  chmod 700 "$dir"
  [ ${#AS_USER[@]} -eq 0 ] || chown "$TEST_USER:" "$dir"
  echo "$dir"
}

test_user_program() {
  if ! "${AS_USER[@]}" test -x "$1"; then
    cp "$1" "$TEST_HOME/$(basename "$1")"
    chmod 755 "$TEST_HOME/$(basename "$1")"
    [ ${#AS_USER[@]} -eq 0 ] || chown "$TEST_USER:" "$TEST_HOME/$(basename "$1")"
    "${AS_USER[@]}" test -x "$TEST_HOME/$(basename "$1")" ||
      fail "user $TEST_USER cannot run $1 (a folder on its path closed to others?)"
    echo "$TEST_HOME/$(basename "$1")"
    return 0
  fi
  echo "$1"
}
