/*
 * Reads and writes till payments in the RG_ tables, for the entry form and for saves without a
 * form. A TPaiement carries one row, and TListPaiement loads the rows of one reference while
 * recording that reference in the shared Zuzov object, whose Regie limits most of the queries.
 * Steps that must succeed together run under a TTransaction, which joins a transaction already
 * open and leaves the commit to its owner. Payment keys and receipt numbers are drawn inside the
 * transaction that inserts the payment, so a rollback takes them back with it. The headless saves
 * answer with a code and LastMessage.
 */
#include "UZuzov.h"

#include "AdoError.h"
#include "UCnxArgs.h"
#include "UCommonClasses.h"
#include "UDataModule.h"
#include "UReportgen.h"

#include <QDate>
#include <QLocale>
#include <cmath>
#include <limits>

namespace tillcore {

// May be null: the list queries below test for it and then work on régie 1.
TZuzov* Zuzov = nullptr;
cFonctions* Fonctions = nullptr;
commun::TReportgen* Reportgen = nullptr;

// Writes cents as the shortest decimal text, with the locale's decimal sign: 1200 gives 12, 1250
// gives 12,5 and 1205 gives 12,05 where that sign is a comma.
QString ReportNumber(Cents c) {
    const QString sep = QLocale().decimalPoint();
    if (c % 100 == 0)
        return QString::number(c / 100);
    QString t = CentsText(c, QString(), sep.isEmpty() ? QChar(u',') : sep.at(0));
    // At most one zero can be dropped here, because whole amounts have already returned above.
    if (t.endsWith(u'0'))
        t.chop(1);
    return t;
}

// Goes through text so that integers, decimals and strings with a comma or a point are read alike,
// then rounds halves away from zero: "12,5" gives 13. Null, empty and unreadable values give 0, so
// a caller cannot tell a null column from a stored 0.
qint32 IntOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return 0;
    bool ok = false;
    const double d = value.toString().trimmed().replace(u',', u'.').toDouble(&ok);
    return ok && std::isfinite(d) ? qint32(std::llround(d)) : 0;
}

namespace {

// Shared by Load and LoadById and read back by name in readPayment. Statements using it must name
// the payment table p and the mode table m, and a column added here also needs its line in
// readPayment.
const char* const PaymentColumns =
    "p.ID_P, p.DT_SAISIE_P, p.DT_PAIE_P, p.MONTANT_P, p.REF_P, p.REF_TYPE_P, p.REF_TXT_P, "
    "p.CHQ_TIREUR_P, p.CHQ_COMPTE_P, p.CHQ_NUM_P, p.CHQ_BANQUE_P, p.CHQ_BANQ_NUM_P, p.STATUT_P, "
    "p.OBS_P, p.QUITT_NUM_P, p.QUITT_DT_P, p.SERVICE_P, p.TYPE_P, p.ID_BO, p.ID_R, p.ID_BA, "
    "p.ID_M, p.AGENT_P, p.AGENT_MAT_P, m.LIB_M, m.TYPE_M";

QString text(cRequete& q, const char* name) {
    return q.FieldValue(QLatin1String(name)).toString();
}
qint32 number(cRequete& q, const char* name) {
    return IntOf(q.FieldValue(QLatin1String(name)));
}

// Fills only what the select returns; ChequeTotal and SlipDate need further queries and are set by
// the callers. A null ID_BO arrives as 0, which the code below takes as "on no slip".
void readPayment(cRequete& q, TPaiement& p) {
    p.ID_P = number(q, "ID_P");
    p.DT_SAISIE_P = text(q, "DT_SAISIE_P").trimmed();
    p.DT_PAIE_P = text(q, "DT_PAIE_P").trimmed();
    p.MONTANT_P = CentsFromVariant(q.FieldValue(QStringLiteral("MONTANT_P")));
    p.REF_P = number(q, "REF_P");
    p.REF_TYPE_P = text(q, "REF_TYPE_P");
    p.REF_TXT_P = text(q, "REF_TXT_P");
    p.CHQ_TIREUR_P = text(q, "CHQ_TIREUR_P");
    p.CHQ_COMPTE_P = text(q, "CHQ_COMPTE_P");
    p.CHQ_NUM_P = text(q, "CHQ_NUM_P");
    p.CHQ_BANQUE_P = text(q, "CHQ_BANQUE_P");
    p.CHQ_BANQ_NUM_P = text(q, "CHQ_BANQ_NUM_P");
    p.STATUT_P = number(q, "STATUT_P");
    p.OBS_P = text(q, "OBS_P");
    p.QUITT_NUM_P = text(q, "QUITT_NUM_P");
    p.QUITT_DT_P = text(q, "QUITT_DT_P").trimmed();
    p.SERVICE_P = text(q, "SERVICE_P");
    p.TYPE_P = text(q, "TYPE_P");
    p.ID_BO = number(q, "ID_BO");
    p.ID_R = number(q, "ID_R");
    p.ID_BA = number(q, "ID_BA");
    p.ID_M = number(q, "ID_M");
    p.AGENT_P = text(q, "AGENT_P");
    p.AGENT_MAT_P = number(q, "AGENT_MAT_P");
    p.LIB_M = text(q, "LIB_M");
    p.TYPE_M = number(q, "TYPE_M");
}

// Binds every stored column of a payment but the key.
void bindPayment(cRequete& q, const TPaiement& p) {
    // STATUT_P, ID_BO and ID_BA are not bound here. InsertRow binds them itself, and the statement
    // in Update does not name them, so editing a payment leaves its stored status, slip and
    // balance as they are.
    q.SetParam(QStringLiteral("DT_SAISIE_P"), p.DT_SAISIE_P);
    q.SetParam(QStringLiteral("DT_PAIE_P"), p.DT_PAIE_P);
    q.SetParam(QStringLiteral("MONTANT_P"), CentsToVariant(p.MONTANT_P));
    q.SetParam(QStringLiteral("REF_P"), p.REF_P);
    q.SetParam(QStringLiteral("REF_TYPE_P"), p.REF_TYPE_P);
    q.SetParam(QStringLiteral("TYPE_P"), p.TYPE_P);
    q.SetParam(QStringLiteral("REF_TXT_P"), p.REF_TXT_P);
    q.SetParam(QStringLiteral("CHQ_TIREUR_P"), p.CHQ_TIREUR_P);
    q.SetParam(QStringLiteral("CHQ_COMPTE_P"), p.CHQ_COMPTE_P);
    q.SetParam(QStringLiteral("CHQ_NUM_P"), p.CHQ_NUM_P);
    q.SetParam(QStringLiteral("CHQ_BANQUE_P"), p.CHQ_BANQUE_P);
    q.SetParam(QStringLiteral("CHQ_BANQ_NUM_P"), p.CHQ_BANQ_NUM_P);
    q.SetParam(QStringLiteral("OBS_P"), p.OBS_P);
    q.SetParam(QStringLiteral("QUITT_NUM_P"), p.QUITT_NUM_P);
    q.SetParam(QStringLiteral("QUITT_DT_P"), p.QUITT_DT_P);
    q.SetParam(QStringLiteral("SERVICE_P"), p.SERVICE_P);
    q.SetParam(QStringLiteral("ID_R"), p.ID_R);
    q.SetParam(QStringLiteral("ID_M"), p.ID_M);
    q.SetParam(QStringLiteral("AGENT_P"), p.AGENT_P);
    q.SetParam(QStringLiteral("AGENT_MAT_P"), p.AGENT_MAT_P);
}

// The identifier of a label in a small table, its row made when the label is new.
qint32 labelId(const QString& table, const QString& idColumn, const QString& labelColumn,
               const QString& label, const QString& kindColumn, qint32 kind, bool report,
               bool* ok) {
    // Success is reported through ok, set to true only on the two paths that return an identifier;
    // 0 accompanies a failure. Table and column names are put into the text because SQL parameters
    // cannot stand for identifiers, so they must be constants of the program. The label itself is
    // bound.
    if (ok)
        *ok = false;
    {
        // The block ends this query before the next statements run on the same connection.
        cRequete q(
            QStringLiteral("Select %1 from %2 where %3 = :LIB").arg(idColumn, table, labelColumn));
        q.ReportErrors = report;
        q.SetParam(QStringLiteral("LIB"), label);
        if (!q.Execute())
            return 0;
        if (!q.Eof()) {
            if (ok)
                *ok = true;
            // A row found is returned as it is: kind is used only for a new row and does not
            // correct the kind of an existing one.
            return IntOf(q.FieldValueAt(0));
        }
    }
    cRequete max(QStringLiteral("Select max(%1) as MX from %2").arg(idColumn, table));
    max.ReportErrors = report;
    if (!max.Execute())
        return 0;
    // An empty table gives a null maximum, read as 0, so the first identifier is 1; a maximum of 7
    // gives 8. Nothing is locked here, so another station may take the same number; if the insert
    // is then refused, the caller's second attempt reads the maximum again.
    const qint32 id = IntOf(max.FieldValue(QStringLiteral("MX"))) + 1;
    max.Close();
    const QString insert =
        kindColumn.isEmpty()
            ? QStringLiteral("Insert into %1 (%2, %3) values (:ID, :LIB)")
                  .arg(table, idColumn, labelColumn)
            : QStringLiteral("Insert into %1 (%2, %3, %4) values (:ID, :LIB, :KIND)")
                  .arg(table, idColumn, labelColumn, kindColumn);
    cRequete q(insert);
    q.ReportErrors = report;
    q.SetParam(QStringLiteral("ID"), id);
    q.SetParam(QStringLiteral("LIB"), label);
    // Bound only when the statement chosen above contains :KIND.
    if (!kindColumn.isEmpty())
        q.SetParam(QStringLiteral("KIND"), kind);
    if (!q.Execute())
        return 0;
    if (ok)
        *ok = true;
    return id;
}

} // namespace

