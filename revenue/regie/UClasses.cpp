#include "UClasses.h"

#include "UConnexion.h"
#include "UReportgen.h"
#include "URequete.h"

#include <QSet>

using dbupgrade::TRequete;

namespace regie {

TReferenceData* Reference = nullptr;

namespace {

QString Text(const TRequete& q, const QString& name) { return q.FieldValue(name).toString().trimmed(); }
int Int(const TRequete& q, const QString& name) { return int(q.FieldValue(name).toDouble()); }
Cents Money(const TRequete& q, const QString& name) { return CentsFromVariant(q.FieldValue(name)); }

// Runs a statement whose first column of the first row is a number; nullopt on failure.
std::optional<qlonglong> Scalar(TRequete& q) {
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

bool TZuzov::Load(int key) {
    Clear();
    TRequete q;
    q.SetSql("Select * from RG_ZUZOV where ID_R = :pID_R");
    q.SetParam("pID_R", key);
    if (!q.Execute())
        return false;
    if (!q.Eof())
        ReadZuzov(q, *this);
    return true;
}

bool TZuzov::Save() {
    const QString fields[] = {"LIB_R", "NUM_R", "REG_R", "REG_SUP_R", "SIGN_R", "MAXENC_ESP_R",
                              "MAXENC_CHQ_R", "MAXBORD_ESP_R", "MAXBORD_CHQ_R", "MAXNB_CHQ_R",
                              "DERNB_QUIT_R", "AUTONB_QUIT_R"};
    int key = Key;
    TRequete q;
    if (key) {
        QStringList sets;
        for (const QString& f : fields)
            sets << f + " = :p" + f;
        q.SetSql("Update RG_ZUZOV set " + sets.join(", ") + " where ID_R = :pID_R");
    } else {
        TRequete k;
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
    if (!q.Execute())
        return false;
    Key = key;
    return true;
}

bool TZuzov::IsUsed() const {
    for (const char* table : {"RG_PAIEMENT", "RG_BORDEREAU", "RG_BALANCE"}) {
        TRequete q;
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

bool TRegies::Load() {
    items_.clear();
    TRequete q;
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

TZuzov* TRegies::Items(int index) const {
    return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
}

TZuzov* TRegies::FindById(int key) const {
    for (const auto& z : items_)
        if (z->Key == key)
            return z.get();
    return nullptr;
}

bool TRegies::Delete(TZuzov* zuzov) {
    if (!zuzov)
        return false;
    TRequete q;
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
    TRequete q;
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
    TRequete q;
    q.SetSql("Select LIB_S from RG_SERVICE");
    if (!q.Execute())
        return false;
    for (; !q.Eof(); q.Next())
        Labels << Text(q, "LIB_S");
    return true;
}

void TParam::Load() {
    {
        TRequete q;
        q.ShowErrors = false;
        q.SetSql("Select COMMUNE_V from RG_VUE");
        Municipality = q.ExecuteShowErrors(false) && !q.Eof() ? Text(q, "COMMUNE_V") : QString();
    }
    TRequete q;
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

bool TParam::Save() {
    auto* cnx = dbupgrade::Connexion;
    cnx->BeginTransaction();
    TRequete d;
    d.SetSql("Delete from RG_PARAM where CODE_P in ('BRD_TRI_ESP', 'BRD_TRI_CHQ')");
    bool ok = d.Execute();
    for (const auto& [code, value] : {std::pair{"BRD_TRI_ESP", CashOrder}, std::pair{"BRD_TRI_CHQ", ChequeOrder}}) {
        if (!ok)
            break;
        TRequete i;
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

QString TParam::ReadDatabaseVersion() {
    QString version;
    auto* cnx = dbupgrade::Connexion;
    if (cnx && cnx->TableExists("VQ_APPLI")) {
        TRequete q;
        q.SetSql("select VERSION_BD from VQ_APPLI where CODE = :pCODE");
        q.SetParam("pCODE", "REG");
        if (q.Execute() && !q.Eof())
            version = Text(q, "VERSION_BD");
    }
    if (cnx && cnx->TableExists("APPLI")) {
        TRequete q;
        q.SetSql("select VERSION_BD from APPLI where APPLI_AP = :pAPPLI_AP");
        q.SetParam("pAPPLI_AP", "REG");
        if (q.Execute() && !q.Eof())
            version = Text(q, "VERSION_BD");
    }
    return version;
}

// ---- payments ----

bool TPaiement::AssignToSlip(int slipKey) const {
    TRequete q;
    q.SetSql("Update RG_PAIEMENT set ID_BO = :ID_BO where ID_P = :ID_P");
    q.SetParam("ID_BO", slipKey);
    q.SetParam("ID_P", Key);
    return q.Execute();
}

QString PaymentOrderClause(int order) {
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
    cond.replace(0, 5, " where ");
    int order = 0;
    if (mode && mode->Kind == 1 && Reference)
        order = Reference->Param.ChequeOrder;
    else if (mode && mode->Kind == 2 && Reference)
        order = Reference->Param.CashOrder;

    TRequete q;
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
    static const std::array<Cents, Denominations> v = {1,   2,    5,    10,   20,    50,    100,  200,
                                                       500, 1000, 2000, 5000, 10000, 20000, 50000};
    return v;
}

const QStringList& TBordereau::DenominationColumns() {
    static const QStringList c = {"1C", "2C", "5C", "10C", "20C", "50C", "1E", "2E",
                                  "5E", "10E", "20E", "50E", "100E", "200E", "500E"};
    return c;
}

void TBordereau::SetPayments(const TPaiements& list) {
    Payments.Clear();
    for (int i = 0; i < list.Count(); ++i)
        Payments.Add(*list.Items(i));
}

int TBordereau::ElementCount() {
    if (elementCount_ != 0)
        return elementCount_;
    if (Mode.Kind == 1) {
        QSet<QString> cheques;
        for (int i = 0; i < Payments.Count(); ++i) {
            const TPaiement* p = Payments.Items(i);
            cheques.insert(p->ChequeNumber + "/" + p->Account + "/" + p->BankNumber);
        }
        elementCount_ = int(cheques.size());
    } else {
        elementCount_ = Payments.Count();
    }
    return elementCount_;
}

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

QString TBordereau::NumberText() const {
    return QString::number(When.date().year()).rightJustified(4, u'0') +
           QString::number(Number).rightJustified(6, u'0');
}

QString TBordereau::DateTimeText() const {
    return When.isValid() ? When.toString("dd/MM/yyyy - HH:mm") : QString();
}

int TBordereau::NextNumber(bool ask) const {
    const int year = (When.isValid() ? When.date() : QDate::currentDate()).year();
    TRequete q;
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
    if (*found > 0)
        return int(*found) + 1;
    TRequete c;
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

void TBordereau::Prepare() {
    if (!When.isValid()) {
        const QDateTime now = QDateTime::currentDateTime();
        When = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()));
    }
    if (Number == 0)
        AllocateNumber();
    if (Payments.Count() == 0 && Key)
        LoadPayments();
}

TBordereau::SaveResult TBordereau::Save() {
    auto* cnx = dbupgrade::Connexion;
    Prepare();
    // A lost key (another workstation inserted the same one first) is tried once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        cnx->BeginTransaction();
        const int number = NextNumber(false);
        if (number < 0) {
            cnx->RollbackTransaction();
            return SaveResult::Failed;
        }
        if (number != Number) {
            cnx->RollbackTransaction();
            Number = number;
            return SaveResult::NumberChanged;
        }
        TRequete k;
        k.SetSql("select max(ID_BO) from RG_BORDEREAU");
        const auto maxKey = Scalar(k);
        if (!maxKey) {
            cnx->RollbackTransaction();
            return SaveResult::Failed;
        }
        const int key = int(*maxKey) + 1;
        QString cols, params;
        for (const QString& c : DenominationColumns()) {
            cols += ", DETAIL_ESP_" + c + "_BO";
            params += ", :pDETAIL_ESP_" + c + "_BO";
        }
        TRequete q;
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
        if (!q.Execute()) {
            cnx->RollbackTransaction();
            continue;
        }
        bool ok = true;
        for (int i = 0; ok && i < Payments.Count(); ++i)
            ok = Payments.Items(i)->AssignToSlip(key);
        if (!ok) {
            cnx->RollbackTransaction();
            return SaveResult::Failed;
        }
        cnx->CommitTransaction();
        Key = key;
        return SaveResult::Saved;
    }
    return SaveResult::Failed;
}

bool TBordereau::Delete() {
    auto* cnx = dbupgrade::Connexion;
    cnx->BeginTransaction();
    TRequete a;
    a.SetSql("Update RG_PAIEMENT set ID_BO = null where ID_BO = :pID_BO");
    a.SetParam("pID_BO", Key);
    TRequete b;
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
    return report.Run(design ? 3 : 1, Mode.Kind == 2 ? "RG_Brd_E.eta" : "RG_Brd_C.eta", 1, QString(),
                      QString());
}

bool TBordereau::LoadPayments() { return Payments.Load(Key, nullptr, nullptr, nullptr, {}, {}); }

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
    TRequete q;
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

void TBordereaux::Remove(TBordereau* slip) {
    std::erase_if(items_, [slip](const auto& s) { return s.get() == slip; });
}

} // namespace regie
