/* A plain C host: loads tillcore.so by file name and drives its headless exports, printing
 * one "key=value" line per result (texts as the library wrote them, Windows-1252).
 * Usage: tillcore_host <library> <connection arguments> <phase>
 *   save    connects twice, refuses an amount of 0, stores three payments (a cheque paying two
 *           references, 0.10 + 0.20 on one cheque), lists and reads them
 *   closed  after the test gathered payment 2 into a dated slip: deletes and late saves refused
 *   rights  the delete right withheld, then the sized list into small buffers
 * A save not stored is followed by "<key>.reason=<the library's reason>". */
#include "tillcore/tillcore.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

/* Loads the payment library at run time and drives its headless exports the way a plain C host
   would. After binding its functions, main initialises, connects without a dialog, sets the régie
   and two modes, then runs one of three phases. The phases build on each other through the
   database: closed and rights work on payments that an earlier save run stored. Saves go through
   save and show, single payments are read by byId, and results go to stdout as key=value lines
   while usage errors go to stderr. Exit codes are 0 done, 2 bad arguments or library, 3 no
   connection. */
#define BIND(name) __typeof__(&name) p_##name = (__typeof__(&name))dlsym(lib, #name)
/* Expands to a declaration followed by an if, with no enclosing block, so that the p_ pointer
   stays visible for the rest of main. It can therefore only stand as a full statement in a
   function returning int. The operand of __typeof__ is not evaluated, so the program takes the
   type from the header without linking against the library. */
