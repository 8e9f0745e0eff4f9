#pragma once
// The régie object of the payment library and the payment records of the current host
// reference: reading, validity, inserts with their keys and receipt numbers, updates, deletes
// (refused for a payment gathered into a slip or a balance), label rows made on first use and
// cheque totals. Amounts are integer cents.

#include "UBanque.h"
#include "UFonctions.h"
#include "ULists.h"

#include <QString>
#include <QStringList>

namespace commun {
class TReportgen;
}

namespace tillcore {

// The parameter row that keeps the largest payment key ever given.
inline constexpr char KeyCounterCode[] = "DERNIER_ID_P";

class TPaiement {
public:
    qint32 ID_P = -1;
    QString DT_SAISIE_P;
    QString DT_PAIE_P;
    Cents MONTANT_P = 0;
    qint32 REF_P = 0;
    QString REF_TXT_P;
    QString REF_TYPE_P;
    QString CHQ_TIREUR_P;
    QString CHQ_COMPTE_P;
    QString CHQ_NUM_P;
    QString CHQ_BANQUE_P;
    QString CHQ_BANQ_NUM_P;
    qint32 STATUT_P = 0;
    QString OBS_P;
    QString QUITT_NUM_P;
    QString QUITT_DT_P;
    QString SERVICE_P;
    QString TYPE_P;
    QString AGENT_P;
    qint32 AGENT_MAT_P = 0;
    qint32 ID_BO = 0;
    qint32 ID_R = 0;
    qint32 ID_BA = 0;
    qint32 ID_M = 0;
    QString LIB_M;
    qint32 TYPE_M = 0;
    QString SlipDate;
    Cents ChequeTotal = 0;

    bool IsValid() const;
    // Why the payment is not valid ("la date de saisie n'est pas renseignée."), empty when it is.
    QString InvalidReason() const;
    // Gathered into a remittance slip or counted in a balance: neither changed nor deleted.
    bool Locked() const { return ID_BO != 0 || ID_BA != 0; }
    // drawReceipt: a new payment takes the régie's next receipt number in its insert's
    // transaction, so that a failed insert uses up no number.
    bool Save(bool drawReceipt = false);
    bool Insert(bool drawReceipt = false);
    bool Update();
    bool Delete();
    // The row under this one's key must still be a payment of its régie and reference before
    // it is changed or deleted (a row written under that key by other means is left alone).
    // False, said in French, when another station deleted it meanwhile.
    bool StillStored();
    void LoadSlipDate();
    void ComputeChequeTotal();
    void AddReportFields() const;

    // One attempt inside the caller's transaction; report: show and trace a failure.
    bool InsertRow(bool report);
    // The next key, never one given before, drawn inside the caller's transaction; 0 when it
    // cannot be drawn.
    static qint32 NextKey(bool report);
};

class TListPaiement : public TCommonList<TPaiement> {
public:
    bool Load(const QString& refType, qint32 refNumber, const QString& paymentType,
              const QString& description, Cents amountDue, qint32 defaultAgent,
              const QString& defaultDrawer, const QString& text1, const QString& text2);
    static TPaiement* LoadById(qint32 id); // a new object, or nullptr
    static QString ListIds(const QString& refType, qint32 refNumber, bool* ok = nullptr);
    static Cents UnassignedTotal(qint32 kind);
    Cents TotalExcept(const TPaiement* payment) const;
    bool DeletePayment(TPaiement* payment);
    bool NoneTransmitted() const;
    bool DeleteAll(const QString& refType, qint32 refNumber);

private:
    void loadChequeTotalsAndSlipDates(const QString& refType, qint32 refNumber);
};

class TZuzov {
public:
    QStringList Services;
    TListAgents Agents;
    TListTypePaiement Types;
    TListModeReglement Modes;
    TListPaiement Paiements;
    TListBanque Banques;
    quint32 Color = 13166320;
    qint32 ParentHwnd = 0;
    qint32 Regie = 1;
    QString RefType;
    qint32 RefNum = 0;
    QString TypePaiement;
    QString RefText;
    Cents Montant = 0;
    qint32 DefaultAgent = 0;
    QString DefaultTireur;
    QString DefaultMode;
    QString Text1, Text2;
    bool DroitAjout = true, DroitModif = true, DroitSuppr = true;
    QString LibRegie;
    Cents MaxEspeces = 0;
    Cents MaxCheques = 0;
    bool AutoQuittance = false;

    ~TZuzov();

    void LoadSettings();
    bool Connect(const QString& arguments);
    qint32 ModeId(const QString& label, qint32 kind, bool report = true, bool* ok = nullptr);
    qint32 TypeId(const QString& label, bool report = true, bool* ok = nullptr);
    qint32 ServiceId(const QString& label, bool report = true, bool* ok = nullptr);
    static Cents ChequeTotal(const QString& number, const QString& account,
                             const QString& bankNumber);
    // Inside the caller's transaction, which holds the régie row until it ends; 0 and *ok
    // false when the counter cannot be read or written (the counter is then left alone).
    qint32 NextReceiptNumber(bool* ok = nullptr);
    // 1 when a slip of the régie is dated after the day, 2 a balance, 0 neither (or unread).
    int ClosedAfter(const QString& yyyymmdd) const;
    void AddReportFields() const;

    // The headless save: -1 refused, 1 stored (the row is in the database once it returns), 0
    // refused by the database. Every 0 and -1 leaves its reason in LastMessage and the error
    // trace.
    int SaveHeadless(TPaiement& payment);
    QString LastMessage;
    // closed: 1 a remittance slip, 2 a balance (ClosedAfter); closedDay may be empty.
    QString ClosedMessage(int closed, const QString& payDay, const QString& closedDay) const;

private:
    int SaveHeadlessSlowly(TPaiement& payment);
    int refuseHeadless(int result, const QString& message);
    int storedHeadless(TPaiement& payment);
    int failedHeadless();
};

// The library-wide régie and utility objects, between Zuzov_Initialize and Zuzov_Finalize.
extern TZuzov* Zuzov;
extern cFonctions* Fonctions;
// The report binding, from the library's load to its unload.
extern commun::TReportgen* Reportgen;
// An amount as the report generator reads numbers: the locale's separator, no trailing zeros.
QString ReportNumber(Cents c);

// A transaction on the data module's connection that holds what it writes until it ends;
// nested inside a running one it does nothing. Rolled back unless committed.
class TTransaction {
public:
    TTransaction();
    ~TTransaction();
    bool Failed() const { return failed_; }
    const QString& Error() const { return error_; } // why it could not begin
    bool Commit();

private:
    bool mine_ = false;
    bool failed_ = false;
    QString error_;
};

qint32 IntOf(const QVariant& value);

} // namespace tillcore
