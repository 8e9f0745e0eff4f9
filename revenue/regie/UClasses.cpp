/*
 * Holds the data model of offices, modes, parameters, payments, slips, cash journal and monthly
 * balances, with the SQL that loads and stores them and the records sent to the report generator.
 * Queries run on the connection that Connexion takes from the global Reference; Text, Int, Money
 * and Scalar turn fields into values. Waiting payments (ID_BO null) join a slip in
 * TBordereau::Save and wait again after its Delete; TBalance links payments by ID_BA in a similar
 * way. The lists own their items, so pointers from Items end with the next Load. Print methods
 * fill the report first, then run it.
 */
#include "UClasses.h"

#include "UConnexion.h"
#include "UReportgen.h"
#include "URequete.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <stdexcept>

using database::TRequete;

namespace regie {

// Shared state: connection, report folder, modes and parameters. It is null until set, and the
// code here tests it before use; Connexion throws when it or its connection isn't there, so
// queries need both in place.
TReferenceData* Reference = nullptr;

database::cConnexion& Connexion() {
    if (!Reference || !Reference->Connexion)
        throw std::logic_error("regie: no connection object");
    return *Reference->Connexion;
}

QString ReportPath(const QString& layout) {
    const QString folder = Reference && !Reference->ReportFolder.isEmpty()
                               ? Reference->ReportFolder
                               : QCoreApplication::applicationDirPath();
    return QDir(folder).filePath(layout);
}

// design picks 3 instead of 1 as the first argument of Run. Callers pass WriteReport(report) as
// the layout: C++ evaluates arguments before the call, so the report already holds its data when
// Run starts.
int RunReport(commun::TReportgen& report, bool design, const QString& layout) {
    return report.Run(design ? 3 : 1, ReportPath(layout), 1, QString(), QString());
}

namespace {

// Trimming drops the padding that fixed-width CHAR columns bring, which would otherwise break
// comparisons such as the one on CODE_P.
QString Text(const TRequete& q, const QString& name) { return q.FieldValue(name).toString().trimmed(); }
// Goes through double because a numeric column may come as text such as "12.0", which toInt would
// read as 0. A null field gives 0.
int Int(const TRequete& q, const QString& name) { return int(q.FieldValue(name).toDouble()); }
Cents Money(const TRequete& q, const QString& name) { return CentsFromVariant(q.FieldValue(name)); }

// Runs a statement whose first column of the first row is a number; nullopt on failure.
std::optional<qlonglong> Scalar(TRequete& q) {
    // nullopt means that the statement failed; no row and a null value both give 0. So max() on an
    // empty table yields 0, and the callers' max + 1 makes 1 the first key.
    if (!q.Execute())
        return std::nullopt;
    if (q.Eof())
        return 0;
    return qlonglong(q.FieldValueAt(0).toDouble());
}

} // namespace

// ---- offices ----

void TZuzov::CopyFrom(const TZuzov* other) {
    if (other)
        *this = *other;
    else
        Clear();
}

void TZuzov::Clear() { *this = TZuzov(); }

static void ReadZuzov(const TRequete& q, TZuzov& z) {
    z.Key = Int(q, "ID_R");
    z.SignatoryKind = Int(q, "SIGN_R");
    z.Label = Text(q, "LIB_R");
    z.Number = Text(q, "NUM_R");
    z.Deputy = Text(q, "REG_SUP_R");
    z.Principal = Text(q, "REG_R");
    z.MaxCashHolding = Money(q, "MAXENC_ESP_R");
    z.MaxChequeHolding = Money(q, "MAXENC_CHQ_R");
    z.MaxCashSlip = Money(q, "MAXBORD_ESP_R");
    z.MaxChequeSlip = Money(q, "MAXBORD_CHQ_R");
    z.MaxChequesPerSlip = Int(q, "MAXNB_CHQ_R");
    z.LastReceipt = Int(q, "DERNB_QUIT_R");
    z.AutoReceipt = Int(q, "AUTONB_QUIT_R") == 1;
}

// true means that the query ran, not that the office exists: when no row has the key, the record
// stays cleared with Key 0. The key comes by value, so Load(Key) on the same object works although
// Clear resets Key first.
bool TZuzov::Load(int key) {
    Clear();
    TRequete q(Connexion());
    q.SetSql("Select * from RG_ZUZOV where ID_R = :pID_R");
    q.SetParam("pID_R", key);
    if (!q.Execute())
        return false;
    if (!q.Eof())
        ReadZuzov(q, *this);
    return true;
}

// Key 0 means a new office, which is inserted under max(ID_R) + 1; with another key the row is
// updated. The key is held in a local and given to the object only after the statement succeeds,
// so a failed insert leaves Key at 0 and the next Save inserts again.
bool TZuzov::Save() {
    const QString fields[] = {"LIB_R", "NUM_R", "REG_R", "REG_SUP_R", "SIGN_R", "MAXENC_ESP_R",
                              "MAXENC_CHQ_R", "MAXBORD_ESP_R", "MAXBORD_CHQ_R", "MAXNB_CHQ_R",
                              "DERNB_QUIT_R", "AUTONB_QUIT_R"};
    int key = Key;
    TRequete q(Connexion());
    if (key) {
        QStringList sets;
        // The array fixes the column order for both statements, and the SetParam calls below
        // follow it. LIB_R becomes "LIB_R = :pLIB_R" here; a column added to the array needs its
        // call at the same place.
        for (const QString& f : fields)
            sets << f + " = :p" + f;
        q.SetSql("Update RG_ZUZOV set " + sets.join(", ") + " where ID_R = :pID_R");
    } else {
        TRequete k(Connexion());
        k.SetSql("Select max(ID_R) from RG_ZUZOV");
        const auto max = Scalar(k);
        if (!max)
            return false;
        key = int(*max) + 1;
        QStringList cols{"ID_R"}, params{":pID_R"};
        for (const QString& f : fields) {
            cols << f;
            params << ":p" + f;
        }
        q.SetSql("Insert into RG_ZUZOV (" + cols.join(", ") + ") values (" + params.join(", ") + ")");
    }
    // Some drivers bind in the order of the calls: the key comes where the statement has it.
    if (!Key)
        q.SetParam("pID_R", key);
    q.SetParam("pLIB_R", Label);
    q.SetParam("pNUM_R", Number);
    q.SetParam("pREG_R", Principal);
    q.SetParam("pREG_SUP_R", Deputy);
    q.SetParam("pSIGN_R", SignatoryKind);
    q.SetParam("pMAXENC_ESP_R", CentsToVariant(MaxCashHolding));
    q.SetParam("pMAXENC_CHQ_R", CentsToVariant(MaxChequeHolding));
    q.SetParam("pMAXBORD_ESP_R", CentsToVariant(MaxCashSlip));
    q.SetParam("pMAXBORD_CHQ_R", CentsToVariant(MaxChequeSlip));
    q.SetParam("pMAXNB_CHQ_R", MaxChequesPerSlip);
    q.SetParam("pDERNB_QUIT_R", LastReceipt);
    q.SetParam("pAUTONB_QUIT_R", AutoReceipt ? 1 : 0);
    if (Key)
        q.SetParam("pID_R", key);
    if (!q.Execute())
        return false;
    Key = key;
    return true;
}

// An office counts as used when a payment, slip or balance names it; the first table with a match
// ends the search.
bool TZuzov::IsUsed() const {
    for (const char* table : {"RG_PAIEMENT", "RG_BORDEREAU", "RG_BALANCE"}) {
        TRequete q(Connexion());
        q.SetSql(QStringLiteral("Select count(*) from %1 where ID_R = :pID_R").arg(table));
        q.SetParam("pID_R", Key);
        const auto n = Scalar(q);
        if (!n || *n > 0) // an unreadable count keeps the office
            return true;
    }
    return false;
}

QString TZuzov::SignatoryText() const {
    return SignatoryKind == 2 ? QStringLiteral("Régisseur suppléant")
                              : QStringLiteral("Régisseur principal");
}

// Clears the list before the query, so pointers taken earlier from Items or FindById no longer
// hold, and a failed query leaves the list empty.
bool TRegies::Load() {
    items_.clear();
    TRequete q(Connexion());
    q.SetSql("Select * from RG_ZUZOV");
    if (!q.Execute())
        return false;
    for (; !q.Eof(); q.Next()) {
        auto z = std::make_unique<TZuzov>();
        ReadZuzov(q, *z);
        items_.push_back(std::move(z));
    }
    return true;
}

// Gives null outside 0 to Count() - 1, so callers can pass an index that may be -1.
TZuzov* TRegies::Items(int index) const {
    return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
}

TZuzov* TRegies::FindById(int key) const {
    for (const auto& z : items_)
        if (z->Key == key)
            return z.get();
    return nullptr;
}

// Deletes the row first and the object after: a failed statement leaves the list as it was. On
// success the office passed in is destroyed, so the caller must drop its pointer.
bool TRegies::Delete(TZuzov* zuzov) {
    if (!zuzov)
        return false;
    TRequete q(Connexion());
    q.SetSql("Delete from RG_ZUZOV where ID_R = :pID_R");
    q.SetParam("pID_R", zuzov->Key);
    if (!q.Execute())
        return false;
    std::erase_if(items_, [zuzov](const auto& z) { return z.get() == zuzov; });
    return true;
}

// ---- modes, services, parameters ----

bool TModes_Reglt::Load() {
    items_.clear();
    TRequete q(Connexion());
    q.SetSql("Select ID_M, LIB_M, TYPE_M from RG_MODE_REGLT");
    if (!q.Execute())
        return false;
    for (; !q.Eof(); q.Next()) {
        auto m = std::make_unique<TMode_Reglt>();
        m->Key = Int(q, "ID_M");
        m->Label = Text(q, "LIB_M");
        m->Kind = Int(q, "TYPE_M");
        items_.push_back(std::move(m));
    }
    return true;
}

TMode_Reglt* TModes_Reglt::Items(int index) const {
    return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
}

bool TServices::Load() {
    Labels.clear();
    TRequete q(Connexion());
    q.SetSql("Select LIB_S from RG_SERVICE");
    if (!q.Execute())
        return false;
    for (; !q.Eof(); q.Next())
        Labels << Text(q, "LIB_S");
    return true;
}

void TParam::Load() {
    {
        // A failed read here isn't shown to the user and just leaves the name empty. The block
        // ends this query before the next one starts.
        TRequete q(Connexion());
        q.ShowErrors = false;
        q.SetSql("Select COMMUNE_V from RG_VUE");
        Municipality = q.ExecuteShowErrors(false) && !q.Eof() ? Text(q, "COMMUNE_V") : QString();
    }
    TRequete q(Connexion());
    q.SetSql("Select CODE_P, VALEUR_P from RG_PARAM where CODE_P in ('BRD_TRI_ESP', "
             "'BRD_TRI_CHQ')");
    if (!q.Execute())
        return;
    for (; !q.Eof(); q.Next()) {
        bool ok = false;
        const int v = Text(q, "VALEUR_P").toInt(&ok);
        if (!ok) // only 0 to 7 are ever stored; anything else keeps the order
            continue;
        (Text(q, "CODE_P") == "BRD_TRI_ESP" ? CashOrder : ChequeOrder) = quint8(v);
    }
}

// Replaces both sort orders in one transaction: the old rows are deleted, then one row per code is
// inserted, so it doesn't matter whether a code was stored before. A failure stops the loop, and
// the rollback brings the old rows back.
bool TParam::Save() {
    auto* cnx = &Connexion();
    cnx->BeginTransaction();
    TRequete d(Connexion());
    d.SetSql("Delete from RG_PARAM where CODE_P in ('BRD_TRI_ESP', 'BRD_TRI_CHQ')");
    bool ok = d.Execute();
    for (const auto& [code, value] : {std::pair{"BRD_TRI_ESP", CashOrder}, std::pair{"BRD_TRI_CHQ", ChequeOrder}}) {
        if (!ok)
            break;
        TRequete i(Connexion());
        i.SetSql("Insert into RG_PARAM (CODE_P, VALEUR_P) values (:Code, :Valeur)");
        i.SetParam("Code", QString::fromLatin1(code));
        i.SetParam("Valeur", QString::number(value));
        ok = i.Execute();
    }
    if (ok)
        cnx->CommitTransaction();
    else
        cnx->RollbackTransaction();
    return ok;
}

void TParam::SetCashOrder(quint8 order) {
    if (order != CashOrder) {
        CashOrder = order;
        Save();
    }
}

void TParam::SetChequeOrder(quint8 order) {
    if (order != ChequeOrder) {
        ChequeOrder = order;
        Save();
    }
}

// Reads VQ_APPLI, then APPLI; when both hold a row for REG, the APPLI value replaces the first.
// Each table is tested beforehand, as a select on one that doesn't exist would fail. The text
// stays empty if neither answers.
QString TParam::ReadDatabaseVersion(const database::cConnexion& cnx) {
    QString version;
    if (cnx.TableExists("VQ_APPLI")) {
        TRequete q(cnx);
        q.SetSql("select VERSION_BD from VQ_APPLI where CODE = :pCODE");
        q.SetParam("pCODE", "REG");
        if (q.Execute() && !q.Eof())
            version = Text(q, "VERSION_BD");
    }
    if (cnx.TableExists("APPLI")) {
        TRequete q(cnx);
        q.SetSql("select VERSION_BD from APPLI where APPLI_AP = :pAPPLI_AP");
        q.SetParam("pAPPLI_AP", "REG");
        if (q.Execute() && !q.Eof())
            version = Text(q, "VERSION_BD");
    }
    return version;
}

// ---- payments ----

bool TPaiement::AssignToSlip(int slipKey, bool* taken) const {
    // Only while it waits: two slips loaded from the same payments never both get one.
    TRequete q(Connexion());
    // The database settles the race: the update changes the row only while ID_BO is null, and it
    // succeeds even when it changes nothing. Success alone therefore doesn't say who has the
    // payment.
    q.SetSql("Update RG_PAIEMENT set ID_BO = :ID_BO where ID_P = :ID_P and ID_BO is null");
    q.SetParam("ID_BO", slipKey);
    q.SetParam("ID_P", Key);
    if (!q.Execute())
        return false;
    if (!taken)
        return true;
    // Ours only if the update above made it so (a payment already ours is no longer waiting).
    TRequete c(Connexion());
    c.SetSql("select ID_BO from RG_PAIEMENT where ID_P = :ID_P");
    c.SetParam("ID_P", Key);
    // Reads back who holds the payment. For slip 12, a row reading 12 is ours and a row reading 9
    // was taken by slip 9. If the payment was deleted meanwhile, Scalar gives 0, which also counts
    // as taken.
    const auto holder = Scalar(c);
    if (!holder)
        return false;
    *taken = int(*holder) != slipKey;
    return true;
}

QString PaymentOrderClause(int order) {
    // The position is the order number stored in RG_PARAM, 0 to 7, so moving an entry would change
    // the meaning of saved parameters. The dates after the first column break ties, and a number
    // out of range falls back to entry 0, the payment date.
    static const char* clauses[] = {
        " order by DT_PAIE_P, DT_SAISIE_P",
        " order by DT_SAISIE_P, DT_PAIE_P",
        " order by TYPE_P, DT_PAIE_P, DT_SAISIE_P",
        " order by REF_TXT_P, DT_PAIE_P, DT_SAISIE_P",
        " order by MONTANT_P, DT_PAIE_P, DT_SAISIE_P",
        " order by CHQ_TIREUR_P, DT_PAIE_P, DT_SAISIE_P",
        " order by CHQ_NUM_P, DT_PAIE_P, DT_SAISIE_P",
        " order by CHQ_BANQUE_P, DT_PAIE_P, DT_SAISIE_P",
    };
    return QString::fromLatin1(clauses[order >= 0 && order <= 7 ? order : 0]);
}

static QString CapMessage(const QString& subject, const QString& maximum) {
    return "Le " + subject + " dépasse le maximun autorisé\r\nLe bordereau sera crée dans la "
           "limite du maximum autorisé (" + maximum + ")\r\nAttention : il reste des paiements "
           "non transmis, vous devez créer un nouveau bordereau pour les transmettre.";
}

// Loads the payments of one slip (slipKey set) or those waiting for one (slipKey 0), narrowed by
// the criteria given. Null pointers and invalid dates add no condition. A true result can still
// mean fewer payments than the table has for these criteria, because the office's caps may stop
// the reading.
bool TPaiements::Load(int slipKey, const TZuzov* zuzov, const QString* service,
                      const TMode_Reglt* mode, const QDate& from, const QDate& to) {
    items_.clear();
    QString cond;
    if (zuzov)
        cond += " and ID_R = :pID_R";
    cond += slipKey ? QStringLiteral(" and ID_BO = :pID_BO") : QStringLiteral(" and ID_BO is null");
    if (service)
        cond += " and SERVICE_P = :pSERVICE_P";
    if (mode)
        cond += " and ID_M = :pID_M";
    if (from.isValid() && to.isValid())
        cond += " and (DT_PAIE_P between :pFROM and :pTO)";
    else if (from.isValid())
        cond += " and DT_PAIE_P >= :pFROM";
    else if (to.isValid())
        cond += " and DT_PAIE_P <= :pTO";
    // Each condition starts with " and ", five characters, and an ID_BO test is there in both
    // cases, so the first one can be turned into " where ". With only an office given, the text
    // becomes " where ID_R = :pID_R and ID_BO is null".
    cond.replace(0, 5, " where ");
    // The order also decides which payments get in when a cap applies, since the reading stops at
    // the first one that doesn't fit. Kinds 1 and 2 have their own setting; the others use 0.
    int order = 0;
    if (mode && mode->Kind == 1 && Reference)
        order = Reference->Param.ChequeOrder;
    else if (mode && mode->Kind == 2 && Reference)
        order = Reference->Param.CashOrder;

    TRequete q(Connexion());
    q.SetSql("Select * from RG_PAIEMENT" + cond + PaymentOrderClause(order));
    if (zuzov)
        q.SetParam("pID_R", zuzov->Key);
    if (slipKey)
        q.SetParam("pID_BO", slipKey);
    if (service)
        q.SetParam("pSERVICE_P", *service);
    if (mode)
        q.SetParam("pID_M", mode->Key);
    if (from.isValid())
        q.SetParam("pFROM", Yyyymmdd(from));
    if (to.isValid())
        q.SetParam("pTO", Yyyymmdd(to));
    if (!q.Execute())
        return false;
    // The caps belong to one office and one mode, so they need both. LoadPayments passes neither
    // and gets the whole stored slip back, even if the office's caps were lowered since.
    const bool capped = zuzov && mode;
    Cents running = 0;
    for (; !q.Eof(); q.Next()) {
        TPaiement p;
        p.Amount = Money(q, "MONTANT_P");
        p.Key = Int(q, "ID_P");
        p.RefNumber = Int(q, "REF_P");
        p.Status = Int(q, "STATUT_P");
        p.BankName = Text(q, "CHQ_BANQUE_P");
        p.BankNumber = Text(q, "CHQ_BANQ_NUM_P");
        p.EntryDate = Text(q, "DT_SAISIE_P");
        p.ChequeNumber = Text(q, "CHQ_NUM_P");
        p.PaymentDate = Text(q, "DT_PAIE_P");
        p.Drawer = Text(q, "CHQ_TIREUR_P");
        p.RefText = Text(q, "REF_TXT_P");
        p.Agent = Text(q, "AGENT_P");
        p.Observations = Text(q, "OBS_P");
        p.ReceiptDate = Text(q, "QUITT_DT_P");
        p.Service = Text(q, "SERVICE_P");
        p.ReceiptNumber = Text(q, "QUITT_NUM_P");
        p.Account = Text(q, "CHQ_COMPTE_P");
        p.Type = Text(q, "TYPE_P");
        if (capped) {
            const Cents cap = mode->Kind == 1   ? zuzov->MaxChequeSlip
                              : mode->Kind == 2 ? zuzov->MaxCashSlip
                                                : 0;
            // A cap of 0 means no limit, and reaching the cap exactly is allowed. With a cap of
            // 100000 cents and 95000 so far, a payment of 5000 still enters but one of 6000 stops
            // the loop, and smaller payments after it aren't tried. A first payment above the cap
            // leaves the list empty.
            if (cap != 0 && running + p.Amount > cap) {
                ShowInfo(CapMessage("montant total des paiements",
                                    CentsText(cap, u'.') + QChar(0x20AC)));
                break;
            }
        }
        running += p.Amount;
        Add(p);
        // A cheque count cap of 0 sets no limit, like the amount caps.
        if (zuzov && mode && mode->Kind == 1 && zuzov->MaxChequesPerSlip > 0 &&
            Count() >= zuzov->MaxChequesPerSlip) {
            // The list is full; one more row is fetched just to know whether anything is left out.
            // With a cap of 20 and exactly 20 payments no message shows; with 21 it does.
            q.Next();
            if (!q.Eof())
                ShowInfo(CapMessage("nombre total de chèque",
                                    QString::number(zuzov->MaxChequesPerSlip)));
            break;
        }
    }
    return true;
}

TPaiement* TPaiements::Items(int index) const {
    return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
}

Cents TPaiements::Sum() const {
    Cents s = 0;
    for (const auto& p : items_)
        s += p->Amount;
    return s;
}

// ---- slips ----

const std::array<Cents, TBordereau::Denominations>& TBordereau::DenominationValues() {
    // Values in cents, from 1 cent to 500 €. The index is shared with Counts, DenominationColumns,
    // the names in WriteReport and the labels of the new-slip window, so a change of order or
    // length must be made in all of them.
    static const std::array<Cents, Denominations> v = {1,   2,    5,    10,   20,    50,    100,  200,
                                                       500, 1000, 2000, 5000, 10000, 20000, 50000};
    return v;
}

const QStringList& TBordereau::DenominationColumns() {
    // These pieces go into column names: "5C" gives DETAIL_ESP_5C_BO, in the insert of Save and in
    // TBordereaux::Load alike.
    static const QStringList c = {"1C", "2C", "5C", "10C", "20C", "50C", "1E", "2E",
                                  "5E", "10E", "20E", "50E", "100E", "200E", "500E"};
    return c;
}

void TBordereau::SetPayments(const TPaiements& list) {
    Payments.Clear();
    for (int i = 0; i < list.Count(); ++i)
        Payments.Add(*list.Items(i));
}

// Counts cheques, not payments, for kind 1: a cheque that covers two payments is one element, so
// payments by cheques A, A and B give 2. The result is kept, with 0 standing for not yet counted.
// Save sets it back to 0 when it removes a payment, and a slip read by TBordereaux::Load brings
// its stored count.
int TBordereau::ElementCount() {
    if (elementCount_ != 0)
        return elementCount_;
    if (Mode.Kind == 1) {
        QSet<QString> cheques;
        for (int i = 0; i < Payments.Count(); ++i) {
            const TPaiement* p = Payments.Items(i);
            // Two banks may use the same cheque number, so account and bank number join the key,
            // with a slash to keep the parts apart.
            cheques.insert(p->ChequeNumber + "/" + p->Account + "/" + p->BankNumber);
        }
        elementCount_ = int(cheques.size());
    } else {
        elementCount_ = Payments.Count();
    }
    return elementCount_;
}

// Kept like the element count, with 0 meaning not summed yet. A slip from TBordereaux::Load brings
// its stored total, so the search list shows amounts without reading the payments.
Cents TBordereau::Total() {
    if (total_ == 0)
        total_ = Payments.Sum();
    return total_;
}

Cents TBordereau::CashCountTotal() const {
    Cents s = 0;
    for (int i = 0; i < Denominations; ++i)
        s += Cents(Counts[size_t(i)]) * DenominationValues()[size_t(i)];
    return s;
}

// Number 12 of 2024 gives 2024000012. Since the year is part of the text, the number can restart
// each year; When has to be set before this is called.
QString TBordereau::NumberText() const {
    return QString::number(When.date().year()).rightJustified(4, u'0') +
           QString::number(Number).rightJustified(6, u'0');
}

QString TBordereau::DateTimeText() const {
    return When.isValid() ? When.toString("dd/MM/yyyy - HH:mm") : QString();
}

// Finds the number after the highest one used for this mode and office in the slip's year. With
// ask true it may put a question to the user, and a failed query gives 1. Save passes false,
// because it holds a transaction open that must not wait for an answer, and turns the -1 of a
// failed query into Failed.
int TBordereau::NextNumber(bool ask) const {
    const int year = (When.isValid() ? When.date() : QDate::currentDate()).year();
    TRequete q(Connexion());
    q.SetSql(QStringLiteral("Select MAX(NUM_BO) from RG_BORDEREAU where DT_BO between :pD1 and "
                            ":pD2 and ID_M = :pID_M") +
             (Zuzov.Key > 0 ? " and ID_R = :pID_R" : ""));
    q.SetParam("pD1", QString::number(year) + "0101");
    q.SetParam("pD2", QString::number(year) + "1231");
    q.SetParam("pID_M", Mode.Key);
    if (Zuzov.Key > 0)
        q.SetParam("pID_R", Zuzov.Key);
    const auto found = Scalar(q);
    if (!found)
        return ask ? 1 : -1;
    // A highest number of 7 gives 8. A result of 0 means a year without slips, and the next query
    // then tells a new year from a mode never used here.
    if (*found > 0)
        return int(*found) + 1;
    TRequete c(Connexion());
    c.SetSql("Select count(*) from RG_BORDEREAU where ID_R = :id_r and ID_M = :id_m");
    c.SetParam("id_r", Zuzov.Key);
    c.SetParam("id_m", Mode.Key);
    const auto slips = Scalar(c);
    if (!slips)
        return ask ? 1 : -1;
    if (*slips > 0)
        return 1; // slips in earlier years only: the numbers restart
    if (!ask)
        return Number > 0 ? Number : 1; // the number chosen at the preview stands
    int last = 0;
    if (!AskInteger(QStringLiteral("Bordereaux"),
                    QStringLiteral("Aucun bordereau n'a encore été saisi...\r\nVeuillez "
                                   "renseigner le dernier numéro utilisé :"),
                    last))
        last = 0;
    return last + 1;
}

// Fills what is still empty, so a second call keeps the date and number already set: Save works
// with those shown at the preview. The date comes first because the number depends on its year.
void TBordereau::Prepare() {
    if (!When.isValid()) {
        const QDateTime now = QDateTime::currentDateTime();
        // Seconds are dropped since HR_BO keeps hours and minutes only; Delete later finds the row
        // by comparing that same text.
        When = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()));
    }
    if (Number == 0)
        AllocateNumber();
    if (Payments.Count() == 0 && Key)
        LoadPayments();
}

