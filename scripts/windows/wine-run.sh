#!/usr/bin/env bash
# Runs a Windows program under Wine, headless, in the Wine prefix of one build
# folder. CMake uses it as the cross-compiling emulator, so CTest and
# gtest_discover_tests call it as:
#   wine-run.sh WINEARCH PREFIX PROGRAM [ARGUMENTS...]
# WINEARCH is win32 (32-bit Wine only, for i686 builds) or win64.
#
# The prefix is made on first use. A Wine session (wineserver and the system
# processes it starts: services.exe, winedevice.exe, explorer.exe ...) stays up
# for a while after the last program ends, which saves each program about
# 0.6 s; several tests may start at once, so making the prefix and starting
# the session happen under a lock, by one of them, with no output attached.
#
# System processes inherit the standard output and error of whichever program
# made Wine start them, and hold them open as long as the session lasts. Were
# that ctest's pipe, ctest (and gtest_discover_tests) would wait for the end of
# the session, not of the test. So the program writes into files of its own,
# which are copied out once it has ended.
set -euo pipefail

if [ $# -lt 3 ]; then
  echo "usage: $0 win32|win64 WINEPREFIX PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi
arch="$1"
prefix="$2"
shift 2

export WINEARCH="$arch"
export WINEPREFIX="$prefix"
# Quiet: Wine's fixme and err channels would otherwise mix into test output
# (and into --gtest_list_tests, which test discovery parses).
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko: they are never needed here and asking for them would wait.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# Headless and the same everywhere: no X or Wayland display, so Wine uses its
# null display driver even on a desktop (GDI memory devices work without one).
unset DISPLAY WAYLAND_DISPLAY

wine_session_linger_seconds=60

mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ ! -f "$prefix/system.reg" ]; then
    wine wineboot --init </dev/null >/dev/null 2>&1 9>&-
    wineserver -w 9>&-
  fi
  # Windows of their own (the player's): with no display Wine refuses to make
  # any unless its graphics driver is set to the null driver, which keeps
  # windows and their painting in memory.
  if [ ! -f "$prefix/.zova-null-graphics" ]; then
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1 9>&-
    wineserver -w 9>&-
    touch "$prefix/.zova-null-graphics"
  fi
  # 0 when it started a new server, 2 when one is running for this prefix.
  # Nothing started here may inherit the lock (9): the session would hold it.
  if wineserver -p"$wine_session_linger_seconds" </dev/null >/dev/null 2>&1 9>&-; then
    wine cmd /c exit </dev/null >/dev/null 2>&1 9>&-
  fi
) 9>"$prefix.lock"

output="$(mktemp "${TMPDIR:-/tmp}/zova-wine-out.XXXXXX")"
errors="$(mktemp "${TMPDIR:-/tmp}/zova-wine-err.XXXXXX")"
trap 'rm -f "$output" "$errors"' EXIT
# Now and then, with many programs starting at once, Wine fails to start one
# at all ("Application could not be started ... ShellExecuteEx failed"): the
# program never ran, so it is started again, a few times at most, waiting a
# little longer each time for the load that caused it to pass. Wine may say
# either half of that on standard output: any other line there means the
# program did run.
for attempt in 1 2 3 4 5; do
  status=0
  wine "$@" >"$output" 2>"$errors" || status=$?
  if [ "$status" -eq 0 ] || ! grep -q "ShellExecuteEx failed" "$errors" "$output" ||
     grep -v -e "Application could not be started" -e "ShellExecuteEx failed" "$output" | grep -q .; then
    break
  fi
  sleep "$attempt"
done
cat "$output"
cat "$errors" >&2
exit $status
