#!/usr/bin/env bash
# Every shell block of README.md, run as written. Each block follows a line
#   <!-- example: NAME -->   or   <!-- example: NAME after OTHER[, window] -->
# and runs in a home folder of its own (after the block it follows, in the same home), from a
# folder that holds the source's folders and the build as "build", without a display. A "window"
# block opens a program's window (offscreen): it passes when the program is still open after
# 15 seconds. Blocks that use PostgreSQL get the server of scripts/lib/servers.sh (KALMORA_PG_*)
# through the usual PG* variables. Some blocks are also checked for what they leave behind.
#   readme_examples.sh <source folder> <build folder> [names...]
set -u
src=$(cd "${1:?source folder}" && pwd)
build=$(cd "${2:?build folder}" && pwd)
shift 2
readme=$src/README.md
tmp=$(mktemp -d)
uses_postgres=0
cleanup() {
    ((uses_postgres)) && dropdb --if-exists cimetiere >/dev/null 2>&1
    rm -rf "$tmp"
}
trap cleanup EXIT

# The marks, in order: "name<TAB>after<TAB>window".
marks=$(awk '
    /^<!-- example: / {
        line = $0
        sub(/^<!-- example: /, "", line); sub(/ *-->$/, "", line)
        window = sub(/, *window$/, "", line)
        split(line, w, / +after +/)
        printf "%s\t%s\t%s\n", w[1], w[2], window
    }' "$readme")
unmarked=$(awk '/^```sh/ && prev !~ /^<!-- example: / { print NR } { if ($0 != "") prev = $0 }' "$readme")
if [[ -n $unmarked ]]; then
    echo "README.md : bloc de commandes sans marque « <!-- example: NOM --> » à la ligne $unmarked"
    exit 1
fi
if [[ -z $marks ]]; then
    echo "README.md : aucun exemple marqué"
    exit 1
fi

block() {
    awk -v mark="$1" '
        /^<!-- example: / { line = $0; sub(/^<!-- example: /, "", line); sub(/ *-->$/, "", line)
                            sub(/, *window$/, "", line); split(line, w, / +after +/)
                            found = (w[1] == mark); next }
        found && /^```sh/ { inside = 1; next }
        inside && /^```/ { exit }
        inside { print }' "$readme"
}
field() { awk -F'\t' -v n="$1" -v f="$2" '$1 == n { print $f }' <<<"$marks"; }

mkdir -p "$tmp/work"
for entry in "$src"/*; do
    [[ $(basename "$entry") == build ]] || ln -s "$entry" "$tmp/work/"
done
ln -s "$build" "$tmp/work/build"

if grep -qE '^(createdb|psql|pg_dump|dropdb)|PGHOST' "$readme"; then
    if [[ -z ${KALMORA_PG_HOST:-} ]]; then
        echo "KALMORA_PG_HOST n'est pas défini : pas de serveur PostgreSQL (scripts/lib/servers.sh)"
        exit 1
    fi
    uses_postgres=1
    export PGHOST=$KALMORA_PG_HOST PGPORT=$KALMORA_PG_PORT PGUSER=$KALMORA_PG_USER
    export PGPASSWORD=$KALMORA_PG_PASSWORD PGDATABASE=$KALMORA_PG_DATABASE
fi
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM KALMORA_REGISTRY_USER XDG_CONFIG_HOME XDG_DATA_HOME
unset ODBCINI ODBCSYSINI
export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

pgTables() {
    psql -At -d cimetiere -c "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' ORDER BY 1"
}

# What a block leaves behind, beyond its commands' statuses.
check() {
    local name=$1 value
    case $name in
    site-sqlite)
        value=$(sqlite3 "$HOME/kalmora/nord/cimetiere.db" "SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'")
        [[ $value == 38 ]] || { echo "le site est en version « $value », pas en 38"; return 1; }
        ls "$HOME/kalmora/nord/DatabaseBackup/"*.db >/dev/null || return 1 ;;
    site-postgres)
        value=$(psql -At -d cimetiere -c "SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'")
        [[ $value == 38 ]] || { echo "le site est en version « $value », pas en 38"; return 1; }
        [[ -s $HOME/kalmora/nord-pg/cimetiere-avant-mise-a-jour.dump ]] || { echo "pas de sauvegarde"; return 1; }
        pgTables >"$HOME/tables-en-38" ;;
    restore-sqlite)
        grep -qx 20 "$tmp/out" || { echo "la copie rendue n'est pas en version 20"; return 1; }
        value=$(sqlite3 "$HOME/kalmora/nord/cimetiere.db" "SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'")
        [[ $value == 38 ]] || { echo "le site rendu est en version « $value », pas en 38"; return 1; } ;;
    restore-postgres)
        # The dump brings back version 20 and its tables only; the update then makes the same
        # site as the first one.
        grep -qx 20 "$tmp/out" || { echo "la base rendue n'est pas en version 20"; return 1; }
        value=$(psql -At -d cimetiere -c "SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'")
        [[ $value == 38 ]] || { echo "le site rendu est en version « $value », pas en 38"; return 1; }
        pgTables | diff "$HOME/tables-en-38" - || { echo "les tables diffèrent de la première mise à jour"; return 1; } ;;
    move)
        value=$(sqlite3 "$HOME/kalmora/sud/cimetiere.db" "SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'")
        [[ $value == 38 && -f $HOME/kalmora/sud/ZAZLogMapsync.log && ! -e $HOME/kalmora/nord ]] ||
            { echo "le site déplacé n'a pas été repris"; return 1; } ;;
    office)
        value=$(sqlite3 "$HOME/kalmora/regie/regie.db" "SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'REG'")
        [[ $value == 06 ]] || { echo "la régie est en version « $value », pas en 06"; return 1; } ;;
    install)
        [[ -x $HOME/kalmora/appli/dbupgrade && -f $HOME/kalmora/appli/.install-manifest ]] ||
            { echo "rien d'installé"; return 1; } ;;
    tablemender)
        sqlite3 "$HOME/kalmora/compta.db" ".schema Clients" | grep -q "Cp VARCHAR(10)" ||
            { echo "la colonne Cp n'a pas changé de type"; return 1; } ;;
    map)
        value=$(sqlite3 "$HOME/kalmora/nord/cimetiere.db" "SELECT count(*) FROM KM_CARTO_EMPL")
        [[ $value -gt 0 && -f $HOME/kalmora/nord/ZAZLogMapsync.log ]] ||
            { echo "carte du site incomplète"; return 1; } ;;
    esac
}

# Runs a block and the blocks it follows, in the home of the first.
run() {
    local name=$1 after window code pid waited
    after=$(field "$name" 2)
    if [[ -n $after ]]; then
        run "$after" || return 1
    fi
    window=$(field "$name" 3)
    code=$(block "$name")
    if [[ -z $code ]]; then
        echo "README.md : pas d'exemple « $name »"
        return 1
    fi
    echo "--- $name"
    echo "$code"
    echo "---"
    # A block that follows another works on the database that one left.
    if ((uses_postgres)) && [[ -z $after ]]; then dropdb --if-exists cimetiere >/dev/null 2>&1; fi
    if [[ $window == 1 ]]; then
        set -m
        (cd "$tmp/work" && QT_QPA_PLATFORM=offscreen exec bash -e -c "$code") >"$tmp/out" 2>&1 &
        pid=$!
        set +m
        for ((waited = 0; waited < 15; ++waited)); do
            sleep 1
            kill -0 "$pid" 2>/dev/null || break
        done
        if kill -0 "$pid" 2>/dev/null; then
            kill -- -"$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
            cat "$tmp/out"
            echo "(fenêtre ouverte au bout de 15 s)"
            return 0
        fi
        wait "$pid"
        echo "ÉCHEC : « $name » a fini (statut $?) sans laisser sa fenêtre ouverte"
        cat "$tmp/out"
        return 1
    fi
    (cd "$tmp/work" && exec bash -e -c "$code") >"$tmp/out" 2>&1
    local rc=$?
    cat "$tmp/out"
    if [[ $rc -ne 0 ]]; then
        echo "ÉCHEC : les commandes de « $name » finissent avec le statut $rc"
        return 1
    fi
    check "$name" || { echo "ÉCHEC : « $name »"; return 1; }
}

names=("$@")
((${#names[@]})) || mapfile -t names < <(cut -f1 <<<"$marks")
failed=()
for name in "${names[@]}"; do
    export HOME=$tmp/homes/$name KALMORA_REGISTRY_MACHINE=$tmp/homes/$name/registry-machine.ini
    mkdir -p "$HOME"
    run "$name" || failed+=("$name")
done
if ((${#failed[@]})); then
    echo "ÉCHEC des exemples : ${failed[*]}"
    exit 1
fi
echo "exemples réussis : ${names[*]}"