// Stores the slip in one transaction, in this order: check the number, choose the key, take the
// payments, insert the row. An exit other than Saved rolls back, which frees the payments taken
// for this slip. NumberChanged isn't a failure: the caller shows the new number and may call
// again.
TBordereau::SaveResult TBordereau::Save() {
    auto* cnx = &Connexion();
    Prepare();
    // A lost key (another workstation inserted the same one first) is tried once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // On SQLite the number, the key and the payments are read under the write lock.
        cnx->BeginTransaction(true);
        const int number = NextNumber(false);
        if (number < 0) {
            cnx->RollbackTransaction();
            return SaveResult::Failed;
        }
        // The user must agree to the number that gets stored. If the preview showed 8 and another
        // slip took it, NextNumber now gives 9; the transaction ends here, so it isn't left open
        // while the user is asked again.
        if (number != Number) {
            cnx->RollbackTransaction();
            Number = number;
            return SaveResult::NumberChanged;
        }
        TRequete k(Connexion());
        k.SetSql("select max(ID_BO) from RG_BORDEREAU");
        const auto maxKey = Scalar(k);
        if (!maxKey) {
            cnx->RollbackTransaction();
            return SaveResult::Failed;
        }
        const int key = int(*maxKey) + 1;
        // The payments first: the slip's count and total are those of the payments it got.
        bool ok = true;
        // i moves on only when the payment stays: RemoveAt shifts the next one into place i, so
        // stepping on would skip it.
        for (int i = 0; ok && i < Payments.Count();) {
            bool taken = false;
            ok = Payments.Items(i)->AssignToSlip(key, &taken);
            if (ok && taken) {
                Taken.Add(*Payments.Items(i));
                Payments.RemoveAt(i);
                // Total and count go back to not computed, so that the insert below stores those
                // of the payments left. With 10.00, 20.00 and 5.00 and the second one taken, 15.00
                // is stored.
                total_ = 0;
                elementCount_ = 0;
            } else {
                ++i;
            }
        }
        if (!ok) {
            cnx->RollbackTransaction();
            return SaveResult::Failed;
        }
        // All the payments went to other slips, so an empty row isn't stored; a slip that lost
        // only some of them goes on.
        if (Payments.Count() == 0 && Taken.Count() > 0) {
            cnx->RollbackTransaction();
            return SaveResult::PaymentsTaken;
        }
        QString cols, params;
        for (const QString& c : DenominationColumns()) {
            cols += ", DETAIL_ESP_" + c + "_BO";
            params += ", :pDETAIL_ESP_" + c + "_BO";
        }
        TRequete q(Connexion());
        q.SetSql("insert into RG_BORDEREAU (ID_BO, NUM_BO, DT_BO, HR_BO, NB_ELEM_BO, TOTAL_BO, "
                 "SGN_ID_BO, SGN_NOM_BO, SERVICE_BO" + cols + ", ID_M, ID_R) values (:pID_BO, "
                 ":pNUM_BO, :pDT_BO, :pHR_BO, :pNB_ELEM_BO, :pTOTAL_BO, :pSGN_ID_BO, "
                 ":pSGN_NOM_BO, :pSERVICE_BO" + params + ", :pID_M, :pID_R)");
        q.SetParam("pID_BO", key);
        q.SetParam("pNUM_BO", Number);
        q.SetParam("pDT_BO", Yyyymmdd(When.date()));
        q.SetParam("pHR_BO", When.toString("HHmm"));
        q.SetParam("pNB_ELEM_BO", ElementCount());
        q.SetParam("pTOTAL_BO", CentsToVariant(Total()));
        q.SetParam("pSGN_ID_BO", SignatoryKind);
        q.SetParam("pSGN_NOM_BO", SignatoryName);
        q.SetParam("pSERVICE_BO", Service);
        for (int i = 0; i < Denominations; ++i)
            q.SetParam("pDETAIL_ESP_" + DenominationColumns()[i] + "_BO", Counts[size_t(i)]);
        q.SetParam("pID_M", Mode.Key);
        q.SetParam("pID_R", Zuzov.Key);
        // The rollback also undoes ID_BO on the payments, so that the second attempt finds them
        // waiting and can take them under a newly read key. If the number was used meanwhile as
        // well, that attempt ends in NumberChanged.
        if (!q.Execute()) {
            cnx->RollbackTransaction();
            continue;
        }
        cnx->CommitTransaction();
        Key = key;
        return SaveResult::Saved;
    }
    return SaveResult::Failed;
}