// ---- TTransaction ----

TTransaction::TTransaction() {
    // Ends in one of three states: failed (Failed() is true), owner of a new transaction (mine_ is
    // true), or guest in one that was already open (neither). The pointer is kept across
    // Reconnect, which therefore has to reopen this same connection object.
    ado::Connection* c = FDataModule ? FDataModule->Connection() : nullptr;
    // A connection lost (the server restarted) is opened again once before the payment is
    // refused: otherwise the till would stay dead until its host restarts.
    if (c && !c->isOpen())
        FDataModule->Reconnect();
    if (!c || !c->isOpen()) {
        failed_ = true;
        error_ = QStringLiteral("la connexion à la base de données n'est pas ouverte.");
        return;
    }
    // As a guest, this object neither commits nor rolls back; the outer owner decides. That is
    // what lets NextReceiptNumber run inside Insert as one unit with the payment.
    if (c->inTransaction())
        return;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            c->beginTrans(true);
            mine_ = true;
            return;
        } catch (const ado::Error& e) {
            if (Fonctions)
                Fonctions->LogError(e.message(), QStringLiteral("BEGIN"), QString());
            failed_ = true;
            error_ = e.message();
            // A server's connection may look open and be gone: once more on a new one. (A file
            // base held by another station is waited for by the caller instead.)
            if (attempt > 0 || ado::isFileKind(FDataModule->AdoCnx.TypeBase) ||
                !FDataModule->Reconnect())
                return;
            // The failure of the first attempt is wiped so that Failed() and Error() describe only
            // the second one.
            failed_ = false;
            error_.clear();
        }
    }
}

// Rolls back whatever was not committed, so an early return or a continue in the callers is enough
// to abandon their work. The exception is swallowed because one leaving a destructor would end the
// program.
TTransaction::~TTransaction() {
    if (!mine_)
        return;
    try {
        FDataModule->Connection()->rollbackTrans();
    } catch (const ado::Error&) {
    }
}

// For a guest, true means only that nothing failed here: the changes become permanent when the
// outer owner commits, and can still be rolled back by it.
bool TTransaction::Commit() {
    if (failed_)
        return false;
    if (!mine_)
        return true;
    // Cleared before the attempt, so the destructor issues no rollback afterwards, whether the
    // commit succeeds or throws.
    mine_ = false;
    try {
        FDataModule->Connection()->commitTrans();
        return true;
    } catch (const ado::Error& e) {
        if (Fonctions)
            Fonctions->LogError(e.message(), QStringLiteral("COMMIT"), QString());
        cFonctions::ShowError(e.message());
        return false;
    }
}

// ---- TPaiement ----

bool TPaiement::IsValid() const {
    return InvalidReason().isEmpty();
}

// An ID_P of -1 marks a payment not stored yet, which is why the insert paths put -1 back when
// they fail. drawReceipt has no effect on an update: an existing payment keeps the receipt number
// it carries.
bool TPaiement::Save(bool drawReceipt) {
    return ID_P == -1 ? Insert(drawReceipt) : Update();
}

