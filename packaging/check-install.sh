#!/usr/bin/env bash
# Checks a staged install: packaging/check-install.sh DESTDIR PREFIX VERSION.
# The desktop entry is valid and its Exec and Icon resolve to installed files, each PNG icon has the size its
# folder names (32 x 32 among them) and the scalable one is there, the manual pages are installed, and the
# installed command line reports the version.
set -euo pipefail
root=$1$2
version=$3
entry=$root/share/applications/trovanka.desktop
fail() { echo "install check: $*" >&2; exit 1; }

[ -f "$entry" ] || fail "no desktop entry at $entry"
desktop-file-validate "$entry"
key() { sed -n "s/^$1=//p" "$entry"; }

exec_name=$(key Exec | cut -d' ' -f1)
[ -x "$root/bin/$exec_name" ] || fail "Exec=$exec_name is not an installed program in $root/bin"

for side in 32 64 128 256; do
    icon=$root/share/icons/hicolor/${side}x${side}/apps/$(key Icon).png
    [ -f "$icon" ] || fail "Icon=$(key Icon) has no file at $icon"
    # A PNG starts with its 8-byte signature, then the IHDR chunk whose first fields are the width and height.
    [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$icon is no PNG"
    size=$(od -An -tu1 -j 16 -N 8 "$icon" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8}')
    [ "$size" = "${side}x${side}" ] || fail "$icon is $size, not ${side}x${side}"
done
[ -f "$root/share/icons/hicolor/scalable/apps/$(key Icon).svg" ] || fail "no scalable icon"
for page in trovanka trovanka-cesta; do
    [ -f "$root/share/man/man6/$page.6.gz" ] || fail "no manual page $page(6)"
done
ls "$root"/share/metainfo/*.metainfo.xml > /dev/null || fail "no metainfo"

reported=$("$root/bin/trovanka-cesta" --version)
[ "$reported" = "trovanka-cesta $version" ] || fail "trovanka-cesta --version says \"$reported\""
echo "install check: $root holds $(cd "$root" && find . -type f | sort | tr '\n' ' ')"