// Cancels the slip and returns its payments to the waiting ones. It needs When, Number and the
// office key as they were loaded, since they identify the row besides its key. False means that
// nothing changed.
bool TBordereau::Delete() {
    auto* cnx = &Connexion();
    cnx->BeginTransaction();
    // Keys of cancelled slips are given again: the row under this one's key must still be this
    // slip (its number, date, time and régie), or another station's new slip would go.
    TRequete same(Connexion());
    same.SetSql("select count(*) from RG_BORDEREAU where ID_BO = :pID_BO and NUM_BO = :pNUM_BO "
                "and DT_BO = :pDT_BO and HR_BO = :pHR_BO and ID_R = :pID_R");
    same.SetParam("pID_BO", Key);
    same.SetParam("pNUM_BO", Number);
    same.SetParam("pDT_BO", Yyyymmdd(When.date()));
    same.SetParam("pHR_BO", When.toString("HHmm"));
    same.SetParam("pID_R", Zuzov.Key);
    const auto found = Scalar(same);
    // A failed query ends without this message, as it doesn't prove that the slip is gone; only a
    // count of 0 does.
    if (!found || *found == 0) {
        cnx->RollbackTransaction();
        if (found)
            ShowError("Le bordereau n° " + NumberText() +
                      " a déjà été annulé sur un autre poste : il n'est pas annulé ici.");
        return false;
    }
    TRequete a(Connexion());
    // The payments are released along with the row, and both statements must succeed: a payment
    // left with the key of a deleted slip would turn up in the next slip that receives that key.
    a.SetSql("Update RG_PAIEMENT set ID_BO = null where ID_BO = :pID_BO");
    a.SetParam("pID_BO", Key);
    TRequete b(Connexion());
    b.SetSql("Delete from RG_BORDEREAU where ID_BO = :pID_BO");
    b.SetParam("pID_BO", Key);
    if (a.Execute() && b.Execute()) {
        cnx->CommitTransaction();
        return true;
    }
    cnx->RollbackTransaction();
    return false;
}

