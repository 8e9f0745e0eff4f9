#!/usr/bin/env bash
# Each program of the suite started off screen as a new user would: with --help it prints a
# French usage on standard output and ends with 0; without the arguments or the file it cannot
# do without, or with an option it does not know, it says so on standard error and ends with a
# non-zero status. Every run must end within 5 seconds: a program left waiting (a window or a
# dialog nobody can answer) fails.
set -u
build=$(cd "${1:?build folder}" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/run"
fail=0

# check <program> <status> <out|err> <text> [arguments...]
check() {
    local program=$1 status=$2 stream=$3 text=$4
    shift 4
    local path=$program
    [[ $path = /* ]] || path=$build/$program
    if [[ ! -x $path ]]; then
        echo "ÉCHEC $program : programme absent ($path)"
        fail=1
        return
    fi
    local rc
    (cd "$tmp/run" && HOME=$tmp/home KALMORA_REGISTRY_USER=$tmp/home/registry-user.ini \
        KALMORA_REGISTRY_MACHINE=$tmp/home/registry-machine.ini QT_QPA_PLATFORM=offscreen \
        LC_ALL=C.UTF-8 timeout -k 2 5 "$path" "$@" >"$tmp/out" 2>"$tmp/err" </dev/null)
    rc=$?
    local shown="$program $*"
    if [[ $rc -eq 124 || $rc -eq 137 ]]; then
        echo "ÉCHEC $shown : encore en cours après 5 s"
        fail=1
        return
    fi
    if [[ $rc -ne $status ]]; then
        echo "ÉCHEC $shown : statut $rc, attendu $status"
        sed 's/^/    /' "$tmp/out" "$tmp/err" | head -n 20
        fail=1
        return
    fi
    if ! grep -qiF -- "$text" "$tmp/$stream"; then
        echo "ÉCHEC $shown : « $text » absent de la sortie $stream"
        sed 's/^/    /' "$tmp/out" "$tmp/err" | head -n 20
        fail=1
        return
    fi
    echo "ok   $shown -> $rc"
}

help() { check "$1" 0 out "${2:-Usage}" --help; }

help bin/dbupgrade "-CNX="
check bin/dbupgrade 4 err "Option inconnue" --bogus
check bin/dbupgrade 3 err "fenêtre de connexion"

help bin/regie "connexion nommée"
check bin/regie 1 err "fenêtre de connexion"

help bin/querydesk "/req="
check bin/querydesk 1 err "connexion"
check bin/querydesk 2 err "Option inconnue" --bogus
# A print run whose connection fails: its message on standard error, no window, status 1.
check bin/querydesk 1 err "connexion « nullepart »" nullepart agent secret /req=1
check bin/querydesk 1 err "La connexion à la base de données" nullepart
# A print run on a base without the query tables says so and ends with 2, without a window.
sqlite3 "$tmp/sans-requetes.db" "CREATE TABLE T (A INTEGER)"
printf '[Software\\Quorvel\\ADOConfig\\Sans requetes]\n"Cnx_Str"="Provider=SQLite;Data Source=%s"\n"Schema"=""\n' \
    "$tmp/sans-requetes.db" >"$tmp/home/registry-user.ini"
check bin/querydesk 2 err "Au moins une des deux tables" "Sans requetes" ADMIN x /req=1
rm -f "$tmp/home/registry-user.ini"

help bin/mapsync "ZAZ_DSN_DataSource"
check bin/mapsync 1 err "Chaine de connexion à la base de données inexistante" "ZAZ_DSN_USER=u"
check bin/mapsync 2 err "Option inconnue" --bogus
# Without its parameter string its window asks for a data source: no one can answer off screen.
check bin/mapsync 2 err "personne"
help bin/mapsync-demo "mapsync"
check bin/mapsync-demo 64 err "usage"

# install reads Install.cnf beside itself: a copy alone in a folder has none.
help bin/install "Install.cnf"
mkdir -p "$tmp/install"
cp "$build/bin/install" "$tmp/install/"
check "$tmp/install/install" 1 err "Le fichier de paramètres n'a pas été trouvé"
check "$tmp/install/install" 1 err "Le fichier de paramètres n'a pas été trouvé" /maj
# A silent installation whose distribution names a path out of its folders is refused by name,
# creates nothing and ends with 1.
mkdir -p "$tmp/dist/install" "$tmp/o" "$tmp/victim"
cp "$build/bin/install" "$tmp/dist/install/"
echo programme >"$tmp/dist/kalmora"
echo dehors >"$tmp/o/leak.txt"
echo lib >"$tmp/victim/tool.so"
chmod 0644 "$tmp/victim/tool.so"
distribution() {
    printf '[Application]\r\nNom=Kalmora\r\nSilencieux=1\r\nD\xe9faut Rep. destination=%s\r\n%s' \
        "$tmp/dest/a/app/" "$1" >"$tmp/dist/install/Install.cnf"
}
distribution $'[Fichiers]\r\nkalmora\r\n../o/*.*\r\n'
check "$tmp/dist/install/install" 1 err "« ../o/*.* » de la section [Fichiers] sort du dossier source"
distribution $'[Fichiers]\r\nkalmora\r\n[Register]\r\n../../../victim/tool.so\r\n'
check "$tmp/dist/install/install" 1 err "« ../../../victim/tool.so » de la section [Register]"
if [[ -e $tmp/dest/a/app/kalmora || -e $tmp/dest/a/o || $(stat -c %a "$tmp/victim/tool.so") != 644 ]]; then
    echo "ÉCHEC install : une distribution refusée a écrit ou changé un fichier"
    fail=1
fi
distribution $'[Fichiers]\r\nkalmora\r\n'
check "$tmp/dist/install/install" 0 err ""
[[ -f $tmp/dest/a/app/kalmora ]] || { echo "ÉCHEC install : kalmora non copié"; fail=1; }
help bin/install-gallery "Install.cnf"

help bin/tablemender "ATTRIBUT"
check bin/tablemender 1 err "paramètre attendu"
check bin/tablemender 1 err "paramètre attendu" --bogus

help bin/reportrefresh "propriétaire"
check bin/reportrefresh 1 err "ni un fichier ni un dossier" "$tmp/absent"
check bin/reportrefresh 2 err "Option inconnue" --bogus
check bin/reportrefresh 2 err "personne"

help bin/kalmora-host "usage"
help tests/tillcore_host "connexion"
check tests/tillcore_host 2 err "arguments de connexion"

help bin/designer-gallery "dossier"
check bin/designer-gallery 2 err "Option inconnue" --bogus
check bin/designer-gallery 2 err "dossier"
if [[ -e $tmp/run/--bogus ]]; then
    echo "ÉCHEC designer-gallery --bogus : un dossier « --bogus » a été créé"
    fail=1
fi
help bin/plandesk-manual "pdf"
check bin/plandesk-manual 2 err "Option inconnue" --bogus
check bin/plandesk-manual 2 err "fichier PDF"
help bin/plandesk-demo "ttkgp"
help bin/buildings-demo "SQLite"

help bin/querydesk-demo "cimetiere.db"
check bin/querydesk-demo 2 err "usage"
help bin/querydesk-gallery "dossier"
help bin/querydesk-report "requête"
help bin/regie-demo "office"
check bin/regie-demo 2 err "office"

exit $fail
