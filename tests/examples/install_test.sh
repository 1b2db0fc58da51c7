#!/usr/bin/env bash
# Installs Kolvane from a build folder into a scratch prefix that configure never saw, moves the
# prefix, and builds the example hallo out of tree against the moved files, once with pkg-config
# and once with CMake. Each build runs offscreen without KOLVANE_RESOURCES: its driver types a
# name into the view and reads the screen back, and the plain program sets up its window from the
# moved prefix's resources. Moved once more, the program says where it looked, and
# KOLVANE_RESOURCES still leads it to them.
#   tests/examples/install_test.sh <build folder> <source folder>
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
scratch=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/installed" --component dev >/dev/null
cmake --install "$build" --prefix "$scratch/installed" --component kolvane >/dev/null
# A copied or moved prefix serves as well as the one installed into.
prefix=$scratch/moved
mv "$scratch/installed" "$prefix"
resources=$prefix/lib/kolvane/Kolvane.app/Contents/Resources
unset KOLVANE_RESOURCES
export QT_QPA_PLATFORM=offscreen
[ -s "$resources/MenloBold 16x32.font" ] || fail "the installed bundle has no fonts"

# Only the installed files: no include folder or library of the build or source tree.
export PKG_CONFIG_PATH=$(dirname "$(find "$prefix/lib" -name kolvane.pc)")
flags=$(pkg-config --cflags --libs kolvane)
! grep -qF -e "$build" -e "$source" <<<"$flags" || fail "pkg-config names the build tree: $flags"
c++ "$source/examples/hallo.cpp" $flags -o "$scratch/hallo-pkgconfig"
c++ -fPIC -I"$source/examples" "$source/tests/examples/outoftree/drive_hallo.cpp" \
  $(pkg-config --cflags --libs kolvane Qt6Test) -o "$scratch/drive-pkgconfig"
echo "install test: built hallo with pkg-config"

cmake -S "$source/tests/examples/outoftree" -B "$scratch/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
  -DKOLVANE_EXAMPLES="$source/examples" >"$scratch/cmake.log" 2>&1 || { cat "$scratch/cmake.log" >&2; fail "configuring failed"; }
grep -q "^Kolvane_DIR:PATH=$prefix/lib/.*cmake/Kolvane$" "$scratch/cmake/CMakeCache.txt" || fail "find_package did not take the scratch prefix"
cmake --build "$scratch/cmake" >"$scratch/build.log" 2>&1 || { cat "$scratch/build.log" >&2; fail "building failed"; }
echo "install test: built hallo with find_package(Kolvane)"

cd "$scratch"
for drive in drive-pkgconfig cmake/drive_hallo; do
  timeout 60 "./$drive" >"$scratch/drive.log" 2>&1 || { cat "$scratch/drive.log" >&2; fail "$drive failed"; }
  grep -qx "drive_hallo: hallo greeted Welt" "$scratch/drive.log" || { cat "$scratch/drive.log" >&2; fail "$drive did not report"; }
  echo "install test: $drive typed a name and read the greeting back"
done

for program in hallo-pkgconfig cmake/hallo; do
  "./$program" >"$scratch/out.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 200); do
    grep -qxF "t_InitWindow: GraphicWindow #0 End." "$scratch/out.log" && break
    kill -0 "$pid" 2>/dev/null || { cat "$scratch/out.log" >&2; fail "$program ended early"; }
    sleep 0.1
  done
  grep -qxF "t_InitWindow: GraphicWindow #0 End." "$scratch/out.log" || fail "$program set up no window"
  ! grep -q "^getbinaryfromfile: Error\|^t_InitWindow: Font\|^t_LoadFontResource" "$scratch/out.log" ||
    { cat "$scratch/out.log" >&2; fail "$program misses a resource"; }
  kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
  echo "install test: $program started with the moved prefix's resources"
done

# Started until its window is set up or its font is missing; the output is in out.log.
start_hallo() {
  "$scratch/hallo-pkgconfig" >"$scratch/out.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 200); do
    grep -q "^t_InitWindow: GraphicWindow #0 End.$\|^t_LoadFontResource: Ressourcen" "$scratch/out.log" && break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=""
}
# Moved after the build, the prefix is lost to the program: the line names the folder it was built
# against, unless an installed Kolvane of the build's own prefix or the package's stands in.
mv "$prefix" "$scratch/again"
installed=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
if [ -d "$installed/lib/kolvane/Kolvane.app/Contents/Resources" ] || [ -d /usr/lib/kolvane/Kolvane.app/Contents/Resources ]; then
  echo "install test: an installed Kolvane stands in for the lost prefix; its search line is not checked"
else
  start_hallo
  expected="t_LoadFontResource: Ressourcen gesucht in: KOLVANE_RESOURCES (nicht gesetzt), „$resources“ (Installation des Programms: fehlt)"
  grep -qF "$expected" "$scratch/out.log" || { cat "$scratch/out.log" >&2; fail "no line names the folders searched"; }
  [ "$(grep -c "^t_LoadFontResource: Ressourcen gesucht in: " "$scratch/out.log")" = 1 ] || fail "the search line is not written once"
  echo "install test: a program whose prefix moved away says where it looked"
fi
KOLVANE_RESOURCES=$scratch/again/lib/kolvane/Kolvane.app/Contents/Resources start_hallo
grep -qxF "t_InitWindow: GraphicWindow #0 End." "$scratch/out.log" || { cat "$scratch/out.log" >&2; fail "KOLVANE_RESOURCES did not lead to the resources"; }
! grep -q "^getbinaryfromfile: Error\|^t_LoadFontResource" "$scratch/out.log" || fail "KOLVANE_RESOURCES: a resource is missing"
echo "install test: KOLVANE_RESOURCES names the resources of a prefix moved after the build"