int TBordereau::Print(commun::TReportgen& report, bool design) {
    return RunReport(report, design, WriteReport(report));
}

// Fills the report and returns the name of the layout that goes with it. A slip from the search
// holds only its office key and no payments, so both are read here; one being created has its
// payments already, and its Key of 0 keeps LoadPayments from being called.
QString TBordereau::WriteReport(commun::TReportgen& report) {
    Prepare();
    if (Payments.Count() == 0 && Key)
        LoadPayments();
    if (Zuzov.Key)
        Zuzov.Load(Zuzov.Key);
    report.Reset();
    report.AddRecord("Paramètres:Commune:Nom", "C", Reference ? Reference->Param.Municipality : QString());
    report.AddRecord("Zavid:Numéro", "C", Zuzov.Number);
    report.AddRecord("Zavid:Libellé", "C", Zuzov.Label);
    report.AddRecord("Zavid:Régisseur", "C", Zuzov.Principal);
    report.AddRecord("Zavid:Régisseur suppléant", "C", Zuzov.Deputy);
    report.AddRecord("Zavid:Signataire", "N", QString::number(Zuzov.SignatoryKind));
    report.AddRecord("Bordereau:Date", "D", When.isValid() ? Yyyymmdd(When.date()) : QString());
    report.AddRecord("Bordereau:Heure", "H", When.isValid() ? When.toString("HHmm") : QString());
    report.AddRecord("Bordereau:Service", "C", Service);
    report.AddRecord("Bordereau:Numéro", "C", NumberText());
    report.AddRecord("Bordereau:Nombre d'éléments", "N", QString::number(ElementCount()));
    report.AddRecord("Bordereau:Montant total", "N", CentsText(Total()));
    report.AddRecord("Bordereau:Signataire", "C", SignatoryName);
    report.AddRecord("Bordereau:Type de signataire", "C", QString());
    QStringList counts;
    for (int c : Counts)
        counts << QString::number(c);
    report.AddRecord("Bordereau:Détail des espèces", "C", counts.join(u','));
    report.AddRecord("Bordereau:Mode de règlement", "C", Mode.Label);
    report.AddRecord("Bordereau:Type de règlement", "N", QString::number(Mode.Kind));
    static const char* names[Denominations] = {"Pièces:1c", "Pièces:2c", "Pièces:5c", "Pièces:10c",
                                               "Pièces:20c", "Pièces:50c", "Pièces:1€", "Pièces:2€",
                                               "Billets:5€", "Billets:10€", "Billets:20€",
                                               "Billets:50€", "Billets:100€", "Billets:200€",
                                               "Billets:500€"};
    for (int i = 0; i < Denominations; ++i)
        report.AddRecord("Espèces:" + QString::fromUtf8(names[i]), "N",
                         QString::number(Counts[size_t(i)]));
    report.OpenList("Paiements");
    // The rows further down give their values in this same order, without names, so a column added
    // here needs its value at the same place there.
    const std::pair<const char*, const char*> columns[] = {
        {"D", "Paiement:Date de saisie"}, {"D", "Paiement:Date de paiement"},
        {"N", "Paiement:Statut"},         {"C", "Paiement:Type"},
        {"N", "Paiement:Montant"},        {"C", "Paiement:Référence"},
        {"C", "Paiement:Agent"},          {"C", "Paiement:Observations"},
        {"C", "Paiement:Service"},        {"C", "Chèque:Banque (nom)"},
        {"C", "Chèque:Banque (numéro)"},  {"C", "Chèque:Numéro"},
        {"C", "Chèque:Tireur"},           {"C", "Chèque:Compte"},
        {"C", "Quittance:Numéro"},        {"D", "Quittance:Date"}};
    for (const auto& [letter, name] : columns)
        report.AddColumn(letter, QString::fromUtf8(name));
    report.EndColumns();
    for (int i = 0; i < Payments.Count(); ++i) {
        const TPaiement* p = Payments.Items(i);
        report.NewRow();
        for (const QString& v :
             {p->EntryDate, p->PaymentDate, QString::number(p->Status), p->Type,
              CentsText(p->Amount), p->RefText, p->Agent, p->Observations, p->Service, p->BankName,
              p->BankNumber, p->ChequeNumber, p->Drawer, p->Account, p->ReceiptNumber,
              p->ReceiptDate})
            report.AddValue(v);
    }
    report.CloseList();
    return Mode.Kind == 2 ? QStringLiteral("RG_Brd_E.eta") : QStringLiteral("RG_Brd_C.eta");
}

