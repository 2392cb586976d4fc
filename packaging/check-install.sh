#!/usr/bin/env bash
# Checks a staged install: packaging/check-install.sh DESTDIR PREFIX VERSION.
# The desktop entry is valid and its Exec and Icon resolve to installed files, the icon is a 32 x 32 PNG, and the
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

icon=$root/share/icons/hicolor/32x32/apps/$(key Icon).png
[ -f "$icon" ] || fail "Icon=$(key Icon) has no file at $icon"
# A PNG starts with its 8-byte signature, then the IHDR chunk whose first fields are the width and the height.
[ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$icon is no PNG"
size=$(od -An -tu1 -j 16 -N 8 "$icon" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8}')
[ "$size" = 32x32 ] || fail "$icon is $size, not 32x32"

reported=$("$root/bin/trovanka-cesta" --version)
[ "$reported" = "trovanka-cesta $version" ] || fail "trovanka-cesta --version says \"$reported\""
echo "install check: $root holds $(cd "$root" && find . -type f | sort | tr '\n' ' ')"
