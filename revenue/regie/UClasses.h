#pragma once
// The cash desk's domain: revenue offices, payment modes, services, parameters, payments and
// remittance slips, read and written in the RG_ tables through the statement object. Amounts
// are integer cents from the row read to the row written.

#include "UFonctions.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

namespace database {
class cConnexion;
}
namespace commun {
class TReportgen;
}

namespace regie {

class TZuzov {
public:
    int Key = 0;
    int SignatoryKind = 0;
    QString Label;
    QString Number;
    QString Deputy;
    QString Principal;
    Cents MaxCashHolding = 0;
    Cents MaxChequeHolding = 0;
    Cents MaxCashSlip = 0;
    Cents MaxChequeSlip = 0;
    int MaxChequesPerSlip = 0;
    int LastReceipt = 0;
    bool AutoReceipt = false;

    void CopyFrom(const TZuzov* other);
    void Clear();
    bool Load(int key);
    // Insert (key 0, the new key kept) or update.
    bool Save();
    // True when a payment, slip or balance refers to the office, or when that cannot be read.
    bool IsUsed() const;
    QString SignatoryText() const;
};

class TRegies {
public:
    bool Load();
    int Count() const { return int(items_.size()); }
    TZuzov* Items(int index) const;
    TZuzov* FindById(int key) const;
    void Add(std::unique_ptr<TZuzov> zuzov) { items_.push_back(std::move(zuzov)); }
    // Removes the office from the database, then from the list only when that succeeded.
    bool Delete(TZuzov* zuzov);

private:
    std::vector<std::unique_ptr<TZuzov>> items_;
};

class TMode_Reglt {
public:
    int Key = 0;
    int Kind = 0; // 1 cheque, 2 cash
    QString Label;
};

class TModes_Reglt {
public:
    bool Load();
    int Count() const { return int(items_.size()); }
    TMode_Reglt* Items(int index) const;

private:
    std::vector<std::unique_ptr<TMode_Reglt>> items_;
};

class TServices {
public:
    bool Load();
    QStringList Labels;
};

class TParam {
public:
    QString Municipality;
    bool Design = false;
    quint8 CashOrder = 0;
    quint8 ChequeOrder = 0;
    void Load();
    // Both orders, replaced in one transaction.
    bool Save();
    void SetCashOrder(quint8 order);
    void SetChequeOrder(quint8 order);
    static QString ReadDatabaseVersion(const database::cConnexion& cnx);
};

class TPaiement {
public:
    Cents Amount = 0;
    int Key = 0;
    int RefNumber = 0;
    int Status = 0;
    QString BankName, BankNumber, EntryDate, ChequeNumber, PaymentDate, Drawer, RefText, Agent,
        Observations, ReceiptDate, Service, ReceiptNumber, Account, Type;

    // Puts a waiting payment in the slip; false when the statement failed. taken: set when
    // the payment was no longer waiting (another slip holds it), nothing then changed.
    bool AssignToSlip(int slipKey, bool* taken = nullptr) const;
    QString PaymentDateText() const { return FormatYyyymmdd(PaymentDate); }
    QString EntryDateText() const { return FormatYyyymmdd(EntryDate); }
    QString AmountText() const { return CentsText(Amount); }
};

// The clause that orders the selection of a slip's payments (0 for an unknown order).
QString PaymentOrderClause(int order);

class TPaiements {
public:
    // The waiting payments (slipKey 0) or a slip's, within the office's caps when both an
    // office and a mode are given; a null date is no bound.
    bool Load(int slipKey, const TZuzov* zuzov, const QString* service, const TMode_Reglt* mode,
              const QDate& from, const QDate& to);
    void Clear() { items_.clear(); }
    void Add(const TPaiement& p) { items_.push_back(std::make_unique<TPaiement>(p)); }
    void RemoveAt(int index) { items_.erase(items_.begin() + index); }
    int Count() const { return int(items_.size()); }
    TPaiement* Items(int index) const;
    Cents Sum() const;

private:
    std::vector<std::unique_ptr<TPaiement>> items_;
};

class TBordereau {
public:
    static constexpr int Denominations = 15;
    static const std::array<Cents, Denominations>& DenominationValues();
    static const QStringList& DenominationColumns();

    int Key = 0;
    int SignatoryKind = 0;
    QString Service;
    QString SignatoryName;
    std::array<int, Denominations> Counts{};
    int Number = 0;
    QDateTime When;
    TPaiements Payments;
    TZuzov Zuzov;
    TMode_Reglt Mode;

    void SetZuzov(const TZuzov* z) { Zuzov.CopyFrom(z); }
    void SetMode(const TMode_Reglt& m) { Mode = m; }
    void SetPayments(const TPaiements& list);

    int ElementCount();
    Cents Total();
    Cents CashCountTotal() const;
    QString NumberText() const;
    QString DateTimeText() const;

    // The next number of the slip's office, mode and year; asks the last number used on the
    // office's and mode's first slip ever (ask false: keeps the current number instead).
    int NextNumber(bool ask) const;
    void AllocateNumber() { Number = NextNumber(true); }
    // Dates the slip and draws its number when it has none (the preview's part of printing).
    void Prepare();

    enum class SaveResult { Saved, Failed, NumberChanged, PaymentsTaken };
    // Stores the slip and flags its payments in one transaction. The number is drawn again
    // inside it: when it differs from the one shown, nothing is stored and the slip carries the
    // new number, to be shown again. Only payments still waiting are taken: those another slip
    // took meanwhile leave Payments for Taken, and the slip's count and total are those of the
    // payments it got; when none is left, nothing is stored (PaymentsTaken).
    SaveResult Save();
    TPaiements Taken;
    // Writes the slip's report data and list of payments, then runs its report ("RG_Brd_E.eta"
    // for cash, "RG_Brd_C.eta" otherwise), in the designer when design is on; 0 without the
    // report library.
    int Print(commun::TReportgen& report, bool design);
    // The data and list part of Print; the name of the layout to run.
    QString WriteReport(commun::TReportgen& report);
    // Frees the slip's payments and removes it, in one transaction.
    bool Delete();
    bool LoadPayments();