bool TBordereau::LoadPayments() { return Payments.Load(Key, nullptr, nullptr, nullptr, {}, {}); }

// Loads slips with their stored count and total, leaving their payments unread and their office as
// a key alone. zuzov_ is kept for the header of PrintList; a null office leaves that header's
// office fields blank.
bool TBordereaux::Load(int slipKey, const TZuzov* zuzov, const QString* service,
                       const QDate& from, const QDate& to, const TMode_Reglt* mode) {
    zuzov_.CopyFrom(zuzov);
    items_.clear();
    QString cond;
    if (slipKey)
        cond += " and b.ID_BO = :pID_BO";
    if (zuzov)
        cond += " and b.ID_R = :pID_R";
    if (service)
        cond += " and b.SERVICE_BO = :pSERVICE_BO";
    if (from.isValid() && to.isValid())
        cond += " and b.DT_BO between :pFROM and :pTO";
    else if (from.isValid())
        cond += " and b.DT_BO >= :pFROM";
    else if (to.isValid())
        cond += " and b.DT_BO <= :pTO";
    if (mode)
        cond += " and m.ID_M = :pID_M";
    TRequete q(Connexion());
    // Each slip is joined to its mode for the label and kind, so a slip whose mode has no row is
    // left out. The join already supplies the where, and the conditions can follow it as they are.
    q.SetSql("Select b.*, m.LIB_M, m.TYPE_M from RG_BORDEREAU b, RG_MODE_REGLT m where m.ID_M = "
             "b.ID_M" + cond + " order by b.DT_BO, b.HR_BO");
    if (slipKey)
        q.SetParam("pID_BO", slipKey);
    if (zuzov)
        q.SetParam("pID_R", zuzov->Key);
    if (service)
        q.SetParam("pSERVICE_BO", *service);
    if (from.isValid())
        q.SetParam("pFROM", Yyyymmdd(from));
    if (to.isValid())
        q.SetParam("pTO", Yyyymmdd(to));
    if (mode)
        q.SetParam("pID_M", mode->Key);
    if (!q.Execute())
        return false;
    for (; !q.Eof(); q.Next()) {
        auto s = std::make_unique<TBordereau>();
        s->Key = Int(q, "ID_BO");
        s->Number = Int(q, "NUM_BO");
        const QDate d = FromYyyymmdd(Text(q, "DT_BO"));
        // Times are stored as HHmm, so "1430" gives 14:30. An unreadable time becomes midnight,
        // while an unreadable date leaves When invalid and DateTimeText empty.
        const QTime t = QTime::fromString(Text(q, "HR_BO").left(4), "HHmm");
        if (d.isValid())
            s->When = QDateTime(d, t.isValid() ? t : QTime(0, 0));
        s->SignatoryKind = Int(q, "SGN_ID_BO");
        s->SignatoryName = Text(q, "SGN_NOM_BO");
        s->Service = Text(q, "SERVICE_BO");
        s->SetElementCount(Int(q, "NB_ELEM_BO"));
        s->SetTotal(Money(q, "TOTAL_BO"));
        for (int i = 0; i < TBordereau::Denominations; ++i)
            s->Counts[size_t(i)] =
                Int(q, "DETAIL_ESP_" + TBordereau::DenominationColumns()[i] + "_BO");
        s->Zuzov.Key = Int(q, "ID_R");
        s->Mode.Key = Int(q, "ID_M");
        s->Mode.Label = Text(q, "LIB_M");
        s->Mode.Kind = Int(q, "TYPE_M");
        items_.push_back(std::move(s));
    }
    return true;
}

TBordereau* TBordereaux::Items(int index) const {
    return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
}

// Destroys the slip as well as taking it off the list. The database row isn't touched;
// TBordereau::Delete does that part and has to come first.
void TBordereaux::Remove(TBordereau* slip) {
    std::erase_if(items_, [slip](const auto& s) { return s.get() == slip; });
}

} // namespace regie

