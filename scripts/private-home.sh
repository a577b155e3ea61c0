#!/usr/bin/env bash
# Runs a command with a home of its own (out/tool-home in the repository) whose
# global settings switch the news check off. A plug-in built in the command's
# process otherwise creates its folders under ~/Documents/Quillmoor, reads the
# user's settings and presets, and looks for news on the maker's server.
#
#   bash scripts/private-home.sh build/tools/vexa-snapshot --output editor.png
set -euo pipefail

if [ $# -eq 0 ]; then
    sed -n '2,7s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi

home=$(cd "$(dirname "$0")/.." && pwd)/out/tool-home
settings=$home/Documents/Quillmoor/Settings/Quillmoor.qms
mkdir -p "$(dirname "$settings")"
[ -f "$settings" ] || printf '<?xml version="1.0" encoding="UTF-8"?>\n<QUILLMOOR_GLOBAL_SETTINGS QM-pn1="0"/>\n' > "$settings"

exec env -u XDG_DOCUMENTS_DIR HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" "$@"
