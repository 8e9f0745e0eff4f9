// The person import of version 34: every person a record names becomes a row of KM_PERSSUP,
// with its status links towards concessions, the person key written back into the record and,
// where the record holds a kinship text, the kinship links. One transaction for the whole import.
#include "Cp1252.h"
#include "UCimSql.h"
#include "UConnexion.h"
#include "UMajKalmora.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "soundkey32/PhoneticKey.h"

#include <unicode/coll.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace dbupgrade {

namespace {

// Keys and codes reach the statement texts through this decimal form; texts that come from the
// data are bound as parameters instead, as writePerson does.
QString n(int v) {
    return QString::number(v);
}
QString text(const TRequete& q, const QString& column) {
    return q.FieldValue(column).toString();
}
int integer(const TRequete& q, const QString& column) {
    return cim::ToInt(q.FieldValue(column));
}
bool select(TRequete& q, const QString& sql) {
    q.SetSql(sql);
    // The query reports no error itself. The false that comes back leaves the caller to choose
    // between a fallback value and result 2.
    q.ShowErrors = false;
    return cim::Run(q);
}
// The first integer of a one-value select; `fallback` when it fails, 0 without a row.
int scalar(const TRunConnexion& run, const QString& sql, int fallback) {
    TRequete q(run);
    if (!select(q, sql))
        return fallback;
    // No row is not a failure: a caller that passes -1 as fallback can tell a failed read (-1)
    // from a key that matches nothing (0).
    return q.Eof() ? 0 : cim::ToInt(q.FieldValueAt(0));
}

// Rows that already carry their person key were imported by an earlier run. Where the key
// column is not there yet (script-only mode: nothing was added), every row is read.
QString withoutPersonKey(const TRunConnexion& run, const QString& table, const QString& column) {
    if (!TMaj::ColumnExists(run, table, column))
        return QStringLiteral("1 = 1");
    // Null and 0 both mean "not imported yet". The parentheses hold the "or" together, because
    // callers put this test behind an "and", as in "TYPE_M = 'L' and (CD_E_TITUL is null or
    // CD_E_TITUL = 0)".
    return u'(' + column + QStringLiteral(" is null or ") + column + QStringLiteral(" = 0)");
}

// One column of a person row: numbers are written into the statement, texts are bound.
struct Value {
    // A column of KM_PERSSUP, pasted into the insert as it stands. The names come from the mapping
    // tables in the code, not from the data.
    QString Column;
    bool Number;
    QVariant Data;
};

using Mapping = TMajKalmora::PassColumn;

// Reads the current row of q through a map and gives the values in the map's order. The prefix
// goes before the source name, so one map can serve two sets of columns: with "DEM", the entry
// "_NOM_E" reads DEM_NOM_E.
std::vector<Value> mapRow(const TRequete& q, const std::vector<Mapping>& map,
                          const QString& prefix = {}) {
    std::vector<Value> values;
    for (const Mapping& m : map) {
        const QString source = prefix + QString::fromLatin1(m.Source);
        if (m.Number)
            values.push_back({QString::fromLatin1(m.Person), true, integer(q, source)});
        else
            values.push_back({QString::fromLatin1(m.Person), false, text(q, source)});
    }
    return values;
}

// Overwrites the entry of that column where it stands, or appends one. This keeps a column from
// being named twice in the insert when a pass adds a computed value to what mapRow read.
void setValue(std::vector<Value>& values, const char* column, bool number, const QVariant& data) {
    for (Value& v : values)
        if (v.Column == QLatin1String(column)) {
            v.Number = number;
            v.Data = data;
            return;
        }
    values.push_back({QString::fromLatin1(column), number, data});
}

// What the import's lookups read, read once when it starts and kept as its writes change it
// (the writes go by groups, after the lookups of the rows that follow them). In script-only
// mode nothing is written, so what was read stays as the database holds it.
struct ImportData {
    explicit ImportData(TMaj& m) : Writes(m) {}
    // Inserts and updates wait here until a flush, and a select does not see them while they wait.
    // Code that reads back rows written by the import therefore flushes first, or asks the maps
    // below.
    cim::GroupedWrites Writes;
    // Concession: its concessionaire links (link key: person), none when the read failed.
    std::optional<std::map<int, std::map<int, int>>> Concessionaires;
    // (from, to, kind): kinship links, none when the read failed.
    std::optional<std::map<std::tuple<int, int, int>, int>> Kinships;
    // Burial: its deceased's person key, read once the deceased are imported.
    bool BurialsRead = false;
    std::optional<std::unordered_map<int, int>> BurialDeceased;
    // Address code to the answer of FindPersonByAddressCode: a person key, 0 when nobody has the
    // address, -1 when the read failed. A failure is kept too, so the same code is not queried
    // again during the import.
    std::map<QString, int> AddressPersons;
};

// Set by ImportScope for as long as an import runs, null otherwise. The write helpers test it to
// choose between queueing a statement and running it at once, and the lookups test it to choose
// between memory and a select. It points into one scope object, so two imports cannot run side by
// side.
ImportData* importData = nullptr;

// Gives 0 when no import is running or the waiting writes went through, and 2, the failure result
// of the passes, otherwise. Callers can hand it straight to Combine.
quint8 flushImport() {
    return !importData || importData->Writes.Flush() ? 0 : 2;
}

// bindPlaces(3) gives ":b0, :b1, :b2", one place for each value of a grouped row.
QString bindPlaces(int count) {
    QStringList p;
    for (int i = 0; i < count; ++i)
        p << QStringLiteral(":b") + n(i);
    return p.join(QStringLiteral(", "));
}

// Builds the same insert twice: once with the numbers written in and the texts as named
// parameters, once with a place for each value, for the grouped write. With key 7, CD_C = 3 and a
// name in NOM_E, the first ends in "(CD_E, CD_C, NOM_E) values (7, 3, :pV0)" and the second in
// "values (:b0, :b1, :b2)" with the row {7, 3, name}. Columns, places and row must grow together,
// or values would land in the wrong columns.
bool writePerson(TMaj& m, int key, const std::vector<Value>& values) {
    QStringList columns{QStringLiteral("CD_E")}, places{n(key)};
    std::vector<std::pair<QString, QVariant>> params;
    QVariantList row{key};
    for (const Value& v : values) {
        columns << v.Column;
        if (v.Number) {
            places << n(v.Data.toInt());
            row << v.Data.toInt();
        } else {
            // Numbered by the texts bound so far, not by the column's position, since numbers take
            // no parameter.
            const QString name = QStringLiteral("pV") + n(int(params.size()));
            places << u':' + name;
            // An empty source text stays an empty text.
            params.emplace_back(name, v.Data.toString());
            row << v.Data.toString();
        }
    }
    const QString head = QStringLiteral("insert into KM_PERSSUP (") +
                         columns.join(QStringLiteral(", ")) + QStringLiteral(") values (");
    const QString sql = head + places.join(QStringLiteral(", ")) + u')';
    if (!importData)
        return cim::Exec(m.RunConnexion(), sql, params, &m);
    return importData->Writes.Insert(sql, params, head + bindPlaces(int(row.size())) + u')',
                                     row);
}

// The concession of a status link: none below 1 (a link to concession 0 would name no row).
QString concessionOf(int concession) {
    return concession >= 1 ? n(concession) : QStringLiteral("null");
}

bool writeLink(TMaj& m, int link, int person, int concession, int status, int source) {
    // The insert names no columns, so the order of the values must follow the table: link key,
    // person, concession, status, and the key of the record the person was read from.
    // LinkFlaggedPersons finds that last value again as ID_EXT.
    const QString sql = QStringLiteral("insert into KM_CONC_PERS values (") + n(link) +
                        QStringLiteral(", ") + n(person) + QStringLiteral(", ") +
                        concessionOf(concession) + QStringLiteral(", ") + n(status) +
                        QStringLiteral(", ") + n(source) + u')';
    if (!importData)
        return cim::Exec(m.RunConnexion(), sql, {}, &m);
    ImportData& d = *importData;
    // A link of status 1 makes its person the concessionaire for the rows that follow, though the
    // insert itself may still be waiting. GetConcessionaire reads this map during the import and
    // would otherwise miss the new holder.
    if (d.Writes.Live() && status == 1 && concession >= 1 && d.Concessionaires)
        (*d.Concessionaires)[concession][link] = person;
    // The empty QVariant is the counterpart of the "null" that concessionOf writes into the text,
    // so both forms describe the same row.
    return d.Writes.Insert(sql, {},
                           QStringLiteral("insert into KM_CONC_PERS values (") + bindPlaces(5) + u')',
                           {link, person, concession >= 1 ? QVariant(concession) : QVariant(),
                            status, source},
                           1);
}

// A statement run at once: what is kept goes first.
bool write(TMaj& m, const QString& sql) {
    // When the waiting writes fail, the statement is not run: it may depend on the rows that did
    // not go in.
    if (flushImport() == 2)
        return false;
    return cim::Exec(m.RunConnexion(), sql, {}, &m);
}

// "update table set column = value where keyColumn = key", by group during the import.
bool writeKey(TMaj& m, const QString& sql, const QString& table, const QString& column,
              const QString& keyColumn, int key, const QVariant& value) {
    if (!importData)
        return cim::Exec(m.RunConnexion(), sql, {}, &m);
    // The change is handed over twice, as a full statement and as its parts, and the two must
    // agree. "update KM_MVT set CD_E_TITUL = 12 where CD_M = 5" goes with the table KM_MVT, the
    // column CD_E_TITUL, the key column CD_M, the key 5 and the value 12.
    return importData->Writes.Update(sql, {}, table, column, keyColumn, key, value);
}

// The row of the group's status row whose progress bar follows the passes.
class GroupRow {
public:
    // Adds the status row and starts it at 0. The row is kept by its number and looked up again
    // when needed; the lookup may give null, hence the test.
    GroupRow(TMaj& m, const QString& caption) : m_(m), row_(TMaj::AddStatusRow(caption)) {
        if (TMajRow* r = TMaj::GetRow(row_))
            r->Running = true;
        m_.SetRowProgress(row_, 0);
    }
    // A result of 2 leaves the bar where the last good step put it, so a failed group does not
    // show as finished.
    void Step(quint8 result, int percent) {
        if (result != 2)
            m_.SetRowProgress(row_, percent);
    }

private:
    TMaj& m_;
    int row_;
};

// The person columns of the holders (movements and joint holders) and of the deceased.
const std::vector<Mapping> holderMap = {
    {"CD_C", "CD_C", true},           {"QUAL_E", "T_QUAL_M", true},
    {"NOM_E", "T_NOM_M"},             {"NOM_PHON_E", "T_NOM_PHON_M"},
    {"NOM_USA_E", "T_NOM_USA_M"},     {"NOM_USA_PHON_E", "T_NOM_USA_PHON_M"},
    {"NOM_JF_E", "T_NOM_JF_M"},       {"NOM_JF_PHON_E", "T_NOM_JF_PHON_M"},
    {"PREN_E", "T_PREN_M"},           {"NUM_RUE_E", "T_NUM_RUE_M"},
    {"RUE1_E", "T_ADR_RUE1_M"},       {"RUE2_E", "T_ADR_RUE2_M"},
    {"CP_E", "T_ADR_CP_M"},           {"VILLE_E", "T_ADR_VILLE_M"},
    {"SITFAM_E", "T_SITFAM_M", true}, {"DT_NAIS_E", "T_DT_NAIS_M"},
    {"DT_NAIS_T_E", "T_DT_NAIS_T_M"}, {"LIEU_NAIS_E", "T_LIEU_NAIS_M"},
    {"NUMTEL_E", "T_NUMTEL_M"},       {"NUM_MOBILE_E", "T_NUM_MOBILE_M"},
    {"MAIL_E", "T_MAIL_M"},           {"LIEN_E", "T_LIEN_M"}};

// CD_C is left out because the selects built on a map that contains it already name CD_C
// themselves; listing it here would select it twice. The test looks at the bare source name,
// before the prefix is added.
QString sourceColumns(const std::vector<Mapping>& map, const QString& prefix = {}) {
    QStringList columns;
    for (const Mapping& m : map)
        if (QLatin1String(m.Source) != QLatin1String("CD_C"))
            columns << prefix + QString::fromLatin1(m.Source);
    return columns.join(QStringLiteral(", "));
}

} // namespace

