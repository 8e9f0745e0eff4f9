// The exports of the payment library: texts converted at the boundary, every failure caught
// here and turned into the export's failure value.
#define TILLCORE_BUILD
#include "tillcore.h"

#include "Cp1252.h"
#include "UDataModule.h"
#include "UFenBanque.h"
#include "UReportgen.h"
#include "USaisie.h"
#include "UZuzov.h"

#include <QApplication>
#include <QDir>
#include <memory>

using namespace tillcore;

namespace {

// Carries each C call across to the library's Qt objects and back. An export runs its body inside
// guarded, checks that the objects it needs exist, converts texts with in, and hands the work to
// the globals Zuzov, FDataModule and Fonctions or to the forms. Zuzov_Initialize creates those
// globals and Zuzov_Finalize deletes them, so a null global is how an export knows it was called
// outside that span. Exports that touch the database also require ready(), while the setters only
// need Zuzov. Results return through out or the Cp1252 copy functions.
QString in(const char* text) {
    return rtl::fromCp1252(text);
}

// A text written out, cut to its column's width so that a buffer of that size is never overrun.
void out(char* buffer, const QString& text, int width) {
    // The caller may pass null for any field it does not want.
    if (!buffer)
        return;
    // The width excludes the zero: a date passes 8 and needs a 9-byte buffer. The copy itself
    // checks no size, so the cut made here is the only limit.
    rtl::copyToCp1252BufferUnchecked(QStringView(text).left(width), buffer);
}
// T is deduced from both arguments, so the pointer and the value must have the same type; a field
// whose type changes stops compiling here instead of being converted silently.
template <class T> void out(T* target, T value) {
    if (target)
        *target = value;
}

// A C caller cannot catch a C++ exception, so none may leave an export. The failure value is 0 or
// -1 depending on the export, which is why it is passed in. Whatever the body changed before the
// throw stays changed.
template <class T> T guarded(T failure, const auto& body) {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}
// For exports without a result: the caller gets no sign that the body failed.
void guarded(const auto& body) {
    try {
        body();
    } catch (...) {
    }
}

// The connection is asked for its state on each call, so an export starts refusing as soon as the
// data module reports it closed. The null tests come first and keep the call valid before
// initialisation.
bool ready() {
    return Zuzov && FDataModule && FDataModule->Connected();
}

// The handle is only compared with the address of the one connection component and never
// dereferenced. A null or foreign handle gives nullptr, and the property setters then do nothing.
commun::TAdoCnx* component(ZuzovCnx* cnx) {
    if (!FDataModule || reinterpret_cast<commun::TAdoCnx*>(cnx) != &FDataModule->AdoCnx)
        return nullptr;
    return &FDataModule->AdoCnx;
}

// Owns the report object; the global Reportgen is a plain pointer to the same object and must not
// be deleted.
std::unique_ptr<commun::TReportgen> reportBinding;

// The report binding lives from Zuzov_Initialize to Zuzov_Finalize: freed at unload it would
// outlive the Qt objects it holds.
void ensureReportgen() {
    // A repeated Zuzov_Initialize keeps the existing binding, so pointers to it stay valid.
    if (reportBinding)
        return;
    // Zuzov_Initialize creates Fonctions before calling this, so the program folder is normally
    // used; the current directory is the fallback.
    QString folder = Fonctions ? Fonctions->ProgramFolder : QDir::currentPath();
    reportBinding =
        std::make_unique<commun::TReportgen>(folder, QDir::tempPath(), QStringLiteral("RG"));
    Reportgen = reportBinding.get();
}

} // namespace

