#!/usr/bin/env bash
# Installs the build tree to a temporary prefix and uses it as a new user does: builds a C
# application with pkg-config and with CMake and runs both, runs the installed tools from another
# folder, and checks that every installed program and the kernel find what they load.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name vek.pc)") pkg-config --variable=libdir vek)
echo "installed, libdir $libdir"

readelf -d "$libdir/libvek.so.3" | grep -q 'SONAME.*\[libvek.so.3\]' || { echo "SONAME is not libvek.so.3"; exit 1; }
for program in "$prefix"/bin/*; do
    readelf -d "$program" | grep -E 'RUNPATH|RPATH' | grep -q "\$ORIGIN" ||
        { echo "$(basename "$program") has no RUNPATH relative to itself"; exit 1; }
done

# Started directly, the installed kernel file prints its banner and ends with 0.
banniere=$("$libdir/libvek.so.3") || { echo "the installed kernel file does not start"; exit 1; }
[[ $banniere == *"NOYAU D'AFFICHAGE"* ]] || { echo "the installed kernel file printed no banner"; exit 1; }

for page in vekpg vekpmp vekpal vekcmd vekvoir; do
    [ -s "$prefix/share/man/man1/$page.1" ] || { echo "no manual page for $page"; exit 1; }
done

mkdir "$work/run"
cd "$work/run"
# With pkg-config: the application carries the library folder in its RUNPATH.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
cc -std=c99 -Wall -Wextra -pedantic -Werror "$source/app.c" -o app_pc \
    $(pkg-config --cflags --libs vek) -Wl,-rpath,"$(pkg-config --variable=libdir vek)" -ldl
readelf -d app_pc | grep -q 'NEEDED.*\[libvek.so.3\]' || { echo "app_pc does not need libvek.so.3"; exit 1; }
env -u LD_LIBRARY_PATH ./app_pc
unset PKG_CONFIG_PATH

# With CMake: find_package(vek) from the prefix.
cmake -S "$source/consumer" -B cmake_build -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -DCLIENT_SOURCE="$source/app.c" >/dev/null
cmake --build cmake_build >/dev/null
env -u LD_LIBRARY_PATH ./cmake_build/client

# The installed tools, from a folder that is neither the build tree nor the prefix.
printf 'window col=478 row=480 width=20 height=5 title_flag=1 title="Essai"\n' > essai.txt
"$prefix/bin/vekpg" compile essai.txt ESSAI.PG
"$prefix/bin/vekvoir" -o essai.png ESSAI 2>/dev/null
[ -s essai.png ] || { echo "the installed viewer wrote no image"; exit 1; }
# Through a file: grep -q stopping early would break vekcmd's pipe while it still writes.
printf 'XYZ\nFIN\n' | "$prefix/bin/vekcmd" > vekcmd.txt
grep -q '^= 8' vekcmd.txt || { echo "the installed vekcmd failed"; exit 1; }
echo "install: ok"
