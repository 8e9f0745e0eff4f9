#!/usr/bin/env bash
# Layout conventions:
#  - a platform layer never includes a header of the shared units or of a deliverable;
#  - no whole-module Qt includes (<QtWidgets>, <QtCore>, ...): each unit names the classes it uses;
#  - a dbupgrade product updater includes only the public headers of the toolkit and the
#    connection layer (and the platform and shared units below them), never the program's;
#  - a part of mapdeck includes only the parts it uses (the editor never includes the routing);
#  - code speaks of itself only: no references to outside documents by section number.
set -u
root=${1:-.}
cd "$root" || exit 2
fail=0

sources() { git ls-files -co --exclude-standard -- "$@" 2>/dev/null | grep -E '\.(h|hpp|cpp|c)$'; }

deliverables='Commun|QVCartoFramework|reportgen|dbupgrade|mapdeck|plandesk|mapsync|querydesk|panels|homepanel|revenue|utils|tools|examples'
hits=$(sources platform | xargs -r grep -nE "#include *\"(\.\./)*($deliverables)/" 2>/dev/null)
if [[ -n $hits ]]; then
    echo "A platform layer includes a deliverable's header:"
    echo "$hits"
    fail=1
fi

# Headers of the program and private headers of the toolkit, by file name (includes are by name).
program_headers=$(sources dbupgrade/app | grep -E '\.h$' | xargs -r -n1 basename | sort -u)
private_headers=$(sources dbupgrade/toolkit dbupgrade/connection | grep -E '_p\.h$' | xargs -r -n1 basename | sort -u)
forbidden=$(printf '%s\n' $program_headers $private_headers | sed 's/\./\\./g' | paste -sd'|')
if [[ -n $forbidden ]]; then
    hits=$(sources dbupgrade/products | xargs -r grep -nE "#include *\"([^\"]*/)?($forbidden)\"" 2>/dev/null)
    if [[ -n $hits ]]; then
        echo "A product updater includes a header of the program or a private header of the toolkit"
        echo "(use only the headers of dbupgrade/toolkit and dbupgrade/connection):"
        echo "$hits"
        fail=1
    fi
fi

# mapdeck's parts, each with the parts it must not include from (includes are by name). The
# control wires the parts together; the others sit on it and on the few parts they use.
mapdeck_rules='
control:columbarium buildings
host:columbarium editor routing themes widgets works
editor:host routing themes widgets works columbarium buildings
works:host editor routing themes widgets columbarium buildings
routing:host themes widgets works columbarium buildings
themes:editor routing widgets columbarium buildings
widgets:host editor routing themes works columbarium buildings
columbarium:host routing widgets buildings
buildings:editor routing works
'
units_of() { sources "$@" | grep -vE '/(tests|bench|demo|art)/'; }
while IFS=: read -r part others; do
    [[ -n $part ]] || continue
    headers=$(for o in $others; do units_of "mapdeck/$o"; done | grep -E '\.h$' | xargs -r -n1 basename | sort -u)
    forbidden=$(printf '%s\n' $headers | sed 's/\./\\./g' | paste -sd'|')
    [[ -n $forbidden ]] || continue
    hits=$(units_of "mapdeck/$part" | xargs -r grep -nE "#include *\"([^\"]*/)?($forbidden)\"" 2>/dev/null)
    if [[ -n $hits ]]; then
        echo "mapdeck/$part includes a header of a part it must not use ($others):"
        echo "$hits"
        fail=1
    fi
done <<< "$mapdeck_rules"

hits=$(sources . | xargs -r grep -nE '#include *<Qt(Core|Gui|Widgets|Sql|Network|PrintSupport|Svg|Charts)>' 2>/dev/null)
if [[ -n $hits ]]; then
    echo "Whole-module Qt includes (include the classes you use):"
    echo "$hits"
    fail=1
fi

hits=$(sources . | xargs -r grep -inE '\bPart [0-9]+\.[0-9]+|\bpiece-0[0-9]|\bper spec\b|\bthe spec\b' 2>/dev/null)
if [[ -n $hits ]]; then
    echo "References to outside documents (say what the code does and why instead):"
    echo "$hits"
    fail=1
fi

exit $fail
