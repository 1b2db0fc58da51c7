#!/bin/sh
# Fails when a program of the runtime and the headless driver needs Qt, a window system or a
# sound library. ldd lists every library loaded; a program of another processor is read with
# readelf instead.
set -eu
program=$1
if ! needed=$(ldd "$program" 2>/dev/null); then needed=$(readelf -d "$program" | grep NEEDED); fi
printf '%s\n' "$needed"
if printf '%s\n' "$needed" | grep -Ei 'libQt|libX|libxcb|libwayland|libGL|libEGL|libpulse|libsndfile|libfontconfig|libfreetype'; then
  echo "links_alone: $program needs a window system or sound library"
  exit 1
fi
printf '%s\n' "$needed" | grep -q 'libc\.so' || { echo "links_alone: no libraries listed for $program"; exit 1; }
