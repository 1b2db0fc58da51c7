#!/usr/bin/env bash
# The example hallo on a real X server with the German keyboard layout: physical keys typed into
# its line input arrive as that layout's characters (z and y swapped, umlauts, ß, AltGr, a dead
# key). The screen's text is read back through the menu's "Text kopieren" and the clipboard.
#   tests/examples/german_layout_test.sh <build folder> <source folder>
# Exits with 77 (skipped) where Xvfb, openbox, setxkbmap, xdotool or xclip is missing.
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
for tool in Xvfb openbox setxkbmap xdotool xclip; do
  command -v "$tool" >/dev/null || { echo "german layout test: skipped, no $tool"; exit 77; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "german layout test: $*" >&2
  grep -v "Menu not found" "$work/log" >&2 || true
  exit 1
}

# -noreset: the server would otherwise go back to its own layout when setxkbmap, its only client
# so far, disconnects.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")
setxkbmap -layout de -model pc105
setxkbmap -query | grep -q "^layout: *de$" || fail "the layout is not German: $(setxkbmap -query)"
openbox >/dev/null 2>&1 &
pids+=($!)
# The window manager ready before the window comes: it announces its desktops.
for _ in $(seq 100); do xdotool get_num_desktops >/dev/null 2>&1 && break; sleep 0.1; done

export QT_QPA_PLATFORM=xcb KOLVANE_RESOURCES=$source/resources
"$build/examples/hallo" >"$work/log" 2>&1 &
app=$!
pids+=("$app")
window=""
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name '^hallo$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window"
for _ in $(seq 200); do grep -q "t_InitWindow: GraphicWindow #0 End." "$work/log" && break; sleep 0.1; done
xdotool windowactivate --sync "$window" || fail "the window could not be activated"

# X key codes of a PC keyboard, named by what the US layout prints on them:
# y z ; ' [ - , Shift+2, Shift+7, AltGr+q, then the dead acute and e.
xdotool key --delay 30 29 52 47 48 34 20 shift+11 shift+16 ISO_Level3_Shift+24 21 26 Return
for _ in $(seq 200); do grep -q "t_QuitProgram: Quitting current thread" "$work/log" && break; sleep 0.1; done
grep -q "t_QuitProgram: Quitting current thread" "$work/log" || fail "the program did not take Return"

xdotool key ctrl+shift+c
text=""
for _ in $(seq 50); do
  text=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
  grep -q "Guten Tag" <<<"$text" && break
  sleep 0.1
done
want='Guten Tag, zyöäüß"/@é!'
grep -qF "$want" <<<"$text" || fail "the screen's text holds no \"$want\": $(grep "Name" <<<"$text" || echo "$text")"
echo "german layout test: $want"