// ---- keys and comparisons ----

QString TMajKalmora::PersonPhoneticKey(const QString& name) {
    // Upper-cased Windows-1252 text, as the key library takes it; longer names are keyed on
    // their first characters.
    QByteArray bytes = rtl::toCp1252(name).left(int(::kalmora::soundkey::maxInputLength));
    // Works on single bytes in the range a to z, so the outcome does not depend on the locale of
    // the process, as toupper would.
    for (char& c : bytes)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    char key[::kalmora::soundkey::maxInputLength + 3];
    // The text goes over with its length, and the key comes back as a length into the local
    // buffer. A negative length means that no key could be made, and the caller gets a null
    // string.
    const int length =
        ::kalmora::soundkey::phoneticKey(bytes.constData(), std::size_t(bytes.size()), nullptr, key);
    return length < 0 ? QString() : rtl::fromCp1252(QByteArray(key, length));
}

// Compares with a French collator that is created on the first call and kept for the life of the
// process. If it cannot be created, that outcome is kept as well, and the calls fall back to a
// comparison that ignores case but still tells accents apart.
bool TMajKalmora::KinshipLabelsEqual(const QString& a, const QString& b) {
    // Equal as a French reader sees them: case, accents and punctuation left out.
    static const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(
            icu::Collator::createInstance(icu::Locale("fr", "FR"), status));
        if (U_FAILURE(status) || !c)
            return std::unique_ptr<icu::Collator>();
        // Primary strength looks at the base letters alone, and the shifted handling makes spaces
        // and punctuation count for nothing at that strength. "Beau-frère", "BEAU FRERE" and
        // "beaufrere" are therefore equal.
        c->setStrength(icu::Collator::PRIMARY);
        c->setAttribute(UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, status);
        return c;
    }();
    if (!collator)
        return a.compare(b, Qt::CaseInsensitive) == 0;
    // QString and ICU both hold UTF-16, so the code units are taken over without conversion. The
    // length is given, and the text is not searched for a terminator.
    const icu::UnicodeString x(reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()));
    const icu::UnicodeString y(reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size()));
    UErrorCode status = U_ZERO_ERROR;
    // An error during the comparison counts as "not equal".
    return collator->compare(x, y, status) == UCOL_EQUAL && U_SUCCESS(status);
}

// Looks a kinship text up among the four labels of the KM_PARENTE rows. An unknown text is not an
// error: it returns 0 with both codes at 0. The result is 2 when the table cannot be read, and
// since nothing is kept in that case, the next call tries the read again.
quint8 TMajKalmora::FindKinship(const QString& kinship, int& code, int& opposite) {
    code = opposite = 0;
    if (!kinshipRows_) {
        TRequete q(RunConnexion());
        if (!select(q, QStringLiteral("select CD_PARENTE, PARENTE_M, PARENTE_F, PARENTE_P, "
                                      "PARENTE_ND, OPPOSE_PARENTE from KM_PARENTE order by "
                                      "CD_PARENTE")))
            return 2;
        std::vector<KinshipRow> rows;
        for (; !q.Eof(); q.Next())
            rows.push_back({integer(q, QStringLiteral("CD_PARENTE")),
                            integer(q, QStringLiteral("OPPOSE_PARENTE")),
                            {text(q, QStringLiteral("PARENTE_M")),
                             text(q, QStringLiteral("PARENTE_F")),
                             text(q, QStringLiteral("PARENTE_P")),
                             text(q, QStringLiteral("PARENTE_ND"))}});
        // Stored once the loop is through, so the member holds either nothing or the whole table.
        // ImportPersons empties it, which makes a new import read the labels again.
        kinshipRows_ = std::move(rows);
    }
    // The rows are in order of CD_PARENTE, so when two rows carry the same label, the one with the
    // lowest code above 0 is taken.
    for (const KinshipRow& row : *kinshipRows_)
        for (const QString& label : row.Labels)
            if (KinshipLabelsEqual(kinship.trimmed(), label.trimmed())) {
                code = row.Code;
                opposite = row.Opposite;
                if (code > 0)
                    return 0;
                // A matching row whose code is not above 0 is passed over. This leaves its
                // remaining labels and goes on with the next row.
                break;
            }
    // Such a passed-over row may have filled the two codes, so they are cleared again before "not
    // found" is reported.
    code = opposite = 0;
    return 0;
}

// Relates two persons in both directions, the second row carrying the opposite kinship, and leaves
// out a direction that already exists. With code 3, opposite 5, person 40, reference 12 and
// counter 100, the rows are (100, 40, 12, 3) and (101, 12, 40, 5), and the counter is left at 102
// for the next caller.
quint8 TMajKalmora::AddKinshipLinks(const QString& kinship, int person, int& counter,
                                    int reference) {
    int code = 0, opposite = 0;
    quint8 r = FindKinship(kinship, code, opposite);
    // A text that FindKinship does not know gives null for both kinds. The two links are still
    // written, so the relation itself is kept even though its kind is not known.
    const QString codeText = code > 0 ? n(code) : QStringLiteral("null");
    const QString oppositeText = code > 0 ? n(opposite) : QStringLiteral("null");
    // Counts the existing links of one direction and kind. During the import the count comes from
    // the map, which already includes links that still wait to be written; outside it, from the
    // table. `ok` separates "none found" from "could not be read", as both return 0.
    auto count = [&](int from, int to, const QString& kind, bool& ok) {
        if (importData) {
            // "CD_PARENTE = null" matches no row.
            const auto& kept = importData->Kinships;
            ok = kept.has_value();
            if (!ok || kind == QLatin1String("null"))
                return 0;
            const auto it = kept->find({from, to, kind.toInt()});
            return it == kept->end() ? 0 : it->second;
        }
        TRequete q(RunConnexion());
        ok = select(q, QStringLiteral("select count(CD_PARENTE_PERS) as nbLien from "
                                      "KM_PARENTE_PERS where CD_PERS_ORIG = ") +
                           n(from) + QStringLiteral(" and CD_PERS_DEST = ") + n(to) +
                           QStringLiteral(" and CD_PARENTE = ") + kind);
        return ok && !q.Eof() ? integer(q, QStringLiteral("nbLien")) : 0;
    };
    bool forwardOk = false, reverseOk = false;
    const int forward = count(person, reference, codeText, forwardOk);
    if (!forwardOk)
        r = 2;
    auto link = [&](int from, int to, const QString& kind) {
        const QString sql = QStringLiteral("insert into KM_PARENTE_PERS values (") + n(counter) +
                            QStringLiteral(", ") + n(from) + QStringLiteral(", ") + n(to) +
                            QStringLiteral(", ") + kind + u')';
        if (!importData)
            return cim::Exec(RunConnexion(), sql, {}, this);
        ImportData& d = *importData;
        const bool known = kind != QLatin1String("null");
        // Keeps the map in step with the queued insert, so the same text met again for the same
        // two persons finds its link and adds no second one. Links of unknown kind are not
        // counted, as the lookup gives 0 for them anyway.
        if (d.Writes.Live() && known && d.Kinships)
            ++(*d.Kinships)[{from, to, kind.toInt()}];
        return d.Writes.Insert(
            sql, {}, QStringLiteral("insert into KM_PARENTE_PERS values (") + bindPlaces(4) + u')',
            {counter, from, to, known ? QVariant(kind.toInt()) : QVariant()}, 1);
    };
    if (forward <= 0) {
        if (!link(person, reference, codeText))
            r = 2;
        // The key is used up even when the insert failed, so a later link cannot run into it.
        ++counter;
    }
    const int reverse = count(reference, person, oppositeText, reverseOk);
    if (!reverseOk)
        r = 2;
    // After a failed count the reverse link is written if the forward count gave 0, the case in
    // which the forward link has just been attempted too. If the forward link was already there, a
    // failed count writes nothing.
    if (reverse <= 0 && (reverseOk || forward <= 0)) {
        if (!link(reference, person, oppositeText))
            r = 2;
        ++counter;
        const QString clear = QStringLiteral("update KM_PERSSUP set LIEN_E =  '' where CD_E in (") +
                              n(person) + QStringLiteral(", ") + n(reference) + u')';
        // The free text in LIEN_E is emptied once a known kinship code stands in its place. With
        // an unknown text it stays, as it is then the one place that says what the relation was.
        if (code > 0) {
            if (!importData || !importData->Writes.Live()) {
                if (!cim::Exec(RunConnexion(), clear, {}, this))
                    r = 2;
            } else if (importData->Writes.Record(clear)) {
                // The statement is recorded as one text, while the change itself is queued as one
                // update for each of the two persons. It has to take the queue: the row of a
                // person imported a moment ago may still be waiting there, and a direct update
                // would not find it.
                for (const int p : {person, reference})
                    importData->Writes.QueueUpdate(QStringLiteral("KM_PERSSUP"),
                                                   QStringLiteral("LIEN_E"), QStringLiteral("CD_E"),
                                                   p, QString(QLatin1String("")));
            } else {
                r = 2;
            }
        }
    }
    return r;
}

