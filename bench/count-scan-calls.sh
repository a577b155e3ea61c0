#!/usr/bin/env bash
# The system calls of one scan by the preset menu of the bench's library of 4800
# presets: strace counts two runs of the bench that differ only in how many scans
# they make, so that starting the process and making the library cancel out.
#   bash bench/count-scan-calls.sh [path to vexa_bench [most calls a preset]]
# With a most, it fails when a scan makes more calls a preset than that.
set -euo pipefail
cd "$(dirname "$0")/.."

bench=${1:-build/bench/vexa_bench}
most=${2:-}
few=2 many=12 presets=4800
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Where the machine forbids tracing (a container without the right to ptrace,
# yama's ptrace_scope at 3) there is nothing to count: it says so and exits 77,
# which the test suite takes for a skip.
if ! probe=$(strace -f -c -o /dev/null true 2>&1); then
    case "$probe" in
        *ptrace*|*"Operation not permitted"*)
            printf 'skipped: this machine forbids tracing (%s)\n' "$(printf '%s\n' "$probe" | head -n 1)"
            exit 77 ;;
    esac
    printf '%s\n' "$probe" >&2
    exit 1
fi

# strace's summary closes with a line "100.00 seconds usecs/call calls [errors] total".
calls() {
    strace -f -c -o "$work/$1" "$bench" --only preset_scan --rounds "$1" > /dev/null
    awk '$NF == "total" { print $4 }' "$work/$1"
}

difference=$(( $(calls "$many") - $(calls "$few") ))
awk -v d="$difference" -v scans=$(( many - few )) -v presets="$presets" -v most="$most" '
    BEGIN {
        perPreset = d / scans / presets
        printf "preset_scan %.0f system calls a scan, %.2f a preset\n", d / scans, perPreset
        if (most != "" && perPreset > most) {
            printf "more than %s a preset\n", most
            exit 1
        }
    }'