// The payments' high-water mark, a row of the parameter table: a key once given is never given
// again, even after the newest payment is deleted, since a host may still hold it.
qint32 TPaiement::NextKey(bool report) {
    // The new key is one more than the larger of the counter and the highest key in the table:
    // counter 40 and highest key 38 give 41, while no counter row and highest key 38 give 39. Call
    // it inside a transaction, since the row lock protects the number only until that transaction
    // ends. 0 means failure; keys start at 1.
    const ado::TTypeBase kind = FDataModule ? FDataModule->AdoCnx.TypeBase : ado::tbNone;
    // Read for update where the engine locks a row so: another station's draw waits for this
    // transaction and then reads what it wrote. A file base's write transaction holds the
    // whole file already.
    const bool rowLock = kind == ado::tbPostGre || kind == ado::tbMySql || kind == ado::tbOracle;
    qint64 last = 0;
    bool counted = false;
    {
        cRequete c(QStringLiteral("Select VALEUR_P from RG_PARAM where CODE_P = :CODE_P") +
                   (rowLock ? QStringLiteral(" for update") : QString()));
        c.ReportErrors = report;
        c.SetParam(QStringLiteral("CODE_P"), QLatin1String(KeyCounterCode));
        if (!c.Execute())
            return 0;
        // Two stations' first payments may both have written the row: the larger one counts.
        for (; !c.Eof(); c.Next()) {
            counted = true;
            // The counter is kept as text. An unreadable value counts as 0, and the highest key in
            // the table then decides.
            last = qMax(last,
                        c.FieldValue(QStringLiteral("VALEUR_P")).toString().trimmed().toLongLong());
        }
    }
    cRequete max(QStringLiteral("Select max(ID_P) as MX from RG_PAIEMENT"));
    max.ReportErrors = report;
    if (!max.Execute())
        return 0;
    // Computed in 64 bits so that passing the largest qint32 is noticed by the test below instead
    // of wrapping to a negative key.
    const qint64 next = qMax(last, qint64(IntOf(max.FieldValue(QStringLiteral("MX"))))) + 1;
    max.Close();
    if (next > std::numeric_limits<qint32>::max())
        return 0;
    // If two rows carry the code, the update writes the new value to both, which brings them level
    // again.
    cRequete w(counted ? QStringLiteral("Update RG_PARAM set VALEUR_P = :VALEUR_P where CODE_P = "
                                        ":CODE_P")
                       : QStringLiteral("Insert into RG_PARAM (CODE_P, VALEUR_P) values (:CODE_P, "
                                        ":VALEUR_P)"));
    w.ReportErrors = report;
    w.SetParam(QStringLiteral("CODE_P"), QLatin1String(KeyCounterCode));
    w.SetParam(QStringLiteral("VALEUR_P"), QString::number(next));
    if (!w.Execute())
        return 0;
    return qint32(next);
}

// Draws the key and inserts the row, but opens no transaction: the caller must hold one and commit
// it. ID_P is set once the insert has succeeded, so a caller whose commit then fails has to put it
// back to -1.
bool TPaiement::InsertRow(bool report) {
    const qint32 id = NextKey(report);
    if (id <= 0)
        return false;
    cRequete q(QStringLiteral(
        "Insert into RG_PAIEMENT (ID_P, DT_SAISIE_P, DT_PAIE_P, MONTANT_P, REF_P, REF_TYPE_P, "
        "TYPE_P, REF_TXT_P, CHQ_TIREUR_P, CHQ_COMPTE_P, CHQ_NUM_P, CHQ_BANQUE_P, "
        "CHQ_BANQ_NUM_P, STATUT_P, OBS_P, QUITT_NUM_P, QUITT_DT_P, SERVICE_P, ID_R, ID_M, "
        "AGENT_P, AGENT_MAT_P, ID_BO, ID_BA) values (:ID_P, :DT_SAISIE_P, :DT_PAIE_P, "
        ":MONTANT_P, :REF_P, :REF_TYPE_P, :TYPE_P, :REF_TXT_P, :CHQ_TIREUR_P, :CHQ_COMPTE_P, "
        ":CHQ_NUM_P, :CHQ_BANQUE_P, :CHQ_BANQ_NUM_P, :STATUT_P, :OBS_P, :QUITT_NUM_P, "
        ":QUITT_DT_P, :SERVICE_P, :ID_R, :ID_M, :AGENT_P, :AGENT_MAT_P, :ID_BO, :ID_BA)"));
    q.ReportErrors = report;
    q.SetParam(QStringLiteral("ID_P"), id);
    bindPayment(q, *this);
    q.SetParam(QStringLiteral("STATUT_P"), STATUT_P);
    // Slip and balance start without a value rather than as 0: UnassignedTotal looks for a null
    // ID_BO and would miss a stored 0.
    q.SetParam(QStringLiteral("ID_BO"), QVariant());
    q.SetParam(QStringLiteral("ID_BA"), QVariant());
    if (!q.Execute())
        return false;
    ID_P = id;
    return true;
}

bool TPaiement::Insert(bool drawReceipt) {
    // Kept so that a failed attempt leaves the payment with the receipt number the user entered,
    // not with a drawn one that was rolled back.
    const QString typed = QUITT_NUM_P;
    // A key taken by another station between the read and the insert is drawn again once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool last = attempt == 1;
        TTransaction tx;
        // A database another station holds for writing is waited for once more.
        if (tx.Failed()) {
            if (!last)
                continue;
            cFonctions::ShowError(QStringLiteral("Le paiement n'a pas été enregistré : ") +
                                  tx.Error());
            return false;
        }
        // NextReceiptNumber joins tx, so the number and the payment are committed together. If 57
        // is drawn and the insert fails, the rollback of a transaction begun here returns the
        // counter to 56 and leaves no gap. A failed draw ends the save at once, without a second
        // attempt.
        if (drawReceipt) {
            bool ok = false;
            const qint32 n = Zuzov ? Zuzov->NextReceiptNumber(&ok) : 0;
            if (!ok)
                return false;
            QUITT_NUM_P = QString::number(n);
        }
        // Database errors are reported only on the last attempt; the first may fail on a duplicate
        // key that the second one resolves.
        if (InsertRow(last)) {
            if (tx.Commit())
                return true;
            // InsertRow had already set the key; left in place, it would make the next Save run an
            // update on a row that does not exist.
            ID_P = -1;
        }
        QUITT_NUM_P = typed;
    }
    return false;
}

// Matches régie and reference along with the key, so a row that no longer belongs to this
// reference counts as gone. A failed query also gives false, but without the message about a
// deletion.
bool TPaiement::StillStored() {
    cRequete q(QStringLiteral("Select ID_P from RG_PAIEMENT where ID_P = :ID_P and ID_R = :ID_R "
                              "and REF_TYPE_P = :REF_TYPE_P and REF_P = :REF_P"));
    q.SetParam(QStringLiteral("ID_P"), ID_P);
    q.SetParam(QStringLiteral("ID_R"), ID_R);
    q.SetParam(QStringLiteral("REF_TYPE_P"), REF_TYPE_P);
    q.SetParam(QStringLiteral("REF_P"), REF_P);
    if (!q.Execute())
        return false;
    if (!q.Eof())
        return true;
    cFonctions::ShowError(QStringLiteral("Ce paiement a été supprimé sur un autre poste : il "
                                         "n'est ni modifié ni supprimé ici."));
    return false;
}

