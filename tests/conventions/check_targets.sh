#!/usr/bin/env bash
# Every .cpp and .h file of the tree belongs to a target: a unit or test file renamed or
# forgotten in its folder's list would otherwise just stop being built, without a sound.
#   check_targets.sh <source folder> <build folder> [<file> ...]
# The targets' files are those the configure wrote to <build>/kalmora_target_sources.txt.
# Build trees are not looked at, nor third-party folders. The files named after the folders
# (relative to the tree) are let through for now, each named in the output.
set -u
root=$(cd "${1:?source folder}" && pwd -P) || exit 2
logical=$(cd "$1" && pwd)
build=$(cd "${2:?build folder}" && pwd -P) || exit 2
shift 2
waived=$(printf '%s\n' "$@" | sed '/^$/d' | sort -u)
listed=$build/kalmora_target_sources.txt
if [[ ! -f $listed ]]; then
    echo "$listed is missing: configure the build again"
    exit 2
fi
cd "$root" || exit 2

third_party='(^|/)(third_party|thirdparty|3rdparty|vendor)/'
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files -co --exclude-standard)
else
    # A build folder holds a CMakeCache.txt.
    files=$(find . \( -name .git -o -exec test -e '{}/CMakeCache.txt' \; \) -prune -o -type f -print |
        sed 's|^\./||')
fi
files=$(printf '%s\n' "$files" | grep -E '\.(cpp|h)$' | grep -vE "$third_party" | sort -u)
# The build folder may lie inside the tree, ignored or not.
case $build/ in
    "$root"/*) inside=${build#"$root"/} ;;
    *) inside="" ;;
esac

known=$(sed -n -e "s|^$root/||p" -e "t" -e "s|^$logical/||p" "$listed" | sort -u)
orphans=$(comm -23 <(printf '%s\n' "$files") <(printf '%s\n' "$known") |
    { if [[ -n $inside ]]; then grep -v "^$inside/"; else cat; fi; } | sed '/^$/d')
if [[ -n $waived ]]; then
    for f in $(comm -12 <(printf '%s\n' "$orphans") <(printf '%s\n' "$waived")); do
        echo "let through for now, in no target yet: $f"
    done
    orphans=$(comm -23 <(printf '%s\n' "$orphans") <(printf '%s\n' "$waived") | sed '/^$/d')
fi
if [[ -n $orphans ]]; then
    echo "Files that belong to no target (add each to its target's list in its folder's"
    echo "CMakeLists.txt, or remove it):"
    printf '  %s\n' $orphans
    exit 1
fi
exit 0
