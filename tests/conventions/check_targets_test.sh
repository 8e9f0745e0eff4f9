#!/usr/bin/env bash
# The target check on a small tree of its own, configured with the build's helpers: it passes
# when every file is listed (tests and benchmarks left out by their options included, build and
# third-party folders not looked at), and fails naming each file no target lists; a listed file
# renamed fails the configure itself.
#   check_targets_test.sh <tests/conventions folder> <cmake> <generator>
set -u
here=$1 cmake=$2 generator=$3
kalmora_cmake=$(cd "$here/../../cmake" && pwd -P)/Kalmora.cmake
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
fail=0

mkdir -p "$tree/lib/tests" "$tree/lib/bench" "$tree/third_party/zlib"
cat >"$tree/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(Fixture LANGUAGES CXX)
set(KALMORA_BUILD_TESTS OFF)
set(KALMORA_BUILD_BENCHMARKS OFF)
set(KALMORA_BUILD_FUZZERS OFF)
include($kalmora_cmake)
add_subdirectory(lib)
cmake_language(DEFER CALL kalmora_write_target_sources \${CMAKE_BINARY_DIR}/kalmora_target_sources.txt)
EOF
cat >"$tree/lib/CMakeLists.txt" <<'EOF'
kalmora_library(fixture_lib SOURCES Unit.cpp Unit.h)
add_library(fixture_headers INTERFACE Only.h)
kalmora_test(fixture_tests SOURCES tests/UnitTest.cpp tests/Site.h LIBS fixture_lib)
kalmora_benchmark(fixture_bench SOURCES bench/UnitBench.cpp LIBS fixture_lib)
EOF
for f in lib/Unit.cpp lib/Unit.h lib/Only.h lib/tests/UnitTest.cpp lib/tests/Site.h \
    lib/bench/UnitBench.cpp third_party/zlib/inflate.cpp; do
    echo "// $f" >"$tree/$f"
done

configure() { "$cmake" -S "$tree" -B "$tree/build" -G "$generator" >"$work/configure.log" 2>&1; }
check() {
    out=$(bash "$here/check_targets.sh" "$tree" "$tree/build" 2>&1)
    rc=$?
}

if ! configure; then
    echo "the fixture tree does not configure:"
    cat "$work/configure.log"
    exit 1
fi
# A build folder of its own inside the tree holds sources too (the compiler probes).
echo "// stray" >"$tree/build/Stray.cpp"
check
if [[ $rc -ne 0 ]]; then
    echo "every file is listed, yet the check fails (exit $rc):"
    echo "$out"
    fail=1
fi

# Forgotten files, a unit and a test header.
echo "// forgotten" >"$tree/lib/Forgotten.cpp"
echo "// forgotten" >"$tree/lib/tests/Helper.h"
check
if [[ $rc -ne 1 || $out != *"lib/Forgotten.cpp"* || $out != *"lib/tests/Helper.h"* ]]; then
    echo "the check does not name the files no target lists (exit $rc):"
    echo "$out"
    fail=1
fi
if [[ $out == *"Unit.cpp"* || $out == *"inflate.cpp"* || $out == *"Stray.cpp"* ]]; then
    echo "the check names files it should not:"
    echo "$out"
    fail=1
fi
rm "$tree/lib/Forgotten.cpp" "$tree/lib/tests/Helper.h"

# A listed unit renamed, and a test a left-out program lists renamed: the configure fails, and
# the check run on the list from before names the new name.
for pair in lib/Unit.cpp:lib/Renamed.cpp lib/tests/UnitTest.cpp:lib/tests/RenamedTest.cpp; do
    from=${pair%%:*} to=${pair##*:}
    mv "$tree/$from" "$tree/$to"
    if configure; then
        echo "the configure passes with $from renamed $to"
        fail=1
    fi
    check
    if [[ $rc -ne 1 || $out != *"$to"* ]]; then
        echo "the check does not name $to (exit $rc):"
        echo "$out"
        fail=1
    fi
    mv "$tree/$to" "$tree/$from"
done

[[ $fail -eq 0 ]] && echo "ok"
exit $fail
