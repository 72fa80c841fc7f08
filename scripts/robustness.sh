#!/usr/bin/env bash
# Robustness checks, in four parts; the script fails when any part finds something:
#   1. fuzzing: builds the libFuzzer targets (build-fuzz/, clang with AddressSanitizer and
#      UndefinedBehaviorSanitizer, and the fuzz builds' smaller work caps, ZOVA_FUZZ_CAPS) and
#      runs each for ZOVA_FUZZ_SECONDS (default 60), one per processor at a time, with
#      -timeout=10 and -rss_limit_mb=2048. Any crash, sanitizer report, leak, time-out or
#      out-of-memory fails it; the input is kept under build-fuzz/artifacts/<target>/. The
#      targets' input files lie in a folder of this run's own under /dev/shm.
#   2. the whole ctest suite built with -DZOVA_SANITIZE=address,undefined (build-asan/).
#   3. the thread stress test and the interface's suites built with -DZOVA_SANITIZE=thread
#      (build-tsan/): any race report fails it.
#   4. the soak program (build-soak/): 10 000 load-draw-save-free cycles, steady GDI objects
#      and memory.
# Environment: ZOVA_FUZZ_SECONDS, ZOVA_ROBUSTNESS_PARTS (default "fuzz asan tsan soak"), ZOVA_JOBS
# (build jobs and fuzz targets at a time; default: the number of processors).
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${ZOVA_FUZZ_SECONDS:-60}"
parts="${ZOVA_ROBUSTNESS_PARTS:-fuzz asan tsan soak}"
jobs="${ZOVA_JOBS:-$(nproc)}"
fuzz_build="$top/build-fuzz"
asan_build="$top/build-asan"
tsan_build="$top/build-tsan"
soak_build="$top/build-soak"
# shellcheck source=scripts/fuzz-common.sh
source "$top/scripts/fuzz-common.sh"

failures=()
note() { printf '\n== robustness: %s\n' "$*"; }

want() { [[ " $parts " == *" $1 "* ]]; }

# ---- what the build needs: clang and its libFuzzer runtime, besides the usual packages
install_needs() {
  local packages=()
  if want fuzz; then
    command -v clang++ >/dev/null 2>&1 || packages+=(clang)
  fi
  "$top/scripts/setup.sh" "${packages[@]}" || return 1
  if want fuzz; then
    local version
    version="$(clang++ -dumpversion | cut -d. -f1)"
    "$top/scripts/setup.sh" "libclang-rt-${version}-dev" || return 1
  fi
}

# ---- 1. fuzzing

run_fuzzing() {
  note "fuzz: building the targets in $fuzz_build"
  build_fuzz_targets || return 1
  write_seeds || return 1
  local scratch
  scratch="$(make_fuzz_scratch)" || return 1
  run_fuzz_targets "$scratch"
  local clean=$?
  rm -rf "$scratch"
  return "$clean"
}