// Locked() is tested first and costs no query. Existence is checked by a select of its own because
// a row count would not settle it: MariaDB counts a row saved without any change as unchanged.
bool TPaiement::Update() {
    if (Locked() || !StillStored())
        return false;
    cRequete q(QStringLiteral(
        "Update RG_PAIEMENT set DT_SAISIE_P = :DT_SAISIE_P, DT_PAIE_P = :DT_PAIE_P, "
        "MONTANT_P = :MONTANT_P, REF_P = :REF_P, REF_TYPE_P = :REF_TYPE_P, TYPE_P = :TYPE_P, "
        "REF_TXT_P = :REF_TXT_P, CHQ_TIREUR_P = :CHQ_TIREUR_P, CHQ_COMPTE_P = :CHQ_COMPTE_P, "
        "CHQ_NUM_P = :CHQ_NUM_P, CHQ_BANQUE_P = :CHQ_BANQUE_P, CHQ_BANQ_NUM_P = :CHQ_BANQ_NUM_P, "
        "OBS_P = :OBS_P, QUITT_NUM_P = :QUITT_NUM_P, QUITT_DT_P = :QUITT_DT_P, "
        "SERVICE_P = :SERVICE_P, ID_R = :ID_R, ID_M = :ID_M, AGENT_P = :AGENT_P, "
        "AGENT_MAT_P = :AGENT_MAT_P where ID_P = :ID_P"));
    bindPayment(q, *this);
    q.SetParam(QStringLiteral("ID_P"), ID_P);
    return q.Execute();
}

// Deletes only the table row and does not test Locked(); DeletePayment and DeleteAll do that
// before calling. Taking the object out of the list is also left to them.
bool TPaiement::Delete() {
    if (!StillStored())
        return false;
    cRequete q(QStringLiteral("Delete from RG_PAIEMENT where ID_P = :ID_P"));
    q.SetParam(QStringLiteral("ID_P"), ID_P);
    return q.Execute();
}

// The date is cleared first, so it stays empty when the payment is on no slip, the slip is not
// found or the query fails.
void TPaiement::LoadSlipDate() {
    SlipDate.clear();
    if (ID_BO == 0)
        return;
    cRequete q(QStringLiteral("Select DT_BO from RG_BORDEREAU where ID_BO = :ID_BO"));
    q.SetParam(QStringLiteral("ID_BO"), ID_BO);
    if (q.Execute() && !q.Eof())
        SlipDate = q.FieldValue(QStringLiteral("DT_BO")).toString().trimmed();
}

// Sums stored rows only: an amount still being typed, or a payment not yet inserted, is not in the
// total.
void TPaiement::ComputeChequeTotal() {
    ChequeTotal = TZuzov::ChequeTotal(CHQ_NUM_P, CHQ_COMPTE_P, CHQ_BANQ_NUM_P);
}

// Works from the fields in memory, so ChequeTotal must have been filled beforehand by Load,
// LoadById or ComputeChequeTotal. Without a report generator it does nothing.
void TPaiement::AddReportFields() const {
    if (!Reportgen)
        return;
    auto textField = [](const QString& n, const QString& v) { Reportgen->AddRecord(n, "C", v); };
    auto dateField = [](const QString& n, const QString& v) { Reportgen->AddRecord(n, "D", v); };
    // Takes hundredths, hence the factor 100 on whole numbers below: reference 42 is passed as
    // 4200 and printed as 42.
    auto numberField = [](const QString& n, Cents v) {
        Reportgen->AddRecord(n, "N", ReportNumber(v));
    };
    dateField(QStringLiteral("Paiement:Date de saisie"), DT_SAISIE_P);
    dateField(QStringLiteral("Paiement:Date de paiement"), DT_PAIE_P);
    numberField(QStringLiteral("Paiement:Montant"), MONTANT_P);
    numberField(QStringLiteral("Paiement:RefNum"), Cents(REF_P) * 100);
    textField(QStringLiteral("Paiement:RefText"), REF_TXT_P);
    textField(QStringLiteral("Paiement:RefType"), REF_TYPE_P);
    textField(QStringLiteral("Paiement:Chèque:Tireur"), CHQ_TIREUR_P);
    textField(QStringLiteral("Paiement:Chèque:N° de compte"), CHQ_COMPTE_P);
    textField(QStringLiteral("Paiement:Chèque:Numéro"), CHQ_NUM_P);
    textField(QStringLiteral("Paiement:Chèque:Banque"), CHQ_BANQUE_P);
    textField(QStringLiteral("Paiement:Chèque:N° de banque"), CHQ_BANQ_NUM_P);
    numberField(QStringLiteral("Paiement:Chèque:Montant total"), ChequeTotal);
    numberField(QStringLiteral("Paiement:Statut"), Cents(STATUT_P) * 100);
    textField(QStringLiteral("Paiement:Observation"), OBS_P);
    textField(QStringLiteral("Paiement:Quittance:Numéro"), QUITT_NUM_P);
    dateField(QStringLiteral("Paiement:Quittance:Date"), QUITT_DT_P);
    textField(QStringLiteral("Paiement:Service"), SERVICE_P);
    textField(QStringLiteral("Paiement:Type"), TYPE_P);
    textField(QStringLiteral("Paiement:Agent:Nom"), AGENT_P);
    numberField(QStringLiteral("Paiement:Agent:Matricule"), Cents(AGENT_MAT_P) * 100);
    textField(QStringLiteral("Paiement:Règlement:Mode"), LIB_M);
    // Type 1 is the cheque; other values are printed as "Autre".
    textField(QStringLiteral("Paiement:Règlement:Type"),
              TYPE_M == 1 ? QStringLiteral("Chèque") : QStringLiteral("Autre"));
}

// ---- TListPaiement ----

bool TListPaiement::Load(const QString& refType, qint32 refNumber, const QString& paymentType,
                         const QString& description, Cents amountDue, qint32 defaultAgent,
                         const QString& defaultDrawer, const QString& text1, const QString& text2) {
    // The list is emptied and the shared context replaced before the query runs, so after a false
    // return the old payments are gone and Zuzov already describes the new reference.
    Clear();
    if (Zuzov) {
        Zuzov->RefType = refType;
        Zuzov->RefNum = refNumber;
        Zuzov->TypePaiement = paymentType;
        Zuzov->RefText = description;
        Zuzov->Montant = amountDue;
        Zuzov->DefaultAgent = defaultAgent;
        Zuzov->DefaultTireur = defaultDrawer;
        Zuzov->Text1 = text1;
        Zuzov->Text2 = text2;
    }
    // The join on the payment mode drops a payment whose ID_M has no row in RG_MODE_REGLT. ListIds
    // reads the payment table alone and would still return its key.
    cRequete q(QStringLiteral("Select ") + QLatin1String(PaymentColumns) +
               QStringLiteral(" from RG_PAIEMENT p, RG_MODE_REGLT m where m.ID_M = p.ID_M "
                              "and p.ID_R = :ID_R and p.REF_TYPE_P = :REF_TYPE_P "
                              "and p.REF_P = :REF_P order by p.ID_P"));
    q.SetParam(QStringLiteral("ID_R"), Zuzov ? Zuzov->Regie : 1);
    q.SetParam(QStringLiteral("REF_TYPE_P"), refType);
    q.SetParam(QStringLiteral("REF_P"), refNumber);
    if (!q.Execute())
        return false;
    while (!q.Eof()) {
        auto p = std::make_unique<TPaiement>();
        readPayment(q, *p);
        Add(std::move(p));
        q.Next();
    }
    q.Close();
    loadChequeTotalsAndSlipDates(refType, refNumber);
    return true;
}

