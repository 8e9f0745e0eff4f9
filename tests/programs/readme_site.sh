#!/usr/bin/env bash
# The README's commands for creating a cemetery site and bringing it to the newest version, run
# as written (the block after "<!-- example: site-sqlite -->" or "site-postgres"), in a home of
# their own, from a folder that holds the source's dbupgrade folder and the build as "build".
# The site must then be at the cemetery product's last version.
set -u
src=$(cd "${1:?source folder}" && pwd)
build=$(cd "${2:?build folder}" && pwd)
engine=${3:?sqlite or postgres}
tmp=$(mktemp -d)
cleanup() {
    [[ $engine == postgres && -n ${PGHOST:-} ]] && dropdb --if-exists cimetiere >/dev/null 2>&1
    rm -rf "$tmp"
}
trap cleanup EXIT

block=$(awk -v mark="<!-- example: site-$engine -->" '
    $0 == mark { found = 1; next }
    found && /^```sh/ { inside = 1; next }
    inside && /^```/ { exit }
    inside { print }' "$src/README.md")
if [[ -z $block ]]; then
    echo "README.md : pas d'exemple « site-$engine »"
    exit 1
fi

mkdir -p "$tmp/home" "$tmp/work"
ln -s "$src/dbupgrade" "$tmp/work/dbupgrade"
ln -s "$build" "$tmp/work/build"
export HOME=$tmp/home KALMORA_REGISTRY_USER=$tmp/home/registry-user.ini
export KALMORA_REGISTRY_MACHINE=$tmp/home/registry-machine.ini
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

if [[ $engine == postgres ]]; then
    if [[ -z ${KALMORA_PG_HOST:-} ]]; then
        echo "KALMORA_PG_HOST n'est pas défini : pas de serveur PostgreSQL (scripts/lib/servers.sh)"
        exit 1
    fi
    export PGHOST=$KALMORA_PG_HOST PGPORT=$KALMORA_PG_PORT PGUSER=$KALMORA_PG_USER
    export PGPASSWORD=$KALMORA_PG_PASSWORD PGDATABASE=$KALMORA_PG_DATABASE
    dropdb --if-exists cimetiere >/dev/null 2>&1
fi

echo "$block"
(cd "$tmp/work" && set -e && eval "$block") >"$tmp/out" 2>&1
rc=$?
cat "$tmp/out"
if [[ $rc -ne 0 ]]; then
    echo "ÉCHEC : les commandes du README finissent avec le statut $rc"
    exit 1
fi
if [[ $engine == sqlite ]]; then
    version=$(sqlite3 "$tmp/home/kalmora/nord/cimetiere.db" "SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'")
else
    version=$(psql -At -d cimetiere -c "SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'")
fi
if [[ $version != 38 ]]; then
    echo "ÉCHEC : le site est en version « $version », pas en 38"
    exit 1
fi
echo "site en version $version"
