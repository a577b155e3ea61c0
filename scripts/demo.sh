#!/usr/bin/env bash
# The main job: builds the plug-ins in release form and processes an audio file
# through the built VST3 module, loaded the way a host loads it.
set -euo pipefail

usage() {
    cat <<'EOF'
usage: bash scripts/demo.sh [input.wav [output.wav]] [--set "Name=value"]... [--block <samples>]
       bash scripts/demo.sh --list-parameters

Builds the plug-ins (release) and processes input.wav through the built VST3
module into output.wav (default out/demo-processed.wav in the repository).
Without an input it renders a short plucked chord progression made with sox.
Relative paths are read from the folder you run the script in. The output is a
WAV file, replaced whole: not a folder, a pipe, a device or /dev/stdout.

--set "Name=value"   sets one parameter before rendering (repeatable): a plain
                     number from 0 to 1 is the normalised value, anything else is
                     one of the parameter's own texts ("Mix=50%", "Freq Shifter Hz=2k")
--list-parameters    lists every parameter with its range and example texts
--block <samples>    the block size the plug-in is run with (default 512)
EOF
}

# Paths the caller gives are read from the caller's folder, not the repository.
caller=$PWD
absolute() {
    case "$1" in
        /*) printf '%s\n' "$1" ;;
        *) printf '%s\n' "$caller/$1" ;;
    esac
}

files=()
options=()
listing=no
while [ $# -gt 0 ]; do
    case "$1" in
        -h|--help) usage; exit 0 ;;
        --list-parameters) listing=yes; options+=("$1"); shift ;;
        --set|--block)
            if [ $# -lt 2 ]; then echo "demo.sh: $1 needs a value" >&2; exit 2; fi
            options+=("$1" "$2"); shift 2 ;;
        -*) echo "demo.sh: unknown option $1 (--help lists the options)" >&2; exit 2 ;;
        *) files+=("$(absolute "$1")"); shift ;;
    esac
done

if [ ${#files[@]} -gt 2 ]; then
    echo "demo.sh: at most an input and an output file, got ${#files[@]} files (--help lists the options)" >&2
    exit 2
fi

input=${files[0]:-}
output=${files[1]:-}

# Checked before the set-up and the build, which take a while.
if [ -n "$input" ] && [ ! -f "$input" ]; then
    echo "demo.sh: no input file at $input" >&2
    exit 1
fi

cd "$(dirname "$0")/.."
bash scripts/setup.sh

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXA_BUILD_TESTS=OFF
cmake --build "$build"

mkdir -p out
output=${output:-$PWD/out/demo-processed.wav}

if [ -z "$input" ] && [ "$listing" = no ]; then
    # A short plucked chord progression made with sox: a real file on disk.
    input=$PWD/out/demo-input.wav
    sox -n -r 48000 -b 24 -c 2 "$input" \
        synth 1.5 pluck C3 pluck G3 pluck E4 gain -6 : \
        synth 1.5 pluck A2 pluck E3 pluck C4 gain -6 : \
        synth 1.5 pluck F2 pluck C3 pluck A3 gain -6 : \
        synth 2.0 pluck G2 pluck D3 pluck B3 gain -6
fi

inputs=()
[ -n "$input" ] && inputs=(--input "$input")

# The render runs with a home of its own whose global settings switch the news
# check off: a demo has no business reaching the maker's server, nor writing
# into the user's documents.
exec bash scripts/private-home.sh "$build/tools/vexa-render" --plugin "$build/plugins/Vexa.vst3" \
    "${inputs[@]}" --output "$output" "${options[@]}"
