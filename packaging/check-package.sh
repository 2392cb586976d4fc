#!/usr/bin/env bash
# Checks the Debian package: packaging/check-package.sh DEB VERSION [--install].
# Its fields and dependencies, its exact file list, and its files unpacked: the desktop entry and icons (through
# check-install.sh), the metainfo (appstreamcli), the manual pages (check-man.sh) and the copyright file. With --install (as root)
# it also installs the package with apt-get, runs both programs and shows a manual page, removes the package
# and checks that none of its files is left.
set -euo pipefail
deb=$(realpath "$1")
version=$2
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "package check: $*" >&2; exit 1; }

[ -f "$deb" ] || fail "no package at $deb"
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "trovanka_${version}_${arch}.deb" ] || fail "$(basename "$deb") is not trovanka_${version}_${arch}.deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = trovanka ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section is $(field Section)"
description=$(field Description)
[ "$(echo "$description" | wc -l)" -ge 3 ] || fail "no long description: $description"
# The libraries the binaries link (worked out from them), and what they load besides.
depends=$(field Depends)
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libpng16-16 libacl1 qt6-translations-l10n \
    fonts-dejavu-core fonts-dejavu-extra; do
    echo "$depends" | tr ',' '\n' | grep "^ *$needed\( \|$\)" > /dev/null || fail "Depends lacks $needed: $depends"
done

# Each dependency comes from the system's archive, so that apt-get can install the package with them.
for name in $(echo "$depends" | tr ',' '\n' | sed 's/(.*)//; s/|.*//' | tr -d ' '); do
    policy=$(apt-cache policy "$name")
    [[ $policy == *"Candidate: "[^\(]* ]] || fail "the archive has no $name"
done

expected="./usr/bin/trovanka
./usr/bin/trovanka-cesta
./usr/share/applications/trovanka.desktop
./usr/share/doc/trovanka/copyright
./usr/share/icons/hicolor/128x128/apps/trovanka.png
./usr/share/icons/hicolor/256x256/apps/trovanka.png
./usr/share/icons/hicolor/32x32/apps/trovanka.png
./usr/share/icons/hicolor/64x64/apps/trovanka.png
./usr/share/icons/hicolor/scalable/apps/trovanka.svg
./usr/share/man/man6/trovanka-cesta.6.gz
./usr/share/man/man6/trovanka.6.gz
./usr/share/metainfo/ID.metainfo.xml"
# One metainfo file, named after the component's id.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|/metainfo/.*\.metainfo\.xml$|/metainfo/ID.metainfo.xml|' | sort)
[ "$files" = "$expected" ] || fail "the package holds other files:
$(diff <(echo "$expected") <(echo "$files") || true)"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
"$here/check-install.sh" "$unpacked" /usr "$version" > /dev/null
appstreamcli validate --no-net --strict "$unpacked"/usr/share/metainfo/*.metainfo.xml
"$here/check-man.sh" "$unpacked"/usr/share/man/man6/*.6.gz
# The copyright file in Debian's machine-readable format, with the licence of LICENSE word for word.
copyright=$unpacked/usr/share/doc/trovanka/copyright
[ "$(head -1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "the copyright file is not in the machine-readable format: $(head -1 "$copyright")"
grep -qx 'Files: \*' "$copyright" && grep -qx 'License: Expat' "$copyright" || fail "the copyright file names no licence for all files"
[ "$(sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//')" = \
  "$(sed -n '/^Permission /,$p' "$here/../LICENSE")" ] || fail "the copyright file's licence is not LICENSE's"
# The binaries are stripped.
for program in trovanka trovanka-cesta; do
    file -b "$unpacked/usr/bin/$program" | grep ', stripped' > /dev/null || fail "$program is not stripped"
done
# The command line needs no Qt: it loads only the C library (with its loader and libm), libpng and zlib for
# its pictures, and libacl, with which the careful writer keeps a replaced file's access list. The C++
# runtime is linked into it, as loading it would cost more than a small map's search.
needed=$(objdump -p "$unpacked/usr/bin/trovanka-cesta" | awk '$1 == "NEEDED" {print $2}' | sort | tr '\n' ' ')
for library in $needed; do
    case $library in
        libc.so.* | ld-linux*.so.* | libm.so.* | libpthread.so.* | libpng16.so.* | libz.so.* | libacl.so.*) ;;
        *) fail "trovanka-cesta needs $library" ;;
    esac
done

if [ "${3:-}" = --install ]; then
    [ "$(id -u)" = 0 ] || fail "--install needs root"
    ! dpkg-query -W trovanka > /dev/null 2>&1 || fail "trovanka is installed already"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" > /dev/null
    installed=$(dpkg -L trovanka | sort)
    [ "$(trovanka-cesta --version)" = "trovanka-cesta $version" ] || fail "the installed trovanka-cesta says $(trovanka-cesta --version)"
    route=$(trovanka-cesta "$here/../tests/data/mapa-mala.txt" 2> /dev/null)
    [ "$(echo "$route" | head -1)" = "2 2" ] || fail "the installed trovanka-cesta found: $route"
    MANWIDTH=80 man -P cat trovanka-cesta 2> /dev/null | grep -- '--check' > /dev/null || fail "man trovanka-cesta shows no --check"
    # The window starts (on the offscreen platform, since CI has no display) and keeps running until stopped.
    set +e
    QT_QPA_PLATFORM=offscreen timeout 3 trovanka 2> /dev/null
    started=$?
    set -e
    [ "$started" = 124 ] || fail "the installed trovanka ended with $started instead of running"
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq trovanka > /dev/null
    ! dpkg-query -W -f='${Status}' trovanka 2> /dev/null | grep "install ok installed" > /dev/null || fail "trovanka is still installed"
    for f in $installed; do
        case $f in /usr | /usr/bin | /usr/share | /usr/share/*/ ) continue ;; esac
        if [ -f "$f" ] || { [ -d "$f" ] && [ -n "$(find "$f" -path "*trovanka*" -print -quit)" ]; }; then
            fail "$f is left after removing the package"
        fi
    done
    echo "package check: installed with apt-get, ran, removed; nothing of it is left"
fi
echo "package check: $(basename "$deb") holds what it should; $depends"
