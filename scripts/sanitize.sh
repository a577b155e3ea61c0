#!/usr/bin/env bash
# Builds the test suite with AddressSanitizer + UndefinedBehaviorSanitizer and
# with ThreadSanitizer, each in a build folder of its own, and runs it under a
# virtual X display, one process per test. Exits non-zero if any test fails or
# any sanitizer report is left: the suppression files in tests/sanitizers/ name
# only faults in code outside this repository (system libraries and JUCE).
#
#   bash scripts/sanitize.sh [-j N] [asan|tsan ...] [-- extra ctest arguments]
#
# Run by hand before closing work on threads, readers of outside text or the
# DSP curves; the normal test command does not run it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

jobs=3
kinds=()
ctest_args=()

while [ $# -gt 0 ]; do
    case "$1" in
        -j) jobs="$2"; shift 2 ;;
        -j*) jobs="${1#-j}"; shift ;;
        asan|tsan) kinds+=("$1"); shift ;;
        --) shift; ctest_args=("$@"); break ;;
        *) echo "usage: $0 [-j N] [asan|tsan ...] [-- ctest arguments]" >&2; exit 2 ;;
    esac
done

[ ${#kinds[@]} -gt 0 ] || kinds=(asan tsan)

bash scripts/setup.sh

supp="$root/tests/sanitizers"

# A report ends the process that made it, so the test it happened in fails;
# ThreadSanitizer keeps going and fails the process at its end instead, so one
# test shows all of its races. float-cast-overflow is not part of
# -fsanitize=undefined but catches a NaN or huge float converted to an integer.
# The leak checker does not follow the thread-local blocks of libraries loaded
# at run time (intercept_tls_get_addr=0): after a plug-in module with a
# thread_local is unloaded, its tracer can read such a block's stale range and
# crash at exit, after the test has passed.
export ASAN_OPTIONS="detect_leaks=1:alloc_dealloc_mismatch=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:halt_on_error=1:verify_asan_link_order=0:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="suppressions=$supp/ubsan.supp:print_stacktrace=1:halt_on_error=1"
# Sanitized code runs several times slower; the editor tests' deadlines stretch
# by this factor (their waits end as soon as the condition holds).
export VEXA_TEST_TIME_SCALE=10
export TSAN_OPTIONS="suppressions=$supp/tsan.supp:print_suppressions=0:second_deadlock_stack=1:history_size=4"

flags_for() {
    case "$1" in
        asan) echo "-fsanitize=address,undefined,float-cast-overflow" ;;
        tsan) echo "-fsanitize=thread" ;;
    esac
}

failed=()

for kind in "${kinds[@]}"; do
    build="build-$kind"
    sanitize=$(flags_for "$kind")
    echo "=== $kind: building in $build"

    cmake -S . -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_FLAGS_DEBUG="-g -O1 -fno-omit-frame-pointer $sanitize" \
        -DCMAKE_CXX_FLAGS_DEBUG="-g -O1 -fno-omit-frame-pointer $sanitize" \
        -DCMAKE_EXE_LINKER_FLAGS="$sanitize" \
        -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" \
        -DCMAKE_MODULE_LINKER_FLAGS="$sanitize" \
        -DVEXA_LOG_ASSERTIONS=ON \
        -DVEXA_WARNINGS_AS_ERRORS=ON \
        -DVEXA_BUILD_TESTS=ON
    cmake --build "$build" -j "$jobs"

    echo "=== $kind: running the tests"

    # The GL driver stays loaded for the whole process: leaks are reported at
    # exit, when an unloaded driver's frames would have no name to suppress by,
    # and ThreadSanitizer stops a process that unloads a library its
    # suppressions name.
    preload=()
    driver=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1 || true)
    if [ -n "$driver" ]; then
        preload=(env "LD_PRELOAD=$driver")
    fi

    run_tests() {
        xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24 -noreset" \
            "${preload[@]}" ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
    }

    # The artwork check redraws every interface picture in software, which
    # takes well over twenty minutes under a sanitizer; it reads nothing from
    # outside and the normal test command runs it.
    log="$build/sanitize-$kind.log"
    if run_tests -E '^Artwork\.CommittedPicturesMatchTheGenerator$' "${ctest_args[@]}" 2>&1 | tee "$log"; then
        continue
    fi

    # LeakSanitizer's own stop-the-world tracer now and then crashes at a
    # process's exit, after the test passed ("Tracer caught signal"), a known
    # fault of the sanitizer runtime. When every failure is that crash, those
    # tests run once more; any other failure stands.
    failures=$(grep -cE '\*\*\*(Failed|Exception|Timeout)' "$log" || true)
    tracer=$(grep -c 'LeakSanitizer has encountered a fatal error' "$log" || true)
    if [ "$kind" = asan ] && [ "$failures" -gt 0 ] && [ "$failures" -eq "$tracer" ]; then
        echo "=== $kind: $failures test(s) failed only by the leak tracer crashing at exit; running them again"
        if run_tests --rerun-failed; then
            continue
        fi
    fi

    failed+=("$kind")
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "sanitizers: tests failed or reports left under: ${failed[*]}" >&2
    exit 1
fi

echo "sanitizers: clean under ${kinds[*]}"