#define NEED(name)                                                                                 \
    BIND(name);                                                                                    \
    if (!p_##name) {                                                                               \
        printf("missing=%s\n", #name);                                                             \
        return 2;                                                                                  \
    }

/* Fills the long argument list with fixed values, so that calls differ only in payment date,
   amount, reference, cheque, mode and kind. The function pointer's type comes from the header, so
   a changed prototype shows up when compiling. */
static int32_t save(__typeof__(&Zuzov_Paiement_Save) fn, const char* date, double amount,
                    int32_t ref, const char* cheque, const char* mode, int32_t kind) {
    /* The library takes its numbers by address; these locals only have to live until fn returns. */
    int32_t status = 3, matricule = 42;
    /* The entry date is fixed and the date parameter is the payment date. An empty cheque number
       also empties the account, bank name and bank number, so a cash payment has no cheque total.
       Two calls with "CHQ-77" share all three key fields and count as one cheque. */
    return fn("20260310", date, &amount, &ref, "Concession 7", "CONCESSION", "M. Durand",
              cheque[0] ? "ACC-1" : "", cheque, cheque[0] ? "Banque du Lac" : "",
              cheque[0] ? "30002001" : "", &status, NULL, "Q-9", "20260310", "Cimeti\xe8re",
              "Renouvellement", "Paul Agent", &matricule, mode, &kind);
}

/* Prints "<key>=<result>", and "<key>.reason=<text>" when the payment was not stored. */
static __typeof__(&Zuzov_Paiement_LastMessage) p_lastMessage;
/* The save runs while show's arguments are evaluated, so the message read here belongs to that
   save and not to an earlier one. */
static void show(const char* key, int32_t result) {
    char reason[512] = "";
    printf("%s=%d\n", key, result);
    /* A negative length means there is no message to read. A text that does not fit in 512 bytes
       is not written, and reason then stays the empty string set above. */
    if (result != 1 && p_lastMessage && p_lastMessage(reason, sizeof reason) >= 0)
        printf("%s.reason=%s\n", key, reason);
}

/* Reads one payment and prints every field. All variables start with a marker, "-" or -1, that
   survives when the library writes nothing, so an unknown identifier prints markers while an empty
   column prints an empty text. */
static void byId(__typeof__(&Zuzov_Paiements_ByID) fn, int32_t id, const char* prefix) {
    /* Each size is the column width given in tillcore.h plus one byte for the zero: 9 for an
       eight-digit date, 251 for a 250-character text. A wider column needs a larger buffer here
       too. */
    char entry[9] = "-", pay[9] = "-", refText[251] = "-", refType[21] = "-", drawer[81] = "-",
         account[31] = "-", cheque[31] = "-", bank[51] = "-", bankNo[31] = "-", obs[251] = "-",
         receipt[31] = "-", receiptDate[9] = "-", service[101] = "-", type[251] = "-",
         agent[81] = "-", modeLabel[31] = "-", slipDate[9] = "-";
    double amount = -1, total = -1;
    int32_t ref = -1, status = -1, matricule = -1, slip = -1, regie = -1, balance = -1, mode = -1,
            kind = -1;
    /* The arguments are positional and many neighbours share a type, so two swapped texts would
       compile without a warning and print under each other's keys. */
    fn(id, entry, pay, &amount, &ref, refText, refType, drawer, account, cheque, bank, bankNo,
       &status, obs, receipt, receiptDate, service, type, agent, &matricule, &slip, &regie,
       &balance, &mode, modeLabel, &kind, slipDate, &total);
    printf("%s.entry=%s\n%s.pay=%s\n%s.amount=%.2f\n%s.ref=%d\n%s.refText=%s\n%s.refType=%s\n"
           "%s.drawer=%s\n%s.account=%s\n%s.cheque=%s\n%s.bank=%s\n%s.bankNo=%s\n%s.status=%d\n"
           "%s.obs=%s\n%s.receipt=%s\n%s.receiptDate=%s\n%s.service=%s\n%s.type=%s\n"
           "%s.agent=%s\n%s.matricule=%d\n%s.slip=%d\n%s.regie=%d\n%s.balance=%d\n"
           "%s.mode=%d\n%s.modeLabel=%s\n%s.kind=%d\n%s.slipDate=%s\n%s.total=%.2f\n",
           prefix, entry, prefix, pay, prefix, amount, prefix, ref, prefix, refText, prefix,
           refType, prefix, drawer, prefix, account, prefix, cheque, prefix, bank, prefix, bankNo,
           prefix, status, prefix, obs, prefix, receipt, prefix, receiptDate, prefix, service,
           prefix, type, prefix, agent, prefix, matricule, prefix, slip, prefix, regie, prefix,
           balance, prefix, mode, prefix, modeLabel, prefix, kind, prefix, slipDate, prefix, total);
}

/* These texts are UTF-8, unlike the Windows-1252 ones handed to the library. A literal is split
   wherever a letter from a to f follows an escape, because a hex escape takes in every hex digit
   after it: "\xa9" directly followed by "e" would read as one longer number. */
static const char usage[] =
    "Usage : tillcore_host <tillcore.so> <arguments de connexion> save|closed|rights\n"
    "H\xc3\xb4te C d'essai de tillcore.so : se connecte avec la cha\xc3\xaene d'arguments de "
    "connexion (connexion nomm\xc3\xa9"
    "e, utilisateur, mot de passe...) et enregistre, "
    "supprime ou\nliste des paiements ; une ligne cl\xc3\xa9=valeur par r\xc3\xa9sultat.\n"
    "Codes de sortie : 0 fait ; 2 arguments manquants, biblioth\xc3\xa8que ou fonction "
    "introuvable ; 3 connexion \xc3\xa9"
    "chou\xc3\xa9"
    "e.\n"
    "Exemple : build/tests/tillcore_host build/bin/tillcore.so '\"R\xc3\xa9gie d\xc3\xa9mo\"' "
    "save\n";

int main(int argc, char** argv) {
    /* Help wins wherever it stands, before any argument count or library is checked. */
    for (int i = 1; i < argc; ++i)
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            fputs(usage, stdout);
            return 0;
        }
    /* The count is tested first, so argv[3] is only read when it exists. */
    if (argc < 4 || (strcmp(argv[3], "save") != 0 && strcmp(argv[3], "closed") != 0 &&
                     strcmp(argv[3], "rights") != 0)) {
        fputs("tillcore_host : il faut la biblioth\xc3\xa8que, les arguments de connexion et "
              "l'\xc3\xa9tape (save, closed ou rights)\n",
              stderr);
        fputs(usage, stderr);
        return 2;
    }
    /* RTLD_NOW resolves the library's function references here, so a missing dependency fails at
       this point and not in the middle of a phase. RTLD_LOCAL keeps its symbols out of the global
       scope; they are reached through dlsym. */
    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        printf("dlopen=%s\n", dlerror());
        return 2;
    }
    NEED(Zuzov_Initialize);
    NEED(Zuzov_Cnx_SetShowPrompt);
    NEED(Zuzov_Connect);
    NEED(Zuzov_SetDefault);
    NEED(Zuzov_AddModeReglement);
    NEED(Zuzov_SetDroit);
    NEED(Zuzov_Paiement_Save);
    NEED(Zuzov_Paiements_ListIDs);
    NEED(Zuzov_Paiements_ListIDsSized);
    NEED(Zuzov_Paiements_ByID);
    NEED(Zuzov_Paiement_Delete);
    NEED(Zuzov_Finalize);
    NEED(Zuzov_Paiement_LastMessage);
    /* show is a file-level function and cannot see main's local pointers. */
    p_lastMessage = p_Zuzov_Paiement_LastMessage;

    /* Before initialisation every export answers its failure value. */
    printf("early.connect=%d\n", p_Zuzov_Connect(argv[2]));
    ZuzovCnx* cnx = p_Zuzov_Initialize();
    printf("handle=%d\n", cnx != NULL);
    /* This host creates no QApplication, so a failed connection must not lead to the dialog, which
       is the library's initial setting. */
    p_Zuzov_Cnx_SetShowPrompt(cnx, 0);
    const int connected = p_Zuzov_Connect(argv[2]);
    printf("connect=%d\n", connected);
    if (connected != 1) {
        /* Nothing can be stored without the office: a script sees it in the status. */
        fputs("tillcore_host : la connexion \xc3\xa0 la r\xc3\xa9gie a \xc3\xa9"
              "chou\xc3\xa9 (connect=0) : rien n'est enregistr\xc3\xa9.\n",
              stderr);
        /* Initialisation has already built the library's objects, so they are released on this
           path too, before the unload. */
        p_Zuzov_Finalize();
        dlclose(lib);
        return 3;
    }
    /* On an open connection the argument is not read, so even this meaningless text must give 1. */
    printf("connect.again=%d\n", p_Zuzov_Connect("nothing of the kind"));
    /* Comes after the connection because the library loads the régie's settings in this call only
       when it is connected. */
    p_Zuzov_SetDefault(1, "Ch\xe8que");
    p_Zuzov_AddModeReglement("Ch\xe8que", 1);
    p_Zuzov_AddModeReglement("Esp\xe8"
                             "ces",
                             2);

    char ids[256];
    if (strcmp(argv[3], "save") == 0) {
        /* An amount of 0 is refused by the library's own check, so -1 and a reason are expected.
           The mode literal is split because "ce" after \xe8 would be read as more hex digits. */
        show("save.zero", save(p_Zuzov_Paiement_Save, "20260310", 0.0, 7, "",
                               "Esp\xe8"
                               "ces",
                               2));
        show("save.cash", save(p_Zuzov_Paiement_Save, "20260310", 25.5, 7, "",
                               "Esp\xe8"
                               "ces",
                               2));
        /* The same cheque pays references 7 and 8 with 0.10 and 0.20. Held as 10 and 20 cents,
           they add up to 30, so p2.total prints 0.30. */
        show("save.cheque",
             save(p_Zuzov_Paiement_Save, "20260311", 0.10, 7, "CHQ-77", "Ch\xe8que", 1));
        show("save.other",
             save(p_Zuzov_Paiement_Save, "20260311", 0.20, 8, "CHQ-77", "Ch\xe8que", 1));
        /* A mode label new to the database gets its row with the kind given. */
        show("save.newmode", save(p_Zuzov_Paiement_Save, "20260312", 3.0, 9, "", "Virement", 3));
        /* The marker tells a call that wrote nothing from one that wrote an empty list. */
        strcpy(ids, "untouched");
        p_Zuzov_Paiements_ListIDs("CONCESSION", 7, ids);
        printf("ids.7=%s\n", ids);
        p_Zuzov_Paiements_ListIDs("CONCESSION", 70, ids);
        printf("ids.70=%s\n", ids);
        byId(p_Zuzov_Paiements_ByID, 1, "p1");
        byId(p_Zuzov_Paiements_ByID, 2, "p2");
        byId(p_Zuzov_Paiements_ByID, 99, "missing");
        /* Payments are looked up within the current régie, so payment 1 of régie 1 must now come
           back as markers only. */
        p_Zuzov_SetDefault(2, "");
        byId(p_Zuzov_Paiements_ByID, 1, "other");
    } else if (strcmp(argv[3], "closed") == 0) {
        /* One payment in a slip blocks the deletion for the whole reference; the list printed next
           shows whether all its payments are still there. */
        printf("delete.slip=%d\n", p_Zuzov_Paiement_Delete("CONCESSION", 7));
        p_Zuzov_Paiements_ListIDs("CONCESSION", 7, ids);
        printf("ids.7=%s\n", ids);
        /* This save and the next differ only in payment date, 15 and 25 March, so the slip's date
           alone decides between them. */
        show("save.late", save(p_Zuzov_Paiement_Save, "20260315", 4.0, 7, "",
                               "Esp\xe8"
                               "ces",
                               2));
        show("save.after", save(p_Zuzov_Paiement_Save, "20260325", 4.0, 7, "",
                                "Esp\xe8"
                                "ces",
                                2));
        /* Reference 9 holds the payment stored with the new mode. Reference 12345 has none, which
           also counts as done and gives 1. */
        printf("delete.free=%d\n", p_Zuzov_Paiement_Delete("CONCESSION", 9));
        printf("delete.none=%d\n", p_Zuzov_Paiement_Delete("CONCESSION", 12345));
    } else if (strcmp(argv[3], "rights") == 0) {
        /* A right is granted by exactly 1, so the 2 withholds deletion here and adding in the next
           call. */
        p_Zuzov_SetDroit(1, 1, 2);
        printf("delete.withheld=%d\n", p_Zuzov_Paiement_Delete("CONCESSION", 9));
        p_Zuzov_SetDroit(2, 1, 1);
        show("save.withheld", save(p_Zuzov_Paiement_Save, "20260325", 4.0, 9, "",
                                   "Esp\xe8"
                                   "ces",
                                   2));
        char small[4];
        strcpy(small, "xyz");
        /* Three bytes cannot hold a list such as "1,2,5" with its zero, so the buffer must still
           read "xyz" while the full length is returned. */
        printf("sized.small=%d\n", p_Zuzov_Paiements_ListIDsSized("CONCESSION", 7, small, 3));
        printf("sized.small.buffer=%s\n", small);
        /* A five-character list fills these 6 bytes exactly, zero included. */
        printf("sized.fit=%d\n", p_Zuzov_Paiements_ListIDsSized("CONCESSION", 7, ids, 6));
        printf("sized.fit.buffer=%s\n", ids);
        printf("sized.none=%d\n", p_Zuzov_Paiements_ListIDsSized("CONCESSION", 70, ids, 6));
    }
    /* Must come before dlclose: the p_ pointers lead nowhere once the library is unloaded. */
    p_Zuzov_Finalize();
    dlclose(lib);
    printf("end=1\n");
    return 0;
}
