// Step to version 35 of the cemetery updater: the old invoicing (invoices, lines, tariff
// nomenclature, payment modes, VAT settings and the charges kept in the movements, burials and
// exhumations) moves into the invoicing tables, inside one transaction; the old columns and
// tables go only once everything they held has arrived.
#include "FormatSettings.h"
#include "RtlFormat.h"
#include "RtlMath.h"
#include "UCimSql.h"
#include "UConnexion.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "UMajKalmora.h"
#include "URunConnexion.h"

#include "UMajMainMenu.h"
#include "URequete.h"
#include "UTable.h"
#include <QRegularExpression>

#include <cmath>

namespace dbupgrade {

namespace {

// Keys and counters go into the statement texts through this, as plain decimal digits without
// grouping or locale: 1200 is written 1200, so a number needs neither quotes nor a parameter.
QString n(qint64 v) {
    return QString::number(v);
}
// An invalid value gives a null string here, which isNull() tells from an empty one. The
// concession rows rely on that difference: there a null designation means one still to be read, an
// empty one a designation that is known to be blank.
QString text(const TRequete& q, const char* column) {
    return q.FieldValue(QString::fromLatin1(column)).toString();
}
int integer(const TRequete& q, const char* column) {
    return cim::ToInt(q.FieldValue(QString::fromLatin1(column)));
}
// A blank or unreadable column counts as 0, since AmountValue gives 0 for both, so the tests
// "greater than 0" in the transfers take it as no charge. Rounding at the read means that later
// comparisons and sums start from whole cents: "12,5" gives 12.5.
double amount(const TRequete& q, const char* column) {
    return TMajKalmora::RoundCents(
        TMajKalmora::AmountValue(q.FieldValue(QString::fromLatin1(column))));
}
// A selection of the conversion: errors logged, no script file.
bool select(TRequete& q, const QString& sql) {
    // True says that the statement ran, not that it found a row, so callers look at Eof() before
    // they read a field. With ShowErrors off the caller has to act on false itself, by returning 2
    // or by falling back on a later read.
    q.SetSql(sql);
    q.ShowErrors = false;
    return cim::Run(q);
}
// A value the statement's text holds as written: "null" is none.
QVariant literal(const QString& t) {
    // Amounts are prepared as statement text, where null is the SQL keyword. The grouped form of
    // the same row binds values instead, and there the word would arrive as a four-letter text, so
    // it is turned into an empty value first.
    return t == QLatin1String("null") ? QVariant() : QVariant(t);
}
const QString admin = QStringLiteral("CIM_ADMIN");
// Dates are eight characters with the year first, so comparing them as texts follows the calendar:
// "20011231" is below this limit and means francs, "20020101" is not and means euros. An empty
// date sorts below it too and so counts as francs.
const QString euroLimit = QStringLiteral("20020101");

// Charge kinds and their link tables.
QString chargeColumn(const QString& kind) {
    // The kind is the suffix of the link table and picks the charge's key column: MVT goes with
    // CD_M, INH with CD_I. Whatever is neither of these is taken as an exhumation, so a fourth
    // kind would need its own test here and in chargeType.
    if (kind == QLatin1String("MVT"))
        return QStringLiteral("CD_M");
    if (kind == QLatin1String("INH"))
        return QStringLiteral("CD_I");
    return QStringLiteral("NUM_EXH_E");
}
// These numbers are the ID_TYPE_ART values of KM_TYPE_ART and have to agree with articleTypeOf: a
// burial line asks for type 2, which is also what a CONC_INHUM article receives, so
// EnsureArticleType normally finds the pair already there.
int chargeType(const QString& kind) {
    if (kind == QLatin1String("MVT"))
        return 1;
    if (kind == QLatin1String("INH"))
        return 2;
    return 3;
}
// Three concession types share number 1, burials have 2 and exhumations 3, in step with
// chargeType. A type outside the five named here, an empty one included, falls to 7.
int articleTypeOf(const QString& type) {
    if (type == QLatin1String("CONC_ATTR") || type == QLatin1String("CONC_RENOUV") ||
        type == QLatin1String("CONC_AUTRE"))
        return 1;
    if (type == QLatin1String("CONC_INHUM"))
        return 2;
    if (type == QLatin1String("CONC_EXHUM"))
        return 3;
    return 7;
}

// The texts are UTF-8 because the labels carry accents, so they are read with fromUtf8; fromLatin1
// would turn each accented letter into two wrong characters.
struct FixedArticle {
    const char* Type;
    const char* Chapter;
    const char* Mnemonic;
    const char* Label;
};
// The order counts: AddFixedTakeoverArticles numbers the entries from 1 and gives the seventh and
// eighth, the two REMBOURSEMENT rows, a second type. A new entry therefore belongs at the end.
// Type, chapter and mnemonic are also what the transfers search for, so a text changed here must
// change in their criteria too.
const FixedArticle fixedArticles[] = {
    {"CONC_AUTRE", "ENREG_PERPET_R", "ENREG", "Enregistrement des perpétuelles reprises"},
    {"CONC_INHUM", "REGLT_INHUM_R", "REGLT", "Règlement des inhumations reprises"},
    {"CONC_AUTRE", "DROITS_R", "TIMBRE_R", "Timbre des concessions reprises"},
    {"CONC_AUTRE", "TSUPC_R", "TSUPC1_R", "Tarif supplémentaire 1, pour les concessions reprises"},
    {"CONC_AUTRE", "TSUPC_R", "TSUPC2_R", "Tarif supplémentaire 2, pour les concessions reprises"},
    {"CONC_AUTRE", "REGLT_MVT_AUTRE_R", "REGLT",
     "Règlement pour les autres mouvements sur concessions (reprises)"},
    {"CONC_AUTRE", "REGLT_MVT_AUTRE_R", "REMBOURSEMENT",
     "Remboursement sur concessions (reprises)"},
    {"CONC_AUTRE", "REGLT_MVT_AUTRE", "REMBOURSEMENT", "Remboursement sur mouvement"},
    {"CONC_AUTRE", "DROITS", "ENREG", "Enregistrement des perpétuelles"},
    {"CONC_INHUM", "TSUPI_R", "TSUPI1_R", "Tarif supplémentaire 1, pour les inhumations reprises"},
    {"CONC_INHUM", "TSUPI_R", "TSUPI2_R", "Tarif supplémentaire 2, pour les inhumations reprises"},
};

// Builds the search list for TMyArticles::Find, where the position of a text decides what it is
// compared with: type, chapter, mnemonic, then the rest. A list of three leaves the reference
// date, the prices and the key unchecked.
QStringList criteria(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// The columns dropped once the charges are invoices.
const char* const movementCharges[] = {
    "PRIX_M",        "PRIX_E_M",      "REGLT_EURO_M", "ENREG_E_M",     "ENREG_M",
    "TIMBRE_M",      "TIMBRE_E_M",    "MODE_REGLT_M", "REF_REGLT_M",   "NUM_QUIT_M",
    "DT_QUIT_M",     "TARIF1_M",      "TARIF1_E_M",   "TARIF2_M",      "TARIF2_E_M",
    "NUM_QUIT_T1_M", "NUM_QUIT_T2_M", "TARIF1_HT_M",  "TARIF1_HT_E_M", "TARIF2_HT_M",
    "TARIF2_HT_E_M", "TARIF1_TVA_M",  "TARIF2_TVA_M"};
// NUM_QUIT_I has an index of the same name on KM_INH, which dropOldModel removes before it goes
// through this list.
const char* const burialCharges[] = {
    "PRIX_I",        "PRIX_E_I",    "REGLT_EURO_I",  "MODE_REGLT_I", "REF_REGLT_I", "NUM_QUIT_I",
    "DT_QUIT_I",     "TARIF1_I",    "TARIF1_E_I",    "TARIF2_I",     "TARIF2_E_I",  "TARIF1_HT_I",
    "TARIF1_HT_E_I", "TARIF2_HT_I", "TARIF2_HT_E_I", "TARIF1_TVA_I", "TARIF2_TVA_I"};
// In KM_EXH the last _E belongs to the table's own naming, so PRIX_E is the amount in francs and
// PRIX_E_E the one in euros. TransferExhumationPayments reads the pairs in that order.
const char* const exhumationCharges[] = {"PRIX_E",       "PRIX_E_E",     "PRIX_VAC_E",
                                         "PRIX_VAC_E_E", "REGLT_EURO_E", "MODE_REGLT_E",
                                         "REF_REGLT_E",  "NUM_QUIT_E",   "DT_QUIT_E"};

} // namespace

// ---- values ----

double TMajKalmora::AmountValue(const QVariant& value, bool* ok) {
    // A decimal comma is accepted as a point, so "12,50" and "12.50" both give 12.5. A grouped
    // number such as "1 234,50" does not convert and counts as unreadable.
    const QString t = value.toString().trimmed().replace(u',', u'.');
    // Blank is a valid zero and sets ok to true, unlike a text that is no number, which gives 0
    // with ok false. TransferVatRates needs the difference to tell an unusable rate, and the payer
    // tests use ok to refuse the word "null".
    if (t.isEmpty()) {
        if (ok)
            *ok = true;
        return 0;
    }
    bool good = false;
    const double d = t.toDouble(&good);
    if (ok)
        *ok = good;
    return good ? d : 0;
}

// Amounts pass through here before they are written or compared, so the statements and the running
// totals carry the same cents: 15.2449 becomes 15.24.
double TMajKalmora::RoundCents(double value) {
    return rtl::RoundTo(value, -2);
}

QString TMajKalmora::AmountText(double value) {
    // Two decimals at most, shortest form, a point whatever the settings.
    QString t = QString::number(RoundCents(value), 'f', 2);
    // The zeros are cut only behind a decimal point, so that whole hundreds keep their own zeros:
    // "100.00" shrinks to "100." and then to "100", "12.50" to "12.5".
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    // A tiny negative amount such as -0.001 rounds to minus zero and would come out as "-0"; it is
    // written as a plain 0.
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t;
}

// The rate is written with two digits on each side of the point, so 5.5 gives 05.50, which SQL
// reads as the number 5.5. The invariant settings keep the point on a machine whose decimal sign
// is a comma, where the statement would otherwise hold one value too many.
QString TMajKalmora::VatRateText(double value) {
    return rtl::FormatFloat(QStringLiteral("00.00"), value, rtl::FormatSettings::Invariant());
}

// 6.55957 francs to the euro is the official fixed rate. The result is rounded to the cent: 100
// francs give 15.2449, written as 15.24.
double TMajKalmora::EurosFromFrancs(double francs) {
    return RoundCents(francs / 6.55957);
}

QString TMajKalmora::priceText(double value, bool nullWhenNotPositive) const {
    // With the flag set, zero and negative amounts become the SQL word null, so an old invoice
    // without a franc total stays empty rather than showing 0. The test is written as "not greater
    // than 0" so that a value that is no number ends up there as well.
    if (nullWhenNotPositive && !(value > 0))
        return QStringLiteral("null");
    return AmountText(value);
}

// ---- the article list ----

int TMajKalmora::TMyArticles::Find(const QStringList& c) const {
    // The nine texts of an article are, by position, type, chapter, mnemonic, reference date, the
    // prices excluding and including tax in euros, the same in francs, and the key. An empty
    // criterion fits anything, and positions past the end of the list are not looked at. The first
    // article that fits wins, in the order in which they were added.
    for (const TArticle& a : items_) {
        bool match = true;
        for (int i = 0; i < c.size() && i < 9 && match; ++i)
            match = c.at(i).isEmpty() || c.at(i) == a.Text(i);
        // The result is the article's key, not its place in the list; IndexOfId leads back to the
        // place. Callers test the key with "> 0" or "< 1", so the -1 for nothing found must stay
        // below 1.
        if (match)
            return cim::ToInt(a.Text(8), -1);
    }
    return -1;
}

// GetArticle wants a place in the list while Find returns a key, so a tariff that was found is
// looked up again here before its prices are compared.
int TMajKalmora::TMyArticles::IndexOfId(int key) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (cim::ToInt(items_[i].Text(8), -1) == key)
            return int(i);
    return -1;
}

// These caches hold for one run of the conversion. They are emptied before it, so that keys and
// rows of an earlier run are not taken up, and again at the end of the step. As carriedSettings_
// goes with them, this must not be called between the transfers that fill it and the clean-up that
// deletes those settings.
void TMajKalmora::ResetInvoicingState() {
    keyCounters_.clear();
    articles_ = TMyArticles();
    referenceDates_.clear();
    invoiceNumbers_.clear();
    invoiceTotals_.clear();
    articleRows_.clear();
    concessionRows_.clear();
    concessionsPreloaded_ = false;
    vatIds_.clear();
    articleTypes_.clear();
    carriedSettings_.clear();
}

// Each article is read once, and later lines take the stored copy. The pointer leads into the
// cache and so holds until ResetInvoicingState empties it. A null pointer means that the read
// failed; that is not stored, so the next call tries again.
const TMajKalmora::ArticleRow* TMajKalmora::articleRow(int article) {
    const auto it = articleRows_.find(article);
    if (it != articleRows_.end())
        return &it->second;
    TRequete q(RunConnexion());
    if (!select(q, QStringLiteral("select UNITE_ART, LIBELLE_ART, PUHT_FR_ART, PUHT_EURO_ART, "
                                  "ID_TVA, PUTTC_FR_ART, PUTTC_EURO_ART from FA_ARTICLES where "
                                  "ID_ART = ") +
                       n(article)))
        return nullptr;
    // An article that is not in the table is stored as well, with the defaults of the row, so the
    // same missing key does not cost a read per line.
    ArticleRow a;
    if (!q.Eof()) {
        a.Found = true;
        a.Unit = text(q, "UNITE_ART");
        a.Label = text(q, "LIBELLE_ART");
        a.HtFr = amount(q, "PUHT_FR_ART");
        a.HtEuro = amount(q, "PUHT_EURO_ART");
        a.TtcFr = amount(q, "PUTTC_FR_ART");
        a.TtcEuro = amount(q, "PUTTC_EURO_ART");
        a.Vat = integer(q, "ID_TVA");
    }
    return &articleRows_.emplace(article, a).first->second;
}

// ---- shared routines ----

bool TMajKalmora::InsertInvoicingRow(const QString& sql,
                                     const std::vector<std::pair<QString, QVariant>>& params,
                                     const QString& table, const QString& columns,
                                     const QVariantList& values, int rank) {
    // Callers give the same row twice: as a complete statement with its parameters, and as a
    // column list with values. Without an open group the statement runs at once; with one, the
    // second form can be written together with others. The two must be kept in step, for a column
    // added to one alone would be filled in one mode and missing in the other.
    if (!invoiceWrites_)
        return cim::Exec(RunConnexion(), sql, params, this);
    // One placeholder per value, in order: three values give ":b0, :b1, :b2". Their number and
    // order must match the column list, which is not checked here.
    QStringList places;
    for (qsizetype i = 0; i < values.size(); ++i)
        places << QStringLiteral(":b") + n(i);
    // Callers choose the rank along the foreign keys: 0 for invoice headers and payments, 1 for
    // rows that refer to those, 2 for the links that refer to invoice lines. A new kind of row
    // needs a rank above that of every row it points to.
    return invoiceWrites_->Insert(sql, params,
                                  QStringLiteral("insert into ") + table + QStringLiteral(" (") +
                                      columns + QStringLiteral(") values (") +
                                      places.join(QStringLiteral(", ")) + u')',
                                  values, rank);
}

// Gives the base for new keys; the caller adds 1 for the first one. A table without rows gives 0,
// so numbering starts at 1, while a read that failed gives -1.
int TMajKalmora::MaxValue(const QString& column, const QString& table) {
    TRequete q(RunConnexion());
    if (!select(q, QStringLiteral("select max(") + column + QStringLiteral(") as maxVal from ") +
                       table))
        return -1;
    return q.Eof() ? 0 : cim::ToInt(q.FieldValue(QStringLiteral("maxVal")));
}

// A counter is one text, the table's name, "=" and the last key given, such as "FA_FACTURE=41".
// The "=" belongs to the searched prefix, so a table whose name merely begins alike is not
// mistaken for it. A second registration changes nothing; reading the maximum again would miss
// rows that still wait in the group.
void TMajKalmora::RegisterKeyCounter(const QString& table, const QString& column) {
    const QString prefix = table + u'=';
    for (const QString& e : keyCounters_)
        if (e.startsWith(prefix))
            return;
    keyCounters_ << prefix + n(MaxValue(column, table));
}

// Hands out the last key used and moves the counter on, so the caller must add 1: a counter at 41
// returns 41, now holds 42, and the new row gets 42. A table that was not registered gives 0 on
// each call and counts nothing, so RegisterKeyCounter has to come first.
int TMajKalmora::ReserveKey(const QString& table) {
    const QString prefix = table + u'=';
    for (QString& e : keyCounters_)
        if (e.startsWith(prefix)) {
            const int v = e.mid(prefix.size()).toInt();
            e = prefix + n(v + 1);
            return v;
        }
    return 0;
}

// Three kinds of answer: the rate's key, 0 when the table does not have the rate, and -1 for a
// blank, zero or unreadable rate or a failed read. Both 0 and -1 can be stored in a line's ID_TVA,
// since that column has no foreign key in the table made here.
int TMajKalmora::FindVatRateId(const QString& rate) {
    const QString t = rate.trimmed();
    if (t.isEmpty() || cim::IsZeroText(t))
        return -1;
    bool ok = false;
    const double v = AmountValue(t, &ok);
    if (!ok)
        return -1;
    // The rate is brought to its shortest form before it serves as key of the cache and as text of
    // the query, so "20", "20,0" and "20.00" share one entry and one read.
    const QString value = AmountText(v);
    const auto it = vatIds_.find(value);
    if (it != vatIds_.end())
        return it->second;
    TRequete q(RunConnexion());
    if (!select(q, QStringLiteral("select ID_TVA from FA_TVA where VAL_TVA = ") + value))
        return -1;
    return vatIds_[value] = q.Eof() ? 0 : integer(q, "ID_TVA");
}

quint8 TMajKalmora::LinkInvoiceLine(const QString& kind, int line, int charge) {
    // The link's foreign key refuses a charge that is no row; SQLite does not check it.
    if (charge <= 0)
        return 2;
    // The table's name is built from the kind, so MVT leads to KM_LIGNE_FACT_MVT with the columns
    // ID_LIGNE_FACT and CD_M. The kind must be one of the three for which CreateInvoiceLinkTables
    // makes a table. Rank 2 places the link after the line it refers to.
    const QString table = QStringLiteral("KM_LIGNE_FACT_") + kind;
    const QString columns = QStringLiteral("ID_LIGNE_FACT, ") + chargeColumn(kind);
    return StatementResult(InsertInvoicingRow(QStringLiteral("insert into ") + table + u'(' +
                                                  columns + QStringLiteral(") values (") + n(line) +
                                                  QStringLiteral(", ") + n(charge) + u')',
                                              {}, table, columns, {line, charge}, 2));
}

quint8 TMajKalmora::EnsureArticleType(const QString& kind, int article) {
    const int type = chargeType(kind);
    // Pairs known from this run are answered without a read. That also keeps script-only mode from
    // writing the same insert twice, since there the table would not yet show the first one.
    if (articleTypes_.count({article, type}))
        return 0;
    quint8 r = 0;
    TRequete q(RunConnexion());
    bool present = false;
    if (!select(q, QStringLiteral("select count(*) as nbArt from KM_TYPE_ART where ID_ART = ") +
                       n(article) + QStringLiteral(" and ID_TYPE_ART = ") + n(type)))
        r = 2;
    else
        present = !q.Eof() && integer(q, "nbArt") > 0;
    // When the count could not be read, the pair is taken as absent and the insert is still tried,
    // but the result stays 2. The pair is remembered only after a clean pass, so a later line with
    // the same article checks again.
    if (!present &&
        !cim::Exec(RunConnexion(),
                   QStringLiteral("insert into KM_TYPE_ART (ID_ART, ID_TYPE_ART) values (") +
                       n(article) + u',' + n(type) + u')',
                   {}, this))
        r = 2;
    if (r == 0)
        articleTypes_.insert({article, type});
    return r;
}

quint8 TMajKalmora::AddArticleType(int article, int type) {
    // There is no look at the table first: the pair has to be new, as the primary key on article
    // and type refuses a second one. EnsureArticleType is the variant for a pair that may exist
    // already. A pair that was written is remembered, so that EnsureArticleType need not ask for
    // it.
    const quint8 r = StatementResult(
        cim::Exec(RunConnexion(),
                  QStringLiteral("insert into KM_TYPE_ART (ID_ART, ID_TYPE_ART) values (") +
                      n(article) + QStringLiteral(", ") + n(type) + u')',
                  {}, this));
    if (r == 0)
        articleTypes_.insert({article, type});
    return r;
}

quint8 TMajKalmora::AddArticleTypes(const std::vector<std::pair<int, int>>& types, bool grouped) {
    quint8 r = 0;
    // Script-only mode, or a call without grouping, takes the pairs one by one through
    // AddArticleType. The grouped way below must leave the same trace: result 2 if a pair was
    // refused, and the accepted pairs in articleTypes_.
    if (!grouped || IsScriptOnly()) {
        for (const auto& [article, type] : types)
            Combine(r, AddArticleType(article, type));
        return r;
    }
    QStringList inserts;
    for (const auto& [article, type] : types)
        inserts << QStringLiteral("insert into KM_TYPE_ART (ID_ART, ID_TYPE_ART) values (") +
                       n(article) + QStringLiteral(", ") + n(type) + u')';
    // The callback reports a refused statement by its place in the list. As the inserts are built
    // in the order of types, that place is also the pair's, so one refusal does not keep the other
    // pairs from being remembered.
    std::vector<bool> refused(types.size(), false);
    ExecuteEachCounted(inserts, [&](size_t i) { refused[i] = true; });
    for (size_t i = 0; i < types.size(); ++i) {
        if (refused[i])
            r = 2;
        else
            articleTypes_.insert(types[i]);
    }
    return r;
}

quint8 TMajKalmora::AddInvoicePayment(int invoice, int currency, int mode, const QString& totalFr,
                                      const QString& totalEuro, const QString& date,
                                      const QString& reference, const QString& receipt,
                                      const QString& receiptDate, const QString& payer) {
    // A blank payer becomes the word "null", which does not convert to a number below, so the
    // payment is written without a person. The callers may pass the word themselves for the same
    // effect.
    const QString who = payer.trimmed().isEmpty() ? QStringLiteral("null") : payer.trimmed();
    // Writes a payment, its share in the invoice and, if the payer is a known number, two links to
    // that person. The totals arrive as statement text and may be the word null. A failed insert
    // sets the result to 2, but the remaining ones are still tried, so that the report shows their
    // errors as well.
    const int payment = ReserveKey(QStringLiteral("FA_REGLEMENT")) + 1;
    quint8 r = 0;
    if (!InsertInvoicingRow(
            QStringLiteral("insert into FA_REGLEMENT (ID_REGLT, TOTAL_REGLT_FR, "
                           "TOTAL_REGLT_EURO, REGLT_EURO, DT_REGLT, REF_REGLT, NUM_QUIT, "
                           "DT_QUIT, ID_MODE_REGLT)values (") +
                n(payment) + QStringLiteral(", ") + totalFr + QStringLiteral(", ") + totalEuro +
                QStringLiteral(", '") + n(currency) +
                QStringLiteral("', :pDT_REGLT, :pREF_REGLT, :pNUM_QUIT, :pDT_QUIT, ") + n(mode) +
                u')',
            {{QStringLiteral("pDT_REGLT"), date},
             {QStringLiteral("pREF_REGLT"), reference},
             {QStringLiteral("pNUM_QUIT"), receipt},
             {QStringLiteral("pDT_QUIT"), receiptDate}},
            QStringLiteral("FA_REGLEMENT"),
            QStringLiteral("ID_REGLT, TOTAL_REGLT_FR, TOTAL_REGLT_EURO, REGLT_EURO, DT_REGLT, "
                           "REF_REGLT, NUM_QUIT, DT_QUIT, ID_MODE_REGLT"),
            {payment, literal(totalFr), literal(totalEuro), n(currency), date, reference, receipt,
             receiptDate, mode},
            0))
        r = 2;
    // The invoice is settled in full by one payment, so the share repeats the payment's totals.
    // Rank 1, because the row refers to both the invoice and the payment, which are written with
    // rank 0.
    if (!InsertInvoicingRow(
            QStringLiteral("insert into FA_PAIEMENT (ID_FACT, ID_REGLT, TOTAL_PAIEMENT_FR, "
                           "TOTAL_PAIEMENT_EURO ) values (") +
                n(invoice) + QStringLiteral(", ") + n(payment) + QStringLiteral(", ") + totalFr +
                QStringLiteral(", ") + totalEuro + u')',
            {}, QStringLiteral("FA_PAIEMENT"),
            QStringLiteral("ID_FACT, ID_REGLT, TOTAL_PAIEMENT_FR, TOTAL_PAIEMENT_EURO"),
            {invoice, payment, literal(totalFr), literal(totalEuro)}, 1))
        r = 2;
    // The payer is a text that may be "null", blank or a number. Only a readable number above 0
    // gets links; "0", which old rows can hold for no person, gets none.
    bool ok = false;
    const qint64 person = qint64(AmountValue(who, &ok));
    if (ok && person > 0) {
        const int link = ReserveKey(QStringLiteral("KM_CONC_PERS")) + 1;
        if (!InsertInvoicingRow(
                QStringLiteral("insert into KM_REGLT_PERS (ID_REGLT, CD_E) values (") + n(payment) +
                    QStringLiteral(", ") + n(person) + u')',
                {}, QStringLiteral("KM_REGLT_PERS"), QStringLiteral("ID_REGLT, CD_E"),
                {payment, person}, 1))
            r = 2;
        // Status 14 marks the person attached to an invoice, whose key goes into ID_EXT.
        // TransferOldInvoices deletes the rows of that status before it starts, so the ones
        // written here do not stand beside older ones.
        if (!InsertInvoicingRow(QStringLiteral("insert into KM_CONC_PERS (CD_CONC_PERS, CD_E, "
                                               "CD_STATUT_PERS_CONC, ID_EXT ) values (") +
                                    n(link) + QStringLiteral(", ") + n(person) +
                                    QStringLiteral(", 14, ") + n(invoice) + u')',
                                {}, QStringLiteral("KM_CONC_PERS"),
                                QStringLiteral("CD_CONC_PERS, CD_E, CD_STATUT_PERS_CONC, ID_EXT"),
                                {link, person, 14, invoice}, 1))
            r = 2;
    }
    return r;
}

// ---- the tables ----

quint8 TMajKalmora::CreateInvoicingTables() {
    // Keys have the same type in the new tables and in their foreign keys, chosen once for the
    // engine, so that the columns on both sides of a reference agree.
    const QString k = cim::KeyType(Kind());
    const QString nn = QStringLiteral(" NOT NULL");
    auto dec = [this] { return TdbType::DecimalType(8, 2); };
    const QString c8 = TdbType::CharType(8);
    using cim::BlockColumn;
    struct Entry {
        const char* Caption;
        cim::TableBlock Block;
    };
    // The order follows the foreign keys: invoices and articles come before the lines, invoices
    // and payments before FA_PAIEMENT, and the lines before the table that links a line to its
    // origin. A table moved ahead of one it refers to could not be created where the engine checks
    // the reference. NUM_QUIT holds 15 characters, the limit that CheckRowsForVersion35 tests
    // beforehand.
    const std::vector<Entry> tables = {
        {" Création de la table Facture ",
         {QStringLiteral("FA_FACTURE"),
          {{"ID_FACT", k, nn},
           {"NUM_FACT", k, {}},
           {"STATUT_FA", TdbType::NumberType(1), {}},
           {"DT_ENREG", c8, {}},
           {"DT_FACT", c8, {}},
           {"TOTAL_HT_FR", dec(), {}},
           {"TOTAL_HT_EURO", dec(), {}},
           {"TOTAL_TTC_FR", dec(), {}},
           {"TOTAL_TTC_EURO", dec(), {}},
           {"TOTAL_TVA_FR", dec(), {}},
           {"TOTAL_TVA_EURO", dec(), {}},
           {"OBSERVATIONS", TdbType::VarCharType(2000), {}},
           {"DT_DERN_RELANCE", c8, {}},
           {"NB_RELANCE", TdbType::NumberType(2), {}},
           {"TYPE_REMISE", TdbType::NumberType(9), {}},
           {"MONTANT_REMISE", dec(), {}},
           {"DUREE_VAL_DEVIS", TdbType::VarCharType(7), {}},
           {"DT_EXP_DEVIS", c8, {}}},
          QStringLiteral("PK_ID_FACT"),
          QStringLiteral("ID_FACT"),
          {},
          QStringLiteral("15M")}},
        {" Création de la table TVA ",
         {QStringLiteral("FA_TVA"),
          {{"ID_TVA", k, nn}, {"VAL_TVA", TdbType::DecimalType(4, 2), {}}, {"DT_FIN_TVA", c8, {}}},
          QStringLiteral("PK_ID_TVA"),
          QStringLiteral("ID_TVA"),
          {},
          QStringLiteral("32K"),
          QStringLiteral("32K")}},
        {" Création de la table des articles ",
         {QStringLiteral("FA_ARTICLES"),
          {{"ID_ART", k, nn},
           {"NUM_ART", k, {}},
           {"ID_ZUZOV", k, {}},
           {"TYPE_ART", TdbType::VarCharType(20), {}},
           {"CHAP_ART", TdbType::VarCharType(100), {}},
           {"MNEMO_ART", TdbType::VarCharType(20), {}},
           {"LIBELLE_ART", TdbType::VarCharType(250), {}},
           {"PRECIS_ART", TdbType::VarCharType(250), {}},
           {"PUHT_FR_ART", dec(), {}},
           {"PUHT_EURO_ART", dec(), {}},
           {"ID_TVA", TdbType::NumberType(2), {}},
           {"UNITE_ART", TdbType::VarCharType(20), {}},
           {"BUDGET_ART", TdbType::NumberType(4), {}},
           {"PUTTC_FR_ART", dec(), {}},
           {"PUTTC_EURO_ART", dec(), {}},
           {"DT_REF_ART", c8, {}},
           {"ID_SITE", TdbType::NumberType(4), {}}},
          QStringLiteral("PK_ID_ART"),
          QStringLiteral("ID_ART"),
          {},
          QStringLiteral("15M")}},
        {" Création de la table Lignes de facture ",
         {QStringLiteral("FA_LIGNE_FACTURE"),
          {{"ID_LIGNE_FACT", k, nn},
           {"ID_TVA", k, {}},
           {"ID_FACT", k, nn},
           {"ID_ART", k, nn},
           {"PUHT_FR", dec(), {}},
           {"PUHT_EURO", dec(), {}},
           {"PUTTC_FR", dec(), {}},
           {"PUTTC_EURO", dec(), {}},
           {"QTE_ART", dec(), {}},
           {"TOTAL_FR", dec(), {}},
           {"TOTAL_EURO", dec(), {}},
           {"TOTAL_TTC_F", dec(), {}},
           {"TOTAL_TTC_E", dec(), {}},
           {"UNITE_ART", TdbType::VarCharType(20), {}},
           {"LIB_ART", TdbType::VarCharType(250), {}},
           {"TYPE_REMISE", TdbType::NumberType(9), {}},
           {"MONTANT_REMISE", dec(), {}}},
          QStringLiteral("PK_ID_LIGNE_FACT"),
          QStringLiteral("ID_LIGNE_FACT"),
          {{"FK_ID_FACT_LIGNE_FACT", "ID_FACT", "FA_FACTURE", "ID_FACT"},
           {"FK_ID_ART_LIGNE_FACT", "ID_ART", "FA_ARTICLES", "ID_ART"}},
          QStringLiteral("15M")}},
        {" Création de la table Modes de règlements ",
         {QStringLiteral("FA_MREGLT"),
          {{"ID_MREGLT", k, nn},
           {"LIB_MREGLT", TdbType::VarCharType(50), {}},
           {"TYPE_MREGLT", TdbType::NumberType(1), {}}},
          QStringLiteral("PK_ID_MREGLT"),
          QStringLiteral("ID_MREGLT"),
          {},
          QStringLiteral("32K"),
          QStringLiteral("32K")}},
        {" Création de la table Règlements ",
         {QStringLiteral("FA_REGLEMENT"),
          {{"ID_REGLT", k, nn},
           {"ID_QUIT", k, {}},
           {"TOTAL_REGLT_FR", dec(), {}},
           {"TOTAL_REGLT_EURO", dec(), {}},
           {"REGLT_EURO", TdbType::CharType(1), {}},
           {"TYPE_REGLT", TdbType::NumberType(1), {}},
           {"DT_REGLT", c8, {}},
           {"REF_REGLT", TdbType::VarCharType(50), {}},
           {"NUM_QUIT", TdbType::VarCharType(15), {}},
           {"DT_QUIT", c8, {}},
           {"ID_MODE_REGLT", TdbType::NumberType(9), {}},
           {"BANQUE", TdbType::VarCharType(100), {}},
           {"NUM_CHEQUE", TdbType::VarCharType(50), {}},
           {"NUM_BANQUE", TdbType::VarCharType(20), {}},
           {"NUM_COMPTE", TdbType::VarCharType(20), {}},
           {"NOM_TIREUR", TdbType::VarCharType(150), {}}},
          QStringLiteral("PK_ID_REGLT"),
          QStringLiteral("ID_REGLT")}},
        {" Création de la table Paiement ",
         {QStringLiteral("FA_PAIEMENT"),
          {{"ID_FACT", k, {}},
           {"ID_REGLT", k, {}},
           {"TOTAL_PAIEMENT_FR", dec(), {}},
           {"TOTAL_PAIEMENT_EURO", dec(), {}}},
          QStringLiteral("PK_PAIEMENT"),
          QStringLiteral("ID_FACT, ID_REGLT"),
          {{"FK_ID_FACT_PAIEMENT", "ID_FACT", "FA_FACTURE", "ID_FACT"},
           {"FK_ID_REGLT", "ID_REGLT", "FA_REGLEMENT", "ID_REGLT"}}}},
        {" Création de la table Ligne facture provenance ",
         {QStringLiteral("FA_LIGNE_FACT_ORIG"),
          {{"ID_LIGNE_F_ORIG", k, nn}, {"ID_LIGNE_F_DEST", k, nn}},
          QStringLiteral("PK_ID_LIGNE_FACT_ORIG"),
          QStringLiteral("ID_LIGNE_F_ORIG, ID_LIGNE_F_DEST"),
          {{"FK_ID_LIGNE_F_ORIG", "ID_LIGNE_F_ORIG", "FA_LIGNE_FACTURE", "ID_LIGNE_FACT"},
           {"FK_ID_LIGNE_F_DEST", "ID_LIGNE_F_DEST", "FA_LIGNE_FACTURE", "ID_LIGNE_FACT"}}}},
    };
    quint8 r = 0;
    int last = -1;
    for (const Entry& e : tables) {
        last = AddStatusRow(QString::fromUtf8(e.Caption));
        Combine(r, cim::CreateBlock(*this, e.Block));
        // On engines other than Oracle the rights on these two tables are not granted here, while
        // the remaining tables get theirs on each engine.
        const bool oracleOnly =
            e.Block.Name == QLatin1String("FA_FACTURE") || e.Block.Name == QLatin1String("FA_TVA");
        // The result covers all tables so far, so after one failure the later tables are still
        // attempted but receive no grants.
        if (r != 2 && (!oracleOnly || cim::IsOracle(Kind())))
            Combine(r, GrantTableToUsers(QStringLiteral("SELECT, INSERT, UPDATE, DELETE"),
                                         e.Block.Name));
    }
    // The revenue offices' table is there only where the revenue office shares the database;
    // a site without one has no office to date.
    if (TableExists(QStringLiteral("RG_ZUZOV")))
        Combine(r, AddColumn(QStringLiteral("RG_ZUZOV"), QStringLiteral("DT_FIN_R"),
                             TdbType::CharType(8)));
    // Each table has its own status row, but the combined result is set on the last one, whichever
    // table caused it.
    SetRowResult(last, r);
    return r;
}

quint8 TMajKalmora::CreateInvoiceLinkTables() {
    const QString k = cim::KeyType(Kind());
    // These tables refer to the lines, articles and payments, so CreateInvoicingTables has to run
    // first. The primary keys are pairs, which allows one line to be linked to several charges and
    // one charge to several lines, but refuses the same pair twice.
    const std::vector<cim::TableBlock> blocks = {
        {QStringLiteral("KM_LIGNE_FACT_MVT"),
         {{"ID_LIGNE_FACT", k, {}}, {"CD_M", k, {}}},
         QStringLiteral("PK_CD_LIGNE_FACT_MVT"),
         QStringLiteral("ID_LIGNE_FACT, CD_M"),
         {{"FK_ID_LIGNE_FACT_MVT", "ID_LIGNE_FACT", "FA_LIGNE_FACTURE", "ID_LIGNE_FACT"},
          {"FK_CD_M_MVT", "CD_M", "KM_MVT", "CD_M"}}},
        {QStringLiteral("KM_LIGNE_FACT_INH"),
         {{"ID_LIGNE_FACT", k, {}}, {"CD_I", k, {}}},
         QStringLiteral("PK_CD_FA_INH"),
         QStringLiteral("ID_LIGNE_FACT, CD_I"),
         {{"FK_ID_LIGNE_FACT_INH", "ID_LIGNE_FACT", "FA_LIGNE_FACTURE", "ID_LIGNE_FACT"},
          {"FK_CD_I_INH", "CD_I", "KM_INH", "CD_I"}}},
        {QStringLiteral("KM_LIGNE_FACT_EXH"),
         {{"ID_LIGNE_FACT", k, {}}, {"NUM_EXH_E", k, {}}},
         QStringLiteral("PK_CD_LIGNE_FACT_EXH"),
         QStringLiteral("ID_LIGNE_FACT, NUM_EXH_E"),
         {{"FK_ID_LIGNE_FACT_EXH", "ID_LIGNE_FACT", "FA_LIGNE_FACTURE", "ID_LIGNE_FACT"},
          {"FK_NUM_EXH_E_EXH", "NUM_EXH_E", "KM_EXH", "NUM_EXH_E"}}},
        {QStringLiteral("KM_TYPE_ART"),
         {{"ID_ART", k, {}},
          {"ID_TYPE_ART", TdbType::NumberType(2), {}},
          {"AJOUT_AUTO", TdbType::CharType(1), {}}},
         QStringLiteral("PK_KM_TYPE_ART"),
         QStringLiteral("ID_ART, ID_TYPE_ART"),
         {{"FK_ID_ART_TYPE_ART", "ID_ART", "FA_ARTICLES", "ID_ART"}}},
        {QStringLiteral("KM_REGLT_PERS"),
         {{"ID_REGLT", k, {}}, {"CD_E", k, {}}},
         QStringLiteral("PK_KM_REGLT_PERS"),
         QStringLiteral("ID_REGLT, CD_E"),
         {{"FK_ID_REGLT_PERS", "ID_REGLT", "FA_REGLEMENT", "ID_REGLT"},
          {"FK_CD_E_REGLT_PERS", "CD_E", "KM_PERSSUP", "CD_E"}}},
    };
    quint8 r = 0;
    for (const cim::TableBlock& b : blocks) {
        Combine(r, cim::CreateBlock(*this, b));
        Progress(r, 2);
    }
    return r;
}

// ---- preparation ----

quint8 TMajKalmora::UpdateEuroPrices() {
    const int row = AddStatusRow(QStringLiteral("Mise à jour des prix en Euros"));
    // An old invoice without lines is still the record of a debt: it goes into the new model
    // as a header alone, and the report names it. Without an index on the lines' invoice, each
    // invoice reads every line.
    const cim::WorkIndexes work(*this, {{"IDX_CIM35_FACT_ART_CD_F", "KM_FACT_ART", "CD_F"}});
    quint8 r = 0;
    // A negative count means that the list could not be read. Finding such invoices is no failure:
    // they are named in the report and move on as headers.
    const int alone = ListOldInvoices(
        row,
        QStringLiteral("not exists (select 1 from KM_FACT_ART where KM_FACT_ART.CD_F = "
                       "KM_FACT.CD_F)"),
        QStringLiteral(" facture(s) sans ligne, reprise(s) sans ligne :"));
    if (alone < 0)
        r = 2;
    // The flags and prices go by groups, before the conversion reads them. A flag goes as a
    // number, which a character column takes as its digit.
    cim::GroupedWrites writes(*this);
    {
        TRequete q(RunConnexion());
        if (select(q, QStringLiteral("select CD_F, DT_REGLT_F from KM_FACT"))) {
            for (; !q.Eof(); q.Next()) {
                // The flag tells francs (0) from euros (1) by the date of payment. An invoice
                // without a payment date compares as an empty text, below the limit, and gets 0.
                // TransferOldInvoices later hands this flag to the payment as its currency.
                const QString flag =
                    text(q, "DT_REGLT_F") < euroLimit ? QStringLiteral("0") : QStringLiteral("1");
                const int key = integer(q, "CD_F");
                if (!writes.Update(QStringLiteral("update KM_FACT set REGLT_EURO_F = '") + flag +
                                       QStringLiteral("' where CD_F = ") + n(key),
                                   {}, QStringLiteral("KM_FACT"), QStringLiteral("REGLT_EURO_F"),
                                   QStringLiteral("CD_F"), key, flag.toInt()))
                    r = 2;
            }
        }
    }
    // One charge table as the loop needs it: the selection, then the names of the columns for key,
    // date, price in francs, currency flag and price in euros. Each column named in Key, Date and
    // Price must also be in the selection, since the loop reads it by name.
    struct Group {
        const char* Select;
        const char* Key;
        const char* Date;
        const char* Price;
        const char* Table;
        const char* Flag;
        const char* Euro;
    };
    // The selections take rows marked as euro whose euro price is 0 although a franc price is
    // there. Rows that already have both amounts are left alone.
    const Group groups[] = {
        {"select CD_M, DT_OP_T_M, PRIX_M from KM_MVT where REGLT_EURO_M = '1' and (PRIX_E_M = 0) "
         "and PRIX_M > 0",
         "CD_M", "DT_OP_T_M", "PRIX_M", "KM_MVT", "REGLT_EURO_M", "PRIX_E_M"},
        {"select CD_I, DT_DEM_I, PRIX_I from KM_INH where REGLT_EURO_I = '1' and (PRIX_E_I = 0) "
         "and PRIX_I > 0",
         "CD_I", "DT_DEM_I", "PRIX_I", "KM_INH", "REGLT_EURO_I", "PRIX_E_I"},
        {"select NUM_EXH_E, DT_DEM_E, PRIX_E from KM_EXH where REGLT_EURO_E = '1' and (PRIX_E_E = "
         "0) and PRIX_E > 0",
         "NUM_EXH_E", "DT_DEM_E", "PRIX_E", "KM_EXH", "REGLT_EURO_E", "PRIX_E_E"}};
    for (const Group& g : groups) {
        TRequete q(RunConnexion());
        if (!select(q, QString::fromLatin1(g.Select)))
            continue;
        for (; !q.Eof(); q.Next()) {
            const double price = amount(q, g.Price);
            // A row dated before 2002 is set back to francs: flag 0 and no euro price. A later one
            // keeps flag 1 and gets its euro price from the francs, so 100 in PRIX_M puts 15.24
            // into PRIX_E_M. The franc price itself stays, rounded to cents.
            const bool francs = text(q, g.Date) < euroLimit;
            const QString flag = francs ? QStringLiteral("0") : QStringLiteral("1");
            const double euros = francs ? 0 : EurosFromFrancs(price);
            const int key = integer(q, g.Key);
            if (!writes.UpdateRow(QStringLiteral("update ") + QString::fromLatin1(g.Table) +
                                      QStringLiteral(" set ") + QString::fromLatin1(g.Price) +
                                      QStringLiteral(" = ") + AmountText(price) +
                                      QStringLiteral(", ") + QString::fromLatin1(g.Flag) +
                                      QStringLiteral(" = '") + flag + QStringLiteral("', ") +
                                      QString::fromLatin1(g.Euro) + QStringLiteral(" = ") +
                                      AmountText(euros) + QStringLiteral(" where ") +
                                      QString::fromLatin1(g.Key) + QStringLiteral(" = ") + n(key),
                                  {}, QString::fromLatin1(g.Table),
                                  {QString::fromLatin1(g.Price), QString::fromLatin1(g.Flag),
                                   QString::fromLatin1(g.Euro)},
                                  {QStringLiteral("NUMERIC"), QStringLiteral("INTEGER"),
                                   QStringLiteral("NUMERIC")},
                                  QString::fromLatin1(g.Key), key,
                                  {AmountText(price), flag.toInt(), AmountText(euros)}))
                r = 2;
        }
    }
    // The conversion reads these flags and prices next, so the waiting updates have to be in the
    // tables before this method returns; a refused group shows up here as result 2.
    if (!writes.Flush())
        r = 2;
    return r;
}

int TMajKalmora::ListOldInvoices(int row, const QString& where, const QString& caption) {
    TRequete q(RunConnexion());
    // The condition is placed as given between "where" and the ordering, so it can be a whole
    // expression with its own ORs. The answer is the number of invoices found, or -1 when they
    // could not be read, with the error's details on the given row.
    if (!select(q, QStringLiteral("select CD_F, NUM_FACT_F, DT_ENREG_F, DT_FACT_F, CD_C, CD_I "
                                  "from KM_FACT where ") +
                       where + QStringLiteral(" order by CD_F"))) {
        AddErrorDetails(row);
        return -1;
    }
    QStringList lines;
    for (; !q.Eof(); q.Next()) {
        // The number may come back as a decimal text from some engines, so it goes through
        // AmountValue and a whole number before it is shown. An invoice without a date is
        // identified by the day it was entered instead.
        const QString number = text(q, "NUM_FACT_F").trimmed();
        const QString date = text(q, "DT_FACT_F").trimmed();
        QString line = QStringLiteral("facture ") + n(integer(q, "CD_F"));
        if (!number.isEmpty())
            line += QStringLiteral(" (n° ") + n(qint64(AmountValue(number))) + u')';
        line += date.isEmpty()
                    ? QStringLiteral(", enregistrée le ") + text(q, "DT_ENREG_F").trimmed()
                    : QStringLiteral(", du ") + date;
        line += QStringLiteral(", concession ") + n(integer(q, "CD_C")) +
                QStringLiteral(", inhumation ") + n(integer(q, "CD_I"));
        lines << line;
    }
    // Nothing is added to the report when no invoice matches. Otherwise the count comes first,
    // directly followed by the caption, which is why the captions begin with a blank, and then one
    // detail per invoice.
    if (!lines.isEmpty()) {
        AddRowDetail(row, QString::number(lines.size()) + caption);
        for (const QString& l : lines)
            AddRowDetail(row, l);
    }
    return int(lines.size());
}

// ---- the conversion ----

void TMajKalmora::PreloadConcessionRows() {
    // The three reads fill a local map that replaces the member only after the last one succeeded.
    // If one fails, the flag stays false and the conversion reads each concession when it meets
    // it. With the flag set, a concession missing from the map is known to have nothing, and no
    // read is made for it.
    concessionsPreloaded_ = false;
    std::map<int, ConcessionRow> rows;
    {
        TRequete q(RunConnexion());
        if (!select(q, QStringLiteral("select CD_C, count(CD_M) as nb_mvt from KM_MVT where CD_C "
                                      "is not null group by CD_C")))
            return;
        for (; !q.Eof(); q.Next())
            rows[integer(q, "CD_C")].Movements = integer(q, "nb_mvt");
    }
    {
        TRequete q(RunConnexion());
        if (!select(q, QStringLiteral("select CD_C, count(*) as nb, min(CD_M) as CD_M from KM_MVT "
                                      "where TYPE_M = 'A' and CD_C is not null group by CD_C")))
            return;
        // Of several attributions, the concession's own selection says which comes first
        // (-3: read then).
        for (; !q.Eof(); q.Next())
            rows[integer(q, "CD_C")].Attribution = integer(q, "nb") == 1 ? integer(q, "CD_M") : -3;
    }
    {
        TRequete q(RunConnexion());
        if (!select(q, QStringLiteral("select distinct KM_CO.CD_C as CD_C, DUREE_C, "
                                      "KM_EMPL.TYPE_C, ") +
                           cim::Upper(Kind(), QStringLiteral("DESI_TYP")) +
                           QStringLiteral(" as DESIGNATION from KM_CO, KM_EMPL, KM_TYPECONC where "
                                          "KM_EMPL.CD_C = KM_CO.CD_C and KM_EMPL.TYPE_C = "
                                          "KM_TYPECONC.TYPE_C order by KM_CO.CD_C")))
            return;
        // A concession whose locations have different types gives several rows. The first one is
        // stored, and the second one clears it again: the null designation together with Typed
        // tells TransferMovementPayments to read this concession by itself.
        std::map<int, int> seen;
        for (; !q.Eof(); q.Next()) {
            const int concession = integer(q, "CD_C");
            ConcessionRow& c = rows[concession];
            c.Typed = true;
            if (++seen[concession] > 1) {
                // Which of its rows comes first is the engine's: the concession is read alone.
                c.Designation = QString();
                c.Duration = QString();
                continue;
            }
            c.Designation = text(q, "DESIGNATION");
            // Null is kept for "still to be read", so a designation that is empty in the table has
            // to become an empty text that is not null.
            if (c.Designation.isNull())
                c.Designation = QStringLiteral("");
            // The duration is brought to the form in which the tariffs' mnemonics are compared:
            // "030" becomes "30", while a blank stays blank and does not turn into 0, because 0
            // stands for a perpetual concession.
            const QString d = text(q, "DUREE_C").trimmed();
            c.Duration = d.isEmpty() ? d : n(cim::ToInt(d));
        }
    }
    concessionRows_ = std::move(rows);
    concessionsPreloaded_ = true;
}

quint8 TMajKalmora::ConvertInvoicing() {
    PreloadConcessionRows();
    // The tariffs have to be in FA_ARTICLES before any invoice line, since a line refers to its
    // article by a foreign key and takes the key over unchanged.
    quint8 r = UpdateOldInvoicingModel();
    AddProgress(10);
    // AddInvoicePayment draws keys from these two counters, and TransferOldInvoices already calls
    // it, so they are registered ahead of that pass. The other three wait until it is over.
    RegisterKeyCounter(QStringLiteral("FA_REGLEMENT"), QStringLiteral("ID_REGLT"));
    RegisterKeyCounter(QStringLiteral("KM_CONC_PERS"), QStringLiteral("CD_CONC_PERS"));
    // The rows of invoices, lines, payments and links go by groups: none of the conversion's
    // reads looks at them, but for the largest keys and invoice numbers read after each pass.
    cim::GroupedWrites writes(*this);
    // From here InsertInvoicingRow and CompleteInvoice send their rows to this group instead of
    // running them one at a time.
    invoiceWrites_ = &writes;
    // The group is a local object, so the member must not keep its address after the method ends.
    // This guard clears it on every way out, and being declared after the group it is destroyed
    // before it.
    struct Unset {
        cim::GroupedWrites*& p;
        ~Unset() { p = nullptr; }
    } unset{invoiceWrites_};
    Combine(r, TransferOldInvoices());
    // The old invoices have to be in the tables now: the counters registered below and the first
    // invoice number of a year are read as maxima and would not see rows still waiting.
    if (!writes.Flush())
        r = 2;
    AddProgress(10);
    // The maxima are read only now because they must include what came before: the fixed takeover
    // articles, and the invoices and lines that TransferOldInvoices numbered by itself without a
    // counter.
    RegisterKeyCounter(QStringLiteral("FA_ARTICLES"), QStringLiteral("ID_ART"));
    RegisterKeyCounter(QStringLiteral("FA_LIGNE_FACTURE"), QStringLiteral("ID_LIGNE_FACT"));
    RegisterKeyCounter(QStringLiteral("FA_FACTURE"), QStringLiteral("ID_FACT"));
    Combine(r, TransferPayments());
    if (!writes.Flush())
        r = 2;
    return r;
}

quint8 TMajKalmora::UpdateOldInvoicingModel() {
    AddStatusRow(QStringLiteral(" Mise à jour de l'ancien modèle de facturation."));
    // The order matters for the last two: AddFixedTakeoverArticles continues from the largest
    // article key, dates its articles by the latest tariff and gives types to the articles
    // present, so the old tariffs must have been copied before.
    quint8 r = TransferVatRates();
    Combine(r, TransferPaymentModes());
    Combine(r, TransferArticles());
    Combine(r, AddFixedTakeoverArticles());
    return r;
}

quint8 TMajKalmora::TransferVatRates() {
    // A rate is a code "TVA_" and a number, compared here alike on every engine; any other code
    // of the family (the commune's VAT number, a code in small letters) is a setting that stays.
    TRequete q(RunConnexion());
    if (!select(q, QStringLiteral("select CODE, VALEUR from KM_DIV where ") +
                       cim::Upper(Kind(), QStringLiteral("CODE")) + QStringLiteral(" like 'TVA%'")))
        return 0;
    quint8 r = 0;
    int row = -1;
    // The status row is made at the first report, so a database whose rates all pass shows no
    // extra row. A setting left behind is a remark and gives result 1, not a failure.
    auto report = [&](const QString& line) {
        // A row left in the settings is said on a row of its own.
        if (row < 0)
            row = AddStatusRow(QStringLiteral(" Transfert des taux de TVA"));
        AddRowDetail(row, line);
        Combine(r, 1);
        SetRowResult(row, 1);
    };
    // The number behind the underscore becomes the key of the rate. Code TVA_2 with value "5,5"
    // gives the row with ID_TVA 2 and VAL_TVA 05.50. The pattern is anchored on both sides and
    // tells capitals from small letters, so "tva_2" or "TVA_2B" does not pass.
    static const QRegularExpression rateCode(QStringLiteral("^TVA_([0-9]+)$"));
    for (; !q.Eof(); q.Next()) {
        const QString stored = text(q, "CODE");
        const QString code = stored.trimmed();
        const QString value = text(q, "VALEUR").trimmed();
        const QRegularExpressionMatch m = rateCode.match(code);
        // Among the codes that do not pass, those that begin with "TVA_" in whatever case look
        // like rates and are reported; others of the family, such as a bare "TVA", stay without a
        // word.
        if (!m.hasMatch()) {
            if (code.startsWith(QLatin1String("TVA_"), Qt::CaseInsensitive))
                report(QStringLiteral("Code de TVA non numérique, conservé dans les paramètres "
                                      ": ") +
                       code + QStringLiteral(" = ") + value);
            continue;
        }
        bool keyOk = false;
        const int key = m.captured(1).toInt(&keyOk);
        // A rate without a value has nothing to move, but its setting is still marked for removal.
        // The code is kept as stored, with its blanks, because the clean-up deletes by exact
        // comparison.
        if (value.isEmpty()) {
            carriedSettings_ << stored;
            continue;
        }
        bool valueOk = false;
        const double rate = AmountValue(value, &valueOk);
        // A number too large for an int fails the key test, so such a code is reported and stays,
        // just like a value that is no number.
        if (!keyOk || !valueOk) {
            report(QStringLiteral("Taux de TVA non numérique, conservé dans les paramètres : ") +
                   code + QStringLiteral(" = ") + value);
            continue;
        }
        // The setting is noted as carried whatever the insert gave; a refused insert sets the
        // result to 2, and the step then skips the clean-up of the settings.
        if (!cim::Exec(RunConnexion(),
                       QStringLiteral("insert into FA_TVA (ID_TVA, VAL_TVA) values (") + n(key) +
                           QStringLiteral(", ") + VatRateText(rate) + u')',
                       {}, this))
            r = 2;
        carriedSettings_ << stored;
    }
    return r;
}

quint8 TMajKalmora::TransferPaymentModes() {
    // The modes keep their keys. The old rows' MODE_REGLT values are copied as they are into
    // ID_MODE_REGLT, so a renumbering here would attach payments to the wrong mode.
    return StatementResult(
        cim::Exec(RunConnexion(),
                  QStringLiteral("insert into FA_MREGLT(ID_MREGLT, LIB_MREGLT, TYPE_MREGLT) select "
                                 "ID_MR, LIB_MR, TYPE_MR from KM_MREGLT "),
                  {}, this));
}

quint8 TMajKalmora::TransferArticles() {
    // Each tariff keeps its key, which lets TransferOldInvoices write an old line's NUM_ART_FA
    // directly as ID_ART.
    return StatementResult(cim::Exec(
        RunConnexion(),
        QStringLiteral("insert into FA_ARTICLES (ID_ART, NUM_ART, TYPE_ART, CHAP_ART, MNEMO_ART, "
                       "LIBELLE_ART, PUHT_FR_ART, PUHT_EURO_ART, ID_TVA, UNITE_ART, BUDGET_ART, "
                       "PUTTC_FR_ART, PUTTC_EURO_ART, DT_REF_ART, ID_SITE) select CD_NCL, "
                       "NUM_NCL, TYPE_NCL, CHAP_NCL, MNEMO_NCL, LIB_NCL, PUHT_FR_NCL, "
                       "PUHT_EURO_NCL, TX_TVA_NCL, UNITE_NCL, BUDGET_NCL, PUTTC_FR_NCL, "
                       "PUTTC_EURO_NCL, DT_REF_NCL, ID_SITE from KM_NOMENCLATURE"),
        {}, this));
}

quint8 TMajKalmora::AddFixedTakeoverArticles() {
    quint8 r = 0;
    // The fixed articles carry the latest date of the tariffs just copied, and the same date later
    // fills the tariffs that have none.
    QString latest;
    {
        TRequete q(RunConnexion());
        if (!select(q, QStringLiteral("select MAX(DT_REF_ART)as maxDtRef from FA_ARTICLES")))
            r = 2;
        else if (!q.Eof())
            latest = text(q, "maxDtRef");
    }
    int top = 0;
    {
        TRequete q(RunConnexion());
        if (!select(q, QStringLiteral("select MAX(ID_ART)as maxID from FA_ARTICLES")))
            r = 2;
        else if (!q.Eof())
            top = integer(q, "maxID");
    }
    // Keys follow on from the largest one present: with 200 as the largest, the eleven articles
    // get 201 to 211. The position also singles out the two refund articles, so it counts entries,
    // refused ones included.
    int position = 0;
    for (const FixedArticle& a : fixedArticles) {
        const int key = top + ++position;
        if (!cim::Exec(RunConnexion(),
                       QStringLiteral("insert into FA_ARTICLES(ID_ART, TYPE_ART, CHAP_ART, "
                                      "MNEMO_ART, LIBELLE_ART, DT_REF_ART, ID_SITE) values (") +
                           n(key) +
                           QStringLiteral(", :pType, :pChap, :pMnemo, :pLib, :pDtRef, null)"),
                       {{QStringLiteral("pType"), QString::fromUtf8(a.Type)},
                        {QStringLiteral("pChap"), QString::fromUtf8(a.Chapter)},
                        {QStringLiteral("pMnemo"), QString::fromUtf8(a.Mnemonic)},
                        {QStringLiteral("pLib"), QString::fromUtf8(a.Label)},
                        {QStringLiteral("pDtRef"), latest}},
                       this))
            r = 2;
        // These two refund articles get type 5 here and, like the rest of the table, the type that
        // follows from TYPE_ART just below. Both rows fit, since the primary key is article and
        // type together.
        if (position == 7 || position == 8)
            Combine(r, AddArticleType(key, 5));
    }
    {
        TRequete q(RunConnexion());
        if (!select(q, QStringLiteral("select ID_ART, TYPE_ART from FA_ARTICLES"))) {
            r = 2;
        } else {
            // The pairs are gathered and the query closed before the inserts start, so no
            // selection is open while the types are written.
            std::vector<std::pair<int, int>> types;
            for (; !q.Eof(); q.Next())
                types.emplace_back(integer(q, "ID_ART"),
                                   articleTypeOf(text(q, "TYPE_ART").trimmed()));
            q.Close();
            Combine(r, AddArticleTypes(types));
        }
    }
    {
        TRequete q(RunConnexion());
        if (!select(q, QStringLiteral("select CODE, TYPE, PARAM, ID_SITE from KM_DIV where ") +
                           cim::Upper(Kind(), QStringLiteral("CODE")) +
                           QStringLiteral(" LIKE 'TSUP%'"))) {
            r = 2;
        } else {
            for (; !q.Eof(); q.Next()) {
                // The text of a tariff goes to the articles of its mnemonic, written as the
                // articles write it; a code in small letters names none and stays.
                if (!text(q, "CODE").trimmed().startsWith(QLatin1String("TSUP")))
                    continue;
                // Noted as stored, blanks included, so that the clean-up finds the row again by
                // its exact code once its text is with the articles.
                carriedSettings_ << text(q, "CODE");
                // A setting of one site goes to the tariffs of that site. A setting without a site
                // goes only to tariffs without one, which takes "is null", as an equality with
                // null matches no row in SQL.
                const QVariant site = q.FieldValue(QStringLiteral("ID_SITE"));
                const QString where =
                    site.isValid() && !site.toString().isEmpty()
                        ? QStringLiteral(" and ID_SITE = ") + n(integer(q, "ID_SITE"))
                        : QStringLiteral(" and ID_SITE is null");
                if (!cim::Exec(RunConnexion(),
                               QStringLiteral("update FA_ARTICLES set PRECIS_ART = :pValTarif "
                                              "where MNEMO_ART = :pMnemo") +
                                   where,
                               {{QStringLiteral("pValTarif"), text(q, "PARAM")},
                                {QStringLiteral("pMnemo"), text(q, "CODE")}},
                               this))
                    r = 2;
            }
        }
    }
    // Tariffs without a date would not be found when the transfers search by reference date, so
    // they get the latest one. Both forms are tested because Oracle stores an empty text as null
    // while the other engines keep the two apart.
    if (!cim::Exec(RunConnexion(),
                   QStringLiteral("update FA_ARTICLES set DT_REF_ART = :pDtRef where (DT_REF_ART = "
                                  "'' or DT_REF_ART is null)"),
                   {{QStringLiteral("pDtRef"), latest}}, this))
        r = 2;
    if (!cim::Exec(RunConnexion(),
                   QStringLiteral("update FA_ARTICLES set UNITE_ART = 'u' where TYPE_ART = "
                                  "'CONC_AUTRE' and CHAP_ART = 'DROITS' and MNEMO_ART = 'TIMBRE'"),
                   {}, this))
        r = 2;
    return r;
}

quint8 TMajKalmora::TransferOldInvoices() {
    const int transferRow =
        AddStatusRow(QStringLiteral(" Transfert des anciennes factures dans le nouveau modèle."));
    // The conversion writes the person of each invoice anew with status 14, so the existing rows
    // of that status go first.
    quint8 r = StatementResult(cim::Exec(
        RunConnexion(), QStringLiteral("delete from KM_CONC_PERS where CD_STATUT_PERS_CONC = 14"),
        {}, this));
    // This pass numbers invoices and lines from these maxima with counts of its own, not with
    // ReserveKey; the shared counters for both tables are registered after it has been flushed.
    const int firstInvoice = MaxValue(QStringLiteral("ID_FACT"), QStringLiteral("FA_FACTURE"));
    const int firstLine =
        MaxValue(QStringLiteral("ID_LIGNE_FACT"), QStringLiteral("FA_LIGNE_FACTURE"));
    // A line's own label, where the old lines have one, goes with it rather than its tariff's.
    const bool ownLabel = ColumnExists(QStringLiteral("KM_FACT_ART"), QStringLiteral("LIB_FA"));
    // Both tables have a CD_F, so each gets its own alias: CD_F from the header, and CD_F_FA from
    // the line, which is empty when the invoice has no line.
    const QString columns =
        QStringLiteral(
            "select KM_FACT.CD_F as CD_F, NUM_FACT_F, DT_ENREG_F, DT_FACT_F, REGLT_EURO_F, "
            "TYPE_REGLT_F, DT_REGLT_F, MODE_REGLT_F, REF_REGLT_F, NUM_QUIT_F, DT_QUIT_F, "
            "TOTAL_HT_FR_F, TOTAL_HT_EURO_F, TOTAL_TTC_FR_F, TOTAL_TTC_EURO_F, TOTAL_TVA_FR_F, "
            "TOTAL_TVA_EURO_F, CD_I, CD_C, OBS_F, CD_E, PUHT_FR_FA, PUHT_EURO_FA, PUTTC_FR_FA, "
            "PUTTC_EURO_FA, NUM_ART_FA, QTE_FA, TOTAL_FR_FA, TOTAL_EURO_FA, TOTAL_TTC_F_FA, "
            "TOTAL_TTC_E_FA, TVA_FA, KM_FACT_ART.CD_F as CD_F_FA, UNITE_NCL, LIB_NCL") +
        (ownLabel ? QStringLiteral(", LIB_FA ") : QStringLiteral(" "));
    // The same outer joins in two notations: Oracle's (+) and the standard left join, bracketed
    // for engines that want joins nested. They keep an invoice without lines and a line whose
    // tariff is unknown, both of which an inner join would drop without notice.
    const QString from =
        cim::IsOracle(Kind())
            ? QStringLiteral("from KM_FACT, KM_FACT_ART, KM_NOMENCLATURE where KM_FACT.CD_F = "
                             "KM_FACT_ART.CD_F(+) and KM_FACT_ART.NUM_ART_FA = "
                             "KM_NOMENCLATURE.CD_NCL(+)")
            : QStringLiteral("from (KM_FACT left join KM_FACT_ART on KM_FACT.CD_F = "
                             "KM_FACT_ART.CD_F) left join KM_NOMENCLATURE on "
                             "KM_FACT_ART.NUM_ART_FA = KM_NOMENCLATURE.CD_NCL");
    TRequete q(RunConnexion());
    if (!select(q, columns + from + QStringLiteral(" order by KM_FACT.CD_F")))
        return r;
    // The rows come sorted by invoice, so a change of CD_F marks the start of the next one. The
    // flag first is needed because previous begins at 0, which a stored key could also be.
    int invoices = 0, rows = 0, previous = 0;
    bool first = true;
    for (; !q.Eof(); q.Next()) {
        const int oldKey = integer(q, "CD_F");
        const int article = integer(q, "NUM_ART_FA");
        const int concession = integer(q, "CD_C");
        const int burial = integer(q, "CD_I");
        const QString invoiceDate = text(q, "DT_FACT_F").trimmed();
        const QString paymentDate = text(q, "DT_REGLT_F").trimmed();
        const int paymentType = integer(q, "TYPE_REGLT_F");
        QString debtor = text(q, "CD_E").trimmed();
        if (debtor.isEmpty())
            debtor = QStringLiteral("null");
        const int vat = FindVatRateId(text(q, "TVA_FA"));
        const bool starts = first || oldKey != previous;
        first = false;
        previous = oldKey;
        // A header without lines comes with empty line columns.
        const bool hasLine = !text(q, "CD_F_FA").trimmed().isEmpty();
        if (starts)
            ++invoices;
        if (hasLine)
            ++rows;
        const int invoice = firstInvoice + invoices;
        const int line = firstLine + rows;
        auto price = [&](const char* c) { return priceText(amount(q, c), true); };
        const qint64 oldNumber = qint64(AmountValue(q.FieldValue(QStringLiteral("NUM_FACT_F"))));
        // The header is written on the invoice's first row only. Its status is 1 without an
        // invoice date and 3 with one, while the invoices generated for charges get 4 in
        // CompleteInvoice. Zero totals are stored as null.
        if (starts &&
            !InsertInvoicingRow(
                QStringLiteral("insert into FA_FACTURE (ID_FACT, NUM_FACT, DT_ENREG, "
                               "DT_FACT, TOTAL_HT_FR, TOTAL_HT_EURO, TOTAL_TTC_FR, "
                               "TOTAL_TTC_EURO, TOTAL_TVA_FR, TOTAL_TVA_EURO, "
                               "OBSERVATIONS, STATUT_FA) values (") +
                    n(invoice) + QStringLiteral(", ") + n(oldNumber) +
                    QStringLiteral(", :pDtEnreg, :pDtFact, ") + price("TOTAL_HT_FR_F") +
                    QStringLiteral(", ") + price("TOTAL_HT_EURO_F") + QStringLiteral(", ") +
                    price("TOTAL_TTC_FR_F") + QStringLiteral(", ") + price("TOTAL_TTC_EURO_F") +
                    QStringLiteral(", ") + price("TOTAL_TVA_FR_F") + QStringLiteral(", ") +
                    price("TOTAL_TVA_EURO_F") + QStringLiteral(", :pObs, ") +
                    (invoiceDate.isEmpty() ? QStringLiteral("1") : QStringLiteral("3")) + u')',
                {{QStringLiteral("pDtEnreg"), text(q, "DT_ENREG_F")},
                 {QStringLiteral("pDtFact"), text(q, "DT_FACT_F")},
                 {QStringLiteral("pObs"), text(q, "OBS_F")}},
                QStringLiteral("FA_FACTURE"),
                QStringLiteral("ID_FACT, NUM_FACT, DT_ENREG, DT_FACT, TOTAL_HT_FR, TOTAL_HT_EURO, "
                               "TOTAL_TTC_FR, TOTAL_TTC_EURO, TOTAL_TVA_FR, TOTAL_TVA_EURO, "
                               "OBSERVATIONS, STATUT_FA"),
                {invoice, oldNumber, text(q, "DT_ENREG_F"), text(q, "DT_FACT_F"),
                 literal(price("TOTAL_HT_FR_F")), literal(price("TOTAL_HT_EURO_F")),
                 literal(price("TOTAL_TTC_FR_F")), literal(price("TOTAL_TTC_EURO_F")),
                 literal(price("TOTAL_TVA_FR_F")), literal(price("TOTAL_TVA_EURO_F")),
                 text(q, "OBS_F"), invoiceDate.isEmpty() ? 1 : 3},
                0))
            r = 2;
        // Should the old line's own label be blank or its column absent, the label of the tariff
        // is used. The column is tested through ownLabel first, as the selection holds LIB_FA only
        // when the table has it.
        const QString label = ownLabel && !text(q, "LIB_FA").trimmed().isEmpty()
                                  ? text(q, "LIB_FA")
                                  : text(q, "LIB_NCL");
        if (hasLine &&
            !InsertInvoicingRow(
                QStringLiteral("insert into FA_LIGNE_FACTURE (ID_LIGNE_FACT, PUHT_FR, "
                               "PUHT_EURO, PUTTC_FR, PUTTC_EURO, ID_ART, QTE_ART, TOTAL_FR, "
                               "TOTAL_EURO, TOTAL_TTC_F, TOTAL_TTC_E, ID_TVA, ID_FACT, "
                               "UNITE_ART, LIB_ART) values (") +
                    n(line) + QStringLiteral(", ") + price("PUHT_FR_FA") + QStringLiteral(", ") +
                    price("PUHT_EURO_FA") + QStringLiteral(", ") + price("PUTTC_FR_FA") +
                    QStringLiteral(", ") + price("PUTTC_EURO_FA") + QStringLiteral(", ") +
                    n(article) + QStringLiteral(", ") + n(integer(q, "QTE_FA")) +
                    QStringLiteral(", ") + price("TOTAL_FR_FA") + QStringLiteral(", ") +
                    price("TOTAL_EURO_FA") + QStringLiteral(", ") + price("TOTAL_TTC_F_FA") +
                    QStringLiteral(", ") + price("TOTAL_TTC_E_FA") + QStringLiteral(", ") + n(vat) +
                    QStringLiteral(", ") + n(invoice) + QStringLiteral(", :pUnite, :pLibNCL)"),
                {{QStringLiteral("pUnite"), text(q, "UNITE_NCL")},
                 {QStringLiteral("pLibNCL"), label}},
                QStringLiteral("FA_LIGNE_FACTURE"),
                QStringLiteral("ID_LIGNE_FACT, PUHT_FR, PUHT_EURO, PUTTC_FR, PUTTC_EURO, ID_ART, "
                               "QTE_ART, TOTAL_FR, TOTAL_EURO, TOTAL_TTC_F, TOTAL_TTC_E, ID_TVA, "
                               "ID_FACT, UNITE_ART, LIB_ART"),
                {line, literal(price("PUHT_FR_FA")), literal(price("PUHT_EURO_FA")),
                 literal(price("PUTTC_FR_FA")), literal(price("PUTTC_EURO_FA")), article,
                 integer(q, "QTE_FA"), literal(price("TOTAL_FR_FA")),
                 literal(price("TOTAL_EURO_FA")), literal(price("TOTAL_TTC_F_FA")),
                 literal(price("TOTAL_TTC_E_FA")), vat, invoice, text(q, "UNITE_NCL"), label},
                1))
            r = 2;
        // An old invoice names a concession, while the link table wants a movement, so the line is
        // attached to the movement by which the concession was attributed. If a burial is named as
        // well, the burial takes the line and the concession is left aside.
        if (hasLine && concession > 0 && burial < 1) {
            ConcessionRow& c = concessionRows_[concession];
            // After a complete preload an untouched -1 means that the concession has no
            // attribution, which is 0, and no read is needed.
            if (c.Attribution == -1 && concessionsPreloaded_)
                c.Attribution = 0;
            // Still negative are -1, when there was no preload, and -3, when there are several
            // attributions. The concession is then read by itself and the first row is taken. The
            // answer stays in the map for its other lines; after a failed read the value remains
            // negative and the line gets result 2.
            if (c.Attribution < 0) {
                TRequete m(RunConnexion());
                if (select(m, QStringLiteral("select CD_M from KM_MVT where TYPE_M = 'A' and "
                                             "CD_C = ") +
                                  n(concession)))
                    c.Attribution = m.Eof() ? 0 : integer(m, "CD_M");
            }
            if (c.Attribution < 0) {
                r = 2;
            } else if (c.Attribution == 0) {
                // No movement to bill: the line stays, unlinked, rather than the conversion
                // failing on a link to no movement.
                AddRowDetail(transferRow, QStringLiteral("facture ") + n(oldKey) +
                                              QStringLiteral(", concession ") + n(concession) +
                                              QStringLiteral(" : ligne non rattachée, la "
                                                             "concession n'a pas de mouvement "
                                                             "d'attribution"));
                SetRowResult(transferRow, 1);
                Combine(r, 1);
            } else {
                Combine(r, LinkInvoiceLine(QStringLiteral("MVT"), line, c.Attribution));
                Combine(r, EnsureArticleType(QStringLiteral("MVT"), article));
            }
        } else if (hasLine && burial > 0) {
            Combine(r, LinkInvoiceLine(QStringLiteral("INH"), line, burial));
            Combine(r, EnsureArticleType(QStringLiteral("INH"), article));
        }
        // The payment or the debtor belongs to the invoice and not to a line, so the rest runs on
        // the first row alone. Otherwise an invoice with three lines would be paid three times.
        if (!starts)
            continue;
        // Type 1 counts as paid even without a date; type 2 needs its payment date. An invoice
        // that fits neither keeps its debtor but gets no payment.
        const bool paid = paymentType == 1 || (paymentType == 2 && !paymentDate.isEmpty());
        if (paid) {
            // A total the old invoice never had (the francs of a euro invoice) stays empty; as
            // a bare blank in the statement it would refuse the whole conversion.
            auto asRead = [&](const char* c) {
                const QString t = text(q, c).trimmed();
                return t.isEmpty() ? QStringLiteral("null") : AmountText(AmountValue(t));
            };
            // The currency is the flag that UpdateEuroPrices has set, which is why that method
            // must have written its updates before. A missing debtor travels as the word "null"
            // and leaves the payment without a person.
            Combine(r, AddInvoicePayment(invoice, integer(q, "REGLT_EURO_F"),
                                         integer(q, "MODE_REGLT_F"), asRead("TOTAL_TTC_FR_F"),
                                         asRead("TOTAL_TTC_EURO_F"), text(q, "DT_REGLT_F"),
                                         text(q, "REF_REGLT_F"), text(q, "NUM_QUIT_F"),
                                         text(q, "DT_QUIT_F"), debtor));
        } else {
            // An unpaid invoice still has someone who owes it, so the person is linked with the
            // same status 14 that AddInvoicePayment uses for paid ones.
            bool ok = false;
            const qint64 person = qint64(AmountValue(debtor, &ok));
            if (ok && person > 0) {
                const int link = ReserveKey(QStringLiteral("KM_CONC_PERS")) + 1;
                if (!InsertInvoicingRow(
                        QStringLiteral("insert into KM_CONC_PERS (CD_CONC_PERS, CD_E, "
                                       "CD_STATUT_PERS_CONC, ID_EXT ) values (") +
                            n(link) + QStringLiteral(", ") + n(person) + QStringLiteral(", 14, ") +
                            n(invoice) + u')',
                        {}, QStringLiteral("KM_CONC_PERS"),
                        QStringLiteral("CD_CONC_PERS, CD_E, CD_STATUT_PERS_CONC, ID_EXT"),
                        {link, person, 14, invoice}, 1))
                    r = 2;
            }
        }
    }
    return r;
}

// ---- charges and payments ----

quint8 TMajKalmora::TransferPayments() {
    AddStatusRow(QStringLiteral(" Transfert des règlements dans le nouveau modèle. "));
    // The three passes look their articles up in memory, so the list is loaded first; it then
    // includes the fixed takeover articles, which were inserted before.
    quint8 r = LoadArticles();
    Combine(r, TransferMovementPayments());
    Combine(r, TransferBurialPayments());
    Combine(r, TransferExhumationPayments());
    return r;
}

quint8 TMajKalmora::LoadArticles() {
    {
        TRequete q(RunConnexion());
        // The ascending order is used by ReferenceDateOf, which takes the first date that is not
        // empty as the earliest.
        if (select(q, QStringLiteral("select distinct DT_REF_ART from FA_ARTICLES order by "
                                     "DT_REF_ART")))
            for (; !q.Eof(); q.Next())
                referenceDates_ << text(q, "DT_REF_ART");
    }
    {
        TRequete q(RunConnexion());
        if (select(q, QStringLiteral("select ID_ART, TYPE_ART, CHAP_ART, MNEMO_ART, DT_REF_ART, "
                                     "PUHT_EURO_ART, PUTTC_EURO_ART, PUHT_FR_ART, PUTTC_FR_ART "
                                     "from FA_ARTICLES where TYPE_ART in ('CONC_ATTR', "
                                     "'CONC_RENOUV', 'CONC_AUTRE', 'CONC_INHUM', 'CONC_EXHUM') "
                                     "order by DT_REF_ART")))
            for (; !q.Eof(); q.Next()) {
                // A missing price stays an empty text and is not turned into "0": TariffMatches
                // must not compare with a price that does not exist, and a search for zero prices
                // must not find such an article.
                auto price = [&](const char* c) {
                    const QVariant v = q.FieldValue(QString::fromLatin1(c));
                    return v.isValid() && !v.toString().trimmed().isEmpty()
                               ? AmountText(AmountValue(v))
                               : QString();
                };
                // The order of these nine texts is a convention shared with Find, IndexOfId,
                // TariffMatches and CreateTakeoverArticle, which address them by number. The key
                // must stay the last one, at position 8.
                articles_.Add({text(q, "TYPE_ART"), text(q, "CHAP_ART"), text(q, "MNEMO_ART"),
                               text(q, "DT_REF_ART"), price("PUHT_EURO_ART"),
                               price("PUTTC_EURO_ART"), price("PUHT_FR_ART"), price("PUTTC_FR_ART"),
                               n(integer(q, "ID_ART"))});
            }
    }
    {
        TRequete q(RunConnexion());
        if (select(q, QStringLiteral("select max(DT_REF_ART) as DT_MAX from FA_ARTICLES")) &&
            !q.Eof())
            latestReferenceDate_ = text(q, "DT_MAX");
    }
    return 0;
}

QString TMajKalmora::ReferenceDateOf(const QString& date) const {
    // Gives the tariff date in force on a day: the latest one not after it. With tariffs of
    // 20000101, 20020101 and 20050101, the day 20030615 gives 20020101. A day before the first
    // tariff, or an empty one, gives the earliest date, here 20000101.
    QString best, firstDate;
    for (const QString& d : referenceDates_) {
        if (d.isEmpty())
            continue;
        if (firstDate.isEmpty())
            firstDate = d;
        if (d <= date && d > best)
            best = d;
    }
    return best.isEmpty() ? firstDate : best;
}

// Says whether a charge was billed exactly at the tariff, in which case the tariff itself can be
// put on the line. The euro price including tax is tried in either currency, the one excluding tax
// only for euro rows, and the franc prices only for franc rows.
bool TMajKalmora::TariffMatches(const TArticle& a, double francs, double euros, int currency) {
    // Prices are compared as whole cents, since two decimals that print alike can differ in their
    // last binary digits. A price the tariff does not have equals nothing.
    auto equals = [](double amount, const QString& price) {
        if (price.isEmpty())
            return false;
        return qRound64(RoundCents(amount) * 100) == qRound64(AmountValue(price) * 100);
    };
    // Texts: 4 excl. tax euros, 5 incl. tax euros, 6 excl. tax francs, 7 incl. tax francs.
    if (equals(euros, a.Text(5)))
        return true;
    if (currency == 1 && equals(euros, a.Text(4)))
        return true;
    return currency == 0 && (equals(francs, a.Text(7)) || equals(francs, a.Text(6)));
}

bool TMajKalmora::HasSingleMovement(int concession) {
    // Movements of whatever type are counted, not just attributions. The caller uses the answer to
    // choose the duration: the concession's own one describes the attribution only as long as no
    // other movement has followed.
    ConcessionRow& c = concessionRows_[concession];
    if (c.Movements == -1 && concessionsPreloaded_)
        c.Movements = 0;
    // No preloaded count is there, so the concession is counted now and the number kept. If the
    // read fails the answer is false and nothing is kept, so the next movement of this concession
    // asks again.
    if (c.Movements < 0) {
        TRequete q(RunConnexion());
        if (!select(q, QStringLiteral("select count(CD_M) as nb_mvt from KM_MVT where CD_C = ") +
                           n(concession)))
            return false;
        c.Movements = q.Eof() ? 0 : integer(q, "nb_mvt");
    }
    return c.Movements == 1;
}

quint8 TMajKalmora::CreateTakeoverArticle(const QString& type, const QString& chapter,
                                          const QString& date, int kind, const QString& mnemonic,
                                          int& article) {
    const QString zero = QStringLiteral("0");
    // Takeover articles stand for amounts that match no tariff. The result goes out through
    // article: the key of the one found or made, or -1 when the insert was refused, which
    // AddLineWithAmounts then answers with 2.
    article = articles_.Find({type, chapter, mnemonic, date, zero, zero, zero, zero});
    if (article > 0)
        return 0;
    const int key = ReserveKey(QStringLiteral("FA_ARTICLES")) + 1;
    QString label;
    // Kind 1 is a concession and the mnemonic its duration: "P" gives "perpétuelle", "30" gives
    // "de 30 ans". Otherwise the article belongs to an exhumation, and TAXE is told from the other
    // mnemonic, the vacation.
    if (kind == 1)
        label = QStringLiteral("Tarif pour une concession ") +
                (mnemonic == QLatin1String("P")
                     ? QStringLiteral("perpétuelle, ")
                     : QStringLiteral("de ") + mnemonic + QStringLiteral(" ans, ")) +
                QStringLiteral("du type ") + chapter + QStringLiteral(" (reprise)");
    else
        label = mnemonic == QLatin1String("TAXE")
                    ? QStringLiteral("Taxe d'exhumation (reprise)")
                    : QStringLiteral("Montant d'une vacation (reprise)");
    quint8 r = 0;
    QString latest;
    {
        TRequete q(RunConnexion());
        if (!select(q, QStringLiteral("select MAX(DT_REF_ART)as maxDtRef from FA_ARTICLES")))
            r = 2;
        else if (!q.Eof())
            latest = text(q, "maxDtRef");
    }
    if (!cim::Exec(RunConnexion(),
                   QStringLiteral("insert into FA_ARTICLES (ID_ART, CHAP_ART, MNEMO_ART, TYPE_ART, "
                                  "DT_REF_ART, UNITE_ART, LIBELLE_ART) values (") +
                       n(key) +
                       QStringLiteral(", :psChapArt, :psMnemoArt, :psTypeArt, :psDtRef, 'u', "
                                      ":psLibArt)"),
                   {{QStringLiteral("psChapArt"), chapter + QStringLiteral("_R")},
                    {QStringLiteral("psMnemoArt"), mnemonic},
                    {QStringLiteral("psTypeArt"), type},
                    {QStringLiteral("psDtRef"), latest},
                    {QStringLiteral("psLibArt"), label}},
                   this)) {
        article = -1;
        return 2;
    }
    article = key;
    // The new article goes straight into the cache with its unit and label, so the line that
    // follows needs no read. In script-only mode the table would not have the row to read.
    ArticleRow made;
    made.Found = true;
    made.Unit = QStringLiteral("u");
    made.Label = label;
    articleRows_[key] = made;
    // The kind serves directly as the article type: 1 for concessions and 3 for exhumations, the
    // same numbers as in chargeType.
    Combine(r, AddArticleType(key, kind));
    // The article is added with its "_R" chapter and the date the caller searches with, so the
    // next charge of the same designation and duration finds it, and one takeover article serves
    // them all.
    articles_.Add(
        {type, chapter + QStringLiteral("_R"), mnemonic, date, zero, zero, zero, zero, n(key)});
    return r;
}

quint8 TMajKalmora::AddLineWithAmounts(int article, int invoice, const QString& quantity,
                                       double francsHt, double eurosHt, double francs, double euros,
                                       const QString& kind, int charge) {
    // Writes a line whose amounts come from the charge itself and not from a tariff. The key is
    // reserved before the article is tested, so a refused line leaves a gap in the numbers, which
    // nothing depends on.
    const int line = ReserveKey(QStringLiteral("FA_LIGNE_FACTURE")) + 1;
    // The line's foreign key refuses an article that is no row; SQLite does not check it.
    if (article < 1)
        return 2;
    quint8 r = 0;
    QString unit, label;
    // If the article cannot be read, the line is still written with an empty unit and label, and
    // the result is 2.
    if (const ArticleRow* a = articleRow(article)) {
        unit = a->Unit;
        label = a->Label;
    } else {
        r = 2;
    }
    // Only the two unit prices excluding tax use the amounts excluding tax; the unit prices
    // including tax and the four totals take the full amounts. For a supplementary tariff the
    // callers pass 0 for the former.
    const QString f = AmountText(francs), e = AmountText(euros);
    const QString fHt = AmountText(francsHt), eHt = AmountText(eurosHt);
    if (!InsertInvoicingRow(
            QStringLiteral("insert into FA_LIGNE_FACTURE (ID_LIGNE_FACT, PUHT_FR, PUHT_EURO, "
                           "PUTTC_FR, PUTTC_EURO, ID_ART, QTE_ART, TOTAL_FR, TOTAL_EURO, "
                           "TOTAL_TTC_F, TOTAL_TTC_E, ID_FACT, UNITE_ART, LIB_ART) values (") +
                n(line) + u',' + fHt + u',' + eHt + u',' + f + u',' + e + u',' + n(article) + u',' +
                quantity + u',' + f + u',' + e + u',' + f + u',' + e + u',' + n(invoice) +
                QStringLiteral(", :pUnite, :pLibArt)"),
            {{QStringLiteral("pUnite"), unit}, {QStringLiteral("pLibArt"), label}},
            QStringLiteral("FA_LIGNE_FACTURE"),
            QStringLiteral("ID_LIGNE_FACT, PUHT_FR, PUHT_EURO, PUTTC_FR, PUTTC_EURO, ID_ART, "
                           "QTE_ART, TOTAL_FR, TOTAL_EURO, TOTAL_TTC_F, TOTAL_TTC_E, ID_FACT, "
                           "UNITE_ART, LIB_ART"),
            {line, fHt, eHt, f, e, article, quantity, f, e, f, e, invoice, unit, label}, 1))
        r = 2;
    // The same amounts that were written as the line's totals are added up in memory, because the
    // line may still wait in the group when CompleteInvoice needs the sums.
    LineTotals& t = invoiceTotals_[invoice];
    t.HtFr += RoundCents(francs);
    t.HtEuro += RoundCents(euros);
    t.TtcFr += RoundCents(francs);
    t.TtcEuro += RoundCents(euros);
    Combine(r, LinkInvoiceLine(kind, line, charge));
    return r;
}

quint8 TMajKalmora::AddLineFromArticle(int article, int invoice, const QString& kind, int charge) {
    const int line = ReserveKey(QStringLiteral("FA_LIGNE_FACTURE")) + 1;
    // The unit, label, VAT key and prices all come from the article; the charge gives only the
    // link. This is for charges that TariffMatches accepted. Without a readable article no line is
    // written.
    const ArticleRow* a = articleRow(article);
    if (!a)
        return 2;
    const double htFr = a->HtFr, htEuro = a->HtEuro, ttcFr = a->TtcFr, ttcEuro = a->TtcEuro;
    const int vat = a->Vat;
    quint8 r = 0;
    // A price that is zero or absent in the tariff goes onto the line as null, so a tariff in
    // euros alone gives a line without francs.
    const QString pHtFr = priceText(htFr, true), pHtEuro = priceText(htEuro, true);
    const QString pTtcFr = priceText(ttcFr, true), pTtcEuro = priceText(ttcEuro, true);
    if (!InsertInvoicingRow(
            QStringLiteral("insert into FA_LIGNE_FACTURE (ID_LIGNE_FACT, PUHT_FR, PUHT_EURO, "
                           "PUTTC_FR, PUTTC_EURO, ID_ART, QTE_ART, TOTAL_FR, TOTAL_EURO, "
                           "TOTAL_TTC_F, TOTAL_TTC_E, ID_FACT, ID_TVA, UNITE_ART, LIB_ART) "
                           "values (") +
                n(line) + u',' + pHtFr + u',' + pHtEuro + u',' + pTtcFr + u',' + pTtcEuro + u',' +
                n(article) + QStringLiteral(", 1, ") + pTtcFr + u',' + pTtcEuro + u',' + pTtcFr +
                u',' + pTtcEuro + u',' + n(invoice) + u',' + n(vat) +
                QStringLiteral(", :pUnite, :pLibArt)"),
            {{QStringLiteral("pUnite"), a->Unit}, {QStringLiteral("pLibArt"), a->Label}},
            QStringLiteral("FA_LIGNE_FACTURE"),
            QStringLiteral("ID_LIGNE_FACT, PUHT_FR, PUHT_EURO, PUTTC_FR, PUTTC_EURO, ID_ART, "
                           "QTE_ART, TOTAL_FR, TOTAL_EURO, TOTAL_TTC_F, TOTAL_TTC_E, ID_FACT, "
                           "ID_TVA, UNITE_ART, LIB_ART"),
            {line, literal(pHtFr), literal(pHtEuro), literal(pTtcFr), literal(pTtcEuro), article, 1,
             literal(pTtcFr), literal(pTtcEuro), literal(pTtcFr), literal(pTtcEuro), invoice, vat,
             a->Unit, a->Label},
            1))
        r = 2;
    LineTotals& t = invoiceTotals_[invoice];
    // Prices written as null are left out of the sums, as the SUM of a database would skip them.
    if (ttcFr > 0) {
        t.HtFr += ttcFr;
        t.TtcFr += ttcFr;
    }
    if (ttcEuro > 0) {
        t.HtEuro += ttcEuro;
        t.TtcEuro += ttcEuro;
    }
    Combine(r, LinkInvoiceLine(kind, line, charge));
    return r;
}

QString TMajKalmora::NextInvoiceNumber(const QString& date) {
    // Invoice numbers are the year followed by six digits. If the largest number of 2003 is
    // 2003000017, the next is 2003000018; a year without invoices starts at 2003000001. A date
    // whose first four characters are not digits gives an empty text, which the caller treats as a
    // failure.
    const QString year = date.left(4);
    for (const QChar c : year)
        if (!c.isDigit())
            return {};
    // The numbers of a year follow on from the first read of its largest one: every number of
    // the conversion is given here, and script-only mode writes none to read back.
    auto it = invoiceNumbers_.find(year);
    if (it == invoiceNumbers_.end()) {
        TRequete q(RunConnexion());
        if (!select(q, QStringLiteral("select MAX(NUM_FACT) as NUM_FACT from FA_FACTURE where "
                                      "NUM_FACT between ") +
                           year + QStringLiteral("000000 and ") + year + QStringLiteral("999999")))
            return {};
        // Zero means that the year has no invoice yet, and the base becomes the year with six
        // zeros. The counter is raised before it is returned, so the base itself is not given out.
        qint64 top = q.Eof() ? 0 : qint64(AmountValue(q.FieldValue(QStringLiteral("NUM_FACT"))));
        if (top == 0)
            top = (year + QStringLiteral("000000")).toLongLong();
        it = invoiceNumbers_.emplace(year, top).first;
    }
    return n(++it->second);
}

quint8 TMajKalmora::CompleteInvoice(int invoice, const QString& payer, int currency,
                                    const QString& receiptDate, const QString& receipt,
                                    const QString& reference, int mode, const QString& date) {
    // The totals of the lines just written for this invoice, summed as the database would.
    const LineTotals sums = invoiceTotals_[invoice];
    // The entry is no longer needed once copied. This call ends the invoice: a line added
    // afterwards would open new sums that no header receives.
    invoiceTotals_.erase(invoice);
    const double htFr = RoundCents(sums.HtFr), htEuro = RoundCents(sums.HtEuro);
    const double ttcFr = RoundCents(sums.TtcFr), ttcEuro = RoundCents(sums.TtcEuro);
    const double vatFr = RoundCents(ttcFr - htFr), vatEuro = RoundCents(ttcEuro - htEuro);
    const QString number = NextInvoiceNumber(date);
    quint8 r = 0;
    const QString sql =
        QStringLiteral("update FA_FACTURE set NUM_FACT = ") + number +
        QStringLiteral(", DT_ENREG = :pDate, DT_FACT = :pDate2, TOTAL_HT_FR = ") +
        AmountText(htFr) + QStringLiteral(", TOTAL_HT_EURO = ") + AmountText(htEuro) +
        QStringLiteral(", TOTAL_TTC_FR = ") + AmountText(ttcFr) +
        QStringLiteral(", TOTAL_TTC_EURO = ") + AmountText(ttcEuro) +
        QStringLiteral(", TOTAL_TVA_FR = ") + AmountText(vatFr) +
        QStringLiteral(", TOTAL_TVA_EURO = ") + AmountText(vatEuro) +
        QStringLiteral(", STATUT_FA = 4, OBSERVATIONS = :pObs where ID_FACT = ") + n(invoice);
    const QString observation =
        QStringLiteral("Facture générée pour le nouveau modèle de facturation.");
    // The date is needed twice in the statement, and each place has a parameter name of its own.
    const std::vector<std::pair<QString, QVariant>> params = {
        {QStringLiteral("pDate"), date},
        {QStringLiteral("pDate2"), date},
        {QStringLiteral("pObs"), observation}};
    auto write = [&] {
        if (!invoiceWrites_)
            return cim::Exec(RunConnexion(), sql, params, this);
        // The grouped form lists columns, their types and their values in three separate lists of
        // eleven entries. They belong together by position, so a column added or moved must be
        // changed in each of them and in the statement above.
        return invoiceWrites_->UpdateRow(
            sql, params, QStringLiteral("FA_FACTURE"),
            {QStringLiteral("NUM_FACT"), QStringLiteral("DT_ENREG"), QStringLiteral("DT_FACT"),
             QStringLiteral("TOTAL_HT_FR"), QStringLiteral("TOTAL_HT_EURO"),
             QStringLiteral("TOTAL_TTC_FR"), QStringLiteral("TOTAL_TTC_EURO"),
             QStringLiteral("TOTAL_TVA_FR"), QStringLiteral("TOTAL_TVA_EURO"),
             QStringLiteral("STATUT_FA"), QStringLiteral("OBSERVATIONS")},
            {QStringLiteral("NUMERIC"), QStringLiteral("TEXT"), QStringLiteral("TEXT"),
             QStringLiteral("NUMERIC"), QStringLiteral("NUMERIC"), QStringLiteral("NUMERIC"),
             QStringLiteral("NUMERIC"), QStringLiteral("NUMERIC"), QStringLiteral("NUMERIC"),
             QStringLiteral("NUMERIC"), QStringLiteral("TEXT")},
            QStringLiteral("ID_FACT"), invoice,
            {number.toLongLong(), date, date, AmountText(htFr), AmountText(htEuro),
             AmountText(ttcFr), AmountText(ttcEuro), AmountText(vatFr), AmountText(vatEuro), 4,
             observation});
    };
    // Without a number the update is not sent, as its text would have a gap after "NUM_FACT =".
    // The payment is written all the same, but the result is 2.
    if (number.isEmpty() || !write())
        r = 2;
    // A charge kept in a movement, burial or exhumation is taken over as settled: the payment
    // equals the invoice's totals including tax and carries the invoice's own date.
    Combine(r, AddInvoicePayment(invoice, currency, mode, AmountText(ttcFr), AmountText(ttcEuro),
                                 date, reference, receipt, receiptDate, payer));
    return r;
}

namespace {

// One pass's status row with its progress bar, moved by tenths.
struct PassProgress {
    // Keeps the last percentage, so that the row is redrawn only when a new tenth begins. With 250
    // rows, index 24 is the twenty-fifth and reaches 10 percent, the first update; the next comes
    // at 20.
    TMaj& Updater;
    int Row;
    int Rows;
    int Last = 0;
    void At(int index) {
        // An empty table, or a count that failed, gives 0 rows and simply no progress, where the
        // division below would otherwise be by zero.
        if (Rows <= 0)
            return;
        const int p = (index + 1) * 100 / Rows;
        if (p / 10 > Last / 10) {
            Updater.SetRowProgress(Row, p);
        }
        Last = p;
    }
};

int countRows(const TRunConnexion& run, const QString& from) {
    // Takes the same "from" text as the pass's selection, so the bar counts exactly the rows the
    // loop will see. A failed count costs only the progress and does not touch the pass's result.
    TRequete q(run);
    if (!select(q, QStringLiteral("select count(*) as nb ") + from))
        return 0;
    return q.Eof() ? 0 : integer(q, "nb");
}

} // namespace

quint8 TMajKalmora::TransferMovementPayments() {
    const int row = AddStatusRow(QStringLiteral("Mise à jour des règlements sur mouvements"));
    if (TMajRow* r = GetRow(row))
        r->Running = true;
    quint8 r = 0;
    // A movement that only paid a stamp duty is billed too: its amount has nowhere else to go.
    const QString from = QStringLiteral(
        "from KM_MVT where (PRIX_M > 0 or PRIX_E_M > 0 or ENREG_M > 0 or ENREG_E_M > 0 or "
        "TARIF1_M > 0 or TARIF1_E_M > 0 or TARIF2_M > 0 or TARIF2_E_M > 0 or TIMBRE_M > 0 or "
        "TIMBRE_E_M > 0) ");
    // Each movement with a charge becomes one invoice: header, a line per kind of charge, then the
    // totals, number and payment through CompleteInvoice.
    PassProgress progress{*this, row, countRows(RunConnexion(), from)};
    TRequete q(RunConnexion());
    if (select(q, QStringLiteral("select CD_C, CD_M, TYPE_M, DT_EFF_M, PRIX_M, PRIX_E_M, ENREG_M, "
                                 "ENREG_E_M, TIMBRE_M, TIMBRE_E_M, TARIF1_M, TARIF1_E_M, TARIF2_M, "
                                 "TARIF2_E_M, REGLT_EURO_M, MODE_REGLT_M, REF_REGLT_M, NUM_QUIT_M, "
                                 "DT_QUIT_M, CD_E_DEBITEUR, CD_E_TITUL, DUREE_NEW_M ") +
                      from)) {
        for (int index = 0; !q.Eof(); q.Next(), ++index) {
            progress.At(index);
            const int invoice = ReserveKey(QStringLiteral("FA_FACTURE")) + 1;
            const int movement = integer(q, "CD_M");
            const int concession = integer(q, "CD_C");
            // The debtor pays; if the movement names none, the holder is taken instead.
            QString payer = text(q, "CD_E_DEBITEUR").trimmed();
            if (payer.isEmpty())
                payer = text(q, "CD_E_TITUL").trimmed();
            // The header goes first with nothing but its key, so that the lines have an invoice to
            // refer to; CompleteInvoice fills in the rest. If even this is refused, the pass stops
            // instead of adding lines to an invoice that is not there.
            if (!InsertInvoicingRow(
                    QStringLiteral("insert into FA_FACTURE (ID_FACT) values (") + n(invoice) + u')',
                    {}, QStringLiteral("FA_FACTURE"), QStringLiteral("ID_FACT"), {invoice}, 0)) {
                r = 2;
                break;
            }
            // A reference into the map, so what is read here serves the concession's later
            // movements too. HasSingleMovement may reach for the same entry in between, which a
            // std::map allows without moving it.
            ConcessionRow& info = concessionRows_[concession];
            if (info.Movements < -1) {
                // Its read failed before: the movement gets nothing more.
                r = 2;
                continue;
            }
            // The complete preload found no row for this concession, so its designation is known
            // to be empty and no read is made.
            if (info.Designation.isNull() && concessionsPreloaded_ && !info.Typed)
                info.Designation = QStringLiteral("");
            // Null remains when there was no preload or when the concession has several types. It
            // is read by itself, and the first row decides. A failure is marked with -2 in
            // Movements, so its next movements are not read again.
            if (info.Designation.isNull()) {
                TRequete c(RunConnexion());
                if (!select(c, QStringLiteral("select distinct (KM_CO.CD_C), DUREE_C, "
                                              "KM_EMPL.TYPE_C, ") +
                                   cim::Upper(Kind(), QStringLiteral("DESI_TYP")) +
                                   QStringLiteral(" as DESIGNATION from KM_CO, KM_EMPL, "
                                                  "KM_TYPECONC where KM_EMPL.CD_C = KM_CO.CD_C "
                                                  "and KM_EMPL.TYPE_C = KM_TYPECONC.TYPE_C and "
                                                  "KM_CO.CD_C = ") +
                                   n(concession) + QStringLiteral(" order by KM_CO.CD_C"))) {
                    info.Movements = -2;
                    r = 2;
                    continue;
                }
                info.Designation = QStringLiteral("");
                if (!c.Eof()) {
                    info.Designation = text(c, "DESIGNATION");
                    if (info.Designation.isNull())
                        info.Designation = QStringLiteral("");
                    const QString d = text(c, "DUREE_C").trimmed();
                    info.Duration = d.isEmpty() ? d : n(cim::ToInt(d));
                }
            }
            const QString designation = info.Designation, duration = info.Duration;
            const QString type = text(q, "TYPE_M").trimmed();
            const double price = amount(q, "PRIX_M"), priceEuro = amount(q, "PRIX_E_M");
            const int currency = integer(q, "REGLT_EURO_M");
            const QString date = text(q, "DT_EFF_M");
            const QString kind = QStringLiteral("MVT");
            if (priceEuro > 0 || price > 0) {
                if (type == QLatin1String("A") || type == QLatin1String("R")) {
                    // The mnemonic of a concession tariff is its duration. An attribution that is
                    // the concession's only movement takes the concession's own duration, and any
                    // other attribution or renewal the one stored with the movement.
                    QString mnemonic;
                    if (type == QLatin1String("A") && HasSingleMovement(concession))
                        mnemonic = duration;
                    else {
                        const QString d = text(q, "DUREE_NEW_M").trimmed();
                        mnemonic = d.isEmpty() ? d : n(cim::ToInt(d));
                    }
                    // A duration of 0 stands for a perpetual concession, which the tariffs call
                    // "P". A blank duration stays blank and, as an empty criterion, does not
                    // narrow the search.
                    if (mnemonic == QLatin1String("0"))
                        mnemonic = QStringLiteral("P");
                    const QString articleType = type == QLatin1String("A")
                                                    ? QStringLiteral("CONC_ATTR")
                                                    : QStringLiteral("CONC_RENOUV");
                    // The tariff must be the one in force on the movement's date. If it cost 100
                    // euros and 100 euros were paid, the line takes the tariff itself; if 90 were
                    // paid, the line goes to the takeover article of the same designation and
                    // duration, with the 90 kept.
                    const QString reference = ReferenceDateOf(date);
                    const int tariff =
                        articles_.Find({articleType, designation, mnemonic, reference});
                    const int at = tariff > 0 ? articles_.IndexOfId(tariff) : -1;
                    if (at >= 0 &&
                        TariffMatches(articles_.GetArticle(at), price, priceEuro, currency)) {
                        Combine(r, AddLineFromArticle(tariff, invoice, kind, movement));
                    } else {
                        // A takeover article from an earlier movement is tried first, by its "_R"
                        // chapter and the latest reference date. A new one is made only when that
                        // search gives nothing.
                        int takeover =
                            articles_.Find({articleType, designation + QStringLiteral("_R"),
                                            mnemonic, latestReferenceDate_});
                        if (takeover < 1)
                            Combine(r, CreateTakeoverArticle(articleType, designation,
                                                             latestReferenceDate_, 1, mnemonic,
                                                             takeover));
                        Combine(r, AddLineWithAmounts(takeover, invoice, QStringLiteral("1"), price,
                                                      priceEuro, price, priceEuro, kind, movement));
                    }
                } else {
                    // A movement that is neither an attribution nor a renewal has no tariff to
                    // compare with. Type T goes to the refund article and the rest to the payment
                    // article, both from the fixed list.
                    const int refund = articles_.Find(
                        criteria({"CONC_AUTRE", "REGLT_MVT_AUTRE_R",
                                  type == QLatin1String("T") ? "REMBOURSEMENT" : "REGLT"}));
                    Combine(r, AddLineWithAmounts(refund, invoice, QStringLiteral("1"), price,
                                                  priceEuro, price, priceEuro, kind, movement));
                }
            }
            // One extra charge: its franc and euro columns, the texts of its fixed article, and
            // whether it is a supplementary tariff, whose line then gets 0 as unit price excluding
            // tax.
            struct Fixed {
                const char* Francs;
                const char* Euros;
                std::initializer_list<const char*> Article;
                bool Tariff;
            };
            const Fixed fixed[] = {
                {"ENREG_M", "ENREG_E_M", {"CONC_AUTRE", "ENREG_PERPET_R", "ENREG"}, false},
                {"TIMBRE_M", "TIMBRE_E_M", {"CONC_AUTRE", "DROITS_R", "TIMBRE_R"}, false},
                {"TARIF1_M", "TARIF1_E_M", {"CONC_AUTRE", "TSUPC_R", "TSUPC1_R"}, true},
                {"TARIF2_M", "TARIF2_E_M", {"CONC_AUTRE", "TSUPC_R", "TSUPC2_R"}, true}};
            for (const Fixed& f : fixed) {
                const double fr = amount(q, f.Francs), eu = amount(q, f.Euros);
                if (!(fr > 0 || eu > 0))
                    continue;
                Combine(r, AddLineWithAmounts(articles_.Find(criteria(f.Article)), invoice,
                                              QStringLiteral("1"), f.Tariff ? 0 : fr,
                                              f.Tariff ? 0 : eu, fr, eu, kind, movement));
            }
            // This must come after the last line of the movement, since it closes the sums those
            // lines have built up.
            Combine(r, CompleteInvoice(invoice, payer, currency, text(q, "DT_QUIT_M"),
                                       text(q, "NUM_QUIT_M"), text(q, "REF_REGLT_M"),
                                       integer(q, "MODE_REGLT_M"), date));
        }
    } else {
        r = 2;
    }
    SetRowResult(row, r);
    return r;
}

quint8 TMajKalmora::TransferBurialPayments() {
    const int row = AddStatusRow(QStringLiteral("Mise à jour des règlements sur inhumations"));
    if (TMajRow* r = GetRow(row))
        r->Running = true;
    quint8 r = 0;
    const QString from = QStringLiteral(
        "from KM_INH where (PRIX_I > 0 or PRIX_E_I > 0 or TARIF1_I > 0 or TARIF1_E_I > 0 or "
        "TARIF2_I > 0 or TARIF2_E_I > 0)");
    // Burials follow the same path as movements, but their amounts are not compared with the
    // tariffs: each goes to a fixed takeover article.
    PassProgress progress{*this, row, countRows(RunConnexion(), from)};
    TRequete q(RunConnexion());
    if (select(q, QStringLiteral("select CD_I, DT_INH_I, PRIX_I, MODE_REGLT_I, REF_REGLT_I, "
                                 "NUM_QUIT_I, DT_QUIT_I, PRIX_E_I, REGLT_EURO_I, TARIF1_I, "
                                 "TARIF1_E_I, TARIF2_I, TARIF2_E_I, NUM_QUIT_T1_I, NUM_QUIT_T2_I, "
                                 "TARIF1_HT_I, TARIF2_HT_I, TARIF1_HT_E_I, TARIF2_HT_E_I, "
                                 "TARIF1_TVA_I, TARIF2_TVA_I, CD_E_DEB ") +
                      from)) {
        const QString kind = QStringLiteral("INH");
        for (int index = 0; !q.Eof(); q.Next(), ++index) {
            progress.At(index);
            const int invoice = ReserveKey(QStringLiteral("FA_FACTURE")) + 1;
            const int burial = integer(q, "CD_I");
            if (!InsertInvoicingRow(
                    QStringLiteral("insert into FA_FACTURE (ID_FACT) values (") + n(invoice) + u')',
                    {}, QStringLiteral("FA_FACTURE"), QStringLiteral("ID_FACT"), {invoice}, 0)) {
                r = 2;
                break;
            }
            struct Line {
                const char* Francs;
                const char* Euros;
                std::initializer_list<const char*> Article;
                bool Tariff;
            };
            // The price and the two supplementary tariffs of a burial, at most three lines. The
            // article texts must match the entries of the fixed list, as a search without result
            // gives -1 and the line is refused.
            const Line lines[] = {
                {"PRIX_I", "PRIX_E_I", {"CONC_INHUM", "REGLT_INHUM_R", "REGLT"}, false},
                {"TARIF1_I", "TARIF1_E_I", {"CONC_INHUM", "TSUPI_R", "TSUPI1_R"}, true},
                {"TARIF2_I", "TARIF2_E_I", {"CONC_INHUM", "TSUPI_R", "TSUPI2_R"}, true}};
            for (const Line& l : lines) {
                const double fr = amount(q, l.Francs), eu = amount(q, l.Euros);
                if (!(fr > 0 || eu > 0))
                    continue;
                Combine(r, AddLineWithAmounts(articles_.Find(criteria(l.Article)), invoice,
                                              QStringLiteral("1"), l.Tariff ? 0 : fr,
                                              l.Tariff ? 0 : eu, fr, eu, kind, burial));
            }
            // The invoice is dated by the burial and not by the receipt, so the burial's year also
            // decides its number.
            Combine(r, CompleteInvoice(invoice, text(q, "CD_E_DEB"), integer(q, "REGLT_EURO_I"),
                                       text(q, "DT_QUIT_I"), text(q, "NUM_QUIT_I"),
                                       text(q, "REF_REGLT_I"), integer(q, "MODE_REGLT_I"),
                                       text(q, "DT_INH_I")));
        }
    } else {
        r = 2;
    }
    SetRowResult(row, r);
    return r;
}

quint8 TMajKalmora::TransferExhumationPayments() {
    const int row = AddStatusRow(QStringLiteral("Mise à jour des règlements sur exhumations"));
    if (TMajRow* r = GetRow(row))
        r->Running = true;
    quint8 r = 0;
    const QString from = QStringLiteral(
        "from KM_EXH where (PRIX_E > 0 or PRIX_E_E > 0 or PRIX_VAC_E > 0 or PRIX_VAC_E_E > 0)");
    PassProgress progress{*this, row, countRows(RunConnexion(), from)};
    TRequete q(RunConnexion());
    if (select(q, QStringLiteral("select NUM_EXH_E, DT_EXH_E, PRIX_E, MODE_REGLT_E, REF_REGLT_E, "
                                 "NUM_QUIT_E, DT_QUIT_E, PRIX_E_E, REGLT_EURO_E, CD_E_DEB, "
                                 "CD_E_DEM, PRIX_VAC_E, PRIX_VAC_E_E, NB_VAC_E ") +
                      from)) {
        const QString kind = QStringLiteral("EXH");
        for (int index = 0; !q.Eof(); q.Next(), ++index) {
            progress.At(index);
            const int invoice = ReserveKey(QStringLiteral("FA_FACTURE")) + 1;
            const int exhumation = integer(q, "NUM_EXH_E");
            if (!InsertInvoicingRow(
                    QStringLiteral("insert into FA_FACTURE (ID_FACT) values (") + n(invoice) + u')',
                    {}, QStringLiteral("FA_FACTURE"), QStringLiteral("ID_FACT"), {invoice}, 0)) {
                r = 2;
                break;
            }
            const QString date = text(q, "DT_EXH_E");
            const QString reference = ReferenceDateOf(date);
            const int currency = integer(q, "REGLT_EURO_E");
            // An exhumation can bring two lines, the tax and the vacation, each with its franc and
            // euro column. The mnemonics are those of the tariffs in chapter EXHUMATION.
            const std::pair<const char*, std::pair<const char*, const char*>> charges[] = {
                {"TAXE", {"PRIX_E", "PRIX_E_E"}}, {"VACATION", {"PRIX_VAC_E", "PRIX_VAC_E_E"}}};
            for (const auto& [mnemonic, columns] : charges) {
                const double fr = amount(q, columns.first), eu = amount(q, columns.second);
                if (!(fr > 0 || eu > 0))
                    continue;
                const QString type = QStringLiteral("CONC_EXHUM"),
                              chapter = QStringLiteral("EXHUMATION"),
                              m = QString::fromLatin1(mnemonic);
                // Same choice as for concessions: the tariff in force on the day if the amount
                // equals it, otherwise a takeover article of chapter EXHUMATION_R, found or made,
                // with the amount as it was.
                const int tariff = articles_.Find({type, chapter, m, reference});
                const int at = tariff > 0 ? articles_.IndexOfId(tariff) : -1;
                if (at >= 0 && TariffMatches(articles_.GetArticle(at), fr, eu, currency)) {
                    Combine(r, AddLineFromArticle(tariff, invoice, kind, exhumation));
                    continue;
                }
                int takeover =
                    articles_.Find({type, chapter + QStringLiteral("_R"), m, latestReferenceDate_});
                if (takeover < 1)
                    Combine(r, CreateTakeoverArticle(type, chapter, latestReferenceDate_, 3, m,
                                                     takeover));
                Combine(r, AddLineWithAmounts(takeover, invoice, QStringLiteral("1"), fr, eu, fr,
                                              eu, kind, exhumation));
            }
            Combine(r, CompleteInvoice(invoice, text(q, "CD_E_DEB"), currency, text(q, "DT_QUIT_E"),
                                       text(q, "NUM_QUIT_E"), text(q, "REF_REGLT_E"),
                                       integer(q, "MODE_REGLT_E"), date));
        }
    } else {
        r = 2;
    }
    SetRowResult(row, r);
    return r;
}

// ---- the step ----

quint8 TMajKalmora::CheckRowsForVersion35() {
    const int row = AddStatusRow(QStringLiteral(" Contrôle des données avant la version 35"));
    // One test on one table. Columns are what the report shows of a row, Needs what the condition
    // reads; they are kept apart because an old database may lack a column that is merely shown,
    // and the test can still run.
    struct Check {
        const char* Table;
        const char* Columns; // shown when the table has them, the key first
        QString Where;
        const char* Why;
        bool Stops;        // the new model cannot hold the row; else it goes without what is shown
        const char* Needs; // the table's columns the condition reads
    };
    // The lines of the invoices the step converts: not those its clean-up deletes.
    const QString converted = QStringLiteral(
        "CD_F IN (SELECT CD_F FROM KM_FACT WHERE NOT (((coalesce(CD_C, 0) > 0 AND CD_C NOT IN "
        "(SELECT CD_C FROM KM_CO)) AND coalesce(CD_I, 0) <= 0) OR ((coalesce(CD_I, 0) > 0 AND "
        "CD_I NOT IN (SELECT CD_I FROM KM_INH)) AND (coalesce(CD_C, 0) <= 0 OR CD_C NOT IN "
        "(SELECT CD_C FROM KM_CO))))) AND ");
    // The new NUM_QUIT holds 15 characters. The length is taken without the surrounding blanks, so
    // a number padded in a fixed-width column is not refused for its padding.
    auto longer = [this](const char* column) {
        return cim::Length(Kind(), SqlTrim(QString::fromLatin1(column))) + QStringLiteral(" > 15");
    };
    auto empty = [](const char* column) {
        const QString c = QString::fromLatin1(column);
        return QStringLiteral("(") + c + QStringLiteral(" IS NULL OR ") + c +
               QStringLiteral(" = 0)");
    };
    // The first five tests stop the step: a line without a known article would break the foreign
    // key, and a long receipt number does not fit. The last two only warn that an amount stored
    // outside the totals is not carried over. The text in converted ends with AND, so a condition
    // with an OR behind it needs its own brackets.
    const Check checks[] = {
        {"KM_FACT_ART", "CD_F, NUM_ART_FA, LIB_FA, QTE_FA, TOTAL_EURO_FA, TOTAL_FR_FA",
         converted + QStringLiteral("(NUM_ART_FA IS NULL OR NUM_ART_FA NOT IN (SELECT CD_NCL FROM "
                                    "KM_NOMENCLATURE))"),
         "ligne d'un article absent des tarifs", true, "NUM_ART_FA"},
        {"KM_FACT", "CD_F, NUM_QUIT_F", longer("NUM_QUIT_F"),
         "numéro de quittance de plus de 15 caractères", true, "NUM_QUIT_F"},
        {"KM_MVT", "CD_M, CD_C, NUM_QUIT_M", longer("NUM_QUIT_M"),
         "numéro de quittance de plus de 15 caractères", true, "NUM_QUIT_M"},
        {"KM_INH", "CD_I, CD_C, NUM_QUIT_I", longer("NUM_QUIT_I"),
         "numéro de quittance de plus de 15 caractères", true, "NUM_QUIT_I"},
        {"KM_EXH", "NUM_EXH_E, CD_C, NUM_QUIT_E", longer("NUM_QUIT_E"),
         "numéro de quittance de plus de 15 caractères", true, "NUM_QUIT_E"},
        {"KM_FACT", "CD_F, CD_C, CD_I, MONTANT_F",
         QStringLiteral("MONTANT_F <> 0 AND ") + empty("TOTAL_HT_FR_F") + QStringLiteral(" AND ") +
             empty("TOTAL_HT_EURO_F") + QStringLiteral(" AND ") + empty("TOTAL_TTC_FR_F") +
             QStringLiteral(" AND ") + empty("TOTAL_TTC_EURO_F"),
         "montant d'une ancienne facture sans total, non repris", false,
         "MONTANT_F, TOTAL_HT_FR_F, TOTAL_HT_EURO_F, TOTAL_TTC_FR_F, TOTAL_TTC_EURO_F"},
        {"KM_FACT_ART", "CD_F, NUM_ART_FA, MONTANT_FA",
         converted + QStringLiteral("MONTANT_FA <> 0 AND ") + empty("TOTAL_FR_FA") +
             QStringLiteral(" AND ") + empty("TOTAL_EURO_FA") + QStringLiteral(" AND ") +
             empty("TOTAL_TTC_F_FA") + QStringLiteral(" AND ") + empty("TOTAL_TTC_E_FA"),
         "montant d'une ancienne ligne sans total, non repris", false,
         "MONTANT_FA, TOTAL_FR_FA, TOTAL_EURO_FA, TOTAL_TTC_F_FA, TOTAL_TTC_E_FA"},
    };
    quint8 r = 0;
    QStringList stops, warnings;
    for (const Check& c : checks) {
        const QString table = QString::fromLatin1(c.Table);
        if (!TableExists(table))
            continue;
        QStringList columns;
        for (const QString& shown :
             QString::fromLatin1(c.Columns).split(QStringLiteral(", "), Qt::SkipEmptyParts))
            if (ColumnExists(table, shown))
                columns << shown;
        // A site without a column the check reads has nothing of it to lose.
        bool present = !columns.isEmpty();
        // The column shown may be missing, but a column the condition reads may not, since the
        // statement would fail. The test is then skipped for this database.
        for (const QString& used :
             QString::fromLatin1(c.Needs).split(QStringLiteral(", "), Qt::SkipEmptyParts))
            present = present && ColumnExists(table, used);
        if (!present)
            continue;
        if (!cim::NameRows(RunConnexion(), table, columns, c.Where, QString::fromUtf8(c.Why),
                           c.Stops ? stops : warnings)) {
            AddErrorDetails(row);
            r = 2;
        }
    }
    // Rows that stop the step are listed under one heading with their number, and result 2 makes
    // UpdateToVersion35 end at once. Warnings alone give 1, and the step goes on.
    if (!stops.isEmpty()) {
        AddRowDetail(row, QString::number(stops.size()) +
                              QStringLiteral(" ligne(s) à corriger par l'administrateur avant de "
                                             "relancer la mise à jour :"));
        for (const QString& l : stops)
            AddRowDetail(row, l);
        r = 2;
    }
    if (!warnings.isEmpty()) {
        for (const QString& l : warnings)
            AddRowDetail(row, l);
        Combine(r, 1);
    }
    SetRowResult(row, r);
    return r;
}

quint8 TMajKalmora::UpdateToVersion35() {
    const int row = BeginStep();
    // Old rows that the new invoicing cannot hold stop the step before it changes anything.
    if (CheckRowsForVersion35() == 2)
        return EndStep(row, 2);
    quint8 r = InstallQueryPackage(QStringLiteral("Datas\\Kalmora_34_2.maj"));
    Progress(r, 1);
    Combine(r, ModifyColumnType(QStringLiteral("KM_CO"), QStringLiteral("MARBRIER_C"),
                                TdbType::VarCharType(20)));
    {
        // The old invoices of a concession or burial that no longer exists do not go into the
        // new model: the report names every one before it goes.
        const int row = AddStatusRow(
            QStringLiteral(" Anciennes factures d'une concession ou d'une inhumation disparue"));
        // The list is drawn up before the deletions, with a condition that covers the three of
        // them together. The inner row is this report's own and hides the step's row of the same
        // name until the block ends.
        const int gone = ListOldInvoices(
            row,
            QStringLiteral("((CD_C > 0 AND CD_C NOT IN (SELECT CD_C FROM KM_CO)) AND CD_I <= 0) "
                           "OR ((CD_I > 0 AND CD_I NOT IN (SELECT CD_I FROM KM_INH)) AND (CD_C "
                           "<= 0 OR CD_C NOT IN (SELECT CD_C FROM KM_CO)))"),
            QStringLiteral(" facture(s) supprimée(s) :"));
        quint8 cleaned = gone < 0 ? 2 : 0;
        // The deletions come before the two updates. An invoice of vanished concession 5 without a
        // burial is deleted; one that also names an existing burial 8 stays and has its concession
        // set to 0. Were the references cleared first, the orphans would have 0 in both and no
        // longer be recognised.
        for (const char* s :
             {"delete FROM KM_FACT WHERE (CD_C > 0 AND CD_C NOT IN (SELECT CD_C FROM KM_CO)) AND "
              "CD_I <= 0",
              "delete FROM KM_FACT WHERE (CD_I > 0 AND CD_I NOT IN (SELECT CD_I FROM KM_INH)) AND "
              "CD_C <= 0",
              "delete FROM KM_FACT WHERE (CD_I > 0 AND CD_I NOT IN (SELECT CD_I FROM KM_INH)) AND "
              "(CD_C > 0 AND CD_C NOT IN (SELECT CD_C FROM KM_CO))",
              "update KM_FACT set CD_I = 0 where (CD_I > 0 AND CD_I NOT IN (SELECT CD_I FROM "
              "KM_INH))",
              "update KM_FACT set CD_C = 0 where (CD_C > 0 AND CD_C NOT IN (SELECT CD_C FROM "
              "KM_CO))"})
            Combine(cleaned, StatementResult(ExecuteSql(QString::fromLatin1(s))));
        SetRowResult(row, cleaned);
        Combine(r, cleaned);
    }

    // The old columns and tables go only when every amount they held has arrived; where the
    // engine commits at each definition statement they go after the commit.
    auto dropOldModel = [this](quint8& result) {
        for (const char* c : movementCharges)
            Combine(result, DropColumn(QStringLiteral("KM_MVT"), QString::fromLatin1(c)));
        // The index rests on a column of the list that follows, so it is removed before that
        // column is.
        Combine(result, DropIndex(QStringLiteral("NUM_QUIT_I"), QStringLiteral("KM_INH")));
        for (const char* c : burialCharges)
            Combine(result, DropColumn(QStringLiteral("KM_INH"), QString::fromLatin1(c)));
        for (const char* c : exhumationCharges)
            Combine(result, DropColumn(QStringLiteral("KM_EXH"), QString::fromLatin1(c)));
        for (const char* t : {"KM_FACT_ART", "KM_NOMENCLATURE", "KM_MREGLT"})
            Combine(result, DropTable(QString::fromLatin1(t)));
    };
    // Works from the codes that TransferVatRates and AddFixedTakeoverArticles have noted, so it
    // must run after the conversion and before ResetInvoicingState empties the list.
    auto cleanSettings = [this](quint8& result) {
        // Only the rows the new model now holds go, each by its own code.
        for (const QString& code : carriedSettings_)
            Combine(result,
                    StatementResult(cim::Exec(RunConnexion(),
                                              QStringLiteral("delete from KM_DIV where CODE = "
                                                             ":pCode"),
                                              {{QStringLiteral("pCode"), code}}, this)));
        Combine(result,
                StatementResult(ExecuteSql(QStringLiteral(
                    "update KM_CONC_PERS set CD_C = null where CD_STATUT_PERS_CONC = 12"))));
    };
    // Some engines can take a dropped column back with a rollback, and others commit at once when
    // they meet such a statement. The answer decides where dropOldModel runs.
    const bool ddlInTransaction = TransactionalDdl();
    bool committed = false;
    {
        cim::Transaction tx(RunConnexion());
        // The counters and caches must start empty here, because the conversion reads keys,
        // articles and concessions from the tables as they stand now.
        ResetInvoicingState();
        Combine(r, CreateInvoicingTables());
        AddProgress(10);
        Combine(r, CreateInvoiceLinkTables());
        // This needs the old columns still in place and must precede the conversion, which reads
        // the corrected flags and prices.
        Combine(r, UpdateEuroPrices());
        AddProgress(10);
        {
            // The conversion finds movements and locations by their concession.
            cim::WorkIndexes work(*this, {{"IDX_CONV_MVT_CD_C", "KM_MVT", "CD_C"},
                                          {"IDX_CONV_EMPL_CD_C", "KM_EMPL", "CD_C"}});
            Combine(r, ConvertInvoicing());
        }
        AddProgress(30);
        // With definitions inside the transaction, a drop that fails still sets the result to 2
        // before the end, so it counts for the whole conversion.
        if (r != 2 && ddlInTransaction)
            dropOldModel(r);
        // Result 2 from the conversion or from the drops keeps the settings as they are; a result
        // of 1 is a remark and lets the clean-up run.
        if (r != 2)
            cleanSettings(r);
        // Taken before the transaction ends, after the last statement that can change the result,
        // so the drops below depend on exactly what End is told.
        committed = r != 2;
        tx.End(r);
    }
    // KM_FACT goes last and outside the transaction on every engine, after the line table that
    // belonged to it. After a failed conversion nothing is dropped here and the old invoices stay.
    if (committed) {
        if (!ddlInTransaction)
            dropOldModel(r);
        Combine(r, DropTable(QStringLiteral("KM_FACT")));
    }
    AddProgress(5);
    Combine(r, StatementResult(ExecuteSql(
                   QStringLiteral("delete from KM_ETATS where CODE in ('EFACT02', 'EFACT01')"))));
    Combine(r, StatementResult(ExecuteSql(QStringLiteral(
                   "update KM_ETATS set NM_ED = 'Dossier' where NM_ETAT = 'EFEuro.eta'"))));
    const QString printer = QStringLiteral("Imprimante par défaut"),
                  tray = QStringLiteral("Bac par défaut");
    Combine(r,
            AddReport(QStringLiteral("Quittance"), QStringLiteral("EquitFact.Eta"), printer,
                      QStringLiteral("0"), tray, 1, QStringLiteral("E"), QStringLiteral("FACTURE"),
                      QStringLiteral("QUITTANCE"), QStringLiteral("1"),
                      QStringLiteral("QUITTANCE_FACT"), QStringLiteral("0"), QString()));
    Combine(r, AddReport(QStringLiteral("Courrier de relance"), QStringLiteral("ECourrFact.Eta"),
                         printer, QStringLiteral("0"), tray, 1, QStringLiteral("E"),
                         QStringLiteral("FACTURE"), QStringLiteral("COURRIER"), QStringLiteral("1"),
                         QStringLiteral("REL_FACT"), QStringLiteral("0"), QString()));
    AddProgress(5);
    // The first entry is spelled out as std::pair so that the two bare ones take their type from
    // it. Each right is created before it is given to the groups, as the second call refers to it
    // by its code.
    for (const auto& [code, label] : {std::pair{"CIM_0914", "Zavid - Saisie d'un Bon de Commande"},
                                      {"CIM_0915", "Zavid - Saisie d'une Facture"},
                                      {"CIM_0916", "Zavid - Modification d'une Facture soldée"}}) {
        Combine(r, AddRight(QString::fromLatin1(code), QString::fromUtf8(label)));
        Combine(r, AddRightToOwnGroups(admin, QString::fromLatin1(code)));
    }
    Combine(r, UpdateRightName(QStringLiteral("CIM_0906"),
                               QStringLiteral("Zavid - Saisie d'un Devis")));
    AddProgress(5);
    {
        TMajMainMenu menu(*Application);
        // The menu is passed as one text with a setting per line, separated by carriage return and
        // line feed: a section's title, "=", then its numbers separated by commas.
        Combine(r, menu.AddOrUpdateProfile(
                       1, QStringLiteral("Administrateur"), QStringLiteral("QUORVEL"), 1,
                       QStringList{QStringLiteral("IconSize=3"),
                                   QStringLiteral("Recherches=0,1,2,5,31,32"),
                                   QStringLiteral("Opérations de gestion=8,3,7,10,9,20,18"),
                                   QStringLiteral("Finances=4,17,12,19"),
                                   QStringLiteral("Facturation=4,11,12,19"),
                                   QStringLiteral("Données=15,16,6,21,22,11,13"),
                                   QStringLiteral("Paramétrage=23,14,24,25,26,27,28,29, 30")}
                           .join(QStringLiteral("\r\n"))));
    }
    // The settings have been cleaned by now, so the list of carried codes and the other caches can
    // be released.
    ResetInvoicingState();
    AddProgress(4);
    Combine(r, AddColumn(QStringLiteral("KMB_GESTBORNE"), QStringLiteral("URL_ETL"),
                         TdbType::VarCharType(200)));
    Combine(r, AddColumn(QStringLiteral("KMB_GESTBORNE"), QStringLiteral("NBMAX_POINTS_ITIN"),
                         TdbType::NumberType(3)));
    Combine(r, AddColumn(QStringLiteral("KMB_ITINERAIRE"), QStringLiteral("COLOR_ROUTE"),
                         TdbType::CharType(7)));
    // The queries of version 35 are installed only if nothing has failed, since after a failure
    // the tables may still be those of the old model.
    if (r != 2) {
        Combine(r, InstallQueryPackage(QStringLiteral("Datas\\Kalmora_35.maj")));
        Progress(r, 1);
    }
    return EndStep(row, r);
}

} // namespace dbupgrade
