#!/usr/bin/env bash
# The demonstration's revenue office, as scripts/demo makes it: dbupgrade brings it to its
# version, kalmora-host records payments in it through tillcore.so (a named connection), then
# regie-demo remits them at the cash desk, one slip per mode: none is left waiting.
set -u
src=$(cd "${1:?source folder}" && pwd)
build=$(cd "${2:?build folder}" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
office=$tmp/regie
mkdir -p "$office" "$tmp/tillcore"
export HOME=$tmp KALMORA_REGISTRY_USER=$tmp/registry-user.ini
export KALMORA_REGISTRY_MACHINE=$tmp/registry-machine.ini QT_QPA_PLATFORM=offscreen
cp "$build/bin/dbupgrade" "$build/bin/reportgen.so" "$build/bin/soundkey32.so" "$office/"
sqlite3 "$office/regie.db" <"$src/dbupgrade/products/revenue/sql/reg_office_sqlite.sql" || exit 1
sqlite3 "$office/regie.db" "INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, PASSW_UT) VALUES ('DEMO', 'Démonstration', 'Démonstration', '')"
"$office/dbupgrade" "-CNX=Provider=SQLite;Data Source=$office/regie.db" -UTILISATEUR=DEMO >"$tmp/up.out" 2>&1 ||
    { cat "$tmp/up.out"; exit 1; }
sqlite3 "$office/regie.db" "INSERT INTO RG_ZUZOV (ID_R, NUM_R, LIB_R, MAXBORD_ESP_R, MAXBORD_CHQ_R, MAXNB_CHQ_R, AUTONB_QUIT_R) VALUES (1, 'R-01', 'Régie des cimetières', 0, 0, 0, 1)"
printf '[Software\\Quorvel\\ADOConfig\\Régie démo]\n"Cnx_Str"="Provider=SQLite;Data Source=%s"\n"Schema"=""\n' \
    "$office/regie.db" >"$KALMORA_REGISTRY_USER"
LC_ALL=fr_FR.UTF-8 "$build/bin/kalmora-host" tillcore "$tmp/tillcore" '"Régie démo"' >"$tmp/host.out" 2>&1 ||
    { cat "$tmp/host.out"; exit 1; }
recorded=$(sqlite3 "$office/regie.db" "SELECT count(*) FROM RG_PAIEMENT")
if [[ $recorded -eq 0 ]]; then
    echo "ÉCHEC : kalmora-host n'a enregistré aucun paiement dans l'office"
    cat "$tmp/host.out"
    exit 1
fi
"$build/bin/regie-demo" "$office/regie.db" "$tmp/tillcore" || exit 1
left=$(sqlite3 "$office/regie.db" "SELECT count(*) FROM RG_PAIEMENT WHERE ID_BO IS NULL")
slips=$(sqlite3 "$office/regie.db" "SELECT count(*) FROM RG_BORDEREAU")
echo "paiements enregistrés : $recorded, bordereaux : $slips, restant à remettre : $left"
[[ $left -eq 0 && $slips -ge 2 ]] || { echo "ÉCHEC : paiements de l'office non remis"; exit 1; }
