#!/usr/bin/env bash
# scripts/lib/servers.sh keeps a servers' folder that its caller set before sourcing it: the
# PostgreSQL cluster goes inside that folder, and stopping removes the cluster but neither the
# folder nor what else it holds. Without one, it makes a temporary folder and removes it whole.
set -u
root=$(cd "${1:?source folder}" && pwd)
tmp=$(mktemp -d)
chmod 755 "$tmp" # the cluster's owner may be another user
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "ÉCHEC : $*"
    exit 1
}

mine=$tmp/mine
mkdir -p "$mine"
touch "$mine/keep"
(
    export KALMORA_SERVERS_DIR=$mine
    # shellcheck source=/dev/null
    source "$root/scripts/lib/servers.sh"
    [[ $KALMORA_SERVERS_DIR == "$mine" ]] || fail "dossier remplacé au chargement : $KALMORA_SERVERS_DIR"
    kalmora_start_postgres >/dev/null || fail "PostgreSQL non démarré"
    [[ -d $mine/pg/data ]] || fail "grappe PostgreSQL hors de $mine"
    kalmora_stop_servers
    [[ -f $mine/keep ]] || fail "dossier de l'appelant vidé"
    [[ ! -e $mine/pg ]] || fail "grappe laissée dans $mine"
    [[ $KALMORA_SERVERS_DIR == "$mine" ]] || fail "dossier oublié à l'arrêt"
) || exit 1

(
    unset KALMORA_SERVERS_DIR
    # shellcheck source=/dev/null
    source "$root/scripts/lib/servers.sh"
    kalmora_servers_dir || fail "dossier temporaire non créé"
    made=$KALMORA_SERVERS_DIR
    [[ -d $made && $made != / ]] || fail "dossier temporaire absent : '$made'"
    kalmora_stop_servers
    [[ ! -e $made ]] || fail "dossier temporaire laissé : $made"
) || exit 1
echo "servers.sh : dossier de l'appelant gardé"