extern "C" {

// Can be called again: each object is created only when its global is null, so a second call
// returns the same handle, and a call after one that threw halfway creates just what is missing.
ZuzovCnx* Zuzov_Initialize(void) {
    return guarded<ZuzovCnx*>(nullptr, [] {
        if (!FDataModule)
            FDataModule = new TFDataModule;
        if (!Zuzov)
            Zuzov = new TZuzov;
        if (!Fonctions)
            Fonctions = new cFonctions;
        ensureReportgen();
        // The handle is the address of a member of FDataModule, so it dies with that object in
        // Zuzov_Finalize.
        return reinterpret_cast<ZuzovCnx*>(&FDataModule->AdoCnx);
    });
}

void Zuzov_Cnx_SetCaption(ZuzovCnx* cnx, const char* caption) {
    guarded([&] {
        if (auto* c = component(cnx))
            c->SetCaption(in(caption));
    });
}

void Zuzov_Cnx_SetColor(ZuzovCnx* cnx, int32_t color) {
    guarded([&] {
        if (auto* c = component(cnx))
            c->SetColor(quint32(color));
    });
}

void Zuzov_Cnx_SetShowPrompt(ZuzovCnx* cnx, int32_t showPrompt) {
    guarded([&] {
        if (auto* c = component(cnx))
            c->ShowPrompt = showPrompt != 0;
    });
}

void Zuzov_Cnx_SetAppReg(ZuzovCnx* cnx, const char* appReg) {
    guarded([&] {
        if (auto* c = component(cnx))
            c->AppReg = in(appReg);
    });
}

// Works in two steps, and 1 needs both: Zuzov->Connect opens the connection from the arguments,
// then FinishConnection runs, only if the first succeeded.
int32_t Zuzov_Connect(const char* arguments) {
    return guarded<int32_t>(0, [&]() -> int32_t {
        if (!FDataModule || !Zuzov)
            return 0;
        FDataModule->EnsureConnection();
        commun::TAdoCnx& cnx = FDataModule->AdoCnx;
        // Tested before the arguments are converted, so a second call cannot move an open
        // connection to another database.
        if (cnx.GetConnected())
            return 1;
        return Zuzov->Connect(in(arguments)) && FDataModule->FinishConnection() ? 1 : 0;
    });
}

void Zuzov_SetDefault(int32_t regie, const char* defaultMode) {
    guarded([&] {
        if (!Zuzov)
            return;
        Zuzov->Regie = regie;
        Zuzov->DefaultMode = in(defaultMode);
        // The régie and mode are kept even without a connection, but the settings are loaded only
        // with one. A host that changes régie while connected gets them reloaded by this call.
        if (ready())
            Zuzov->LoadSettings();
    });
}

void Zuzov_AddAgent(int32_t matricule, const char* name, const char* service) {
    guarded([&] {
        if (Zuzov)
            Zuzov->Agents.AddAgent(matricule, in(name), in(service));
    });
}

void Zuzov_AddTypePaiement(const char* label) {
    guarded([&] {
        if (Zuzov)
            Zuzov->Types.AddType(in(label));
    });
}

void Zuzov_AddModeReglement(const char* label, int32_t kind) {
    guarded([&] {
        if (Zuzov)
            Zuzov->Modes.AddMode(in(label), kind);
    });
}

void Zuzov_AddService(const char* label) {
    guarded([&] {
        if (Zuzov)
            Zuzov->Services << in(label);
    });
}

// Anything other than exactly 1 withholds the right, including values such as -1 or 2 that a host
// may use for true.
void Zuzov_SetDroit(int32_t add, int32_t modify, int32_t remove) {
    guarded([&] {
        if (!Zuzov)
            return;
        Zuzov->DroitAjout = add == 1;
        Zuzov->DroitModif = modify == 1;
        Zuzov->DroitSuppr = remove == 1;
        // An entry form that already exists is told at once; otherwise the stored flags are
        // enough.
        if (FSaisie)
            FSaisie->ApplyRights();
    });
}

void Zuzov_SetColor(int32_t color) {
    guarded([&] {
        if (!Zuzov)
            return;
        // A negative colour wraps to its unsigned bit pattern, so -1 becomes 0xFFFFFFFF.
        Zuzov->Color = quint32(color);
        if (FSaisie)
            FSaisie->SetColor(Zuzov->Color);
    });
}

void Zuzov_SetParentHwnd(int32_t handle) {
    guarded([&] {
        if (Zuzov)
            Zuzov->ParentHwnd = handle;
    });
}

int32_t Zuzov_ShowSaisie(void) {
    return guarded<int32_t>(0, []() -> int32_t {
        // Widgets need a QApplication, and Qt aborts the process when one is created without it. A
        // host with no application object, or only a QCoreApplication, gets 0 instead.
        if (!Zuzov || !qobject_cast<QApplication*>(QCoreApplication::instance()))
            return 0;
        return ShowSaisieForm();
    });
}

// Loads the reference into Zuzov->Paiements first and opens the form on it afterwards. The result
// 1 stands for the loading; the form's own result is not passed on.
int32_t Zuzov_Paiements_Show(const char* refType, int32_t refNumber, const char* paymentType,
                             const char* description, double amountDue, int32_t defaultAgent,
                             const char* defaultDrawer, const char* text1, const char* text2) {
    return guarded<int32_t>(0, [&]() -> int32_t {
        if (!ready())
            return 0;
        // The amount due is turned into whole cents at the boundary, so 25.5 becomes 2550 and
        // later sums are exact.
        const bool loaded = Zuzov->Paiements.Load(
            in(refType), refNumber, in(paymentType), in(description), CentsFromDouble(amountDue),
            defaultAgent, in(defaultDrawer), in(text1), in(text2));
        if (!loaded)
            return 0;
        Zuzov_ShowSaisie();
        return 1;
    });
}

void Zuzov_Paiements_ListIDs(const char* refType, int32_t refNumber, char* ids) {
    guarded([&] {
        if (!ids || !ready())
            return;
        // No size is known here, so the caller's buffer must be large enough for the whole list.
        // Without a connection the buffer is left as it was.
        rtl::copyToCp1252BufferUnchecked(TListPaiement::ListIds(in(refType), refNumber), ids);
    });
}

// With a null buffer or a size of 0 only the length is returned, so a host can measure first:
// "1,5,7" gives 5, and a buffer of 6 then holds it.
int32_t Zuzov_Paiements_ListIDsSized(const char* refType, int32_t refNumber, char* ids,
                                     int32_t size) {
    return guarded<int32_t>(-1, [&]() -> int32_t {
        if (!ready())
            return -1;
        // The flag separates a reference without payments, which gives length 0, from payments
        // that could not be read, which give -1.
        bool ok = false;
        const QString list = TListPaiement::ListIds(in(refType), refNumber, &ok);
        if (!ok)
            return -1;
        if (ids && size > 0)
            rtl::copyToCp1252Buffer(list, ids, size);
        // Returned whether or not the list was written: a result of size or more means the buffer
        // was too small. Digits and commas take one byte each, so characters and bytes agree.
        return int32_t(list.size());
    });
}

void Zuzov_Paiements_ByID(int32_t id, char* entryDate, char* paymentDate, double* amount,
                          int32_t* refNumber, char* refText, char* refType, char* drawer,
                          char* account, char* chequeNumber, char* bankName, char* bankNumber,
                          int32_t* status, char* observations, char* receiptNumber,
                          char* receiptDate, char* service, char* paymentType, char* agent,
                          int32_t* agentMatricule, int32_t* slip, int32_t* regie, int32_t* balance,
                          int32_t* mode, char* modeLabel, int32_t* modeKind, char* slipDate,
                          double* chequeTotal) {
    guarded([&] {
        if (!ready())
            return;
        // The loaded payment belongs to this function and is freed on every way out, a throw
        // included.
        std::unique_ptr<TPaiement> p(TListPaiement::LoadById(id));
        if (!p)
            return;
        // The numbers are the column widths promised in tillcore.h, without the zero. Raising one
        // would overrun the buffers of hosts built to the old width.
        out(entryDate, p->DT_SAISIE_P, 8);
        out(paymentDate, p->DT_PAIE_P, 8);
        out(amount, CentsToDouble(p->MONTANT_P));
        out(refNumber, p->REF_P);
        out(refText, p->REF_TXT_P, 250);
        out(refType, p->REF_TYPE_P, 20);
        out(drawer, p->CHQ_TIREUR_P, 80);
        out(account, p->CHQ_COMPTE_P, 30);
        out(chequeNumber, p->CHQ_NUM_P, 30);
        out(bankName, p->CHQ_BANQUE_P, 50);
        out(bankNumber, p->CHQ_BANQ_NUM_P, 30);
        out(status, p->STATUT_P);
        out(observations, p->OBS_P, 250);
        out(receiptNumber, p->QUITT_NUM_P, 30);
        out(receiptDate, p->QUITT_DT_P, 8);
        out(service, p->SERVICE_P, 100);
        out(paymentType, p->TYPE_P, 250);
        out(agent, p->AGENT_P, 80);
        out(agentMatricule, p->AGENT_MAT_P);
        out(slip, p->ID_BO);
        out(regie, p->ID_R);
        out(balance, p->ID_BA);
        out(mode, p->ID_M);
        out(modeLabel, p->LIB_M, 30);
        out(modeKind, p->TYPE_M);
        out(slipDate, p->SlipDate, 8);
        out(chequeTotal, CentsToDouble(p->ChequeTotal));
    });
}

int32_t Zuzov_Paiement_Save(const char* entryDate, const char* paymentDate, const double* amount,
                            const int32_t* refNumber, const char* refText, const char* refType,
                            const char* drawer, const char* account, const char* chequeNumber,
                            const char* bankName, const char* bankNumber, const int32_t* status,
                            const char* observations, const char* receiptNumber,
                            const char* receiptDate, const char* service, const char* paymentType,
                            const char* agent, const int32_t* agentMatricule, const char* modeLabel,
                            const int32_t* modeKind) {
    return guarded<int32_t>(0, [&]() -> int32_t {
        // Cleared first, so that a reason left by an earlier refusal cannot be taken for this
        // payment's.
        if (Zuzov)
            Zuzov->LastMessage.clear();
        if (!ready()) {
            // Before initialisation there is no object to hold the message, and the result 0 is
            // all the caller gets.
            if (Zuzov)
                Zuzov->LastMessage = QStringLiteral("Paiement non enregistré : la bibliothèque "
                                                    "n'est pas connectée à la base.");
            return 0;
        }
        TPaiement p;
        // The régie is not an argument: it comes from the last Zuzov_SetDefault.
        p.ID_R = Zuzov->Regie;
        p.DT_SAISIE_P = in(entryDate);
        p.DT_PAIE_P = in(paymentDate);
        // A null number reads as 0. A missing amount therefore becomes 0 and is refused like any
        // amount not above 0. Cents avoid binary fractions: 0.10 and 0.20 are kept as 10 and 20.
        p.MONTANT_P = amount ? CentsFromDouble(*amount) : 0;
        p.REF_P = refNumber ? *refNumber : 0;
        p.REF_TXT_P = in(refText);
        p.REF_TYPE_P = in(refType);
        p.CHQ_TIREUR_P = in(drawer);
        p.CHQ_COMPTE_P = in(account);
        p.CHQ_NUM_P = in(chequeNumber);
        p.CHQ_BANQUE_P = in(bankName);
        p.CHQ_BANQ_NUM_P = in(bankNumber);
        p.STATUT_P = status ? *status : 0;
        p.OBS_P = in(observations);
        p.QUITT_NUM_P = in(receiptNumber);
        p.QUITT_DT_P = in(receiptDate);
        p.SERVICE_P = in(service);
        p.TYPE_P = in(paymentType);
        p.AGENT_P = in(agent);
        p.AGENT_MAT_P = agentMatricule ? *agentMatricule : 0;
        // The mode is given by label and kind, not by identifier; ID_M is not filled in here.
        p.LIB_M = in(modeLabel);
        p.TYPE_M = modeKind ? *modeKind : 0;
        // Its result goes back unchanged, which is how -1, 0 and 1 reach the caller.
        return Zuzov->SaveHeadless(p);
    });
}

int32_t Zuzov_Paiement_LastMessage(char* message, int32_t size) {
    return guarded<int32_t>(-1, [&]() -> int32_t {
        // Only Zuzov is needed, not a connection, since the message may be the very one saying
        // that the library is not connected.
        if (!Zuzov)
            return -1;
        const QByteArray text = rtl::toCp1252(Zuzov->LastMessage);
        if (message && size > 0)
            rtl::copyToCp1252Buffer(Zuzov->LastMessage, message, size);
        // The length is that of the converted bytes, the unit in which the caller's buffer size is
        // counted.
        return int32_t(text.size());
    });
}

int32_t Zuzov_Paiement_Delete(const char* refType, int32_t refNumber) {
    return guarded<int32_t>(0, [&]() -> int32_t {
        // The delete right is checked here, before the database is touched; a withheld right gives
        // 0, not -1 as a refused save does.
        if (!ready() || !Zuzov->DroitSuppr)
            return 0;
        return Zuzov->Paiements.DeleteAll(in(refType), refNumber) ? 1 : 0;
    });
}

void Zuzov_ConfigBanque(void) {
    guarded([] {
        if (!Zuzov || !qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        ShowBanqueForm();
        // The bank list is read again after ShowBanqueForm returns, so that Zuzov works with what
        // is now stored. The form itself opens without a connection.
        if (ready())
            Zuzov->Banques.Load();
    });
}

void Zuzov_Paiement_Close(void) {
    guarded([] { CloseSaisieForm(); });
}

// Takes things down in order: the form first, while the objects behind it still exist, then Zuzov,
// the connection, and the data module that contains it. Each global is set back to null, so later
// exports return their failure values and Zuzov_Initialize can start afresh.
void Zuzov_Finalize(void) {
    guarded([] {
        CloseSaisieForm();
        delete Zuzov;
        Zuzov = nullptr;
        if (FDataModule)
            FDataModule->AdoCnx.Disconnect();
        delete Fonctions;
        Fonctions = nullptr;
        delete FDataModule;
        FDataModule = nullptr;
        // The plain pointer is cleared before its owner frees the object, so it never points at
        // freed memory.
        Reportgen = nullptr;
        reportBinding.reset();
    });
}

} // extern "C"