// The person whose link of status 1 has the lowest link key, or 0 when there is none or the links
// could not be read. Callers test for a value above 0 before they use it.
int TMajKalmora::GetConcessionaire(int concession) {
    if (importData) {
        const auto& kept = importData->Concessionaires;
        if (!kept)
            return 0;
        const auto it = kept->find(concession);
        // The inner map is sorted by link key, so its first entry is the row that "order by
        // CD_CONC_PERS" would bring first. With the links 12 to person 40 and 30 to person 55, the
        // answer is 40.
        return it == kept->end() || it->second.empty() ? 0 : qMax(0, it->second.begin()->second);
    }
    const int person =
        scalar(RunConnexion(),
               QStringLiteral("select CD_E from KM_CONC_PERS where CD_STATUT_PERS_CONC = 1 and "
                              "CD_C = ") +
                   n(concession) + QStringLiteral(" order by CD_CONC_PERS"),
               0);
    return qMax(0, person);
}

// Gives the lowest key among the persons whose address carries this code, 0 when there is none and
// -1 when the read failed. ImportSimplePass creates a new person in both of the latter cases.
int TMajKalmora::FindPersonByAddressCode(const QString& code) {
    // The import writes no address into a person: one read a code serves all its rows.
    if (importData)
        if (const auto it = importData->AddressPersons.find(code);
            it != importData->AddressPersons.end())
            return it->second;
    TRequete q(RunConnexion());
    q.SetSql(QStringLiteral("select CD_E from KM_PERSSUP where ID_ADR_E = (select NUM_A from "
                            "KM_ADR where MNEMO_A = :pMNEMO_A) order by CD_E"));
    q.SetParam(QStringLiteral("pMNEMO_A"), code);
    q.ShowErrors = false;
    const int person = !cim::Run(q) ? -1 : q.Eof() ? 0 : integer(q, QStringLiteral("CD_E"));
    if (importData)
        importData->AddressPersons[code] = person;
    return person;
}

// The person key of a burial's deceased: 0 when the burial is not found, -1 when the table could
// not be read. The first call during an import reads all of KM_INH, so it must not come before
// ImportBurialDeceased has given out the keys; an earlier call would fix the old values for the
// rest of the import.
int TMajKalmora::GetBurialDeceased(int burial) {
    if (importData) {
        ImportData& d = *importData;
        if (!d.BurialsRead) {
            // Read once the deceased were imported: nothing of the import changes them after.
            flushImport();
            // Set before the read, so a failed read is not repeated for each row. The map then
            // stays unset and the calls that follow answer -1.
            d.BurialsRead = true;
            TRequete q(RunConnexion());
            if (select(q, QStringLiteral("select CD_I, CD_E_DEFUNT from KM_INH"))) {
                d.BurialDeceased.emplace();
                for (; !q.Eof(); q.Next())
                    d.BurialDeceased->emplace(cim::ToInt(q.FieldValueAt(0)),
                                              cim::ToInt(q.FieldValueAt(1)));
            }
        }
        if (!d.BurialDeceased)
            return -1;
        const auto it = d.BurialDeceased->find(burial);
        return it == d.BurialDeceased->end() ? 0 : it->second;
    }
    return scalar(RunConnexion(),
                  QStringLiteral("select CD_E_DEFUNT from KM_INH where CD_I = ") + n(burial), -1);
}

// Finds the person a contact's kinship text refers to, through the kind of record and its key.
// Both -1 (no key, unknown kind, failed read) and 0 (no such row) mean that there is no one to
// link to; the caller tests for a value above 0.
int TMajKalmora::FindContactReference(int rowKey, const QString& kind, int concession) {
    // Each entry gives the kind, the table, its key column and the column that holds the person.
    // Kind "DEB_INH" with row key 8 and concession 3 becomes "select CD_E_DEB from KM_INH where
    // CD_C = 3 and CD_I = 8". A new kind needs a table that has a CD_C column, since the select
    // tests it.
    static const char* const kinds[][4] = {{"TIT_MVT", "KM_MVT", "CD_M", "CD_E_TITUL"},
                                           {"TIT_MULT", "KM_TIT_MULT", "CD_MULT", "CD_E"},
                                           {"TIERS", "KM_PERSSUP", "CD_E", "CD_E"},
                                           {"DEB_MVT", "KM_MVT", "CD_M", "CD_E_DEBITEUR"},
                                           {"DEB_INH", "KM_INH", "CD_I", "CD_E_DEB"},
                                           {"DEB_EXH", "KM_EXH", "NUM_EXH_E", "CD_E_DEB"},
                                           {"DEM_EXH", "KM_EXH", "NUM_EXH_E", "CD_E_DEM"},
                                           {"DEF_INH", "KM_INH", "CD_I", "CD_E_DEFUNT"}};
    if (rowKey == 0)
        return -1;
    // The rows it reads may wait among the import's writes.
    flushImport();
    for (const auto& k : kinds)
        if (kind == QLatin1String(k[0]))
            return scalar(RunConnexion(),
                          QStringLiteral("select ") + QString::fromLatin1(k[3]) +
                              QStringLiteral(" from ") + QString::fromLatin1(k[1]) +
                              QStringLiteral(" where CD_C = ") + n(concession) +
                              QStringLiteral(" and ") + QString::fromLatin1(k[2]) +
                              QStringLiteral(" = ") + n(rowKey),
                          -1);
    return -1;
}

// ---- the frame ----

namespace {

// Work indexes for the lookups the import and the passes after it make for every row (the
// concessionaire of a concession, the links of a person, the kinship pairs of two persons, the
// burials of a deceased, the persons of a name or of an address code, the locations of a
// concession, the additional holders given their person). They are dropped once these passes are
// done, so the schema the step leaves is the one it describes.
const std::vector<std::array<const char*, 3>> importIndexes = {
    {"IDX_IMPORT_CONC_PERS", "KM_CONC_PERS", "CD_C, CD_STATUT_PERS_CONC"},
    {"IDX_IMPORT_CONC_PERS_E", "KM_CONC_PERS", "CD_E"},
    {"IDX_IMPORT_PARENTE_PERS", "KM_PARENTE_PERS", "CD_PERS_ORIG, CD_PERS_DEST"},
    {"IDX_IMPORT_INH_DEF", "KM_INH", "CD_DEF"},
    {"IDX_IMPORT_PERS_NOM", "KM_PERSSUP", "NOM_E"},
    {"IDX_IMPORT_PERS_JF", "KM_PERSSUP", "NOM_JF_E"},
    {"IDX_IMPORT_PERS_USA", "KM_PERSSUP", "NOM_USA_E"},
    {"IDX_IMPORT_EMPL_CD_C", "KM_EMPL", "CD_C"},
    {"IDX_IMPORT_ADR_MNEMO", "KM_ADR", "MNEMO_A"},
    {"IDX_IMPORT_PERS_ADR", "KM_PERSSUP", "ID_ADR_E"},
    {"IDX_IMPORT_TIT_MULT", "KM_TIT_MULT", "CD_MULT"}};

} // namespace

// Hands out a copy. Each entry holds the index name, the table and the column list, in that order.
std::vector<std::array<const char*, 3>> TMajKalmora::ImportIndexes() {
    return importIndexes;
}

