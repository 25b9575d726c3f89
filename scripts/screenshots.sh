#!/usr/bin/env bash
# The screenshot gallery: starts a virtual display, runs the client's screens against the
# simulator (scripts/gallery/tst_gallery.qml in the QML test runner, which logs in and opens
# every module and the main dialogs) and saves each state in Chinese and English as
# docs/screenshots/<name>-<zh|en>.png (1280 x 800 shrunk to 1024 x 640, 256 colours,
# optimised). Look at the pictures after a run.
#   SKIP_BUILD=1      use what build/ holds
#   DISPLAY_NUMBER=N  the virtual display (default 97)
#   LANGUAGES="zh en" the languages to take
#   KEEP_WORK=1       keep the temporary folder (the walk's logs run-<lang>.log)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

if [ "${SKIP_BUILD:-0}" != "1" ]; then
  TARGET="ruvo-qmltest" scripts/build.sh
fi
out=$repo/docs/screenshots
mkdir -p "$out"
work=$(mktemp -d /tmp/ruvo-gallery-XXXXXX)
display=":${DISPLAY_NUMBER:-97}"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
runner_pid=""
cleanup() {
  [ -n "$runner_pid" ] && kill "$runner_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  if [ "${KEEP_WORK:-0}" = "1" ]; then echo "screenshots: kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

# A private copy of the runner: its settings store and data folder are its own.
cp build/tests/qml/ruvo-qmltest "$work/"
optimise=(cat)
command -v optipng >/dev/null 2>&1 && optimise=(optipng -quiet -o2)

for lang in ${LANGUAGES:-zh en}; do
  rm -rf "$work/data/gallery" "$work/Lumivar.db"
  mkdir -p "$work/data/gallery"
  echo "$lang" > "$work/data/gallery/language"
  log=$work/run-$lang.log
  : > "$log"
  env DISPLAY="$display" QT_QPA_PLATFORM=xcb RUVO_TEST_SIM=1 QML_XHR_ALLOW_FILE_READ=1 RUVO_TEST_WIDGETS=1 \
      RUVO_TEST_LANGUAGE=$([ "$lang" = en ] && echo en || echo zh) XDG_RUNTIME_DIR="$work" \
      "$work/ruvo-qmltest" -input "$repo/scripts/gallery/tst_gallery.qml" >"$log" 2>&1 &
  runner_pid=$!
  taken=0
  while kill -0 "$runner_pid" 2>/dev/null; do
    while read -r name geometry; do
      [ -e "$work/data/gallery/$name.ack" ] && continue
      file="$out/$name-$lang.png"
      import -window root -display "$display" "$work/raw.png"
      crop=()
      [ -n "$geometry" ] && crop=(-crop "$geometry" +repage)
      # 256 colours without dithering: the screens are flat colours, the pictures stay clear.
      convert "$work/raw.png" "${crop[@]}" -resize '1024x640>' -strip -dither None -colors 256 "PNG8:$file"
      "${optimise[@]}" "$file" || true
      echo ok > "$work/data/gallery/$name.ack"
      taken=$((taken + 1))
      echo "screenshots: $file"
    done < <(sed -n 's/.*SHOT \([a-z0-9-]*\)\( [0-9x+-]*\)\{0,1\}.*/\1\2/p' "$log")
    sleep 0.2
  done
  wait "$runner_pid" || true
  runner_pid=""
  if ! grep -q GALLERY-DONE "$log"; then
    echo "screenshots: the $lang walk stopped early after $taken pictures:" >&2
    grep -E 'FAIL|Loc:|error' "$log" | head -20 >&2 || true
    exit 1
  fi
done
du -sh "$out"