namespace regie {

// ---- cash journal ----

QString TEntreeJournal::CreditText(QChar separator) const {
    // Credits are above zero and debits below, and an amount of exactly 0 leaves both texts empty.
    // DebitText turns the sign, so that -5000 cents shows as a positive 50.00.
    return Amount > 0 ? CentsText(Amount, separator) : QString();
}

QString TEntreeJournal::DebitText(QChar separator) const {
    return Amount < 0 ? CentsText(-Amount, separator) : QString();
}

QString TEntreeJournal::DateText() const {
    return Date.isValid() ? Date.toString("dd/MM/yyyy") : QString();
}

// Builds one list by date out of payments, as credits, and slips, as debits. Slip totals are
// negated, so the sign of RG_MONTANT tells the two apart. The flags must match the parameters that
// Load binds afterwards.
QString TJournal::SelectSql(int typeBase, bool zuzov, bool service, bool first, bool last,
                            bool mode) {
    // Each half names its own parameters: a name bound twice is not portable.
    auto conditions = [&](const QString& r, const QString& s, const QString& d, const QString& tag) {
        // For tag "1" and a start date alone this gives " and p.DT_PAIE_P >= :pD1"; the second
        // half gets pD2, and Load binds both to the same day.
        QString c;
        if (zuzov)
            c += " and " + r + " = :pR" + tag;
        if (service)
            c += " and " + s + " = :pS" + tag;
        if (first && last)
            c += " and " + d + " between :pD" + tag + " and :pF" + tag;
        else if (first)
            c += " and " + d + " >= :pD" + tag;
        else if (last)
            c += " and " + d + " <= :pF" + tag;
        if (mode)
            c += " and m.ID_M = :pM" + tag;
        return c;
    };
    // union all keeps equal rows: two payments with the same amount, date and reference must both
    // appear, where a plain union would merge them. Both halves must give the same columns in the
    // same order, and the slip number is turned into text because it shares RG_REF with the
    // payments' text reference.
    return "select p.ID_R as RG_ZUZOV, 'Crédit' as RG_OP, p.DT_PAIE_P as RG_DATE, m.ID_M as "
           "RG_MODE_ID, m.LIB_M as RG_MODE_LIB, m.TYPE_M as RG_MODE_TYPE, p.MONTANT_P as "
           "RG_MONTANT, p.SERVICE_P as RG_SERVICE, p.REF_TXT_P as RG_REF, p.TYPE_P as RG_TYPE "
           "from RG_PAIEMENT p, RG_MODE_REGLT m where p.ID_M = m.ID_M" +
           conditions("p.ID_R", "p.SERVICE_P", "p.DT_PAIE_P", "1") +
           " union all "
           "select b.ID_R as RG_ZUZOV, 'Débit' as RG_OP, b.DT_BO as RG_DATE, m.ID_M as "
           "RG_MODE_ID, m.LIB_M as RG_MODE_LIB, m.TYPE_M as RG_MODE_TYPE, -b.TOTAL_BO as "
           "RG_MONTANT, b.SERVICE_BO as RG_SERVICE, " +
           NumberToSqlText("b.NUM_BO", typeBase) +
           " as RG_REF, 'Versement' as RG_TYPE from RG_BORDEREAU b, RG_MODE_REGLT m where b.ID_M "
           "= m.ID_M" +
           conditions("b.ID_R", "b.SERVICE_BO", "b.DT_BO", "2") + " order by RG_DATE";
}

bool TJournal::Load(const TZuzov* zuzov, const QString* service, const QDate& first,
                    const QDate& last, const TMode_Reglt* mode) {
    // The criteria are kept before the query runs, so that WriteReport can print office, service
    // and dates in its header.
    items_.clear();
    zuzov_.CopyFrom(zuzov);
    service_ = service ? *service : QString();
    first_ = first;
    last_ = last;
    mode_ = mode ? *mode : TMode_Reglt();
    const int kind = Reference && Reference->Connexion ? int(Reference->Connexion->TypeBase) : 0;
    TRequete q(Connexion());
    q.SetSql(SelectSql(kind, zuzov, service, first.isValid(), last.isValid(), mode));
    // The halves are bound one after the other, each in the order of its conditions, so that names
    // and positions both match.
    for (const char* tag : {"1", "2"}) {
        const QString t = QString::fromLatin1(tag);
        if (zuzov)
            q.SetParam("pR" + t, zuzov->Key);
        if (service)
            q.SetParam("pS" + t, *service);
        if (first.isValid())
            q.SetParam("pD" + t, Yyyymmdd(first));
        if (last.isValid())
            q.SetParam("pF" + t, Yyyymmdd(last));
        if (mode)
            q.SetParam("pM" + t, mode->Key);
    }
    if (!q.Execute())
        return false;
    for (; !q.Eof(); q.Next()) {
        auto e = std::make_unique<TEntreeJournal>();
        e->Amount = Money(q, "RG_MONTANT");
        e->Service = Text(q, "RG_SERVICE");
        e->Date = FromYyyymmdd(Text(q, "RG_DATE"));
        e->Mode.Key = Int(q, "RG_MODE_ID");
        e->Mode.Label = Text(q, "RG_MODE_LIB");
        e->Mode.Kind = Int(q, "RG_MODE_TYPE");
        e->Operation = Text(q, "RG_OP");
        e->Object = Text(q, "RG_TYPE");
        e->Reference = Text(q, "RG_REF");
        items_.push_back(std::move(e));
    }
    return true;
}

TEntreeJournal* TJournal::Items(int index) const {
    return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
}

namespace {
void addZuzovRecords(commun::TReportgen& report, const TZuzov& z) {
    report.AddRecord("Paramètres:Commune:Nom", "C", Reference ? Reference->Param.Municipality : QString());
    report.AddRecord("Zavid:Numéro", "C", z.Number);
    report.AddRecord("Zavid:Libellé", "C", z.Label);
    report.AddRecord("Zavid:Régisseur", "C", z.Principal);
    report.AddRecord("Zavid:Régisseur suppléant", "C", z.Deputy);
    report.AddRecord("Zavid:Signataire", "N", QString::number(z.SignatoryKind));
}
} // namespace

int TBordereaux::PrintList(commun::TReportgen& report, bool design) {
    return RunReport(report, design, WriteListReport(report));
}

QString TBordereaux::WriteListReport(commun::TReportgen& report) {
    report.Reset();
    addZuzovRecords(report, zuzov_);
    report.OpenList("Bordereaux");
    const std::pair<const char*, const char*> columns[] = {
        {"D", "Bordereau:Date"},          {"H", "Bordereau:Heure"},
        {"C", "Bordereau:Numéro"},        {"C", "Bordereau:Mode de règlement"},
        {"C", "Bordereau:Service"},       {"N", "Bordereau:Nombre d'éléments"},
        {"N", "Bordereau:Montant total"}};
    for (const auto& [letter, name] : columns)
        report.AddColumn(letter, QString::fromUtf8(name));
    report.EndColumns();
    for (const auto& b : items_) {
        const bool dated = b->When.isValid();
        report.NewRow();
        // A slip without a valid date gives empty texts here, and the number is the bare one, 12
        // rather than 2024000012.
        for (const QString& v :
             {dated ? Yyyymmdd(b->When.date()) : QString(),
              dated ? b->When.toString("HHmm") : QString(), QString::number(b->Number),
              b->Mode.Label, b->Service, QString::number(b->ElementCount()), CentsText(b->Total())})
            report.AddValue(v);
    }
    report.CloseList();
    return QStringLiteral("RG_Brd_L.eta");
}

int TJournal::Print(commun::TReportgen& report, bool design) {
    return RunReport(report, design, WriteReport(report));
}

QString TJournal::WriteReport(commun::TReportgen& report) {
    report.Reset();
    addZuzovRecords(report, zuzov_);
    report.AddRecord("Journal:Date de début", "D", Yyyymmdd(first_));
    report.AddRecord("Journal:Date de fin", "D", Yyyymmdd(last_));
    report.AddRecord("Journal:Service", "C", service_);
    report.OpenList("Journal");
    const std::pair<const char*, const char*> columns[] = {
        {"D", "Evènement:Date"},          {"N", "Evènement:Montant"},
        {"N", "Evènement:Crédit"},        {"N", "Evènement:Crédit espèces"},
        {"N", "Evènement:Crédit autre"},  {"N", "Evènement:Débit"},
        {"N", "Evènement:Débit espèces"}, {"N", "Evènement:Débit autre"},
        {"C", "Evènement:Mode de règlement"}, {"C", "Evènement:Service"},
        {"C", "Evènement:Référence"},     {"C", "Evènement:Objet"},
        {"C", "Evènement:Opération"}};
    for (const auto& [letter, name] : columns)
        report.AddColumn(letter, QString::fromUtf8(name));
    report.EndColumns();
    for (const auto& e : items_) {
        // One signed amount fills several columns. A cash slip of 50.00 comes as -5000 cents:
        // debit and cash debit get 5000, while other debit and the three credit columns get 0.
        const Cents credit = e->Amount > 0 ? e->Amount : 0;
        const Cents debit = e->Amount < 0 ? -e->Amount : 0;
        const bool cash = e->Mode.Kind == 2;
        report.NewRow();
        for (const QString& v :
             {Yyyymmdd(e->Date), CentsText(e->Amount), CentsText(credit),
              CentsText(cash ? credit : 0), CentsText(cash ? 0 : credit), CentsText(debit),
              CentsText(cash ? debit : 0), CentsText(cash ? 0 : debit), e->Mode.Label, e->Service,
              e->Reference, e->Object, e->Operation})
            report.AddValue(v);
    }
    report.CloseList();
    return QStringLiteral("RG_Jrnl.eta");
}

// ---- monthly balance ----

bool TCompte::LoadPrevious(int month, int year, int zuzovKey) {
    Previous = 0;
    // January looks back to December of the year before: month 1 of 2024 asks for period 202312,
    // month 3 for 202402.
    const int m = month == 1 ? 12 : month - 1;
    const int y = month == 1 ? year - 1 : year;
    TRequete q(Connexion());
    // Kept to the office: another office's balance of that month is not this one's past.
    q.SetSql(QString("Select bd.CUMUL_PREC_BD + bd.CUMUL_BD from RG_BALANCE_DETAIL bd, RG_BALANCE b "
                     "where bd.ID_BA = b.ID_BA and b.PERIODE_BA = :pPERIODE and bd.ID_M = :pID_M") +
             (zuzovKey ? " and b.ID_R = :pID_R" : "") + " order by b.ID_BA");
    q.SetParam("pPERIODE", QString::number(y).rightJustified(4, u'0') + MonthText(m, false));
    q.SetParam("pID_M", Mode.Key);
    if (zuzovKey)
        q.SetParam("pID_R", zuzovKey);
    if (!q.Execute())
        return false;
    // The carry-over is what that balance brought forward plus its own month: 300.00 and 50.00
    // give 350.00. If several balances match, the one with the lowest key counts. Without a
    // balance for that month Previous stays 0; older months aren't searched.
    if (!q.Eof())
        Previous = CentsFromVariant(q.FieldValueAt(0));
    return true;
}

TCompte* TComptes::Items(int index) const {
    return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
}

TCompte* TComptes::FindByMode(int modeKey) const {
    for (const auto& c : items_)
        if (c->Mode.Key == modeKey)
            return c.get();
    return nullptr;
}

// Makes an account for each known mode, even one without payments this month, so that its
// carry-over still goes on to the next balance. It stops with false at the first carry-over that
// can't be read.
bool TComptes::Init(int month, int year, int zuzovKey) {
    items_.clear();
    if (!Reference)
        return true;
    for (int i = 0; i < Reference->Modes.Count(); ++i) {
        auto c = std::make_unique<TCompte>();
        c->SetMode(Reference->Modes.Items(i));
        if (!c->LoadPrevious(month, year, zuzovKey))
            return false;
        items_.push_back(std::move(c));
    }
    return true;
}

// Brings the object back to its empty state, so that Close and Load can be called on one already
// used; a field added to the class needs its line here.
void TBalance::Clear() {
    Zuzov.Clear();
    Accounts.Clear();
    TotalAccount = TCompte();
    CountedPayments.clear();
    Month = Year = Key = SignatoryKind = 0;
    Service.clear();
    SignatoryName.clear();
    When = QDateTime();
    MonthTotal = PreviousTotal = 0;
}

QString TBalance::PeriodKey() const {
    return QString::number(Year).rightJustified(4, u'0') + MonthText(Month, false);
}

QString TBalance::PeriodText() const {
    return MonthText(Month, true) + " " + QString::number(Year).rightJustified(4, u'0');
}

// Reads "202403" as year 2024 and month 3, the reverse of PeriodKey. Parts that are too short or
// not numeric give 0.
void TBalance::SetPeriod(const QString& yyyymm) {
    const QString t = yyyymm.trimmed();
    Year = t.left(4).toInt();
    Month = t.mid(4, 2).toInt();
}

// Computes the month's balance and stores it: carry-overs from the month before, then the month's
// payments added up per mode, then totals and signatory, then save. Nothing is written before
// save, so an earlier false leaves the database as it was.
bool TBalance::Close(const TZuzov* zuzov, const QString* service, int month, int year) {
    Clear();
    Zuzov.CopyFrom(zuzov);
    Service = service ? *service : QString();
    Month = month;
    Year = year;
    const QDateTime now = QDateTime::currentDateTime();
    When = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()));
    if (!Accounts.Init(month, year, Zuzov.Key))
        return false;
    const QDate firstDay(year, month, 1);
    if (!firstDay.isValid())
        return false;
    TRequete q(Connexion());
    q.SetSql(QString("Select ID_P, MONTANT_P, ID_M from RG_PAIEMENT where DT_PAIE_P between :pD1 "
                     "and :pD2") +
             (Zuzov.Key ? " and ID_R = :pID_R" : "") + (Service.isEmpty() ? "" : " and SERVICE_P = :pSERVICE"));
    q.SetParam("pD1", Yyyymmdd(firstDay));
    q.SetParam("pD2", Yyyymmdd(QDate(year, month, firstDay.daysInMonth())));
    if (Zuzov.Key)
        q.SetParam("pID_R", Zuzov.Key);
    if (!Service.isEmpty())
        q.SetParam("pSERVICE", Service);
    if (!q.Execute())
        return false;
    for (; !q.Eof(); q.Next()) {
        TCompte* c = Accounts.FindByMode(Int(q, "ID_M"));
        // A payment whose mode isn't in Reference->Modes has no account: it is neither added up
        // nor noted in CountedPayments, so save doesn't link it to this balance.
        if (!c)
            continue;
        c->Month += Money(q, "MONTANT_P");
        CountedPayments << QString::number(Int(q, "ID_P"));
    }
    for (int i = 0; i < Accounts.Count(); ++i) {
        TotalAccount.Month += Accounts.Items(i)->Month;
        TotalAccount.Previous += Accounts.Items(i)->Previous;
    }
    // Both totals are twice the sum of the accounts: a month of 150.00 gives a MonthTotal of
    // 300.00. TotalAccount keeps the single sums, which the report prints under names of their
    // own.
    MonthTotal = 2 * TotalAccount.Month;
    PreviousTotal = 2 * TotalAccount.Previous;
    SignatoryKind = Zuzov.SignatoryKind;
    SignatoryName = SignatoryKind == 2 ? Zuzov.Deputy : Zuzov.Principal;
    return save();
}

