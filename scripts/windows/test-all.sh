#!/usr/bin/env bash
# Both Windows builds, one after the other, under one time limit:
#   scripts/windows/test-all.sh [ctest arguments...]
# ZOVA_WINDOWS_ARCHES picks the builds (default "i686 x86_64");
# ZOVA_WINDOWS_TIME_LIMIT is the limit in seconds for building and testing
# all of them (default 1800), so a hung Wine cannot eat the time of
# everything else. Installing what is missing comes first, outside the limit.
# Exits non-zero when any build or test failed, after running them all.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
arches="${ZOVA_WINDOWS_ARCHES:-i686 x86_64}"
limit="${ZOVA_WINDOWS_TIME_LIMIT:-1800}"

"$top/scripts/windows/setup.sh" || { echo "windows: cannot install what the builds need" >&2; exit 1; }

started=$SECONDS
status=0
for arch in $arches; do
  left=$((limit - (SECONDS - started)))
  if [ "$left" -le 0 ]; then
    echo "windows: no time left for $arch (limit $limit s)" >&2
    status=1
    continue
  fi
  # --kill-after: a Wine program that ignores the first signal is ended anyway.
  timeout --kill-after=30 "$left" "$top/scripts/windows/test.sh" "$arch" "$@"
  result=$?
  if [ $result -eq 124 ]; then
    echo "windows: $arch ran past the time limit ($limit s in all)" >&2
  fi
  [ $result -eq 0 ] || status=1
done
echo "windows: $arches took $((SECONDS - started)) s" >&2
exit $status