namespace {

// The import's data while it runs, read when it starts.
class ImportScope {
public:
    // Loads the concessionaire links and the kinship links before the first pass. A select that
    // fails leaves its map unset, which the lookups treat differently from an empty one:
    // AddKinshipLinks, for instance, turns a missing kinship map into result 2.
    explicit ImportScope(TMaj& m) : data_(m) {
        TRequete q(m.RunConnexion());
        if (select(q, QStringLiteral("select CD_CONC_PERS, CD_E, CD_C from KM_CONC_PERS where "
                                     "CD_STATUT_PERS_CONC = 1 and CD_C >= 1"))) {
            // Created before the loop, so a table without rows still counts as read.
            data_.Concessionaires.emplace();
            for (; !q.Eof(); q.Next())
                (*data_.Concessionaires)[cim::ToInt(q.FieldValueAt(2))]
                                        [cim::ToInt(q.FieldValueAt(0))] =
                    cim::ToInt(q.FieldValueAt(1));
        }
        TRequete k(m.RunConnexion());
        if (select(k, QStringLiteral("select CD_PERS_ORIG, CD_PERS_DEST, CD_PARENTE from "
                                     "KM_PARENTE_PERS where CD_PARENTE is not null"))) {
            data_.Kinships.emplace();
            // Counts the rows instead of noting their presence, so a lookup gives the same number
            // as the count select it replaces.
            for (; !k.Eof(); k.Next())
                ++(*data_.Kinships)[{cim::ToInt(k.FieldValueAt(0)), cim::ToInt(k.FieldValueAt(1)),
                                     cim::ToInt(k.FieldValueAt(2))}];
        }
        // Set last, when both maps are complete. From here on the write helpers queue and the
        // lookups answer from memory.
        importData = &data_;
    }
    // The body of a destructor runs before the members are destroyed, so no helper can reach the
    // data through the pointer once it is gone.
    ~ImportScope() { importData = nullptr; }
    // A copy would share the one global pointer, and the end of either object would cut the other
    // off.
    ImportScope(const ImportScope&) = delete;
    ImportScope& operator=(const ImportScope&) = delete;

private:
    ImportData data_;
};

} // namespace

quint8 TMajKalmora::ImportPersons(int budget) {
    // Declared before the scope, so on leaving the function the scope and its queue are destroyed
    // first, and the transaction object after them.
    cim::Transaction tx(RunConnexion());
    // Kinship labels and title codes may have changed since an earlier import in the same object,
    // so both caches start empty.
    kinshipRows_.reset();
    qualifierCodes_.clear();
    ImportScope scope(*this);
    // Keys continue above what a table holds, so that a rerun never meets a key twice.
    int person =
        qMax(0, scalar(RunConnexion(),
                       QStringLiteral("select max(CD_E) as MAXPERSSUP from KM_PERSSUP"), 0)) +
        1;
    // With 41 as the highest link key found, the first new link gets 42. The limit at 0 keeps the
    // first key from falling below 1. The three counters are passed by reference through the
    // passes, which use them up and leave the next free value behind.
    int link = qMax(0, scalar(RunConnexion(),
                              QStringLiteral("select max(CD_CONC_PERS) from KM_CONC_PERS"), 0)) +
               1;
    int kinship =
        qMax(0, scalar(RunConnexion(),
                       QStringLiteral("select max(CD_PARENTE_PERS) from KM_PARENTE_PERS"), 0)) +
        1;
    // The order of the groups matters. Group 2 settles who the concessionaires are and gives the
    // deceased their person keys; group 3 relates its persons to those deceased; the contacts come
    // last because FindContactReference reads person keys that the earlier passes wrote into their
    // records.
    quint8 r = ImportUnlinkedPersons(person, link);
    Progress(r, budget / 4);
    Combine(r, ImportConcessionPersons(person, link, kinship));
    Progress(r, budget / 4);
    Combine(r, ImportDeceasedRelatedPersons(person, link, kinship));
    Progress(r, budget / 4);
    Combine(r, ImportContacts(person, link, kinship));
    // ImportContacts leaves its last writes in the queue. They have to go out before the
    // transaction ends, and their outcome has to be part of the result it ends with.
    Combine(r, flushImport());
    Progress(r, budget / 4);
    tx.End(r);
    return r;
}

// ---- group 1: persons without a link ----

quint8 TMajKalmora::ImportUnlinkedPersons(int& person, int& link) {
    // None of these five passes writes kinship links, so the kinship counter is not handed down.
    // Each pass continues with the person and link keys the one before it left, and a pass that
    // fails does not stop the next from running.
    GroupRow row(*this, QStringLiteral("Mise à jour des personnes sans lien"));
    quint8 r = ImportInvoiceDebtors(person, link);
    row.Step(r, 20);
    Combine(r, ImportAmendmentApplicants(person, link));
    row.Step(r, 40);
    Combine(r, ImportNotaries(person, link));
    row.Step(r, 60);
    Combine(r, ImportWorksApplicants(person, link));
    row.Step(r, 80);
    Combine(r, ImportConcessionApplicants(person, link));
    row.Step(r, 100);
    return r;
}

// The common course of the passes in group 1: read the records of one table that have no person
// key, find or create the person, write the status link, then write the person key into the
// record. That last step is what keeps a later run from importing the record again.
quint8 TMajKalmora::ImportSimplePass(int& person, int& link, const SimplePass& pass) {
    // The clean-up and the select below work on the database directly, so the writes that still
    // wait have to go first.
    quint8 r = flushImport();
    if (!pass.Cleanup.isEmpty() && !ExecuteSql(pass.Cleanup))
        r = 2;
    TRequete q(RunConnexion());
    // Rows that already carry their person key were imported by an earlier run.
    if (!select(q, QStringLiteral("select ") + pass.Key + QStringLiteral(", ") +
                       sourceColumns(pass.Map) +
                       (pass.HasConcession ? QStringLiteral(", CD_C") : QString()) +
                       (pass.Code.isEmpty() ? QString() : QStringLiteral(", ") + pass.Code) +
                       QStringLiteral(" from ") + pass.Table + QStringLiteral(" where ") +
                       withoutPersonKey(RunConnexion(), pass.Table, pass.PersonKey) +
                       QStringLiteral(" order by ") + pass.Key))
        return 2;
    for (; !q.Eof(); q.Next()) {
        // A record without a name gives no person where the pass names a name column. Its person
        // key stays empty, so a later run reads the record again and skips it again.
        if (!pass.Name.isEmpty() && text(q, pass.Name).trimmed().isEmpty())
            continue;
        const int source = integer(q, pass.Key);
        const int concession = pass.HasConcession ? integer(q, QStringLiteral("CD_C")) : 0;
        int key = 0;
        // An address code can lead to a person who exists already. The result is used if it is
        // above 0; "nobody" and "read failed" both lead to a new person.
        if (!pass.Code.isEmpty() && !text(q, pass.Code).trimmed().isEmpty())
            key = FindPersonByAddressCode(text(q, pass.Code).trimmed());
        const bool reused = key > 0;
        if (!reused) {
            key = person;
            std::vector<Value> values = mapRow(q, pass.Map);
            // The maps of these passes do not contain CD_C, so the concession is added here, from
            // the value read for the link.
            if (pass.HasConcession)
                values.insert(values.begin(), {QStringLiteral("CD_C"), true, concession});
            if (!writePerson(*this, key, values))
                r = 2;
        }
        if (!writeLink(*this, link, key, pass.LinkConcession ? concession : 0, pass.Status, source))
            r = 2;
        if (!writeKey(*this,
                      QStringLiteral("update ") + pass.Table + QStringLiteral(" set ") +
                          pass.PersonKey + QStringLiteral(" =") + n(key) +
                          QStringLiteral(" where ") + pass.Key + QStringLiteral(" = ") + n(source),
                      pass.Table, pass.PersonKey, pass.Key, source, key))
            r = 2;
        // Each imported record uses up a link key, but a person key is used up only by a new
        // person. Starting at person 100 and link 500, a new person followed by a record that
        // reuses person 12 gives the links 500 to 100 and 501 to 12, and leaves 101 and 502.
        ++link;
        if (!reused)
            ++person;
    }
    Combine(r, flushImport());
    return r;
}

// Debtors get status 14. This is the one simple pass with an address code, so an invoice can point
// to an existing person instead of creating one. The clean-up first deletes invoices whose
// concession no longer exists in KM_CO; those with a null or 0 concession stay and are imported.
quint8 TMajKalmora::ImportInvoiceDebtors(int& person, int& link) {
    return ImportSimplePass(
        person, link,
        {QStringLiteral("KM_FACT"), QStringLiteral("CD_F"), QStringLiteral("CD_E"),
         QStringLiteral("DEB_NOM_F"), QStringLiteral("DEB_CODE_F"), 14, true, true,
         QStringLiteral("delete from KM_FACT where CD_C is not null and CD_C <> 0 and CD_C not in "
                        "(select CD_C from KM_CO)"),
         {{"QUAL_E", "DEB_QUAL_F", true},
          {"NOM_E", "DEB_NOM_F"},
          {"NOM_PHON_E", "DEB_PHON_F"},
          {"NOM_USA_E", "DEB_USA_F"},
          {"NOM_USA_PHON_E", "DEB_USA_PHON_F"},
          {"PREN_E", "DEB_PREN_F"},
          {"NUM_RUE_E", "DEB_NUM_RUE_F"},
          {"RUE1_E", "DEB_RUE1_F"},
          {"RUE2_E", "DEB_RUE2_F"},
          {"CP_E", "DEB_CP_F"},
          {"VILLE_E", "DEB_VILLE_F"},
          {"NUMTEL_E", "DEB_NUMTEL_F"},
          {"NUM_MOBILE_E", "DEB_NUM_MOBILE_F"},
          {"MAIL_E", "DEB_MAIL_F"}}});
}

// No name column is given, so a record with an empty name still becomes a person, with status 15.
// There is no address code either, so each record read creates a new person.
quint8 TMajKalmora::ImportAmendmentApplicants(int& person, int& link) {
    return ImportSimplePass(person, link,
                            {QStringLiteral("KM_AVEN"), QStringLiteral("CD_V"),
                             QStringLiteral("CD_E"), QString(), QString(), 15, true, true, QString(),
                             {{"QUAL_E", "DEM_QUAL_V", true},
                              {"NOM_E", "DEM_NOM_V"},
                              {"NOM_USA_E", "DEM_USA_V"},
                              {"NOM_JF_E", "DEM_JF_V"},
                              {"PREN_E", "DEM_PREN_V"},
                              {"NUM_RUE_E", "DEM_NUM_RUE_V"},
                              {"RUE1_E", "DEM_RUE1_V"},
                              {"RUE2_E", "DEM_RUE2_V"},
                              {"CP_E", "DEM_CP_V"},
                              {"VILLE_E", "DEM_VILLE_V"},
                              {"NUMTEL_E", "DEM_NUMTEL_V"},
                              {"NUM_MOBILE_E", "DEM_NUM_MOBILE_V"},
                              {"MAIL_E", "DEM_MAIL_V"},
                              {"SITFAM_E", "DEM_SITFAM_V", true}}});
}

