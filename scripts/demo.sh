#!/usr/bin/env bash
# The main job: builds the plug-ins in release form and processes an audio file
# through the built VST3 module, loaded the way a host loads it.
#
#   bash scripts/demo.sh [input.wav] [output.wav] [--set "Name=value"]...
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXA_BUILD_TESTS=OFF
cmake --build "$build"

mkdir -p out
input=${1:-}
output=${2:-out/demo-processed.wav}
shift $(( $# > 2 ? 2 : $# )) || true

if [ -z "$input" ]; then
    # A short plucked chord progression made with sox: a real file on disk.
    input=out/demo-input.wav
    sox -n -r 48000 -b 24 -c 2 "$input" \
        synth 1.5 pluck C3 pluck G3 pluck E4 gain -6 : \
        synth 1.5 pluck A2 pluck E3 pluck C4 gain -6 : \
        synth 1.5 pluck F2 pluck C3 pluck A3 gain -6 : \
        synth 2.0 pluck G2 pluck D3 pluck B3 gain -6
fi

# The render runs as its own user, whose global settings switch the news check
# off: a demo has no business reaching the maker's server.
demo_home=$PWD/out/demo-home
mkdir -p "$demo_home/Documents/Quillmoor/Settings"
settings=$demo_home/Documents/Quillmoor/Settings/Quillmoor.qms
[ -f "$settings" ] || printf '<?xml version="1.0" encoding="UTF-8"?>\n<QUILLMOOR_GLOBAL_SETTINGS QM-pn1="0"/>\n' > "$settings"

HOME=$demo_home XDG_CONFIG_HOME=$demo_home/.config "$build/tools/vexa-render" --plugin "$build/plugins/Vexa.vst3" --input "$input" --output "$output" "$@"