namespace {
// The separator keeps different cheques apart: without it, number 12 with account 3 and number 1
// with account 23 would both start with 123.
QString chequeKey(const QString& number, const QString& account, const QString& bank) {
    return number + QChar(1) + account + QChar(1) + bank;
}
} // namespace

// The cheque totals and slip dates of the listed payments, one statement each rather than one
// per payment.
void TListPaiement::loadChequeTotalsAndSlipDates(const QString& refType, qint32 refNumber) {
    // A first pass finds out whether a payment has a complete cheque or a slip at all, so that a
    // list paid in cash, for example, costs no further query.
    bool cheques = false, slips = false;
    for (int i = 0; i < Count(); ++i) {
        const TPaiement* p = Items(i);
        cheques = cheques || (!p->CHQ_NUM_P.isEmpty() && !p->CHQ_COMPTE_P.isEmpty() &&
                              !p->CHQ_BANQ_NUM_P.isEmpty());
        slips = slips || p->ID_BO != 0;
    }
    const qint32 regie = Zuzov ? Zuzov->Regie : 1;
    QHash<QString, Cents> totals;
    if (cheques) {
        // The inner select picks the cheques used by this reference, and the outer sum takes in
        // payments of other references made with them. A cheque with 60.00 here and 40.00
        // elsewhere shows 100.00. The grouping uses the same three columns as chequeKey, so each
        // row has one entry in the hash.
        cRequete q(QStringLiteral(
            "Select c.CHQ_NUM_P, c.CHQ_COMPTE_P, c.CHQ_BANQ_NUM_P, sum(c.MONTANT_P) as TOT "
            "from RG_PAIEMENT c where exists (select 1 from RG_PAIEMENT r where r.ID_R = :ID_R "
            "and r.REF_TYPE_P = :REF_TYPE_P and r.REF_P = :REF_P and r.CHQ_NUM_P = c.CHQ_NUM_P "
            "and r.CHQ_COMPTE_P = c.CHQ_COMPTE_P and r.CHQ_BANQ_NUM_P = c.CHQ_BANQ_NUM_P) "
            "group by c.CHQ_NUM_P, c.CHQ_COMPTE_P, c.CHQ_BANQ_NUM_P"));
        q.SetParam(QStringLiteral("ID_R"), regie);
        q.SetParam(QStringLiteral("REF_TYPE_P"), refType);
        q.SetParam(QStringLiteral("REF_P"), refNumber);
        if (q.Execute())
            while (!q.Eof()) {
                totals.insert(chequeKey(text(q, "CHQ_NUM_P"), text(q, "CHQ_COMPTE_P"),
                                        text(q, "CHQ_BANQ_NUM_P")),
                              CentsFromVariant(q.FieldValue(QStringLiteral("TOT"))));
                q.Next();
            }
    }
    QHash<qint32, QString> dates;
    if (slips) {
        cRequete q(QStringLiteral(
            "Select b.ID_BO, b.DT_BO from RG_BORDEREAU b where exists (select 1 from "
            "RG_PAIEMENT r where r.ID_R = :ID_R and r.REF_TYPE_P = :REF_TYPE_P and "
            "r.REF_P = :REF_P and r.ID_BO = b.ID_BO)"));
        q.SetParam(QStringLiteral("ID_R"), regie);
        q.SetParam(QStringLiteral("REF_TYPE_P"), refType);
        q.SetParam(QStringLiteral("REF_P"), refNumber);
        if (q.Execute())
            while (!q.Eof()) {
                dates.insert(number(q, "ID_BO"), text(q, "DT_BO").trimmed());
                q.Next();
            }
    }
    // Both fields are written for each payment. An incomplete cheque, a missing key or a query
    // that failed gives a total of 0 and an empty date.
    for (int i = 0; i < Count(); ++i) {
        TPaiement* p = Items(i);
        const bool cheque =
            !p->CHQ_NUM_P.isEmpty() && !p->CHQ_COMPTE_P.isEmpty() && !p->CHQ_BANQ_NUM_P.isEmpty();
        p->ChequeTotal =
            cheque ? totals.value(chequeKey(p->CHQ_NUM_P, p->CHQ_COMPTE_P, p->CHQ_BANQ_NUM_P)) : 0;
        p->SlipDate = p->ID_BO != 0 ? dates.value(p->ID_BO) : QString();
    }
}

// The payment returned is not in the list, and the caller must delete it. Null stands for a failed
// query, an unknown key and a key of another régie alike.
TPaiement* TListPaiement::LoadById(qint32 id) {
    cRequete q(QStringLiteral("Select ") + QLatin1String(PaymentColumns) +
               QStringLiteral(" from RG_PAIEMENT p, RG_MODE_REGLT m where m.ID_M = p.ID_M "
                              "and p.ID_R = :ID_R and p.ID_P = :ID_P"));
    q.SetParam(QStringLiteral("ID_R"), Zuzov ? Zuzov->Regie : 1);
    q.SetParam(QStringLiteral("ID_P"), id);
    if (!q.Execute() || q.Eof())
        return nullptr;
    auto p = std::make_unique<TPaiement>();
    readPayment(q, *p);
    q.Close();
    p->ComputeChequeTotal();
    p->LoadSlipDate();
    return p.release();
}

// Returns the keys in ascending order, such as 12,15,20. A reference without payments and a failed
// query both give an empty text; ok tells them apart.
QString TListPaiement::ListIds(const QString& refType, qint32 refNumber, bool* ok) {
    if (ok)
        *ok = false;
    cRequete q(QStringLiteral("Select ID_P from RG_PAIEMENT where ID_R = :ID_R and "
                              "REF_TYPE_P = :REF_TYPE_P and REF_P = :REF_P order by ID_P"));
    q.SetParam(QStringLiteral("ID_R"), Zuzov ? Zuzov->Regie : 1);
    q.SetParam(QStringLiteral("REF_TYPE_P"), refType);
    q.SetParam(QStringLiteral("REF_P"), refNumber);
    if (!q.Execute())
        return {};
    QStringList ids;
    while (!q.Eof()) {
        ids << QString::number(IntOf(q.FieldValueAt(0)));
        q.Next();
    }
    if (ok)
        *ok = true;
    return ids.join(u',');
}

