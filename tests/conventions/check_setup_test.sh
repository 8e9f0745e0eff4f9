#!/usr/bin/env bash
# The setup check passes on the tree, and fails naming the package when one that the build uses
# directly is taken out of a copy of scripts/setup.
set -u
root=$1 build=$2
python3 "$root/scripts/check-setup" "$build" || { echo "the setup check fails on the tree"; exit 1; }
copy=$(mktemp)
trap 'rm -f "$copy"' EXIT
sed -E 's/(^|[[:space:]])libqpdf-dev([[:space:]]|$)/\1\2/' "$root/scripts/setup" >"$copy"
if grep -qw libqpdf-dev "$copy"; then
    echo "could not take libqpdf-dev out of the copy"
    exit 1
fi
out=$(python3 "$root/scripts/check-setup" "$build" "$copy")
rc=$?
if [[ $rc -ne 1 || $out != *"libqpdf-dev is used"* ]]; then
    echo "the setup check did not catch a missing package (exit $rc):"
    echo "$out"
    exit 1
fi
echo "ok"
