#!/usr/bin/env bash
# The level rule of the layout check on a small tree of its own: it passes while every include
# goes down the levels or stays in its folder, and fails naming an include planted to run up,
# directly or from a test beside the code.
#   check_layout_test.sh <tests/conventions folder>
set -u
here=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
fail=0

mkdir -p "$tree/base/tests" "$tree/middle" "$tree/top"
cat >"$tree/CMakeLists.txt" <<'LISTS'
set(KALMORA_LEVELS
    # lowest first
    base
    middle # a comment after a folder
    top
)
LISTS
printf '#pragma once\n' >"$tree/base/Base.h"
printf '#include "Base.h"\n' >"$tree/base/Base.cpp"
printf '#pragma once\n#include "Base.h"\n' >"$tree/middle/Middle.h"
printf '#include "Middle.h"\n#include <QString>\n' >"$tree/middle/Middle.cpp"
printf '#pragma once\n#include "../middle/Middle.h"\n#include "Base.h"\n' >"$tree/top/Top.h"
printf '#include "Base.h"\n#include "Unknown.h"\n' >"$tree/base/tests/BaseTest.cpp"
git -C "$tree" init -q

check() {
    out=$(bash "$here/check_layout.sh" "$tree" 2>&1)
    rc=$?
}

check
if [[ $rc -ne 0 ]]; then
    echo "every include goes down, yet the check fails (exit $rc):"
    echo "$out"
    fail=1
fi

printf '#include "Top.h"\n' >>"$tree/middle/Middle.cpp"
printf '  #  include "Middle.h"\n' >>"$tree/base/tests/BaseTest.cpp"
check
if [[ $rc -eq 0 ]]; then
    echo "includes run up the levels, yet the check passes"
    fail=1
fi
for planted in "middle/Middle.cpp (middle) includes top/Top.h" \
    "base/tests/BaseTest.cpp (base) includes middle/Middle.h"; do
    if [[ $out != *"$planted"* ]]; then
        echo "the check does not name: $planted"
        echo "$out"
        fail=1
    fi
done
if [[ $out == *"Top.h (top)"* || $out == *"Base.cpp"* ]]; then
    echo "the check names an include that goes down:"
    echo "$out"
    fail=1
fi

exit $fail