    void SetElementCount(int n) { elementCount_ = n; }
    void SetTotal(Cents c) { total_ = c; }

private:
    int elementCount_ = 0;
    Cents total_ = 0;
};

class TBordereaux {
public:
    bool Load(int slipKey, const TZuzov* zuzov, const QString* service, const QDate& from,
              const QDate& to, const TMode_Reglt* mode);
    int Count() const { return int(items_.size()); }
    TBordereau* Items(int index) const;
    void Remove(TBordereau* slip);
    // The listed slips with the office's records, run with "RG_Brd_L.eta".
    int PrintList(commun::TReportgen& report, bool design);
    QString WriteListReport(commun::TReportgen& report);

private:
    std::vector<std::unique_ptr<TBordereau>> items_;
    TZuzov zuzov_;
};

// One line of the cash journal: a payment received (credit) or a slip remitted (debit).
class TEntreeJournal {
public:
    Cents Amount = 0; // positive for a payment, minus the slip's total for a slip
    QString Service;
    QDate Date;
    TMode_Reglt Mode;
    QString Operation; // "Crédit" or "Débit"
    QString Object;    // the payment's type, or "Versement"
    QString Reference;

    QString CreditText(QChar separator = u'.') const;
    QString DebitText(QChar separator = u'.') const;
    QString DateText() const;
};

class TJournal {
public:
    // The office's payments and slips in date order; a null office, service, date or mode is no
    // filter.
    bool Load(const TZuzov* zuzov, const QString* service, const QDate& first, const QDate& last,
              const TMode_Reglt* mode);
    // The union Load runs for a database kind, with its bound parameters named in it.
    static QString SelectSql(int typeBase, bool zuzov, bool service, bool first, bool last, bool mode);
    int Count() const { return int(items_.size()); }
    TEntreeJournal* Items(int index) const;
    int Print(commun::TReportgen& report, bool design);
    QString WriteReport(commun::TReportgen& report);

private:
    std::vector<std::unique_ptr<TEntreeJournal>> items_;
    TZuzov zuzov_;
    QString service_;
    QDate first_, last_;
    TMode_Reglt mode_;
};

// One payment mode's account of a monthly balance.
class TCompte {
public:
    Cents Month = 0;
    Cents Previous = 0;
    TMode_Reglt Mode;

    void Clear() { Month = Previous = 0; }
    Cents Cumulative() const { return Previous + Month; }
    void SetMode(const TMode_Reglt* mode) { Mode = mode ? *mode : TMode_Reglt(); }
    // The mode's cumulative amount at the end of the month before, for the office (0 for none).
    bool LoadPrevious(int month, int year, int zuzovKey);
};

class TComptes {
public:
    void Add(std::unique_ptr<TCompte> c) { items_.push_back(std::move(c)); }
    void Clear() { items_.clear(); }
    int Count() const { return int(items_.size()); }
    TCompte* Items(int index) const;
    TCompte* FindByMode(int modeKey) const;
    // One account per payment mode, carrying the previous month forward.
    bool Init(int month, int year, int zuzovKey);

private:
    std::vector<std::unique_ptr<TCompte>> items_;
};

class TBalance {
public:
    TZuzov Zuzov;
    TComptes Accounts;
    TCompte TotalAccount;
    QStringList CountedPayments;
    int Month = 0;
    int Year = 0;
    QString Service;
    int Key = 0;
    QDateTime When;
    Cents MonthTotal = 0;
    Cents PreviousTotal = 0;
    int SignatoryKind = 0;
    QString SignatoryName;

    void Clear();
    // Computes and stores the month's balance; false when nothing was stored.
    bool Close(const TZuzov* zuzov, const QString* service, int month, int year);
    bool Load(int key);
    // Frees the counted payments and removes the balance, in one transaction.
    bool Delete();
    int Print(commun::TReportgen& report, bool design);
    QString WriteReport(commun::TReportgen& report);
    Cents Cumulative() const { return MonthTotal + PreviousTotal; }
    QString PeriodText() const;
    QString PeriodKey() const;
    void SetPeriod(const QString& yyyymm);

private:
    bool save();
};

class TBalances {
public:
    bool Load(int key, const TZuzov* zuzov, const QString* service, const QDate& from,
              const QDate& to, int year, int month);
    int Count() const { return int(items_.size()); }
    TBalance* Items(int index) const;
    void Remove(TBalance* balance);

private:
    std::vector<std::unique_ptr<TBalance>> items_;
};

// The program-wide reference lists and the connection object they are read on (null outside
// the program's and the tests' lifetime).
struct TReferenceData {
    database::cConnexion* Connexion = nullptr; // set by the start with the lists
    TRegies Regies;
    TModes_Reglt Modes;
    TServices Services;
    TParam Param;
    commun::TReportgen* Report = nullptr; // null: nothing is printed
    QString ReportFolder;                 // the layouts' folder; empty: the program's folder
};
extern TReferenceData* Reference;
// The reference data's connection object; throws std::logic_error when there is none.
database::cConnexion& Connexion();

// The layout's path in the layouts' folder.
QString ReportPath(const QString& layout);
// Runs the layout on the data written: the designer when design is on, else the preview.
int RunReport(commun::TReportgen& report, bool design, const QString& layout);

} // namespace regie
