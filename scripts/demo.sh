#!/usr/bin/env bash
# The README's first command: installs what is missing, builds, and shows the
# zova command at work on the shipped samples. Writes into ./zova-demo/ (or
# the folder given as the first argument).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZOVA_BUILD_DIR:-$top/build}"
out="${1:-zova-demo}"

"$top/scripts/setup.sh"
echo "Building Zova10 into $build ..."
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! "$top/scripts/build.sh" >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "demo: the build failed (above: the end of its output)" >&2
  exit 1
fi

zova="$build/tools/zova/zova"
animation="$top/samples/bouncing-ball.gif"
photo="$top/samples/lakeside.jpg"
marble="$top/samples/marble.png"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

# Shows and runs one zova command from the project's folder, so the samples
# read as samples/...
run() {
  local arguments=("${@#"$top/"}")
  printf '\n$ zova'
  printf ' %q' "${arguments[@]}"
  printf '\n'
  (cd "$top" && "$zova" "${arguments[@]}")
}

run info "$animation" "$photo" "$marble"
run sheet "$animation" "$out/bouncing-ball-sheet.bmp" --scale 2 --transparent corner
run sheet "$animation" "$out/bouncing-ball-sheet.jpg" --scale 2 --transparent corner --quality 95
run frames "$animation" "$out/bouncing-ball-frames"
run convert "$photo" "$out/lakeside-quality-30.jpg" --quality 30
run sheet "$marble" "$out/marble-sheet.png" --scale 4

cat <<DONE

Done. In $out:
  bouncing-ball-sheet.bmp    all 8 frames of the animation in a 3 x 3 grid, twice their
  bouncing-ball-sheet.jpg    size, the sky left out over a checkerboard (BMP and JPEG)
  bouncing-ball-frames/      each frame as a BMP file, and frames.txt with their delays
  lakeside-quality-30.jpg    the photo saved again at JPEG quality 30
  marble-sheet.png           the glass marble (a PNG with alpha) four times its size,
                             blended over a checkerboard that shows through glass and shadow
The command itself: $zova --help
DONE