// Adds up the régie's payments that are on no slip yet, for modes of one TYPE_M, where 1 is the
// cheque. A failed query also gives 0.
Cents TListPaiement::UnassignedTotal(qint32 kind) {
    cRequete q(QStringLiteral("Select sum(p.MONTANT_P) as TOT from RG_PAIEMENT p, RG_MODE_REGLT m "
                              "where m.ID_M = p.ID_M and p.ID_R = :ID_R and p.ID_BO is null "
                              "and m.TYPE_M = :TYPE_M"));
    q.SetParam(QStringLiteral("ID_R"), Zuzov ? Zuzov->Regie : 1);
    q.SetParam(QStringLiteral("TYPE_M"), kind);
    if (!q.Execute() || q.Eof())
        return 0;
    return CentsFromVariant(q.FieldValue(QStringLiteral("TOT")));
}

// Payments are compared by address, so pass the object held in this list, not a copy of it. Null
// leaves nothing out and gives the full total.
Cents TListPaiement::TotalExcept(const TPaiement* payment) const {
    Cents total = 0;
    for (int i = 0; i < Count(); ++i)
        if (Items(i) != payment)
            total += Items(i)->MONTANT_P;
    return total;
}

// The row goes first and the list entry after it, so a refusal by the database leaves the payment
// listed. The list owns its payments: do not use the pointer after a true result.
bool TListPaiement::DeletePayment(TPaiement* payment) {
    if (!payment || payment->Locked())
        return false;
    if (!payment->Delete())
        return false;
    Remove(payment);
    return true;
}

// Relies on SlipDate rather than ID_BO, so the dates must have been loaded. An empty list gives
// true.
bool TListPaiement::NoneTransmitted() const {
    for (int i = 0; i < Count(); ++i)
        if (!Items(i)->SlipDate.isEmpty())
            return false;
    return true;
}

bool TListPaiement::DeleteAll(const QString& refType, qint32 refNumber) {
    // Begun before the load so that the check for locked payments and the deletions belong to one
    // unit. The load also overwrites the shared context in Zuzov with this reference, an amount of
    // 0 and empty texts.
    TTransaction tx;
    if (tx.Failed())
        return false;
    if (!Load(refType, refNumber, QString(), QString(), 0, 0, QString(), QString(), QString()))
        return false;
    // Checked for the whole list before the first deletion: one locked payment means that none is
    // deleted.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Locked())
            return false;
    bool result = true;
    // Runs from the end because Remove shortens the list; going upwards would skip the entry that
    // moves into the freed place.
    for (int i = Count() - 1; i >= 0; --i) {
        TPaiement* p = Items(i);
        if (p->Delete())
            Remove(p);
        else
            result = false;
    }
    // If one deletion fails, the commit is skipped and a transaction begun here is rolled back,
    // although the other payments have already left the list. Load the list again after a false
    // result. A reference without payments gives true.
    return result && tx.Commit();
}

// ---- TZuzov ----

TZuzov::~TZuzov() {
    Banques.Clear();
    Services.clear();
    Agents.Clear();
    Types.Clear();
    Modes.Clear();
    Paiements.Clear();
}

// Regie must be set beforehand. A régie without a row gets an empty name, limits of 0 and no
// automatic receipt number, while a failed query leaves the earlier settings in place.
void TZuzov::LoadSettings() {
    {
        cRequete q(QStringLiteral("Select LIB_R, MAXBORD_ESP_R, MAXBORD_CHQ_R, AUTONB_QUIT_R "
                                  "from RG_ZUZOV where ID_R = :ID_R"));
        q.SetParam(QStringLiteral("ID_R"), Regie);
        if (q.Execute()) {
            const bool row = !q.Eof();
            LibRegie = row ? q.FieldValue(QStringLiteral("LIB_R")).toString() : QString();
            MaxEspeces = row ? CentsFromVariant(q.FieldValue(QStringLiteral("MAXBORD_ESP_R"))) : 0;
            MaxCheques = row ? CentsFromVariant(q.FieldValue(QStringLiteral("MAXBORD_CHQ_R"))) : 0;
            AutoQuittance = row && IntOf(q.FieldValue(QStringLiteral("AUTONB_QUIT_R"))) != 0;
        }
    }
    Banques.Load();
}

// A connection that is already open is used as it is and the arguments are ignored; they are
// parsed only when one has to be made.
bool TZuzov::Connect(const QString& arguments) {
    if (!FDataModule)
        return false;
    FDataModule->EnsureConnection();
    if (FDataModule->AdoCnx.GetConnected())
        return true;
    commun::ParseConnectionArgs(FDataModule->AdoCnx, arguments, false);
    return FDataModule->AdoCnx.Connect();
}

// The kind is stored only when the label is new; a label already in the table keeps the kind it
// has.
qint32 TZuzov::ModeId(const QString& label, qint32 kind, bool report, bool* ok) {
    return labelId(QStringLiteral("RG_MODE_REGLT"), QStringLiteral("ID_M"), QStringLiteral("LIB_M"),
                   label, QStringLiteral("TYPE_M"), kind, report, ok);
}

qint32 TZuzov::TypeId(const QString& label, bool report, bool* ok) {
    return labelId(QStringLiteral("RG_TYPE"), QStringLiteral("ID_T"), QStringLiteral("LIB_T"),
                   label, QString(), 0, report, ok);
}

qint32 TZuzov::ServiceId(const QString& label, bool report, bool* ok) {
    return labelId(QStringLiteral("RG_SERVICE"), QStringLiteral("ID_S"), QStringLiteral("LIB_S"),
                   label, QString(), 0, report, ok);
}

// Neither régie nor reference limits the sum, so the total covers the cheque wherever it was used.
// All three parts are required, since an empty one would group payments that have no cheque in
// common.
Cents TZuzov::ChequeTotal(const QString& number, const QString& account,
                          const QString& bankNumber) {
    if (number.isEmpty() || account.isEmpty() || bankNumber.isEmpty())
        return 0;
    cRequete q(QStringLiteral("Select sum(MONTANT_P) as TOT from RG_PAIEMENT where "
                              "CHQ_NUM_P = :CHQ_NUM_P and CHQ_BANQ_NUM_P = :CHQ_BANQ_NUM_P and "
                              "CHQ_COMPTE_P = :CHQ_COMPTE_P"));
    q.SetParam(QStringLiteral("CHQ_NUM_P"), number);
    q.SetParam(QStringLiteral("CHQ_BANQ_NUM_P"), bankNumber);
    q.SetParam(QStringLiteral("CHQ_COMPTE_P"), account);
    if (!q.Execute() || q.Eof())
        return 0;
    return CentsFromVariant(q.FieldValue(QStringLiteral("TOT")));
}

