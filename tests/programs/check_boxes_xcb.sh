#!/usr/bin/env bash
# On a real X display (Xvfb), a program that cannot run without its arguments or its file shows
# its box, says the same on standard error, and ends once the box is closed: no window is left
# waiting.
set -u
build=$(cd "${1:?build folder}" && pwd)
tmp=$(mktemp -d)
xvfb=
cleanup() {
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
for tool in Xvfb xdotool; do
    command -v $tool >/dev/null || { echo "ÉCHEC : $tool absent (scripts/setup l'installe)"; exit 1; }
done
# -noreset: a server that resets once its last client has gone refuses the next program's
# connection while it does.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 150); do [[ -s $tmp/display ]] && break; sleep 0.1; done
[[ -s $tmp/display ]] || { echo "ÉCHEC : Xvfb ne démarre pas"; exit 1; }
export DISPLAY=:$(head -n1 "$tmp/display") QT_QPA_PLATFORM=xcb HOME=$tmp
export KALMORA_REGISTRY_USER=$tmp/registry-user.ini KALMORA_REGISTRY_MACHINE=$tmp/registry-machine.ini
mkdir -p "$tmp/run" "$tmp/install"
cp "$build/bin/install" "$tmp/install/"
fail=0

# box <program> <status> <text> [arguments...]
box() {
    local program=$1 status=$2 text=$3
    shift 3
    (cd "$tmp/run" && exec "$program" "$@") 2>"$tmp/err" >/dev/null &
    local pid=$! window=
    for _ in $(seq 150); do
        window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1)
        [[ -n $window ]] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    local shown="$(basename "$program") $*"
    if [[ -z $window ]]; then
        echo "ÉCHEC $shown : aucune boîte affichée, sortie d'erreur :"
        sed 's/^/    /' "$tmp/err"
        kill "$pid" 2>/dev/null
        fail=1
        return
    fi
    # The key goes to the program's box of the moment: a program may show a second box once the
    # first is closed, and a key sent before the program has set up its box is lost, so it goes
    # again every half second until the program ends. Sent to a window that has just closed,
    # xdotool dies of the X error between pressing the key and releasing it: a Return held down
    # on the server repeats into every box that follows, which then closes unseen. So the key is
    # sent to the box of the moment and released again after each try.
    local ended= i current
    for i in $(seq 0 149); do
        if ((i % 5 == 0)); then
            current=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1)
            if [[ -n $current ]]; then
                xdotool key --window "$current" Return >/dev/null 2>&1
                xdotool keyup Return >/dev/null 2>&1
            fi
        fi
        kill -0 "$pid" 2>/dev/null || { ended=1; break; }
        sleep 0.1
    done
    if [[ -z $ended ]]; then
        echo "ÉCHEC $shown : encore en cours 15 s après la boîte"
        kill "$pid" 2>/dev/null
        fail=1
        return
    fi
    wait "$pid"
    local rc=$?
    if [[ $rc -ne $status ]] || ! grep -qF -- "$text" "$tmp/err"; then
        echo "ÉCHEC $shown : statut $rc (attendu $status), sortie d'erreur :"
        sed 's/^/    /' "$tmp/err"
        fail=1
        return
    fi
    echo "ok   $shown -> boîte, puis $rc"
}

# nobox <text on standard output> <program> [arguments...]: a run from a script shows no window,
# not even a box, and ends by itself.
nobox() {
    local text=$1 program=$2
    shift 2
    (cd "$tmp/run" && exec "$program" "$@") >"$tmp/out" 2>"$tmp/err" &
    local pid=$! ended= window=
    for _ in $(seq 150); do
        window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1)
        [[ -n $window ]] && break
        kill -0 "$pid" 2>/dev/null || { ended=1; break; }
        sleep 0.1
    done
    local shown="$(basename "$program") $*"
    if [[ -z $ended ]]; then
        echo "ÉCHEC $shown : une fenêtre ${window:+($(xdotool getwindowname "$window" 2>/dev/null)) }attend, sans script pour y répondre"
        kill "$pid" 2>/dev/null
        fail=1
        return
    fi
    wait "$pid"
    if ! grep -qF -- "$text" "$tmp/out"; then
        echo "ÉCHEC $shown : « $text » n'est pas dans ce qu'il écrit :"
        sed 's/^/    /' "$tmp/out" "$tmp/err"
        fail=1
        return
    fi
    echo "ok   $shown -> aucune fenêtre, « $text »"
}

box "$tmp/install/install" 1 "Le fichier de paramètres n'a pas été trouvé"
# A silent installation refused by name: its box, then the program ends with 1.
mkdir -p "$tmp/dist/install"
cp "$build/bin/install" "$tmp/dist/install/"
echo programme >"$tmp/dist/kalmora"
printf '[Application]\r\nNom=Kalmora\r\nSilencieux=1\r\nD\xe9faut Rep. destination=%s\r\n[Fichiers]\r\nkalmora\r\n../o/*.*\r\n' \
    "$tmp/dest/app/" >"$tmp/dist/install/Install.cnf"
box "$tmp/dist/install/install" 1 "« ../o/*.* » de la section [Fichiers] sort du dossier source"
[[ -e $tmp/dest/app/kalmora ]] && { echo "ÉCHEC install : une distribution refusée a copié"; fail=1; }
box "$build/bin/tablemender" 1 "paramètre attendu"
# A command that fails: its error box over the status window, the same text on standard error.
sqlite3 "$tmp/compta.db" "CREATE TABLE T (A INTEGER)"
printf '[Compta]\nDriver=SQLite3\nDatabase=%s\n' "$tmp/compta.db" >"$tmp/.odbc.ini"
box "$build/bin/tablemender" 1 "la Table N'existe pas" "ATTRIBUT;Compta+;ABSENTE;A+;ALLOWNULL=0"
box "$build/bin/mapsync" 1 "Chaine de connexion à la base de données inexistante" "ZAZ_DSN_USER=u"
box "$build/bin/querydesk" 1 "La connexion à la base de données" nullepart
# A folder of reports with one the library cannot read.
mkdir -p "$tmp/etats"
printf 'pas un état\0\1\2' >"$tmp/etats/abime.eta"
nobox "abime.eta : Erreur de lecture" "$build/bin/reportrefresh" "$tmp/etats" CIM
exit $fail