run_fuzz_targets() {
  local scratch="$1" targets=() target
  mapfile -t targets < <(fuzz_target_names)
  # As many targets at a time as there are processors: a target that shares a processor
  # runs slower, and its inputs would reach libFuzzer's time-out for that reason alone.
  note "fuzz: ${#targets[@]} targets, ${seconds} s each, ${jobs} at a time"
  local i status executions rate kind clean=1 first pids
  printf '\n%-28s %12s %8s  %s\n' "target" "executions" "exec/s" "result"
  for ((first = 0; first < ${#targets[@]}; first += jobs)); do
    pids=()
    for ((i = first; i < first + jobs && i < ${#targets[@]}; ++i)); do
      target="${targets[$i]}"
      local corpus="$fuzz_build/corpus/$target" artifacts="$fuzz_build/artifacts/$target"
      mkdir -p "$corpus" "$artifacts"
      local seeds=()
      mapfile -t seeds < <(seed_dirs "$target")
      (
        cd "$artifacts" &&
        ZOVA_FUZZ_SCRATCH="$scratch" ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" \
        "$fuzz_build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
          -max_len="$fuzz_max_len" -print_final_stats=1 -artifact_prefix="$artifacts/" \
          "$corpus" "${seeds[@]}" >"$fuzz_build/$target.log" 2>&1
      ) &
      pids+=($!)
    done
    for ((i = first; i < first + jobs && i < ${#targets[@]}; ++i)); do
      target="${targets[$i]}"
      wait "${pids[$((i - first))]}"
      status=$?
      executions="$(grep -m1 'stat::number_of_executed_units:' "$fuzz_build/$target.log" | awk '{print $2}')"
      rate="$(grep -m1 'stat::average_exec_per_sec:' "$fuzz_build/$target.log" | awk '{print $2}')"
      if [ "$status" -eq 0 ]; then
        printf '%-28s %12s %8s  %s\n' "$target" "${executions:-?}" "${rate:-?}" "clean"
      else
        kind="$(finding_kind "$fuzz_build/$target.log")"
        printf '%-28s %12s %8s  FINDING: %s (log %s, input in %s)\n' "$target" "${executions:-?}" "${rate:-?}" "$kind" \
          "$fuzz_build/$target.log" "$fuzz_build/artifacts/$target/"
        clean=0
      fi
    done
  done
  [ "$clean" -eq 1 ]
}

# ---- 2. the test suite under the sanitizers

run_sanitized_tests() {
  note "asan: building and running every test with -DZOVA_SANITIZE=address,undefined in $asan_build"
  cmake -S "$top" --preset asan -B "$asan_build" >/dev/null || return 1
  cmake --build "$asan_build" --parallel "$jobs" >/dev/null || return 1
  ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1" \
    ctest --test-dir "$asan_build" --output-on-failure --parallel "$jobs" 2>&1 | tail -n 40
  return "${PIPESTATUS[0]}"
}

# ---- 3. threads under ThreadSanitizer

run_thread_sanitized_tests() {
  note "tsan: building and running the thread stress test and the interface's suites with -DZOVA_SANITIZE=thread in $tsan_build"
  cmake -S "$top" --preset tsan -B "$tsan_build" >/dev/null || return 1
  cmake --build --preset tsan --parallel "$jobs" >/dev/null || return 1
  # A report makes the program exit with 66 when it ends, so the run fails.
  local program status=0
  for program in zova_tests_threads zova_tests_api zova_tests_exports; do
    note "tsan: $program"
    TSAN_OPTIONS="halt_on_error=0 exitcode=66 second_deadlock_stack=1" \
      "$tsan_build/tests/$program" --gtest_brief=1 2>&1 | tail -n 60
    [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  done
  return "$status"
}

# ---- 4. the soak

run_soak() {
  note "soak: building zova_soak in $soak_build"
  cmake -S "$top" --preset soak -B "$soak_build" >/dev/null || return 1
  cmake --build "$soak_build" --parallel "$jobs" --target zova_soak >/dev/null || return 1
  # Without glibc's per-thread cache of freed blocks its heap count is exact, so the soak
  # allows no heap growth at all.
  GLIBC_TUNABLES=glibc.malloc.tcache_count=0 "$soak_build/tools/soak/zova_soak"
}

started=$SECONDS
install_needs || { echo "robustness: cannot install what the build needs" >&2; exit 1; }
if want fuzz; then run_fuzzing || failures+=("fuzzing"); fi
if want asan; then run_sanitized_tests || failures+=("tests under the sanitizers"); fi
if want tsan; then run_thread_sanitized_tests || failures+=("tests under ThreadSanitizer"); fi
if want soak; then run_soak || failures+=("soak"); fi

note "done in $((SECONDS - started)) s"
if [ ${#failures[@]} -gt 0 ]; then
  printf 'robustness: FAILED: %s\n' "${failures[*]}" >&2
  exit 1
fi
echo "robustness: all clean"
