#!/usr/bin/env bash
# Layout conventions:
#  - a platform layer never includes a header of the shared units or of a deliverable;
#  - no whole-module Qt includes (<QtWidgets>, <QtCore>, ...): each unit names the classes it uses;
#  - a dbupgrade product updater includes only the public headers of the toolkit and the
#    database layer (and the platform and shared units below them), never the program's;
#  - a folder of KALMORA_LEVELS includes only headers of its own level and of the levels below;
#  - a part of mapdeck includes, even through other headers, only the parts its target links;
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

# Levels: the folders of KALMORA_LEVELS in the top CMakeLists.txt, lowest first. A file of one
# includes (by name: include folders come from the targets it links) only headers of the same
# folder or of a folder listed before it; a name that several levels hold counts at the lowest.
levels=$(awk '/^set\(KALMORA_LEVELS/ { on = 1; next } on && /^\)/ { exit }
    on { sub(/#.*/, ""); for (i = 1; i <= NF; i++) print $i }' CMakeLists.txt)
if [[ -z $levels ]]; then
    echo "No KALMORA_LEVELS list in CMakeLists.txt"
    fail=1
else
    # shellcheck disable=SC2086
    hits=$( (sources $levels | grep -E '\.(h|hpp)$' | sed 's/^/H /'
        sources $levels | xargs -r grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
            sed 's/^/I /') | awk -v levels="$levels" '
        function level(path,    i, best) {
            if (path in known)
                return known[path]
            best = 0
            for (i = 1; i <= n; i++)
                if (index(path, folder[i] "/") == 1 && (!best || length(folder[i]) > length(folder[best])))
                    best = i
            known[path] = best
            return best
        }
        function base(path) { sub(/.*\//, "", path); return path }
        BEGIN { n = split(levels, folder, "\n") }
        $1 == "H" {
            k = level($2); h = base($2)
            if (k && (!(h in lowest) || k < lowest[h])) { lowest[h] = k; where[h] = $2 }
            next
        }
        $1 == "I" {
            line = substr($0, 3); file = line; sub(/:.*/, "", file)
            inc = line; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc); h = base(inc)
            k = level(file)
            if (k && (h in lowest) && lowest[h] > k)
                print file " (" folder[k] ") includes " where[h] " (" folder[lowest[h]] ", a level above)"
        }')
    if [[ -n $hits ]]; then
        echo "An include runs up the levels of KALMORA_LEVELS:"
        echo "$hits"
        fail=1
    fi
fi

# Headers of the program and private headers of the toolkit, by file name (includes are by name).
program_headers=$(sources dbupgrade/app | grep -E '\.h$' | xargs -r -n1 basename | sort -u)
private_headers=$(sources dbupgrade/toolkit database | grep -E '_p\.h$' | xargs -r -n1 basename | sort -u)
forbidden=$(printf '%s\n' $program_headers $private_headers | sed 's/\./\\./g' | paste -sd'|')
if [[ -n $forbidden ]]; then
    hits=$(sources dbupgrade/products | xargs -r grep -nE "#include *\"([^\"]*/)?($forbidden)\"" 2>/dev/null)
    if [[ -n $hits ]]; then
        echo "A product updater includes a header of the program or a private header of the toolkit"
        echo "(use only the headers of dbupgrade/toolkit and database):"
        echo "$hits"
        fail=1
    fi
fi

# mapdeck's parts: one folder, one target. A part's units may include, directly or through the
# headers they include, only headers of their own folder and of the parts its target links (and
# their public links), as read from the folder's CMakeLists.txt; so the links keep the levels.
units_of() { sources "$@" | grep -vE '/(tests|bench|demo|art)/'; }
# "name|public parts|private parts" of the folder's kalmora_library or kalmora_module call.
target_of() {
    local words w section="" name="" public="" private=""
    words=$(awk '/kalmora_(library|module)\(/ { on = 1 } on { print } on && /\)/ { exit }' "$1" |
        tr '()' '  ')
    for w in $words; do
        case $w in
            kalmora_library | kalmora_module) ;;
            SOURCES | LIBS | PRIVATE_LIBS | PUBLIC_INCLUDE) section=$w ;;
            *)
                if [[ -z $name ]]; then
                    name=$w
                elif [[ $w == mapdeck* && $section == LIBS ]]; then
                    public+=" $w"
                elif [[ $w == mapdeck* && $section == PRIVATE_LIBS ]]; then
                    private+=" $w"
                fi
                ;;
        esac
    done
    echo "$name|$public|$private"
}
declare -A folder_of_target=() links_of=() public_of=() header_folder=() header_file=()
mapdeck_parts=$(units_of mapdeck | awk -F/ 'NF > 2 { print $2 }' | sort -u)
for part in $mapdeck_parts; do
    lists=mapdeck/$part/CMakeLists.txt
    if [[ ! -f $lists ]] || ! grep -qE 'kalmora_(library|module)\(' "$lists"; then
        echo "mapdeck/$part has no target of its own (kalmora_library in its CMakeLists.txt)"
        fail=1
        continue
    fi
    IFS='|' read -r name public private <<< "$(target_of "$lists")"
    folder_of_target[$name]=$part
    links_of[$part]="$public $private"
    public_of[$part]=$public
done
for f in $(units_of mapdeck | grep -E '\.h$'); do
    part=${f#mapdeck/}
    header_folder[$(basename "$f")]=${part%%/*}
    header_file[$(basename "$f")]=$f
done
# The parts a part's compiler sees: its own, those it links, and their public links onwards.
visible_of() {
    local -A seen=([$1]=1)
    local queue=() t p
    for t in ${links_of[$1]}; do queue+=("${folder_of_target[$t]:-}"); done
    while ((${#queue[@]})); do
        p=${queue[0]}
        queue=("${queue[@]:1}")
        [[ -n $p && -z ${seen[$p]:-} ]] || continue
        seen[$p]=1
        for t in ${public_of[$p]:-}; do queue+=("${folder_of_target[$t]:-}"); done
    done
    echo "${!seen[@]}"
}
# The mapdeck headers a file includes, directly or through other mapdeck headers.
declare -A reached=()
reach() {
    local h
    for h in $(grep -hoE '#include *"[^"]+"' "$1" | sed -E 's/.*"([^"]*\/)?([^"]+)"/\2/'); do
        [[ -n ${header_folder[$h]:-} && -z ${reached[$h]:-} ]] || continue
        reached[$h]=1
        reach "${header_file[$h]}"
    done
}
for part in $mapdeck_parts; do
    [[ -n ${links_of[$part]+set} ]] || continue
    visible=" $(visible_of "$part") "
    for f in $(units_of "mapdeck/$part"); do
        reached=()
        reach "$f"
        for h in "${!reached[@]}"; do
            [[ $visible == *" ${header_folder[$h]} "* ]] && continue
            echo "$f reaches ${header_file[$h]}, of a part its target does not link"
            fail=1
        done
    done
done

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