// Raises the counter of the régie and returns the value written: 56 becomes 57 and 57 is returned,
// and a null counter gives 1. Called inside an open transaction, the number is definite only once
// that transaction commits. Test ok, which stays false on each failing path.
qint32 TZuzov::NextReceiptNumber(bool* ok) {
    if (ok)
        *ok = false;
    TTransaction tx;
    if (tx.Failed())
        return 0;
    // The increment comes first: its row lock makes every other station's draw wait for this
    // transaction on every engine, and the value written always differs from the one there
    // (MariaDB counts a row written with the value it holds as unchanged).
    const bool access = FDataModule && FDataModule->AdoCnx.TypeBase == ado::tbAccess;
    cRequete u(QStringLiteral("Update RG_ZUZOV set DERNB_QUIT_R = %1 + 1 where ID_R = :ID_R")
                   .arg(access ? QStringLiteral("iif(DERNB_QUIT_R is null, 0, DERNB_QUIT_R)")
                               : QStringLiteral("coalesce(DERNB_QUIT_R, 0)")));
    u.SetParam(QStringLiteral("ID_R"), Regie);
    if (!u.Execute())
        return 0;
    // No row touched means that the régie does not exist. Reading on would find nothing, so this
    // case gets its own message.
    if (u.RowsAffected == 0) {
        const QString message =
            QStringLiteral("Aucun numéro de quittance ne peut être attribué : la régie %1 est "
                           "introuvable.")
                .arg(Regie);
        if (Fonctions)
            Fonctions->LogError(message, QStringLiteral("RG_ZUZOV"), QString());
        cFonctions::ShowError(message);
        return 0;
    }
    qint32 next = 0;
    {
        // Read inside the same transaction, so the row lock taken by the update still holds and
        // the value is the one just written.
        cRequete q(QStringLiteral("Select DERNB_QUIT_R from RG_ZUZOV where ID_R = :ID_R"));
        q.SetParam(QStringLiteral("ID_R"), Regie);
        if (!q.Execute() || q.Eof())
            return 0;
        next = IntOf(q.FieldValue(QStringLiteral("DERNB_QUIT_R")));
    }
    if (next <= 0 || !tx.Commit())
        return 0;
    if (ok)
        *ok = true;
    return next;
}

// Tells whether a later slip (1) or balance (2) closes the day, with the slip reported first when
// both exist. The comparison is strict, so a slip of the same day does not close it. Day texts in
// year, month, day order compare like the dates themselves.
int TZuzov::ClosedAfter(const QString& yyyymmdd) const {
    struct Check {
        const char* sql;
        int result;
    };
    static const Check checks[] = {
        {"Select count(*) as NB from RG_BORDEREAU where ID_R = :ID_R and DT_BO > :DT", 1},
        {"Select count(*) as NB from RG_BALANCE where ID_R = :ID_R and DT_BA > :DT", 2}};
    for (const Check& c : checks) {
        cRequete q(QLatin1String(c.sql));
        q.SetParam(QStringLiteral("ID_R"), Regie);
        q.SetParam(QStringLiteral("DT"), yyyymmdd);
        if (q.Execute() && !q.Eof() && IntOf(q.FieldValue(QStringLiteral("NB"))) > 0)
            return c.result;
    }
    return 0;
}

// The reference fields describe the reference of the latest Load, because that is where Zuzov gets
// them.
void TZuzov::AddReportFields() const {
    if (!Reportgen)
        return;
    Reportgen->AddRecord(QStringLiteral("Zavid:Numéro"), "N", QString::number(Regie));
    Reportgen->AddRecord(QStringLiteral("Zavid:Nom"), "C", LibRegie);
    Reportgen->AddRecord(QStringLiteral("Zavid:RefType"), "C", RefType);
    Reportgen->AddRecord(QStringLiteral("Zavid:RefNum"), "N", QString::number(RefNum));
    Reportgen->AddRecord(QStringLiteral("Zavid:RefText"), "C", RefText);
    Reportgen->AddRecord(QStringLiteral("Zavid:TypePaiement"), "C", TypePaiement);
    Reportgen->AddRecord(QStringLiteral("Zavid:Montant"), "N", ReportNumber(Montant));
}

// Returns the first reason found, worded to follow "Paiement refusé : ", and an empty text when
// the payment is valid. IsValid rests on that empty text. The dates are tested only for being
// present.
QString TPaiement::InvalidReason() const {
    if (DT_SAISIE_P.isEmpty())
        return QStringLiteral("la date de saisie n'est pas renseignée.");
    if (DT_PAIE_P.isEmpty())
        return QStringLiteral("la date de paiement n'est pas renseignée.");
    // 0 counts as missing, in line with IntOf, which turns null or unreadable text into 0.
    if (REF_P == 0)
        return QStringLiteral("le numéro de la référence n'est pas renseigné.");
    if (REF_TXT_P.isEmpty())
        return QStringLiteral("le libellé de la référence n'est pas renseigné.");
    if (REF_TYPE_P.isEmpty())
        return QStringLiteral("le type de la référence n'est pas renseigné.");
    if (MONTANT_P <= 0)
        return QStringLiteral("le montant doit être supérieur à zéro.");
    return {};
}

namespace {
QString dayText(const QString& yyyymmdd) {
    // ZeroDate stands for a text that is not a date; the original text is then shown instead of a
    // made-up day.
    const QDate d = cFonctions::DateFromYyyymmdd(yyyymmdd);
    return d == cFonctions::ZeroDate() ? yyyymmdd : d.toString(QStringLiteral("dd/MM/yyyy"));
}
} // namespace

// closed takes the codes of ClosedAfter. closedDay may be empty, as in the slow save, where only
// the kind of closing is known; the "daté du" part is then left out.
QString TZuzov::ClosedMessage(int closed, const QString& payDay, const QString& closedDay) const {
    const QString what =
        closed == 1 ? QStringLiteral("un bordereau de remise") : QStringLiteral("une balance");
    QString text = QStringLiteral("Paiement refusé : la date de paiement (%1) précède %2 de la "
                                  "régie %3")
                       .arg(dayText(payDay), what)
                       .arg(Regie);
    if (!closedDay.isEmpty())
        text += QStringLiteral(" daté%1 du %2").arg(closed == 1 ? "" : "e", dayText(closedDay));
    return text + QStringLiteral(" : la période est close.");
}

// Keeps the message for the host, logs it and passes the code through, so callers can refuse in
// one return. The codes used here are -1 for a payment refused by a rule and 0 for one the
// database did not store.
int TZuzov::refuseHeadless(int result, const QString& message) {
    LastMessage = message;
    if (Fonctions)
        Fonctions->LogError(message, QStringLiteral("Zuzov_Paiement_Save"), QString());
    return result;
}

// 1 only for a row that is there once the transaction is over.
int TZuzov::storedHeadless(TPaiement& p) {
    cRequete q(QStringLiteral("Select count(*) as NB from RG_PAIEMENT where ID_P = :ID_P"));
    q.SetParam(QStringLiteral("ID_P"), p.ID_P);
    if (q.Execute() && !q.Eof() && IntOf(q.FieldValue(QStringLiteral("NB"))) == 1)
        return 1;
    q.Close();
    // The key is kept for the message before the payment is marked as new again, so that a host
    // that retries inserts it instead of updating a missing row.
    const qint32 id = p.ID_P;
    p.ID_P = -1;
    return refuseHeadless(0, QStringLiteral("Paiement non enregistré : le paiement %1 est "
                                            "introuvable dans la base après son enregistrement.")
                                 .arg(id));
}

