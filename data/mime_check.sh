#!/bin/sh
# The launch file's type as a desktop resolves it, from the files the package installs
# and nothing else: a private MIME database of balistra-mime.xml and the menu entry
# alone (no installed copy can stand in for them), then xdg-mime's own questions.
#   mime_check.sh DATA_DIR WORK_DIR
set -eu
data="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/share/mime/packages" "$work/share/applications" "$work/config"
cp "$data/balistra-mime.xml" "$work/share/mime/packages/balistra.xml"
cp "$data/balistra.desktop" "$work/share/applications/"
export XDG_DATA_HOME="$work/share" XDG_DATA_DIRS="$work/share"
export XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/config"
update-mime-database "$work/share/mime"
update-desktop-database "$work/share/applications"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
printf 'v1;vel=modulo;dir=angulo;x0=0;y0=15;vx=;vy=;v=30;ang=60;sen=;cos=;ax=0;ay=-9,8;grafica=si\n' \
    >"$work/clase.balistra"
cp "$work/clase.balistra" "$work/sin nombre de tipo"  # no ending: its first bytes tell
printf 'hola\n' >"$work/roto.balistra"                  # its ending alone: the program says why
status=0
expect() {
    if [ "$2" = "$3" ]; then
        echo "ok: $1: $3"
    else
        echo "FAILED: $1: $3, expected $2"
        status=1
    fi
}
expect "type of clase.balistra" application/x-balistra "$(xdg-mime query filetype "$work/clase.balistra")"
expect "type of a launch with no ending" application/x-balistra \
    "$(xdg-mime query filetype "$work/sin nombre de tipo")"
expect "type of a broken launch" application/x-balistra "$(xdg-mime query filetype "$work/roto.balistra")"
expect "program of application/x-balistra" balistra.desktop \
    "$(xdg-mime query default application/x-balistra)"
rm -rf "$work"
exit "$status"