// Reads the N_ columns of the movements, for status 16. The same KM_MVT row also feeds the holder
// and debtor passes; each writes its key into a column of its own, here CD_E_NOTAIRE, so one pass
// does not make the row look imported to the others.
quint8 TMajKalmora::ImportNotaries(int& person, int& link) {
    return ImportSimplePass(person, link,
                            {QStringLiteral("KM_MVT"), QStringLiteral("CD_M"),
                             QStringLiteral("CD_E_NOTAIRE"), QStringLiteral("N_NOM_M"), QString(),
                             16, true, true, QString(),
                             {{"QUAL_E", "N_QUAL_M", true},
                              {"NOM_E", "N_NOM_M"},
                              {"PREN_E", "N_PREN_M"},
                              {"NUM_RUE_E", "N_NUM_RUE_M"},
                              {"RUE1_E", "N_ADR_RUE1_M"},
                              {"RUE2_E", "N_ADR_RUE2_M"},
                              {"CP_E", "N_ADR_CP_M"},
                              {"VILLE_E", "N_ADR_VILLE_M"},
                              {"NUMTEL_E", "N_NUMTEL_M"},
                              {"NUM_MOBILE_E", "N_NUM_MOBILE_M"},
                              {"MAIL_E", "N_MAIL_M"}}});
}

// Gives status 12 and takes records without a name too. The clean-up is wider than the one for
// invoices: a record with concession 0 is deleted as well unless KM_CO holds a row 0. One with a
// null concession stays, since "not in" is not true for null.
quint8 TMajKalmora::ImportWorksApplicants(int& person, int& link) {
    return ImportSimplePass(
        person, link,
        {QStringLiteral("KM_TRAV"), QStringLiteral("CD_T"), QStringLiteral("CD_E"), QString(),
         QString(), 12, true, true,
         QStringLiteral("delete from KM_TRAV where CD_C not in (select CD_C from KM_CO)"),
         {{"QUAL_E", "DEM_QUAL_T", true},
          {"NOM_E", "DEM_NOM_T"},
          {"NOM_PHON_E", "DEM_NOM_PHON_T"},
          {"NOM_USA_E", "DEM_USA_T"},
          {"NOM_USA_PHON_E", "DEM_USA_PHON_T"},
          {"PREN_E", "DEM_PREN_T"},
          {"NUM_RUE_E", "DEM_NUM_RUE_T"},
          {"RUE1_E", "DEM_RUE1_T"},
          {"RUE2_E", "DEM_RUE2_T"},
          {"CP_E", "DEM_CP_T"},
          {"VILLE_E", "DEM_VILLE_T"},
          {"NUMTEL_E", "DEM_NUMTEL_T"},
          {"NUM_MOBILE_E", "DEM_NUM_MOBILE_T"},
          {"MAIL_E", "DEM_MAIL_T"}}});
}

// Both concession flags are off: CD_C is not read, the person row gets none, and the status 11
// link is written with a null concession.
quint8 TMajKalmora::ImportConcessionApplicants(int& person, int& link) {
    return ImportSimplePass(person, link,
                            {QStringLiteral("KM_DEMANDE"), QStringLiteral("CD_DEM"),
                             QStringLiteral("CD_E"), QString(), QString(), 11, false, false,
                             QString(),
                             {{"QUAL_E", "CD_DENO", true},
                              {"NOM_E", "DEM_NOM"},
                              {"NOM_PHON_E", "DEM_PHON"},
                              {"NOM_USA_E", "DEM_USAGE"},
                              {"NOM_USA_PHON_E", "DEM_PHON_USAGE"},
                              {"NOM_JF_E", "DEM_JF"},
                              {"NOM_JF_PHON_E", "DEM_PHON_JF"},
                              {"PREN_E", "DEM_PREN"},
                              {"NUM_RUE_E", "NUM_RUE_DEM"},
                              {"RUE1_E", "ADR_RUE_DEM"},
                              {"RUE2_E", "ADR_RUE_DEM2"},
                              {"CP_E", "CP_DEM"},
                              {"VILLE_E", "VILLE_DEM"},
                              {"SITFAM_E", "DEM_SITFAM", true},
                              {"DT_NAIS_E", "DEM_DATENAIS"},
                              {"DT_NAIS_T_E", "DEM_DATENAIS_T"},
                              {"LIEU_NAIS_E", "DEM_VILLENAIS"}}});
}

// ---- group 2: persons linked to concessions ----

quint8 TMajKalmora::ImportConcessionPersons(int& person, int& link, int& kinship) {
    // The holders of 'A' movements come first and become concessionaires, then the transfers
    // replace them where there are any. The passes after that relate their persons to the
    // concessionaire, so they have to find the final one in place.
    GroupRow row(*this, QStringLiteral("Mise à jour des personnes en lien avec les concessions"));
    quint8 r = ImportHolders(person, link, false, true, kinship);
    row.Step(r, 10);
    Combine(r, ImportTransfers(person, link, kinship));
    row.Step(r, 15);
    Combine(r, ImportHolders(person, link, false, false, kinship));
    row.Step(r, 30);
    Combine(r, ImportHolders(person, link, true, false, kinship));
    row.Step(r, 45);
    Combine(r, ImportMovementDebtors(person, link, kinship));
    row.Step(r, 60);
    Combine(r, ImportBurialDeceased(person, link, kinship));
    row.Step(r, 75);
    Combine(r, LinkFlaggedPersons(link, kinship));
    row.Step(r, 100);
    return r;
}

namespace {

std::vector<Value> holderValues(const TRequete& q) {
    std::vector<Value> values = mapRow(q, holderMap);
    const int deceased = integer(q, QStringLiteral("T_DECEDE_M"));
    // The value 10 is stored as 1 and other values go through unchanged. The column is not in
    // holderMap, so setValue appends it.
    setValue(values, "DECEDE_E", true, deceased == 10 ? 1 : deceased);
    return values;
}

// The `from` text carries the table together with its conditions and order. CD_C is named here
// because sourceColumns leaves it out.
QString holderSelect(const QString& key, const QString& from) {
    return QStringLiteral("select CD_C, ") + key + QStringLiteral(", ") + sourceColumns(holderMap) +
           QStringLiteral(", T_DECEDE_M from ") + from;
}

} // namespace

// One loop for three sets of holders. With typeA it takes the 'A' movements and gives status 1;
// with additional it takes KM_TIT_MULT and gives 19; with neither it takes the movements other
// than 'A', 'L' and 'P' and gives 2. The 'L' movements belong to ImportTransfers, which also has
// to take the status from the former holder.
quint8 TMajKalmora::ImportHolders(int& person, int& link, bool additional, bool typeA,
                                  int& kinship) {
    quint8 r = flushImport();
    // Movements without a concession are deleted before the select, so they do not become persons.
    // The statement runs directly, which is why the flush comes before it.
    if (!ExecuteSql(QStringLiteral("delete from KM_MVT where CD_C = 0")))
        r = 2;
    const QString key = additional ? QStringLiteral("CD_MULT") : QStringLiteral("CD_M");
    const QString personKey = additional ? QStringLiteral("CD_E") : QStringLiteral("CD_E_TITUL");
    QString from = additional ? QStringLiteral("KM_TIT_MULT where ")
                   : typeA    ? QStringLiteral("KM_MVT where TYPE_M = 'A' and ")
                              : QStringLiteral("KM_MVT where TYPE_M <> 'A' and TYPE_M <> 'L' and "
                                               "TYPE_M <> 'P' and ");
    // The text so far ends in "where" or "and", so a condition has to follow. This is why
    // withoutPersonKey gives "1 = 1" rather than nothing when the column does not exist.
    from += withoutPersonKey(RunConnexion(),
                             additional ? QStringLiteral("KM_TIT_MULT") : QStringLiteral("KM_MVT"),
                             personKey) +
            QStringLiteral(" order by ") + key;
    TRequete q(RunConnexion());
    if (!select(q, holderSelect(key, from)))
        return 2;
    const int status = typeA ? 1 : additional ? 19 : 2;
    const QString table = additional ? QStringLiteral("KM_TIT_MULT") : QStringLiteral("KM_MVT");
    for (; !q.Eof(); q.Next()) {
        const int source = integer(q, key), concession = integer(q, QStringLiteral("CD_C"));
        if (!writePerson(*this, person, holderValues(q)))
            r = 2;
        if (!writeLink(*this, link, person, concession, status, source))
            r = 2;
        if (!writeKey(*this,
                      QStringLiteral("update ") + table + QStringLiteral(" set ") + personKey +
                          QStringLiteral(" = ") + n(person) + QStringLiteral(" where ") + key +
                          QStringLiteral(" = ") + n(source),
                      table, personKey, key, source, person))
            r = 2;
        // writePerson has already copied this text into LIEN_E through holderMap. What follows
        // either empties it there or tries to turn it into kinship links.
        const QString kin = text(q, QStringLiteral("T_LIEN_M"));
        if (!kin.trimmed().isEmpty()) {
            if (typeA) {
                // The concessionaire has no one to be related to.
                if (!writeKey(*this,
                              QStringLiteral("update KM_PERSSUP set LIEN_E = '' where CD_E = ") +
                                  n(person),
                              QStringLiteral("KM_PERSSUP"), QStringLiteral("LIEN_E"),
                              QStringLiteral("CD_E"), person, QString(QLatin1String(""))))
                    r = 2;
            } else if (const int reference = GetConcessionaire(concession); reference > 0) {
                // Without a concessionaire no link can be made, and the text simply stays in
                // LIEN_E.
                Combine(r, AddKinshipLinks(kin, person, kinship, reference));
            }
        }
        ++link;
        ++person;
    }
    Combine(r, flushImport());
    return r;
}