int TZuzov::failedHeadless() {
    const QString error = FDataModule && FDataModule->Connection()
                              ? FDataModule->Connection()->lastError()
                              : QString();
    return refuseHeadless(0, QStringLiteral("Paiement non enregistré : la base de données l'a "
                                            "refusé.") +
                                 (error.isEmpty() ? QString() : QStringLiteral(" ") + error));
}

// Checks the right and the fields, then tries twice to store the payment in one transaction, and
// falls back to SaveHeadlessSlowly when the régie has no row. Returns 1 when stored, 0 when the
// database failed and -1 when a rule refused it. No receipt number is drawn here: QUITT_NUM_P is
// stored as the caller set it.
int TZuzov::SaveHeadless(TPaiement& p) {
    LastMessage.clear();
    if (!DroitAjout)
        return refuseHeadless(-1, QStringLiteral("Paiement refusé : le droit d'ajouter un "
                                                 "paiement n'est pas accordé."));
    const QString invalid = p.InvalidReason();
    if (!invalid.isEmpty())
        return refuseHeadless(-1, QStringLiteral("Paiement refusé : ") + invalid);
    bool noRegieRow = false;
    for (int attempt = 0; attempt < 2 && !noRegieRow; ++attempt) {
        const bool last = attempt == 1;
        {
            // Leaving this block by continue or return runs the destructor of tx, so label rows
            // added by a failed attempt are rolled back before the next attempt starts, provided
            // the transaction was begun here.
            TTransaction tx;
            if (tx.Failed()) {
                if (last)
                    return failedHeadless();
                continue;
            }
            // One round trip for the later slips and balances and the three labels; a label
            // not found yet gets its row below.
            cRequete q(QStringLiteral(
                "Select (select max(DT_BO) from RG_BORDEREAU where ID_R = :ID_R and DT_BO > :DT) "
                "as LAST_BO, (select max(DT_BA) from RG_BALANCE where ID_R = :ID_R and DT_BA > "
                ":DT) as LAST_BA, (select min(ID_M) from RG_MODE_REGLT where LIB_M = :LIB_M) as "
                "IDM, (select min(ID_T) from RG_TYPE where LIB_T = :LIB_T) as IDT, "
                "(select min(ID_S) from RG_SERVICE where LIB_S = :LIB_S) as IDS "
                "from RG_ZUZOV where ID_R = :ID_R"));
            // The first failure stays quiet because a second attempt follows.
            q.ReportErrors = last;
            q.SetParam(QStringLiteral("ID_R"), Regie);
            q.SetParam(QStringLiteral("DT"), p.DT_PAIE_P);
            q.SetParam(QStringLiteral("LIB_M"), p.LIB_M);
            q.SetParam(QStringLiteral("LIB_T"), p.TYPE_P);
            q.SetParam(QStringLiteral("LIB_S"), p.SERVICE_P);
            if (!q.Execute())
                continue;
            // No row for the régie: the checks one by one, in a transaction of their own
            // once this one has ended.
            if (q.Eof()) {
                noRegieRow = true;
                continue;
            }
            // Both columns hold a day only if it is later than the payment date; otherwise max
            // gives null, read here as an empty text. The rule is the one of ClosedAfter, with the
            // closing day available for the message.
            const QString lastSlip = q.FieldValue(QStringLiteral("LAST_BO")).toString().trimmed();
            const QString lastBalance =
                q.FieldValue(QStringLiteral("LAST_BA")).toString().trimmed();
            if (!lastSlip.isEmpty())
                return refuseHeadless(-1, ClosedMessage(1, p.DT_PAIE_P, lastSlip));
            if (!lastBalance.isEmpty())
                return refuseHeadless(-1, ClosedMessage(2, p.DT_PAIE_P, lastBalance));
            // An unknown label makes min return null, seen here as an invalid QVariant. The three
            // answers are copied out before q is closed, since the label functions run statements
            // of their own.
            const QVariant mode = q.FieldValue(QStringLiteral("IDM"));
            const bool hasType = q.FieldValue(QStringLiteral("IDT")).isValid();
            const bool hasService = q.FieldValue(QStringLiteral("IDS")).isValid();
            q.Close();
            bool ok = true;
            if (mode.isValid())
                p.ID_M = IntOf(mode);
            else
                p.ID_M = ModeId(p.LIB_M, p.TYPE_M, last, &ok);
            // The identifiers returned here are not needed: the payment stores the type and
            // service as text, and the calls only make sure that the label rows exist. The mode is
            // different, as its ID_M goes into the payment row.
            if (ok && !hasType)
                TypeId(p.TYPE_P, last, &ok);
            if (ok && !hasService)
                ServiceId(p.SERVICE_P, last, &ok);
            // The order counts: the commit is reached only when the labels and the payment are in.
            // Once it has succeeded, tx has nothing left to roll back while storedHeadless reads
            // the row.
            if (ok && p.InsertRow(last) && tx.Commit())
                return storedHeadless(p);
            // InsertRow may have set the key before the commit failed, and the next attempt has to
            // start from a new payment.
            p.ID_P = -1;
        }
    }
    if (!noRegieRow)
        return failedHeadless();
    // The transaction of the loop has ended by now, so one still open belongs to the caller.
    if (FDataModule && FDataModule->Connection() && FDataModule->Connection()->inTransaction())
        return failedHeadless(); // never nested inside a transaction that is not ours
    return SaveHeadlessSlowly(p);
}

int TZuzov::SaveHeadlessSlowly(TPaiement& p) {
    // Runs before the transaction, on its own queries. ClosedAfter tells only the kind of closing,
    // so the message is built without the closing day.
    if (const int closed = ClosedAfter(p.DT_PAIE_P))
        return refuseHeadless(-1, ClosedMessage(closed, p.DT_PAIE_P, QString()));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool last = attempt == 1;
        TTransaction tx;
        if (tx.Failed()) {
            if (last)
                return failedHeadless();
            continue;
        }
        // All three start as false, so a step that fails also blocks those after it, and tx is
        // rolled back at the end of the pass.
        bool okMode = false, okType = false, okService = false;
        p.ID_M = ModeId(p.LIB_M, p.TYPE_M, last, &okMode);
        if (okMode)
            TypeId(p.TYPE_P, last, &okType);
        if (okType)
            ServiceId(p.SERVICE_P, last, &okService);
        if (okService && p.InsertRow(last) && tx.Commit())
            return storedHeadless(p);
        p.ID_P = -1;
    }
    // Reached when the second attempt got its transaction but a label, the insert or the commit
    // failed.
    return failedHeadless();
}

} // namespace tillcore
