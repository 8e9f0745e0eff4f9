/* tillcore.so: the payment library. A host records and reads the payments made for one of its
 * records (a reference type text and a reference number) at one revenue office ("régie"),
 * through the modal entry form or without any window.
 *
 * Texts passed in are zero-terminated Windows-1252 strings; a null pointer reads as an empty
 * text. Texts passed out are copied, with their zero, into the caller's buffers. Results: 1
 * done, 0 failed or refused by the database, -1 refused by the library's own check. No export
 * lets an error escape; one called before Zuzov_Initialize, or a headless one before
 * Zuzov_Connect succeeded, returns its failure value and writes nothing.
 *
 * Order: Zuzov_Initialize, Zuzov_Connect, Zuzov_SetDefault, the Add and Set exports, then per
 * reference Zuzov_Paiements_Show (or Zuzov_ShowSaisie) or the headless exports,
 * Zuzov_Paiement_Close when the form is no longer wanted, Zuzov_Finalize last. The forms need
 * the host's QApplication; the headless exports do not. */
#ifndef KALMORA_TILLCORE_H
#define KALMORA_TILLCORE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(TILLCORE_BUILD)
#define TILLCORE_API __attribute__((visibility("default")))
#else
#define TILLCORE_API
#endif

/* The connection component, an opaque handle valid until Zuzov_Finalize. */
typedef struct ZuzovCnx ZuzovCnx;

TILLCORE_API ZuzovCnx* Zuzov_Initialize(void);

/* Properties of the connection component, set before Zuzov_Connect. A handle other than the
 * one Zuzov_Initialize returned is ignored.
 *   Caption: the connection dialog's caption.   Color: its background, a Windows colour value.
 *   ShowPrompt: 1 shows the connection dialog when the arguments lead to no connection (the
 *   initial value), 0 never shows it.   AppReg: the application key below which the last
 *   connection chosen is remembered ("Software\Quorvel\<AppReg>\Connexion"). */
TILLCORE_API void Zuzov_Cnx_SetCaption(ZuzovCnx* cnx, const char* caption);
TILLCORE_API void Zuzov_Cnx_SetColor(ZuzovCnx* cnx, int32_t color);
TILLCORE_API void Zuzov_Cnx_SetShowPrompt(ZuzovCnx* cnx, int32_t showPrompt);
TILLCORE_API void Zuzov_Cnx_SetAppReg(ZuzovCnx* cnx, const char* appReg);

/* The connection argument string: source (a named connection, or "[ODBC]" and an ODBC
 * source), user, password, schema, database user, database password. 1 connected, 0 not; on
 * an open connection 1 without reading the argument. A schema that is not a plain identifier
 * (letters, digits, "_") is refused: 0. */
TILLCORE_API int32_t Zuzov_Connect(const char* arguments);
TILLCORE_API void Zuzov_SetDefault(int32_t regie, const char* defaultMode);
TILLCORE_API void Zuzov_AddAgent(int32_t matricule, const char* name, const char* service);
TILLCORE_API void Zuzov_AddTypePaiement(const char* label);
/* kind: 1 cheque, 2 cash, another value another kind. */
TILLCORE_API void Zuzov_AddModeReglement(const char* label, int32_t kind);
TILLCORE_API void Zuzov_AddService(const char* label);
/* Each right is granted when its value is exactly 1; the headless save needs the add right
 * and the headless delete the delete right. */
TILLCORE_API void Zuzov_SetDroit(int32_t add, int32_t modify, int32_t remove);
TILLCORE_API void Zuzov_SetColor(int32_t color);
TILLCORE_API void Zuzov_SetParentHwnd(int32_t handle);

TILLCORE_API int32_t Zuzov_Paiements_Show(const char* refType, int32_t refNumber,
                                          const char* paymentType, const char* description,
                                          double amountDue, int32_t defaultAgent,
                                          const char* defaultDrawer, const char* text1,
                                          const char* text2);