// Takes the 'L' movements in key order, each making its holder the new concessionaire. If person
// 10 holds a concession and two movements bring 60 and then 61, the link of 10 goes to status 21
// and 60 gets status 1, then 60 goes to 21 and 61 gets status 1. A kinship text of 60 relates to
// 10, that of 61 to 60.
quint8 TMajKalmora::ImportTransfers(int& person, int& link, int& kinship) {
    quint8 r = flushImport();
    TRequete q(RunConnexion());
    if (!select(q, holderSelect(QStringLiteral("CD_M"),
                                QStringLiteral("KM_MVT where TYPE_M = 'L' and ") +
                                    withoutPersonKey(RunConnexion(), QStringLiteral("KM_MVT"),
                                                     QStringLiteral("CD_E_TITUL")) +
                                    QStringLiteral(" order by CD_M"))))
        return 2;
    for (; !q.Eof(); q.Next()) {
        const int source = integer(q, QStringLiteral("CD_M"));
        const int concession = integer(q, QStringLiteral("CD_C"));
        if (!writePerson(*this, person, holderValues(q)))
            r = 2;
        const QString kin = text(q, QStringLiteral("T_LIEN_M"));
        // The previous holder has to be looked up before the status change below. Afterwards the
        // lookup would find nobody, or, once the new link is written, the person himself.
        if (!kin.trimmed().isEmpty())
            if (const int previous = GetConcessionaire(concession); previous > 0)
                Combine(r, AddKinshipLinks(kin, person, kinship, previous));
        const QString former = QStringLiteral("update KM_CONC_PERS set CD_STATUT_PERS_CONC = 21 "
                                              "where CD_C = ") +
                               n(concession) + QStringLiteral(" and CD_STATUT_PERS_CONC = 1 ");
        // Without the map the links to change are not known by key, so the statement runs as it
        // is. write() flushes first, so that links still waiting in the queue are in the table and
        // change with the rest.
        if (!importData || !importData->Writes.Live() || !importData->Concessionaires) {
            if (!write(*this, former))
                r = 2;
        } else if (importData->Writes.Record(former)) {
            // The concession's links that hold the status now, by their keys.
            auto& kept = importData->Concessionaires;
            if (const auto it = kept->find(concession); it != kept->end()) {
                // One update by link key for each link that holds status 1, in place of the
                // statement's condition on concession and status.
                for (const auto& [key, holder] : it->second)
                    importData->Writes.QueueUpdate(QStringLiteral("KM_CONC_PERS"),
                                                   QStringLiteral("CD_STATUT_PERS_CONC"),
                                                   QStringLiteral("CD_CONC_PERS"), key, 21);
                // The concession has no concessionaire until writeLink, just below, enters the new
                // one. If the old entry stayed, its lower link key would keep winning in
                // GetConcessionaire.
                kept->erase(it);
            }
        } else {
            r = 2;
        }
        if (!writeLink(*this, link, person, concession, 1, source))
            r = 2;
        if (!writeKey(*this,
                      QStringLiteral("update KM_MVT set CD_E_TITUL = ") + n(person) +
                          QStringLiteral(" where CD_M = ") + n(source),
                      QStringLiteral("KM_MVT"), QStringLiteral("CD_E_TITUL"),
                      QStringLiteral("CD_M"), source, person))
            r = 2;
        ++link;
        ++person;
    }
    Combine(r, flushImport());
    return r;
}

// Reads the D_ columns of the movements, whatever their TYPE_M, and gives status 18. It runs after
// the transfers, so a kinship text relates the debtor to the concession's last concessionaire, not
// to the one at the time of the movement.
quint8 TMajKalmora::ImportMovementDebtors(int& person, int& link, int& kinship) {
    static const std::vector<Mapping> map = {
        {"CD_C", "CD_C", true},           {"QUAL_E", "D_QUAL_M", true},
        {"NOM_E", "D_NOM_M"},             {"NOM_PHON_E", "D_NOM_PHON_M"},
        {"NOM_USA_E", "D_NOM_USA_M"},     {"NOM_USA_PHON_E", "D_NOM_USA_PHON_M"},
        {"PREN_E", "D_PREN_M"},           {"NUM_RUE_E", "D_NUM_RUE_M"},
        {"RUE1_E", "D_ADR_RUE1_M"},       {"RUE2_E", "D_ADR_RUE2_M"},
        {"CP_E", "D_ADR_CP_M"},           {"VILLE_E", "D_ADR_VILLE_M"},
        {"NUMTEL_E", "D_NUMTEL_M"},       {"NUM_MOBILE_E", "D_NUM_MOBILE_M"},
        {"MAIL_E", "D_MAIL_M"},           {"LIEN_E", "D_LIEN_M"}};
    TRequete q(RunConnexion());
    if (!select(q, QStringLiteral("select CD_C, CD_M, ") + sourceColumns(map) +
                       QStringLiteral(" from KM_MVT where ") +
                       withoutPersonKey(RunConnexion(), QStringLiteral("KM_MVT"),
                                        QStringLiteral("CD_E_DEBITEUR")) +
                       QStringLiteral(" order by CD_M")))
        return 2;
    quint8 r = flushImport();
    for (; !q.Eof(); q.Next()) {
        // A movement without a debtor name gives no person, and neither counter moves.
        if (text(q, QStringLiteral("D_NOM_M")).trimmed().isEmpty())
            continue;
        const int source = integer(q, QStringLiteral("CD_M"));
        const int concession = integer(q, QStringLiteral("CD_C"));
        if (!writePerson(*this, person, mapRow(q, map)))
            r = 2;
        if (!writeLink(*this, link, person, concession, 18, source))
            r = 2;
        if (!writeKey(*this,
                      QStringLiteral("update KM_MVT set CD_E_DEBITEUR =") + n(person) +
                          QStringLiteral(" where CD_M = ") + n(source),
                      QStringLiteral("KM_MVT"), QStringLiteral("CD_E_DEBITEUR"),
                      QStringLiteral("CD_M"), source, person))
            r = 2;
        const QString kin = text(q, QStringLiteral("D_LIEN_M"));
        if (!kin.trimmed().isEmpty())
            if (const int reference = GetConcessionaire(concession); reference > 0)
                Combine(r, AddKinshipLinks(kin, person, kinship, reference));
        ++link;
        ++person;
    }
    Combine(r, flushImport());
    return r;
}

// Turns the title code of a burial into a code of KM_QUAL. 0 to 3 stay, 4 becomes 6, and codes
// outside 0 to 6 become 9. For 5 and 6 the title is searched by its label and created if missing:
// with 11 as the highest COD_Q, the new title gets 12 and that is the answer.
int TMajKalmora::MapBurialQualifier(int code) {
    if (code >= 0 && code <= 3)
        return code;
    if (code == 4)
        return 6;
    if (code != 5 && code != 6)
        return 9;
    if (const auto it = qualifierCodes_.find(code); it != qualifierCodes_.end())
        return it->second;
    const QString label = code == 5 ? QStringLiteral("Enfant Sans Vie") : QStringLiteral("Ossements");
    TRequete q(RunConnexion());
    q.SetSql(QStringLiteral("select COD_Q from KM_QUAL where QUAL_TXT_Q = :pLabel order by COD_Q"));
    q.SetParam(QStringLiteral("pLabel"), label);
    q.ShowErrors = false;
    // The failed read is not cached, so the next burial with this code tries again. Until then the
    // code is used unchanged.
    if (!cim::Run(q))
        return code;
    int result = code;
    if (!q.Eof()) {
        result = integer(q, QStringLiteral("COD_Q"));
    } else {
        const int next =
            qMax(0, scalar(RunConnexion(),
                           QStringLiteral("select max(COD_Q) as idQual from KM_QUAL"), 0)) +
            1;
        // Written like the import's other rows: only to the script in script-only mode.
        if (write(*this, QStringLiteral("insert into KM_QUAL (COD_Q, QUAL_Q, QUAL_TXT_Q, SEXE_Q) "
                                        "values (") +
                             n(next) +
                             (code == 5 ? QStringLiteral(", 'E.S.V', 'Enfant Sans Vie', 0)")
                                        : QStringLiteral(", 'Oss.', 'Ossements', 0)"))))
            result = next;
    }
    // The title made for one burial serves the next ones.
    qualifierCodes_[code] = result;
    return result;
}

