#!/bin/sh
# Installs the build into a fresh prefix and checks what a Linux desktop needs of it: the
# files in their places, the desktop entry and AppStream data valid, the file types
# recognised by content, and the installed program starting from there with its data.
#   install_check.sh BUILD_DIR MIME_PROBE
set -eu
build=$1
probe=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share
for f in bin/korvel bin/korvel-cli share/korvel/Configuration/Formulae.cff \
         share/applications/com.brightfold.Korvel.desktop \
         share/metainfo/com.brightfold.Korvel.metainfo.xml \
         share/mime/packages/com.brightfold.Korvel.xml \
         share/icons/hicolor/scalable/apps/com.brightfold.Korvel.svg \
         share/icons/hicolor/16x16/apps/com.brightfold.Korvel.png \
         share/icons/hicolor/48x48/apps/com.brightfold.Korvel.png \
         share/icons/hicolor/256x256/apps/com.brightfold.Korvel.png; do
    [ -s "$prefix/$f" ] || fail "$f is missing"
done

desktop-file-validate "$share/applications/com.brightfold.Korvel.desktop" || fail "desktop entry invalid"
appstreamcli validate --no-net "$share/metainfo/com.brightfold.Korvel.metainfo.xml" || fail "metainfo invalid"

# File types: a collection is known by its signature even without its extension; plain XML
# stays plain XML (the XML collection is claimed by its root element only).
update-mime-database "$share/mime" || fail "shared-mime-info rejects the package"
printf 'Korvel\310\000\000\000' > "$work/collection-without-extension"
printf '<?xml version="1.0"?>\n<other/>\n' > "$work/other.xml"
: > "$work/old.kvf"
types=$(XDG_DATA_DIRS="$share:/usr/share" "$probe" "$work/collection-without-extension" "$work/other.xml" "$work/old.kvf" | tr '\n' ' ')
[ "$types" = "application/x-korvel-collection application/xml application/x-korvel-palette " ] \
    || fail "file types recognised as: $types"

# The installed program, with nothing beside it, finds its configuration under share/korvel.
mkdir -p "$work/home/config" "$work/home/data" "$work/home/runtime"
chmod 700 "$work/home/runtime"
log=$(HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
      XDG_RUNTIME_DIR="$work/home/runtime" QT_QPA_PLATFORM=offscreen \
      timeout 60 "$prefix/bin/korvel" --quit-after-show --debug 2>&1) || fail "installed program failed: $log"
echo "$log" | grep -q "Configuration folder $prefix/share/korvel/Configuration/" \
    || fail "installed program did not find its data: $log"
echo "install check passed"
