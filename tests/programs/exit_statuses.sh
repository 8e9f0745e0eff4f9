#!/usr/bin/env bash
# Each program's exit statuses as its --help lists them, and each run on a machine without a
# display, as cron or ssh start them (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM): one row
# per case, its status and a piece of what it says. An unattended run does its work; a program
# that needs a window says so in French and ends with 69, never with Qt's abort (134). Every
# run must end within 10 seconds.
set -u
src=$(cd "${1:?source folder}" && pwd)
build=$(cd "${2:?build folder}" && pwd)
bin=$build/bin
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/run" "$tmp/dbup" "$tmp/etats"
fail=0

# row <screen> <status> <out|err> <text> <program> [arguments...]
# screen: "none" no display at all; "gone" DISPLAY names a server that is not there;
# "offscreen" Qt's offscreen platform, as the test suite runs.
row() {
    local screen=$1 status=$2 stream=$3 text=$4 program=$5
    shift 5
    [[ $program = /* ]] || program=$bin/$program
    if [[ ! -x $program ]]; then
        echo "ÉCHEC $(basename "$program") : programme absent ($program)"
        fail=1
        return
    fi
    local -a screenEnv=(-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
    case $screen in
    gone) screenEnv+=(DISPLAY=:987) ;;
    offscreen) screenEnv+=(QT_QPA_PLATFORM=offscreen) ;;
    esac
    (cd "$tmp/run" && env "${screenEnv[@]}" HOME="$tmp/home" \
        KALMORA_REGISTRY_USER="$tmp/home/registry-user.ini" \
        KALMORA_REGISTRY_MACHINE="$tmp/home/registry-machine.ini" LC_ALL=C.UTF-8 \
        timeout -k 2 10 "$program" "$@" >"$tmp/out" 2>"$tmp/err" </dev/null)
    local rc=$?
    local shown="[$screen] $(basename "$program") $*"
    if [[ $rc -eq 124 || $rc -eq 137 ]]; then
        echo "ÉCHEC $shown : encore en cours après 10 s"
        fail=1
    elif [[ $rc -ne $status ]]; then
        echo "ÉCHEC $shown : statut $rc, attendu $status"
        sed 's/^/    /' "$tmp/out" "$tmp/err" | head -n 20
        fail=1
    elif ! grep -qF -- "$text" "$tmp/$stream"; then
        echo "ÉCHEC $shown : « $text » absent de la sortie $stream"
        sed 's/^/    /' "$tmp/out" "$tmp/err" | head -n 20
        fail=1
    else
        echo "ok   $shown -> $rc"
    fi
}

# The sites. dbupgrade keeps its log beside itself: a copy of its own, with its libraries.
cp "$bin/dbupgrade" "$bin/reportgen.so" "$bin/soundkey32.so" "$tmp/dbup/"
sqlite3 "$tmp/vide.db" "CREATE TABLE X (A INTEGER); DROP TABLE X"
sqlite3 "$tmp/sans-produit.db" "CREATE TABLE T (A INTEGER)"
sqlite3 "$tmp/cimetiere.db" <"$src/dbupgrade/products/cemetery/sql/cim_base_sqlite.sql"
sqlite3 "$tmp/cimetiere.db" "INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, PASSW_UT) VALUES ('ADMIN', 'Administrateur', 'Administrateur', '')"
"$bin/querydesk-demo" "$tmp/cimetiere.db" >/dev/null 2>&1 || { echo "ÉCHEC querydesk-demo"; fail=1; }
printf '[Software\\Quorvel\\ADOConfig\\Site]\n"Cnx_Str"="Provider=SQLite;Data Source=%s"\n"Schema"=""\n' \
    "$tmp/cimetiere.db" >"$tmp/home/registry-user.ini"
sqlite3 "$tmp/compta.db" "CREATE TABLE T (A INTEGER)"
printf '[Compta]\nDriver=SQLite3\nDatabase=%s\n' "$tmp/compta.db" >"$tmp/home/.odbc.ini"
printf 'pas un état\0\1\2' >"$tmp/etats/abime.eta"
cnx() { echo "-CNX=Provider=SQLite;Data Source=$1"; }

# Every program: a French usage with one example on --help and -h, status 0.
for program in dbupgrade querydesk regie mapsync reportrefresh tablemender kalmora-host \
    dbupgrade_reference; do
    row none 0 out "Exemple" $program --help
    row none 0 out "Usage" $program -h
done

# dbupgrade: the statuses its --help lists.
row none 0 out "7 type de base sans dialecte" dbupgrade --help
row none 0 out "69 fenêtre de connexion demandée sans affichage" dbupgrade --help
row none 4 err "Option inconnue : --bogus" "$tmp/dbup/dbupgrade" --bogus
row none 4 out "Aucune application n'a été détectée" "$tmp/dbup/dbupgrade" "$(cnx "$tmp/vide.db")"
row none 4 out "Aucune application n'a été détectée" "$tmp/dbup/dbupgrade" "$(cnx "$tmp/sans-produit.db")"
row none 4 err "version demandée" "$tmp/dbup/dbupgrade" "$(cnx "$tmp/cimetiere.db")" -UTILISATEUR=ADMIN CIM=99
row none 3 err "La connexion à la base de données a échoué" "$tmp/dbup/dbupgrade" "$(cnx "$tmp/absent/site.db")"
row none 3 err "n'existe pas sur ce poste" "$tmp/dbup/dbupgrade" -CONNEXION=Nulle
row none 69 err "Aucun affichage disponible : ce programme a besoin d'une fenêtre (DISPLAY n'est pas défini)." dbupgrade
row gone 69 err "ne répond pas" dbupgrade -UTILISATEUR=ADMIN
row offscreen 3 err "fenêtre de connexion" dbupgrade

# dbupgrade_reference: its usage is no file name.
row none 2 err "Option inconnue : --bogus" dbupgrade_reference --bogus
row none 2 err "un argument attendu" dbupgrade_reference
for name in --help -h --bogus; do
    if [[ -e $tmp/run/$name ]]; then
        echo "ÉCHEC dbupgrade_reference $name : un fichier « $name » a été créé"
        fail=1
    fi
done

# querydesk: print runs need no display; a query that is not stored cannot open the window.
row none 69 err "Aucun affichage disponible" querydesk
row none 69 err "Aucun affichage disponible" querydesk Site ADMIN
row none 2 err "Option inconnue" querydesk --bogus
row none 1 err "connexion « nullepart »" querydesk nullepart agent secret /req=1
row none 2 err "la requête n° 99 n'a pas été trouvée" querydesk Site ADMIN "" /req=99
row offscreen 2 err "la collection n° 7 n'a pas été trouvée" querydesk Site ADMIN "" /collec=7
row none 2 err "not found" querydesk Site ADMIN "" /file=$tmp/absent.txt

# regie is a window, whatever its arguments.
row none 69 err "Aucun affichage disponible" regie
row none 69 err "Aucun affichage disponible" regie Site ADMIN
row gone 69 err "ne répond pas" regie

# mapsync: with its parameter string it runs; without, its window asks for a data source.
row none 69 err "Aucun affichage disponible" mapsync
row none 1 err "Chaine de connexion à la base de données inexistante" mapsync "ZAZ_DSN_USER=u"
row none 3 err "couche des cimetières" mapsync \
    "ZAZ_DSN_DataSource=Provider%EGAL%SQLite%PV%Data Source%EGAL%$tmp/cimetiere.db;ZAZ_DSN_USER=ADMIN"
# Qt's own English notes of an off-screen run are no message of the program's.
if grep -qE "propagateSizeHints|QFSFileEngine|XDG_RUNTIME_DIR" "$tmp/err"; then
    echo "ÉCHEC mapsync : des messages anglais de Qt sur la sortie d'erreur"
    sed 's/^/    /' "$tmp/err"
    fail=1
fi
row none 2 err "Option inconnue" mapsync --bogus

# reportrefresh: a damaged report is a failed file.
row none 69 err "Aucun affichage disponible" reportrefresh
row none 1 out "abime.eta : Erreur de lecture" reportrefresh "$tmp/etats"
row none 1 err "au moins un état" reportrefresh "$tmp/etats/abime.eta" CIM
row none 1 err "ni un fichier ni un dossier" reportrefresh "$tmp/absent"
row none 2 err "Option inconnue" reportrefresh --bogus

# tablemender: its errors on standard error, status 1; a command runs without a display.
row none 1 err "paramètre attendu" tablemender
row none 1 err "paramètre attendu" tablemender --bogus
row none 0 err "" tablemender "EXECUTE Compta@X@INSERT INTO T VALUES (1)"
row none 1 err "no such table: ABSENTE" tablemender "EXECUTE Compta@X@INSERT INTO ABSENTE VALUES (1)"
row none 1 err "« Nulle » et « Part » n'est déclarée" tablemender "EXECUTE Nulle@Part@INSERT INTO T VALUES (2)"
row none 1 err "NULLE+PART+ n'existe pas" tablemender "ATTRIBUT;Nulle+Part+;T;A+;ALLOWNULL=0"
row none 1 err "la Table N'existe pas" tablemender "ATTRIBUT;Compta+;ABSENTE;A+;ALLOWNULL=0"
row offscreen 1 err "la Table N'existe pas" tablemender "ATTRIBUT;Compta+;ABSENTE;A+;ALLOWNULL=0"
if [[ $(sqlite3 "$tmp/compta.db" "SELECT group_concat(A) FROM T") != 1 ]]; then
    echo "ÉCHEC tablemender : la table T ne contient pas la seule ligne insérée"
    fail=1
fi

# The same failures for every program that connects, each with the status its --help and the
# README give: a provider no one knows, a SQLite file that is not there, a wrong password, a
# server that is down (1 for querydesk and regie, 2 for mapsync, 3 for dbupgrade, tillcore_host
# and kalmora-host).
if [[ -z ${KALMORA_PG_HOST:-} ]]; then
    echo "ÉCHEC : KALMORA_PG_HOST n'est pas défini : pas de serveur PostgreSQL (scripts/lib/servers.sh)"
    fail=1
else
    pgSource="Provider=PostgreSQL OLE DB Provider;Data Source=$KALMORA_PG_HOST;Location=postgres;Port=$KALMORA_PG_PORT"
    downSource="Provider=PostgreSQL OLE DB Provider;Data Source=127.0.0.1;Location=postgres;Port=1"
    declare -A sources=([Inconnu]="Provider=Inconnu;Data Source=$tmp/cimetiere.db"
        [Absent]="Provider=SQLite;Data Source=$tmp/absent/site.db"
        [Serveur]="$pgSource" [Eteint]="$downSource")
    for name in Inconnu Absent Serveur Eteint; do
        printf '[Software\\Quorvel\\ADOConfig\\%s]\n"Cnx_Str"="%s"\n"Schema"="public"\n' \
            "$name" "${sources[$name]}" >>"$tmp/home/registry-user.ini"
    done
    for name in Inconnu Absent Serveur Eteint; do
        source=${sources[$name]}
        mapsyncSource=${source//;/%PV%}
        mapsyncSource=${mapsyncSource//=/%EGAL%}
        row none 1 err "n'a pas pu être ouverte" querydesk "$name" "$KALMORA_PG_USER" faux-mdp /req=1
        row offscreen 1 err "Connexion impossible" regie "$name" "$KALMORA_PG_USER" faux-mdp
        row none 2 err "Erreur" mapsync "ZAZ_DSN_DataSource=$mapsyncSource;ZAZ_DSN_USER=$KALMORA_PG_USER;ZAZ_DSN_PWD=faux-mdp"
        row none 3 err "La connexion à la base de données a échoué" /usr/bin/env DBUPGRADE_PASSWORD=faux-mdp \
            "$tmp/dbup/dbupgrade" "-CONNEXION=$name" "-UTILISATEUR=$KALMORA_PG_USER"
        row none 3 err "la connexion à la régie a échoué" "$build/tests/tillcore_host" \
            "$bin/tillcore.so" "\"$name\" $KALMORA_PG_USER faux-mdp" save
        row offscreen 3 err "Connexion impossible" kalmora-host tillcore "$tmp/run" \
            "\"$name\" $KALMORA_PG_USER faux-mdp"
    done
fi
# tillcore_host's own refusals; the demos and benchmarks without a display or with -h.
row none 2 err "arguments de connexion" "$build/tests/tillcore_host"
row none 0 out "Codes de sortie" "$build/tests/tillcore_host" --help
row none 69 err "Aucun affichage disponible" kalmora-host tillcore "$tmp/run" Site
row none 2 err "Usage : install-gallery" install-gallery
row none 64 err "Usage : mapsync-demo" mapsync-demo
row none 0 out "Exemple" "$build/bench/kalmora_bench_cemetery" -h
row none 2 err "Option inconnue : --bogus" "$build/bench/kalmora_bench_cemetery" --bogus
row none 0 out "Exemple" "$build/bench/bench_pdf_host" --help
row none 0 out "Codes de sortie" install --help
for name in -h --bogus; do
    if [[ -e $tmp/run/$name ]]; then
        echo "ÉCHEC kalmora_bench_cemetery $name : un dossier « $name » a été créé"
        fail=1
    fi
done

# kalmora-host: -h is help, no command is a refusal; commands without a window run anywhere.
row none 2 err "Usage : kalmora-host" kalmora-host
row none 1 err "Commande inconnue : bogus" kalmora-host bogus
row none 0 out "plandesk <connexion> <dossier>" kalmora-host -h
row none 0 out "Dupont -> " kalmora-host soundkey Dupont
row none 69 err "Aucun affichage disponible" kalmora-host gui soundkey32

exit $fail