// Gives a key to a burial that has none in CD_DEF. A burial can name others as its origin and
// destination; these concern the same deceased, so the rows are brought under one key. The key
// comes back in `deceased`, and the result is 2 when a read or a write failed.
quint8 TMajKalmora::AssignDeceasedKey(int burial, int& deceased) {
    // It reads the keys the rows before it gave.
    if (flushImport() == 2)
        return 2;
    TRequete q(RunConnexion());
    if (!select(q, QStringLiteral("select CD_I_ORIG, CD_I_DEST from KM_INH where CD_I = ") +
                       n(burial)))
        return 2;
    quint8 r = 0;
    const int origin = q.Eof() ? 0 : integer(q, QStringLiteral("CD_I_ORIG"));
    const int destination = q.Eof() ? 0 : integer(q, QStringLiteral("CD_I_DEST"));
    // The deceased key of another burial. A failed read marks the result as 2 and then counts as
    // "no key", like a row that has none.
    auto keyOf = [&](int other) {
        const int key =
            scalar(RunConnexion(),
                   QStringLiteral("select CD_DEF from KM_INH where CD_I = ") + n(other), -1);
        if (key < 0)
            r = 2;
        return qMax(0, key);
    };
    // Takes the highest key in KM_DEFUNT plus one, so 30 gives 31, and inserts the row at once. It
    // does not go through the queue because the next burial without a key reads the maximum again
    // and has to see this one.
    auto newKey = [&] {
        const int max = scalar(
            RunConnexion(), QStringLiteral("select max(CD_DEF) as NEW_CD_DEF from KM_DEFUNT"), -1);
        if (max < 0)
            r = 2;
        deceased = (max < 0 ? deceased : max) + 1;
        // Written only to the script in script-only mode, as the import's other rows.
        if (!write(*this, QStringLiteral("insert into KM_DEFUNT (CD_DEF) values (") + n(deceased) +
                              u')'))
            r = 2;
    };
    if (origin > 0 || destination > 0) {
        if (origin > 0)
            deceased = keyOf(origin);
        if (destination > 0)
            deceased = keyOf(destination);
        // No linked burial had a key to share, so a new one is made, and the update below gives it
        // to the linked rows as well.
        if (deceased <= 0)
            newKey();
        if (!write(*this, QStringLiteral("update KM_INH set CD_DEF = ") + n(deceased) +
                              QStringLiteral(" where CD_I in (") + n(burial) + QStringLiteral(", ") +
                              n(origin) + QStringLiteral(", ") + n(destination) + u')'))
            r = 2;
    } else {
        newKey();
        if (!write(*this, QStringLiteral("update KM_INH set CD_DEF = ") + n(deceased) +
                              QStringLiteral(" where CD_I = ") + n(burial)))
            r = 2;
    }
    return r;
}

// Creates one person for each deceased, not for each burial. If the burials 7 and 9 both have
// CD_DEF 20 and the next person key is 100, burial 7 creates person 100 and burial 9 reuses it.
// Each of the two burials still gets its own status 13 link, with its own key as the source.
quint8 TMajKalmora::ImportBurialDeceased(int& person, int& link, int& kinship) {
    static const std::vector<Mapping> map = {
        {"CD_C", "CD_C", true},          {"NOM_E", "NOM_I"},
        {"NOM_PHON_E", "NOM_PHON_I"},    {"NOM_USA_E", "NOM_USA_I"},
        {"NOM_USA_PHON_E", "NOM_USA_PHON_I"}, {"NOM_JF_E", "NOM_JF_I"},
        {"NOM_JF_PHON_E", "NOM_JF_PHON_I"}, {"PREN_E", "PREN_I"},
        {"NUM_RUE_E", "ADR_NUM_RUE_I"},  {"RUE1_E", "ADR_RUE1_I"},
        {"RUE2_E", "ADR_RUE2_I"},        {"CP_E", "ADR_CP_I"},
        {"VILLE_E", "ADR_VILLE_I"},      {"SITFAM_E", "SITFAM_I", true},
        {"DT_NAIS_E", "DT_NAIS_I"},      {"DT_NAIS_T_E", "DT_NAIS_T_I"},
        {"LIEU_NAIS_E", "LIEU_NAIS_I"},  {"LIEN_E", "LIEN_I"},
        {"DT_DEC_E", "DT_DEC_I"},        {"DT_DEC_T_E", "DT_DEC_T_I"},
        {"HR_DEC_E", "HR_DEC_I"},        {"CP_DEC_E", "CP_DEC_I"},
        {"VILLE_DEC_E", "VILLE_DEC_I"},  {"ADR_DEC_E", "ADR_DEC_I"},
        {"NUM_ACTE_E", "NUM_ACTE_I"},    {"DEC_COMMUNE_E", "CD_DEC_I"}};
    TRequete q(RunConnexion());
    // The order by deceased key puts the burials of one deceased next to each other, which the
    // comparison with the previous row relies on. Burials without a key come first, as 0.
    if (!select(q, QStringLiteral("select CD_DEF, CD_I, QUAL_I, CD_C, ") + sourceColumns(map) +
                       QStringLiteral(" from KM_INH where ") +
                       withoutPersonKey(RunConnexion(), QStringLiteral("KM_INH"),
                                        QStringLiteral("CD_E_DEFUNT")) +
                       QStringLiteral(" order by coalesce(CD_DEF, 0), CD_I")))
        return 2;
    quint8 r = flushImport();
    int previous = 0;
    for (; !q.Eof(); q.Next()) {
        const int burial = integer(q, QStringLiteral("CD_I"));
        const int concession = integer(q, QStringLiteral("CD_C"));
        int deceased = integer(q, QStringLiteral("CD_DEF"));
        if (deceased < 1)
            Combine(r, AssignDeceasedKey(burial, deceased));
        // QUAL_I is not in the map because its code has to be translated first. The select names
        // it separately for this reason.
        const int title = MapBurialQualifier(integer(q, QStringLiteral("QUAL_I")));
        int key = person;
        const bool same = deceased == previous;
        if (same) {
            // The counter has already moved past the person created for the previous row, so that
            // person is one below it.
            key = person - 1;
        } else {
            std::vector<Value> values = mapRow(q, map);
            setValue(values, "QUAL_E", true, title);
            // A person who comes from a burial is marked as deceased, whatever the record holds.
            setValue(values, "DECEDE_E", true, 1);
            if (!writePerson(*this, key, values))
                r = 2;
            previous = deceased;
        }
        if (!writeLink(*this, link, key, concession, 13, burial))
            r = 2;
        // The condition is on the deceased key, not on the burial, so one update reaches the other
        // burials of the same deceased too. GetBurialDeceased reads these values for the next
        // group.
        if (!writeKey(*this,
                      QStringLiteral("update KM_INH set CD_E_DEFUNT =") + n(key) +
                          QStringLiteral(" where CD_DEF = ") + n(deceased),
                      QStringLiteral("KM_INH"), QStringLiteral("CD_E_DEFUNT"),
                      QStringLiteral("CD_DEF"), deceased, key))
            r = 2;
        const QString kin = text(q, QStringLiteral("LIEN_I"));
        if (!kin.trimmed().isEmpty() && concession != 0)
            if (const int reference = GetConcessionaire(concession); reference > 0)
                Combine(r, AddKinshipLinks(kin, key, kinship, reference));
        ++link;
        // Moves on only when a person was created; a repeated deceased used no new key.
        if (!same)
            ++person;
    }
    Combine(r, flushImport());
    return r;
}

// Creates no person, and so takes no person counter: it works on rows of KM_PERSSUP that carry one
// of four flags. The import's own maps fill none of these columns, so the flagged rows are not
// ones it has just written.
quint8 TMajKalmora::LinkFlaggedPersons(int& link, int& kinship) {
    TRequete q(RunConnexion());
    if (!select(q, QStringLiteral("select CD_E, CD_C, AYANTDROIT_E, MANDATAIRE_E, REPRESENTANT_E, "
                                  "OPTION1_E, LIEN_E from KM_PERSSUP where AYANTDROIT_E = 1 or "
                                  "MANDATAIRE_E = 1 or REPRESENTANT_E = 1 or OPTION1_E = 1 order "
                                  "by CD_E")))
        return 2;
    quint8 r = flushImport();
    for (; !q.Eof(); q.Next()) {
        const int person = integer(q, QStringLiteral("CD_E"));
        const int concession = integer(q, QStringLiteral("CD_C"));
        // Each flag set to 1 gives a link of its own. Person 40 with AYANTDROIT_E and MANDATAIRE_E
        // gets two, with status 7 and 8. The person's own key serves as the source, since there is
        // no other record behind these links.
        for (const auto& [flag, status] :
             {std::pair{"AYANTDROIT_E", 7}, {"OPTION1_E", 10}, {"MANDATAIRE_E", 8},
              {"REPRESENTANT_E", 9}}) {
            if (integer(q, QString::fromLatin1(flag)) != 1)
                continue;
            // A link an earlier run wrote is not written twice.
            if (scalar(RunConnexion(),
                       QStringLiteral("select count(*) from KM_CONC_PERS where CD_E = ") +
                           n(person) + QStringLiteral(" and CD_STATUT_PERS_CONC = ") + n(status) +
                           QStringLiteral(" and ID_EXT = ") + n(person),
                       0) > 0)
                continue;
            if (!writeLink(*this, link, person, concession, status, person))
                r = 2;
            ++link;
        }
        // This text may be read again by a later run. AddKinshipLinks then finds the links of a
        // known kind already there, and it empties the text when it adds the reverse one.
        const QString kin = text(q, QStringLiteral("LIEN_E"));
        if (!kin.trimmed().isEmpty())
            if (const int reference = GetConcessionaire(concession); reference > 0)
                Combine(r, AddKinshipLinks(kin, person, kinship, reference));
    }
    Combine(r, flushImport());
    return r;
}

// ---- group 3: persons linked to the deceased; group 4: contacts ----

quint8 TMajKalmora::ImportDeceasedRelatedPersons(int& person, int& link, int& kinship) {
    // All three passes relate their persons to the deceased of a burial, so they depend on the
    // person keys that ImportBurialDeceased wrote. DEM and DEB are two readings of the same
    // exhumation rows.
    GroupRow row(*this, QStringLiteral("Mise à jour des personnes en lien avec les défunts"));
    quint8 r = ImportBurialDebtors(person, link, kinship);
    row.Step(r, 33);
    Combine(r, ImportExhumationPersons(person, link, QStringLiteral("DEM"), kinship));
    row.Step(r, 66);
    Combine(r, ImportExhumationPersons(person, link, QStringLiteral("DEB"), kinship));
    row.Step(r, 100);
    return r;
}