// Writes header, accounts and payment links in one transaction. When a statement fails, the helper
// rolls back and sets Key to 0 again, so the object doesn't keep the key of a row that isn't
// there.
bool TBalance::save() {
    auto* cnx = &Connexion();
    cnx->BeginTransaction();
    auto fail = [&] {
        cnx->RollbackTransaction();
        Key = 0;
        return false;
    };
    TRequete k(Connexion());
    k.SetSql("Select max(ID_BA) from RG_BALANCE");
    const auto maxKey = Scalar(k);
    if (!maxKey)
        return fail();
    Key = int(*maxKey) + 1;
    TRequete q(Connexion());
    q.SetSql("Insert into RG_BALANCE (ID_BA, DT_BA, HR_BA, PERIODE_BA, MONTANT_BA, CUMUL_PREC_BA, "
             "SGN_NOM_BA, SGN_TYPE_BA, SERVICE_BA, ID_R) values (:ID_BA, :DT_BA, :HR_BA, "
             ":PERIODE_BA, :MONTANT_BA, :CUMUL_PREC_BA, :SGN_NOM_BA, :SGN_TYPE_BA, :SERVICE_BA, :ID_R)");
    q.SetParam("ID_BA", Key);
    q.SetParam("DT_BA", Yyyymmdd(When.date()));
    q.SetParam("HR_BA", When.toString("HHmm"));
    q.SetParam("PERIODE_BA", PeriodKey());
    q.SetParam("MONTANT_BA", CentsToVariant(MonthTotal));
    q.SetParam("CUMUL_PREC_BA", CentsToVariant(PreviousTotal));
    q.SetParam("SGN_NOM_BA", SignatoryName);
    q.SetParam("SGN_TYPE_BA", SignatoryKind);
    q.SetParam("SERVICE_BA", Service);
    q.SetParam("ID_R", Zuzov.Key);
    if (!q.Execute())
        return fail();
    for (int i = 0; i < Accounts.Count(); ++i) {
        const TCompte* c = Accounts.Items(i);
        TRequete d(Connexion());
        d.SetSql("Insert into RG_BALANCE_DETAIL (ID_BA, ID_M, CUMUL_PREC_BD, CUMUL_BD) values "
                 "(:ID_BA, :ID_M, :CUMUL_PREC_BD, :CUMUL_BD)");
        d.SetParam("ID_BA", Key);
        d.SetParam("ID_M", c->Mode.Key);
        d.SetParam("CUMUL_PREC_BD", CentsToVariant(c->Previous));
        d.SetParam("CUMUL_BD", CentsToVariant(c->Month));
        if (!d.Execute())
            return fail();
    }
    // The payments counted, in one statement on PostgreSQL (their keys as one array value: a
    // list of places there is searched once per statement), a few hundred a statement elsewhere,
    // not one statement each.
    if (cnx->TypeBase == ado::tbPostGre && !CountedPayments.isEmpty()) {
        TRequete u(Connexion());
        // With payments 12 and 15 the parameter is the text {12,15}, which PostgreSQL casts to an
        // array. The keys were made from integers, so the text needs no quoting.
        u.SetSql("Update RG_PAIEMENT set ID_BA = :ID_BA where ID_P = ANY (CAST(:ID_P AS NUMERIC[]))");
        u.SetParam("ID_BA", Key);
        u.SetParam("ID_P", u'{' + CountedPayments.join(u',') + u'}');
        if (!u.Execute())
            return fail();
        cnx->CommitTransaction();
        return true;
    }
    constexpr qsizetype perStatement = 500;
    // 1200 payments make three statements of 500, 500 and 200; mid stops at the end by itself.
    // Slices keep the number of placeholders bounded, as databases limit it. With no payments the
    // loop is skipped and the balance is stored without links.
    for (qsizetype at = 0; at < CountedPayments.size(); at += perStatement) {
        const QStringList slice = CountedPayments.mid(at, perStatement);
        QStringList places;
        for (qsizetype i = 0; i < slice.size(); ++i)
            places << ":ID_P" + QString::number(i);
        TRequete u(Connexion());
        u.SetSql("Update RG_PAIEMENT set ID_BA = :ID_BA where ID_P in (" + places.join(", ") + ")");
        u.SetParam("ID_BA", Key);
        for (qsizetype i = 0; i < slice.size(); ++i)
            u.SetParam("ID_P" + QString::number(i), slice[i].toInt());
        if (!u.Execute())
            return fail();
    }
    cnx->CommitTransaction();
    return true;
}

// Fills what a list of balances needs. Signatory, office details and accounts are added by
// TBalance::Load, so a balance from TBalances::Load has only its office's key.
static void ReadBalanceHeader(const TRequete& q, TBalance& b) {
    b.Key = Int(q, "ID_BA");
    b.SetPeriod(Text(q, "PERIODE_BA"));
    b.Service = Text(q, "SERVICE_BA");
    const QDate d = FromYyyymmdd(Text(q, "DT_BA"));
    const QTime t = QTime::fromString(Text(q, "HR_BA").left(4), "HHmm");
    b.When = d.isValid() ? QDateTime(d, t.isValid() ? t : QTime(0, 0)) : QDateTime();
    b.MonthTotal = Money(q, "MONTANT_BA");
    b.PreviousTotal = Money(q, "CUMUL_PREC_BA");
    b.Zuzov.Key = Int(q, "ID_R");
}