TILLCORE_API int32_t Zuzov_ShowSaisie(void);

/* The identifiers of the reference's payments in the current régie, ascending, as "1,5,7"
 * (empty when none). The buffer must hold the whole list. */
TILLCORE_API void Zuzov_Paiements_ListIDs(const char* refType, int32_t refNumber, char* ids);
/* The same into a buffer of size bytes: returns the length of the list without its zero, and
 * writes it only when the list and its zero fit (nothing otherwise); -1 when the payments
 * cannot be read. */
TILLCORE_API int32_t Zuzov_Paiements_ListIDsSized(const char* refType, int32_t refNumber, char* ids,
                                                  int32_t size);

/* The payment of that identifier in the current régie; nothing is written when there is none.
 * Null columns come out as "" or 0; a null pointer is skipped. A text is never longer than its
 * column: the buffer needs that many bytes plus one:
 *   dates (entry, payment, receipt, slip) 8; refText 250; refType 20; drawer 80; account 30;
 *   cheque number 30; bank name 50; bank number 30; observations 250; receipt number 30;
 *   service 100; payment type 250; agent 80; mode label 30.
 * chequeTotal: the amounts of every payment of the same cheque number, bank number and
 * account, 0 when one of them is empty. Amounts are rounded to the cent. */
TILLCORE_API void
Zuzov_Paiements_ByID(int32_t id, char* entryDate, char* paymentDate, double* amount,
                     int32_t* refNumber, char* refText, char* refType, char* drawer, char* account,
                     char* chequeNumber, char* bankName, char* bankNumber, int32_t* status,
                     char* observations, char* receiptNumber, char* receiptDate, char* service,
                     char* paymentType, char* agent, int32_t* agentMatricule, int32_t* slip,
                     int32_t* regie, int32_t* balance, int32_t* mode, char* modeLabel,
                     int32_t* modeKind, char* slipDate, double* chequeTotal);

/* Adds one payment to the current régie: -1 refused (no add right, an entry date, payment
 * date, reference number, description or type missing, an amount not above 0, or a payment
 * date before a remittance slip or balance of the régie), 1 stored (the row is in the
 * database once it returns), 0 refused by the database; Zuzov_Paiement_LastMessage says why. The mode, type and service labels get their rows only for a payment stored. The
 * dates are "yyyymmdd"; the amount is rounded to the cent; the status is stored. */
TILLCORE_API int32_t Zuzov_Paiement_Save(
    const char* entryDate, const char* paymentDate, const double* amount, const int32_t* refNumber,
    const char* refText, const char* refType, const char* drawer, const char* account,
    const char* chequeNumber, const char* bankName, const char* bankNumber, const int32_t* status,
    const char* observations, const char* receiptNumber, const char* receiptDate,
    const char* service, const char* paymentType, const char* agent, const int32_t* agentMatricule,
    const char* modeLabel, const int32_t* modeKind);

/* Why the last Zuzov_Paiement_Save returned -1 or 0, in French ("Paiement refusé : ..."),
 * empty after a payment stored; the same text goes to the error trace "Mouchard.txt". Into a
 * buffer of size bytes: returns the length of the text without its zero, and writes it only
 * when the text and its zero fit (nothing otherwise); -1 before Zuzov_Initialize. */
TILLCORE_API int32_t Zuzov_Paiement_LastMessage(char* message, int32_t size);
/* Deletes every payment of the reference in the current régie in one transaction: 1 done
 * (also for none), 0 refused (no delete right, a payment in a remittance slip or a balance) or
 * failed; nothing is deleted then. */
TILLCORE_API int32_t Zuzov_Paiement_Delete(const char* refType, int32_t refNumber);
TILLCORE_API void Zuzov_ConfigBanque(void);
TILLCORE_API void Zuzov_Paiement_Close(void);
TILLCORE_API void Zuzov_Finalize(void);

#ifdef __cplusplus
}
#endif

#endif
