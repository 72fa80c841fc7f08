#!/usr/bin/env bash
# A long fuzzing campaign, outside CI: builds the libFuzzer targets as scripts/robustness.sh
# does (build-fuzz/: clang, AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz work
# caps) and runs each target in turn across several processors (libFuzzer -fork) until it
# has executed ZOVA_CAMPAIGN_EXECUTIONS inputs or run ZOVA_CAMPAIGN_SECONDS, whichever comes
# first. Every input that adds coverage is kept in a corpus folder that outlives the build
# and the run, so the next campaign starts where this one stopped. Findings do not stop a
# target: each crash, leak, time-out or out-of-memory input is kept in the target's
# artifact folder and named in the summary. At the end the summary (executions, coverage
# edges and features, findings per target) is printed and written to the campaign folder.
#
# Environment:
#   ZOVA_CAMPAIGN_EXECUTIONS  inputs per target (default 10000000)
#   ZOVA_CAMPAIGN_SECONDS     time limit per target (default 1800)
#   ZOVA_CAMPAIGN_CORES       processes per target, libFuzzer -fork (default: the number of
#                             processors, at most 8)
#   ZOVA_CAMPAIGN_TARGETS     targets to run, e.g. "zova_fuzz_bmp_load zova_fuzz_gif_load"
#                             (default: all)
#   ZOVA_FUZZ_CORPUS          the persistent corpus folder, one subfolder per target
#                             (default: fuzz-corpus/ in the project, ignored by git)
#   ZOVA_FUZZ_BUILD_DIR       the build folder (default build-fuzz/, which scripts/robustness.sh
#                             uses too: give the campaign another one to run both at once)
#   ZOVA_JOBS                 build jobs (default: the number of processors)
# The campaign folder (logs, artifacts, summary.txt) is campaign/ in the build folder.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
executions_wanted="${ZOVA_CAMPAIGN_EXECUTIONS:-10000000}"
seconds="${ZOVA_CAMPAIGN_SECONDS:-1800}"
processors="$(nproc)"
cores="${ZOVA_CAMPAIGN_CORES:-$((processors < 8 ? processors : 8))}"
jobs="${ZOVA_JOBS:-$processors}"
corpus_root="${ZOVA_FUZZ_CORPUS:-$top/fuzz-corpus}"
fuzz_build="${ZOVA_FUZZ_BUILD_DIR:-$top/build-fuzz}"
campaign="$fuzz_build/campaign"
# shellcheck source=scripts/fuzz-common.sh
source "$top/scripts/fuzz-common.sh"

note() { printf '\n== fuzz campaign: %s\n' "$*"; }

command -v clang++ >/dev/null 2>&1 || "$top/scripts/setup.sh" clang || exit 1
"$top/scripts/setup.sh" "libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev" || exit 1

note "building the targets in $fuzz_build"
build_fuzz_targets || { echo "fuzz campaign: the build failed" >&2; exit 1; }
write_seeds || exit 1

targets=()
if [ -n "${ZOVA_CAMPAIGN_TARGETS:-}" ]; then
  read -r -a targets <<<"$ZOVA_CAMPAIGN_TARGETS"
else
  mapfile -t targets < <(fuzz_target_names)
fi

scratch="$(make_fuzz_scratch)" || exit 1
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$campaign"

# A field of the last status line of a fork-mode log: "#<executions>: cov: <edges>
# ft: <features> corp: <units> exec/s <rate> oom/timeout/crash: <a>/<b>/<c> time: <s>s ...".
status_field() {
  local log="$1" field="$2"
  grep -E '^#[0-9]+: cov: ' "$log" | tail -n 1 |
    awk -v name="$field:" '{ for (i = 1; i < NF; ++i) if ($i == name) { print $(i + 1); exit } }'
}

summary="$campaign/summary.txt"
{
  printf 'Fuzz campaign of %s: up to %s executions or %s s per target, %s processes each\n' \
    "$(date -u +%Y-%m-%dT%H:%MZ)" "$executions_wanted" "$seconds" "$cores"
  printf '%-26s %12s %8s %7s %8s %8s %6s  %s\n' target executions exec/s seconds edges features units \
    "oom/timeout/crash"
} >"$summary"

for target in "${targets[@]}"; do
  corpus="$corpus_root/$target"
  artifacts="$campaign/artifacts/$target"
  log="$campaign/$target.log"
  mkdir -p "$corpus" "$artifacts"
  seeds=()
  mapfile -t seeds < <(seed_dirs "$target")
  note "$target: -fork=$cores until $executions_wanted executions or $seconds s (log $log)"
  started=$SECONDS
  # Fork mode merges what every process found into the first folder, the corpus; the
  # seeds are read, never written.
  (
    cd "$artifacts" &&
    ZOVA_FUZZ_SCRATCH="$scratch" ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" \
    "$fuzz_build/fuzz/$target" -fork="$cores" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
      -runs="$executions_wanted" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$fuzz_max_len" -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}" >"$log" 2>&1
  )
  took=$((SECONDS - started))
  executions="$(grep -E '^#[0-9]+: cov: ' "$log" | tail -n 1 | sed -E 's/^#([0-9]+):.*/\1/')"
  printf '%-26s %12s %8s %7s %8s %8s %6s  %s\n' "$target" "${executions:-?}" \
    "$( [ -n "$executions" ] && [ "$took" -gt 0 ] && echo $((executions / took)) || echo '?')" "$took" \
    "$(status_field "$log" cov)" "$(status_field "$log" ft)" "$(status_field "$log" corp)" \
    "$(status_field "$log" oom/timeout/crash)" >>"$summary"
  for finding in "$artifacts"/*; do
    [ -e "$finding" ] && printf '    finding: %s\n' "$finding" >>"$summary"
  done
done

note "summary ($summary)"
cat "$summary"