// true with Key 0 means that no balance has this key. The parameter is a copy, so Clear may reset
// Key even when WriteReport passes that very field.
bool TBalance::Load(int key) {
    Clear();
    TRequete q(Connexion());
    q.SetSql("Select * from RG_BALANCE where ID_BA = :pID_BA");
    q.SetParam("pID_BA", key);
    if (!q.Execute())
        return false;
    if (q.Eof())
        return true;
    ReadBalanceHeader(q, *this);
    SignatoryKind = Int(q, "SGN_TYPE_BA");
    SignatoryName = Text(q, "SGN_NOM_BA");
    const int zuzovKey = Int(q, "ID_R");
    if (zuzovKey)
        Zuzov.Load(zuzovKey);
    TRequete d(Connexion());
    d.SetSql("Select bd.ID_M, m.TYPE_M, m.LIB_M, bd.CUMUL_PREC_BD, bd.CUMUL_BD from "
             "RG_BALANCE_DETAIL bd, RG_MODE_REGLT m where m.ID_M = bd.ID_M and bd.ID_BA = :pID_BA "
             "order by m.ID_M");
    d.SetParam("pID_BA", key);
    if (!d.Execute())
        return false;
    for (; !d.Eof(); d.Next()) {
        auto c = std::make_unique<TCompte>();
        c->Mode.Key = Int(d, "ID_M");
        c->Mode.Kind = Int(d, "TYPE_M");
        c->Mode.Label = Text(d, "LIB_M");
        c->Previous = Money(d, "CUMUL_PREC_BD");
        c->Month = Money(d, "CUMUL_BD");
        TotalAccount.Previous += c->Previous;
        TotalAccount.Month += c->Month;
        Accounts.Add(std::move(c));
    }
    return true;
}

bool TBalance::Delete() {
    auto* cnx = &Connexion();
    cnx->BeginTransaction();
    // Keys of cancelled balances are given again: the row under this one's key must still be
    // this balance (its period, date, time and régie), or another station's new balance would go.
    TRequete same(Connexion());
    same.SetSql("select count(*) from RG_BALANCE where ID_BA = :pID_BA and PERIODE_BA = "
                ":pPERIODE_BA and DT_BA = :pDT_BA and HR_BA = :pHR_BA and ID_R = :pID_R");
    same.SetParam("pID_BA", Key);
    same.SetParam("pPERIODE_BA", PeriodKey());
    same.SetParam("pDT_BA", Yyyymmdd(When.date()));
    same.SetParam("pHR_BA", When.toString("HHmm"));
    same.SetParam("pID_R", Zuzov.Key);
    const auto found = Scalar(same);
    if (!found || *found == 0) {
        cnx->RollbackTransaction();
        if (found)
            ShowError("La balance de la période " + PeriodText() +
                      " a déjà été annulée sur un autre poste : elle n'est pas annulée ici.");
        return false;
    }
    // The payments and accounts let go of the balance before its header is deleted, and a failure
    // of one statement undoes those before it.
    for (const char* sql : {"Update RG_PAIEMENT set ID_BA = null where ID_BA = :pID_BA",
                            "Delete from RG_BALANCE_DETAIL where ID_BA = :pID_BA",
                            "Delete from RG_BALANCE where ID_BA = :pID_BA"}) {
        TRequete q(Connexion());
        q.SetSql(QString::fromLatin1(sql));
        q.SetParam("pID_BA", Key);
        if (!q.Execute()) {
            cnx->RollbackTransaction();
            return false;
        }
    }
    cnx->CommitTransaction();
    return true;
}

int TBalance::Print(commun::TReportgen& report, bool design) {
    return RunReport(report, design, WriteReport(report));
}

QString TBalance::WriteReport(commun::TReportgen& report) {
    // Reads the balance again, because one from TBalances::Load lacks its accounts and signatory.
    Load(Key);
    report.Reset();
    addZuzovRecords(report, Zuzov);
    report.AddRecord("Balance:Date", "D", When.isValid() ? Yyyymmdd(When.date()) : QString());
    report.AddRecord("Balance:Heure", "H", When.isValid() ? When.toString("HHmm") : QString());
    report.AddRecord("Balance:Année", "N", QString::number(Year));
    report.AddRecord("Balance:Mois", "N", QString::number(Month));
    report.AddRecord("Balance:Période", "C", PeriodText());
    report.AddRecord("Balance:Service", "C", Service);
    report.AddRecord("Signataire:Type (code)", "N", QString::number(SignatoryKind));
    report.AddRecord("Signataire:Type", "C",
                     SignatoryKind == 2 ? QStringLiteral("Régisseur suppléant")
                                        : QStringLiteral("Régisseur principal"));
    report.AddRecord("Signataire:Nom", "C", SignatoryName);
    // Debit and credit print the same figures under their own names, so both sides of the balance
    // agree.
    for (const char* side : {"Débit", "Crédit"}) {
        const QString b = "Balance:" + QString::fromUtf8(side) + ":";
        report.AddRecord(b + "Cumul précédent", "N", CentsText(PreviousTotal));
        report.AddRecord(b + "Montant du mois", "N", CentsText(MonthTotal));
        report.AddRecord(b + "Cumul", "N", CentsText(Cumulative()));
    }
    for (const char* side : {"Débit", "Crédit"}) {
        const QString b = "A transférer:" + QString::fromUtf8(side) + ":";
        report.AddRecord(b + "Cumul précédent", "N", CentsText(TotalAccount.Previous));
        report.AddRecord(b + "Montant du mois", "N", CentsText(TotalAccount.Month));
        report.AddRecord(b + "Cumul", "N", CentsText(TotalAccount.Cumulative()));
    }
    report.OpenList("Comptes de disponibilité");
    const std::pair<const char*, const char*> columns[] = {
        {"C", "Mode:Libellé"},          {"N", "Mode:Type de règlement"},
        {"N", "Débit:Cumul précédent"}, {"N", "Débit:Montant du mois"},
        {"N", "Débit:Cumul"},           {"N", "Crédit:Cumul précédent"},
        {"N", "Crédit:Montant du mois"}, {"N", "Crédit:Cumul"}};
    for (const auto& [letter, name] : columns)
        report.AddColumn(letter, QString::fromUtf8(name));
    report.EndColumns();
    for (int i = 0; i < Accounts.Count(); ++i) {
        const TCompte* c = Accounts.Items(i);
        report.NewRow();
        for (const QString& v : {c->Mode.Label, QString::number(c->Mode.Kind), CentsText(c->Previous),
                                 CentsText(c->Month), CentsText(c->Cumulative()),
                                 CentsText(c->Previous), CentsText(c->Month),
                                 CentsText(c->Cumulative())})
            report.AddValue(v);
    }
    report.CloseList();
    return QStringLiteral("RG_Balance.eta");
}

// Lists headers only, latest period first. A null, zero or invalid criterion adds no condition,
// and month counts only together with a year.
bool TBalances::Load(int key, const TZuzov* zuzov, const QString* service, const QDate& from,
                     const QDate& to, int year, int month) {
    items_.clear();
    QString cond;
    if (key)
        cond += " and ID_BA = :pID_BA";
    if (zuzov)
        cond += " and ID_R = :pID_R";
    if (service)
        cond += " and SERVICE_BA = :pSERVICE";
    if (from.isValid() && to.isValid())
        cond += " and DT_BA between :pFROM and :pTO";
    else if (from.isValid())
        cond += " and DT_BA >= :pFROM";
    else if (to.isValid())
        cond += " and DT_BA <= :pTO";
    const QString yyyy = QString::number(year).rightJustified(4, u'0');
    // Year 2024 without a month searches for periods like 2024%, and with month 3 for 202403
    // exactly. A year of 0 leaves the period out.
    if (year > 0)
        cond += month <= 0 ? " and PERIODE_BA like :pPERIODE" : " and PERIODE_BA = :pPERIODE";
    // Unlike in TPaiements::Load there may be no condition at all, and replacing would then insert
    // a where with nothing after it.
    if (!cond.isEmpty())
        cond.replace(0, 5, " where ");
    TRequete q(Connexion());
    q.SetSql("Select * from RG_BALANCE" + cond + " order by PERIODE_BA desc");
    if (key)
        q.SetParam("pID_BA", key);
    if (zuzov)
        q.SetParam("pID_R", zuzov->Key);
    if (service)
        q.SetParam("pSERVICE", *service);
    if (from.isValid())
        q.SetParam("pFROM", Yyyymmdd(from));
    if (to.isValid())
        q.SetParam("pTO", Yyyymmdd(to));
    if (year > 0)
        q.SetParam("pPERIODE", month <= 0 ? yyyy + "%" : yyyy + MonthText(month, false));
    if (!q.Execute())
        return false;
    for (; !q.Eof(); q.Next()) {
        auto b = std::make_unique<TBalance>();
        ReadBalanceHeader(q, *b);
        items_.push_back(std::move(b));
    }
    return true;
}

TBalance* TBalances::Items(int index) const {
    return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
}

void TBalances::Remove(TBalance* balance) {
    std::erase_if(items_, [balance](const auto& b) { return b.get() == balance; });
}

} // namespace regie
