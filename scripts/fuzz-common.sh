# Shared by scripts/robustness.sh and scripts/fuzz-campaign.sh (sourced, not run):
# building the fuzz targets, their seed corpora, their scratch folder and what a
# libFuzzer log says went wrong. The caller sets top (the project root),
# fuzz_build (the build folder) and jobs (build jobs).

# The longest input the targets take (libFuzzer -max_len).
fuzz_max_len=65536

# The targets: clang with AddressSanitizer and UndefinedBehaviorSanitizer, and the
# fuzz builds' smaller work caps (ZOVA_FUZZ_CAPS, src/limits/work_caps.h.in): the
# "fuzz" preset of CMakePresets.json.
build_fuzz_targets() {
  cmake -S "$top" --preset fuzz -B "$fuzz_build" >/dev/null || return 1
  cmake --build "$fuzz_build" --parallel "$jobs" --target zova_fuzz >/dev/null
}

# The names of the built targets, one a line.
fuzz_target_names() {
  local target
  for target in "$fuzz_build"/fuzz/zova_fuzz_*; do
    [ -x "$target" ] && [ "$(basename "$target")" != zova_fuzz_seeds ] && basename "$target"
  done
}

# The seed corpus of each target: the fixture files, the files the tests build in code
# (written by zova_fuzz_seeds), every regression file, and the shared sample pictures when
# they are present (used where they lie, never copied into the project).
seed_dirs() {
  local target="$1" seeds="$fuzz_build/seeds"
  local gif=("$seeds/gif" "$top/samples" "$seeds/regressions/gif")
  local bmp=("$seeds/bmp" "$top/tools/example" "$top/tests/data/resources" "$seeds/regressions/bmp")
  local jpeg=("$seeds/jpeg" "$top/tests/data/jpeg" "$seeds/regressions/jpeg")
  # The PNG suite where scripts/fetch-png-suite.sh put it (its corrupt files too).
  local png=("$seeds/png" "$seeds/regressions/png")
  local folder
  for folder in primary 16bit unused corrupt; do
    [ -d "$top/build-pngsuite/$folder" ] && png+=("$top/build-pngsuite/$folder")
  done
  [ -d "$seeds/shared/gif" ] && gif+=("$seeds/shared/gif")
  [ -d "$seeds/shared/jpeg" ] && jpeg+=("$seeds/shared/jpeg")
  case "$target" in
    zova_fuzz_bmp_load) printf '%s\n' "${bmp[@]}" ;;
    zova_fuzz_jpeg_load) printf '%s\n' "${jpeg[@]}" ;;
    zova_fuzz_png_decode) printf '%s\n' "${png[@]}" ;;
    zova_fuzz_picture_cycle|zova_fuzz_memory_load) printf '%s\n' "${gif[@]}" "${bmp[@]}" "${jpeg[@]}" "${png[@]}" ;;
    *) printf '%s\n' "${gif[@]}" ;;
  esac
}

write_seeds() {
  local seeds="$fuzz_build/seeds"
  rm -rf "$seeds"
  mkdir -p "$seeds/regressions/gif" "$seeds/regressions/bmp" "$seeds/regressions/jpeg" "$seeds/regressions/png"
  "$fuzz_build/fuzz/zova_fuzz_seeds" "$seeds" "$top"/tests/data/jpeg/*.jpg || return 1
  local file
  for file in "$top"/tests/regressions/*; do
    # A longer file would reach the targets cut short, as another input than the one
    # kept; its cost is the regression test's to show.
    [ "$(stat -c %s "$file")" -le "$fuzz_max_len" ] || continue
    case "$file" in
      *.gif) ln -s "$file" "$seeds/regressions/gif/" ;;
      *.bmp) ln -s "$file" "$seeds/regressions/bmp/" ;;
      *.jpg | *.jpeg) ln -s "$file" "$seeds/regressions/jpeg/" ;;
      *.png) ln -s "$file" "$seeds/regressions/png/" ;;
    esac
  done
  # Where the fuzz build was told the shared pictures are (ZOVA_CORPUS_DIR).
  local shared_corpus
  shared_corpus="$(sed -n 's/^ZOVA_CORPUS_DIR:PATH=//p' "$fuzz_build/CMakeCache.txt")"
  if [ -n "$shared_corpus" ] && [ -d "$shared_corpus" ]; then
    mkdir -p "$seeds/shared/gif" "$seeds/shared/jpeg"
    for file in "$shared_corpus"/*.gif; do [ -e "$file" ] && ln -s "$file" "$seeds/shared/gif/"; done
    for file in "$shared_corpus"/*.jpg; do [ -e "$file" ] && ln -s "$file" "$seeds/shared/jpeg/"; done
  fi
}

# Makes a folder for the targets' input files, on the memory-backed /dev/shm where
# there is one, and prints it; the caller exports it as ZOVA_FUZZ_SCRATCH
# (fuzz/support/fuzz_input_file.h). The caller removes it when the run ends: that also takes what a
# crashed or timed-out process could not remove itself.
make_fuzz_scratch() {
  local base=/dev/shm
  [ -d "$base" ] && [ -w "$base" ] || base="${TMPDIR:-/tmp}"
  mktemp -d "$base/zova-fuzz-run.XXXXXX"
}

# What libFuzzer's log says went wrong, in a word.
finding_kind() {
  local log="$1"
  if grep -q "ERROR: libFuzzer: timeout" "$log"; then echo "time-out"
  elif grep -q "out-of-memory" "$log"; then echo "out of memory"
  elif grep -q "ERROR: LeakSanitizer" "$log"; then echo "heap leak"
  elif grep -q "==zova fuzz==" "$log"; then grep -m1 "==zova fuzz==" "$log" | sed 's/^==zova fuzz== //'
  elif grep -q "runtime error:" "$log"; then echo "undefined behaviour: $(grep -m1 'runtime error:' "$log")"
  elif grep -q "ERROR: AddressSanitizer" "$log"; then grep -m1 "ERROR: AddressSanitizer" "$log"
  else echo "crash"
  fi
}
