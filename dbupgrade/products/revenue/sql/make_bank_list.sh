#!/usr/bin/env bash
# Writes the bank list SQLBANQUES: 339 INSERT lines, ids 1 to 341 without 281 and 289, CR LF.
# The first and the last line are the real banks the list is known to start and end with; the
# lines between are placeholders of the same form (code and upper-case name), to be replaced by
# the real list when it is available.
set -euo pipefail
out=${1:-$(dirname "$0")/SQLBANQUES}
{
    for id in $(seq 1 341); do
        [[ $id == 281 || $id == 289 ]] && continue
        if [[ $id == 1 ]]; then
            code=11 name="CAISSE NATIONALE D''EPARGNE"
        elif [[ $id == 341 ]]; then
            code=5539 name="CAISSE CENTRALE DU CIT MUT"
        else
            code=$((100 + id * 20)) name=$(printf 'BANQUE A RENSEIGNER %03d' "$id")
        fi
        printf "INSERT INTO RG_BANQUE (CODE_BQ, NOM_BQ, ID_BQ) VALUES (%d, '%s', %d) \r\n" \
            "$code" "$name" "$id"
    done
} >"$out"
