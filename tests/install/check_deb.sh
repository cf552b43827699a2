#!/usr/bin/env bash
# Builds the Debian package with cpack and checks it as dpkg would install it: its file list
# (library, header, pkg-config and CMake files, drivers, data files, tools, manual pages), the
# ldconfig call of its maintainer scripts and its dependencies; the unpacked tree runs.
set -euo pipefail
build=$1
cpack=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work" >/dev/null
deb=$(ls "$work"/vek_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' > "$work/liste.txt"
missing=0
for f in /usr/lib/libvek.so.3 /usr/lib/libvek.so /usr/include/vek/vek.h /usr/lib/pkgconfig/vek.pc \
         /usr/lib/cmake/vek/vekConfig.cmake /usr/lib/cmake/vek/vekTargets.cmake \
         /usr/bin/vekpg /usr/bin/vekpmp /usr/bin/vekpal /usr/bin/vekcmd /usr/bin/vekvoir \
         /usr/share/man/man1/vekpg.1 /usr/share/man/man1/vekpmp.1 /usr/share/man/man1/vekpal.1 \
         /usr/share/man/man1/vekcmd.1 /usr/share/man/man1/vekvoir.1 /usr/share/doc/vek/vekpg.md; do
    grep -qx "$f" "$work/liste.txt" || { echo "missing from the package: $f"; missing=1; }
done
for pilote in CGA HER EGA EG2 VGA VG2; do
    for f in "$pilote.DRV" "$pilote.PAL" "VEK_$pilote.PMP"; do
        grep -qx "/usr/lib/vek3/$f" "$work/liste.txt" || { echo "missing from the package: $f"; missing=1; }
    done
done
[ "$missing" -eq 0 ] || exit 1
! grep -E '^/(tmp|work|home)/' "$work/liste.txt" || { echo "a build path is in the package"; exit 1; }

dpkg-deb -e "$deb" "$work/DEBIAN"
grep -q ldconfig "$work/DEBIAN/postinst" || { echo "postinst does not run ldconfig"; exit 1; }
grep -q ldconfig "$work/DEBIAN/postrm" || { echo "postrm does not run ldconfig"; exit 1; }
grep -q '^Depends:.*libpng' "$work/DEBIAN/control" || { echo "dependencies missing"; exit 1; }

# Unpacked, the tools run and find their data files in the tree (their RUNPATH and the
# kernel's data folder are relative to where they lie).
dpkg-deb -x "$deb" "$work/racine"
"$work/racine/usr/bin/vekpg" --version | grep -q '^vekpg (vek)'
banniere=$("$work/racine/usr/lib/libvek.so.3") || { echo "the packaged kernel file does not start"; exit 1; }
[[ $banniere == *"NOYAU D'AFFICHAGE"* ]] || { echo "the packaged kernel file printed no banner"; exit 1; }
(cd "$work" && VEK_AFFICHAGE=headless racine/usr/bin/vekvoir -p EGA -o deb.png 2>/dev/null)
[ -s "$work/deb.png" ] || { echo "the packaged viewer wrote no image"; exit 1; }
echo "deb: ok ($(wc -l < "$work/liste.txt") entries)"