// Reads the DEB_ columns of the burials and gives status 4. Unlike the debtor of a movement, who
// is related to the concessionaire, this one is related to the deceased of the burial.
quint8 TMajKalmora::ImportBurialDebtors(int& person, int& link, int& kinship) {
    static const std::vector<Mapping> map = {
        {"CD_C", "CD_C", true},          {"QUAL_E", "DEB_QUAL_I", true},
        {"NOM_E", "DEB_NOM_I"},          {"NOM_USA_E", "DEB_NOM_USA_I"},
        {"PREN_E", "DEB_PREN_I"},        {"NUM_RUE_E", "DEB_NUM_RUE_I"},
        {"RUE1_E", "DEB_RUE1_I"},        {"RUE2_E", "DEB_RUE2_I"},
        {"CP_E", "DEB_CP_I"},            {"VILLE_E", "DEB_VILLE_I"},
        {"NUMTEL_E", "DEB_NUMTEL_I"},    {"NUM_MOBILE_E", "DEB_NUM_MOBILE_I"},
        {"MAIL_E", "DEB_MAIL_I"},        {"LIEN_E", "DEB_LIEN_I"}};
    TRequete q(RunConnexion());
    if (!select(q, QStringLiteral("select CD_C, CD_I, ") + sourceColumns(map) +
                       QStringLiteral(" from KM_INH where ") +
                       withoutPersonKey(RunConnexion(), QStringLiteral("KM_INH"),
                                        QStringLiteral("CD_E_DEB")) +
                       QStringLiteral(" order by CD_I")))
        return 2;
    quint8 r = flushImport();
    for (; !q.Eof(); q.Next()) {
        // A burial without a debtor name keeps its CD_E_DEB empty and uses no key.
        if (text(q, QStringLiteral("DEB_NOM_I")).trimmed().isEmpty())
            continue;
        const int burial = integer(q, QStringLiteral("CD_I"));
        if (!writePerson(*this, person, mapRow(q, map)))
            r = 2;
        if (!writeLink(*this, link, person, integer(q, QStringLiteral("CD_C")), 4, burial))
            r = 2;
        if (!writeKey(*this,
                      QStringLiteral("update KM_INH set CD_E_DEB =") + n(person) +
                          QStringLiteral(" where CD_I = ") + n(burial),
                      QStringLiteral("KM_INH"), QStringLiteral("CD_E_DEB"), QStringLiteral("CD_I"),
                      burial, person))
            r = 2;
        const QString kin = text(q, QStringLiteral("DEB_LIEN_I"));
        if (!kin.trimmed().isEmpty())
            if (const int reference = GetBurialDeceased(burial); reference > 0)
                Combine(r, AddKinshipLinks(kin, person, kinship, reference));
        ++link;
        ++person;
    }
    Combine(r, flushImport());
    return r;
}

// One pass for two persons of an exhumation, chosen by the prefix. "DEM" reads DEM_NOM_E and its
// neighbours and writes CD_E_DEM; "DEB" does the same with its own columns. Since the person keys
// are separate, one exhumation can give a person in both calls.
quint8 TMajKalmora::ImportExhumationPersons(int& person, int& link, const QString& prefix,
                                            int& kinship) {
    static const std::vector<Mapping> map = {
        {"QUAL_E", "_QUAL_E", true}, {"NOM_E", "_NOM_E"},
        {"NOM_USA_E", "_USA_E"},     {"PREN_E", "_PREN_E"},
        {"NUM_RUE_E", "_NUM_RUE_E"}, {"RUE1_E", "_RUE1_E"},
        {"RUE2_E", "_RUE2_E"},       {"CP_E", "_CP_E"},
        {"VILLE_E", "_VILLE_E"},     {"LIEN_E", "_LIEN_E"},
        {"NUMTEL_E", "_NUMTEL_E"},   {"NUM_MOBILE_E", "_NUM_MOBILE_E"},
        {"MAIL_E", "_MAIL_E"}};
    const QString personKey = QStringLiteral("CD_E_") + prefix;
    TRequete q(RunConnexion());
    if (!select(q, QStringLiteral("select CD_C, CD_I, NUM_EXH_E, ") + sourceColumns(map, prefix) +
                       QStringLiteral(" from KM_EXH where ") +
                       withoutPersonKey(RunConnexion(), QStringLiteral("KM_EXH"), personKey) +
                       QStringLiteral(" order by NUM_EXH_E")))
        return 2;
    quint8 r = flushImport();
    // DEM gives status 5, and a different prefix gives 6.
    const int status = prefix == QLatin1String("DEM") ? 5 : 6;
    for (; !q.Eof(); q.Next()) {
        if (text(q, prefix + QStringLiteral("_NOM_E")).trimmed().isEmpty())
            continue;
        const int exhumation = integer(q, QStringLiteral("NUM_EXH_E"));
        std::vector<Value> values = mapRow(q, map, prefix);
        // The concession column has no prefix, so it cannot stand in the map, where the prefix
        // would be put in front of it.
        values.insert(values.begin(),
                      {QStringLiteral("CD_C"), true, integer(q, QStringLiteral("CD_C"))});
        if (!writePerson(*this, person, values))
            r = 2;
        if (!writeLink(*this, link, person, integer(q, QStringLiteral("CD_C")), status, exhumation))
            r = 2;
        if (!writeKey(*this,
                      QStringLiteral("update KM_EXH set ") + personKey + u'=' + n(person) +
                          QStringLiteral(" where NUM_EXH_E = ") + n(exhumation),
                      QStringLiteral("KM_EXH"), personKey, QStringLiteral("NUM_EXH_E"), exhumation,
                      person))
            r = 2;
        const QString kin = text(q, prefix + QStringLiteral("_LIEN_E"));
        // The exhumation names its burial in CD_I, and the deceased is found through that burial.
        if (!kin.trimmed().isEmpty())
            if (const int reference = GetBurialDeceased(integer(q, QStringLiteral("CD_I")));
                reference > 0)
                Combine(r, AddKinshipLinks(kin, person, kinship, reference));
        ++link;
        ++person;
    }
    Combine(r, flushImport());
    return r;
}

// Turns the contacts in KM_COMPL into persons with status 3. These records have no person key of
// their own: the key goes into CD_E of the concession, and the concession also stands as the
// source of the link.
quint8 TMajKalmora::ImportContacts(int& person, int& link, int& kinship) {
    static const std::vector<Mapping> map = {
        {"CD_C", "CD_C", true},          {"QUAL_E", "QUAL_CPL", true},
        {"NOM_E", "NOM_CPL"},            {"NOM_JF_E", "NOM_JF_CPL"},
        {"PREN_E", "PREN_CPL"},          {"NUM_RUE_E", "ADR_NUM_RUE_CPL"},
        {"RUE1_E", "ADR_RUE1_CPL"},      {"RUE2_E", "ADR_RUE2_CPL"},
        {"CP_E", "ADR_CP_CPL"},          {"VILLE_E", "ADR_VILLE_CPL"},
        {"NUMTEL_E", "NUMTEL_CPL"},      {"NUM_MOBILE_E", "NUM_MOBILE_CPL"},
        {"MAIL_E", "MAIL_CPL"},          {"DECEDE_E", "DECEDE_CPL", true},
        {"LIEN_E", "LIEN_CPL"}};
    quint8 r = flushImport();
    // Contacts of concessions that no longer exist are deleted before the read, so they are not
    // imported.
    if (!ExecuteSql(QStringLiteral("delete from KM_COMPL where CD_C not in (select CD_C from "
                                   "KM_CO)")))
        r = 2;
    TRequete q(RunConnexion());
    // A contact is read if at least one of its name, maiden name, first name or town columns is
    // not null. A concession whose CD_E is above 0 already got its contact in an earlier run and
    // is left out; where that column does not exist yet, the test is dropped, as the select would
    // fail on it.
    if (!select(q, QStringLiteral("select CD_C, ") + sourceColumns(map) +
                       QStringLiteral(", CD_LIEN_CPL, DISTING_LIEN_CPL from KM_COMPL where "
                                      "(NOM_CPL is not null or NOM_JF_CPL is not null or PREN_CPL "
                                      "is not null or ADR_VILLE_CPL is not null)") +
                       (TMaj::ColumnExists(QStringLiteral("KM_CO"), QStringLiteral("CD_E"))
                            ? QStringLiteral(" and CD_C not in (select CD_C from KM_CO where CD_E "
                                             "> 0)")
                            : QString()) +
                       QStringLiteral(" order by CD_C, CD_CPL")))
        return 2;
    for (; !q.Eof(); q.Next()) {
        const int concession = integer(q, QStringLiteral("CD_C"));
        if (!writePerson(*this, person, mapRow(q, map)))
            r = 2;
        if (!writeLink(*this, link, person, concession, 3, concession))
            r = 2;
        if (!writeKey(*this,
                      QStringLiteral("update KM_CO set CD_E =") + n(person) +
                          QStringLiteral(" where CD_C = ") + n(concession),
                      QStringLiteral("KM_CO"), QStringLiteral("CD_E"), QStringLiteral("CD_C"),
                      concession, person))
            r = 2;
        const QString kin = text(q, QStringLiteral("LIEN_CPL"));
        // A contact is related to the person its own record points to, not to the concessionaire
        // by default. FindContactReference flushes the queue when there is a row key, so it can
        // find persons given their keys a moment ago.
        if (!kin.trimmed().isEmpty())
            if (const int reference =
                    FindContactReference(integer(q, QStringLiteral("CD_LIEN_CPL")),
                                         text(q, QStringLiteral("DISTING_LIEN_CPL")).trimmed(),
                                         concession);
                reference > 0)
                Combine(r, AddKinshipLinks(kin, person, kinship, reference));
        ++link;
        ++person;
    }
    return r;
}

} // namespace dbupgrade
