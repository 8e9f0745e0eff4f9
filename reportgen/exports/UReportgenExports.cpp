// The exported functions of reportgen.so: texts in and out as zero-terminated Windows-1252
// bytes, converted here and nowhere else; booleans read from their low byte; window handles from
// the shared handle table; no exception leaves a function. Output buffers have the sizes the
// hosts give them: a result that does not fit is refused, never written past the buffer.
#include "UGlobals.h"
#include "ULocalizer.h"
#include "UPrintersInfo.h"
#include "URunDriver.h"
#include "USpell.h"
#include "UTrace.h"

#include "Cp1252.h"
#include "WinMsg.h"

#include <cstring>

// C linkage keeps the plain function names that a host looks up, and default visibility exports
// them even when the library is built with hidden symbols.
#define REPORTGEN_EXPORT extern "C" __attribute__((visibility("default")))

using namespace reportgen;

namespace {

// Buffer sizes the hosts give.
constexpr qsizetype kPathBuffer = 256;
// Each size includes the terminating zero: a version has at most 6 bytes, an owner 8, a path or
// name 255 and a list 65535.
constexpr qsizetype kListBuffer = 65536;
constexpr qsizetype kNameBuffer = 256;
constexpr qsizetype kVersionBuffer = 7;
constexpr qsizetype kOwnerBuffer = 9;

QString In(const char* text) {
    return rtl::fromCp1252(text);
}

bool Flag(int value) {
    // Only the low byte counts: 0x0100 reads as false, 0x0101 as true. A plain test against zero
    // would take stray upper bits for true.
    return (value & 0xFF) != 0;
}

bool Fits(const QString& text, qsizetype size) {
    // Measures the encoded bytes plus the zero, not the characters of the QString. With a 7-byte
    // buffer, 6 bytes give 6 + 1 <= 7 and fit; 7 bytes do not.
    return rtl::toCp1252(text).size() + 1 <= size;
}

// Runs f and returns its result, or traces the exception and returns failure. The failure value
// has the type of f's result, which cannot be void; exports without a result therefore return a
// dummy 0 from their lambda.
template <class F> auto Guard(F&& f, decltype(f()) failure) -> decltype(f()) {
    try {
        return f();
    } catch (const std::exception& e) {
        WriteTrace(QStringLiteral("Exception detected!"));
        WriteTrace(QString::fromUtf8(e.what()));
    } catch (...) {
        WriteTrace(QStringLiteral("Exception detected!"));
    }
    return failure;
}

// Ties the library's load and unload to the life of one static object. Both ends swallow
// exceptions, because they run while the library is being loaded or at exit, where no caller could
// catch them. If LibraryLoad throws, the dictionary is not extracted, yet the object counts as
// built and the load is not tried again.
struct Loader {
    Loader() {
        try {
            LibraryLoad();
            // The object editor's spelling dictionary, beside the run's files.
            ExtractDictionary(Globals().TempBaseFolder);
        } catch (...) {
        }
    }
    ~Loader() {
        try {
            LibraryUnload();
        } catch (...) {
        }
    }
};

Loader& EnsureLoaded() {
    // A function-local static is built on the first call only, so further calls return the same
    // loader without loading twice.
    static Loader loader;
    return loader;
}

__attribute__((constructor)) void OnLoad() {
    // The library-wide objects need the host's application object, which exists before the
    // host loads the library by name.
    EnsureLoaded();
}

} // namespace

// reportPath is both input and output: the run may change the path, which is then written back, so
// a host that passes one must give a writable buffer of 256 bytes. merge and copies are passed on
// as whole integers, while the flags are reduced to their low byte.
REPORTGEN_EXPORT int RunEtat(HWND host, char* reportPath, int merge, int reserved, int splash,
                             const char* owner, const char* printer, int copies, int preview,
                             int directPrint, const char* tray, int reservedFlag,
                             const char* hostData, const char* extra) {
    (void)reserved;
    return Guard(
        [&] {
            TRunEtatArgs a;
            a.HostWindow = host;
            a.ReportPath = In(reportPath);
            a.Merge = merge;
            a.Splash = Flag(splash);
            a.OwnerCode = In(owner);
            a.Printer = In(printer);
            a.Copies = copies;
            a.Preview = Flag(preview);
            a.DirectPrint = Flag(directPrint);
            a.Tray = In(tray);
            a.Reserved = Flag(reservedFlag);
            a.HostData = In(hostData);
            a.Extra = In(extra);
            int result = reportgen::RunEtat(a);
            if (reportPath) {
                // The check comes after the run, so -1 here means that the new path could not be
                // returned, not that nothing was run. The host's buffer keeps its old text.
                if (!Fits(a.ReportPath, kPathBuffer))
                    return -1;
                rtl::copyToCp1252Buffer(a.ReportPath, reportPath, kPathBuffer);
            }
            return result;
        },
        -1);
}

REPORTGEN_EXPORT int RunWiz(HWND host, char* reportPath, int reserved, int splash,
                            const char* owner, const char* printer, const char* tray,
                            const char* hostData, const char* extra) {
    (void)reserved;
    return Guard(
        [&] {
            // A named variable rather than a temporary, because the call may replace the path and
            // the new text is copied back below.
            QString path = In(reportPath);
            const int result = reportgen::RunWiz(host, path, Flag(splash), In(owner), In(printer),
                                                 In(tray), In(hostData), In(extra));
            if (reportPath) {
                // Failure is 0 for this function, both here and on an exception, where RunEtat
                // uses -1.
                if (!Fits(path, kPathBuffer))
                    return 0;
                rtl::copyToCp1252Buffer(path, reportPath, kPathBuffer);
            }
            return result;
        },
        0);
}

REPORTGEN_EXPORT int CreePDF(HWND host, const char* reportPath, const char* pdfPath, int splash,
                             int openAfter, const char* hostData, const char* extra) {
    return Guard(
        [&] {
            return reportgen::CreePDF(host, In(reportPath), In(pdfPath), Flag(splash),
                                      Flag(openAfter), In(hostData), In(extra));
        },
        -2);
}

REPORTGEN_EXPORT int OuvreFus(HWND host, const char* catalogue, int editable, int reserved) {
    (void)reserved;
    return Guard([&] { return reportgen::OuvreFus(host, In(catalogue), Flag(editable)); }, -1);
}

REPORTGEN_EXPORT int ImprimeFus(const char* catalogue, int reserved, const char* printer,
                                const char* tray, int copies, const char* lines) {
    (void)reserved;
    return Guard(
        [&] {
            return reportgen::ImprimeFus(In(catalogue), In(printer), In(tray), copies, In(lines));
        },
        -1);
}

REPORTGEN_EXPORT int InfosEtat(const char* path, char* version, char* owner) {
    return Guard(
        [&] {
            QString v, o;
            // Any result other than 1 is reduced to 0, so the host sees just success or failure,
            // and its buffers stay untouched.
            if (reportgen::InfosEtat(In(path), v, o) != 1)
                return 0;
            // Both texts are checked before either is copied, so a refusal never leaves one buffer
            // filled and the other not. The check applies even when the host passed null for that
            // buffer.
            if (!Fits(v, kVersionBuffer) || !Fits(o, kOwnerBuffer))
                return 0;
            if (version)
                rtl::copyToCp1252Buffer(v, version, kVersionBuffer);
            if (owner)
                rtl::copyToCp1252Buffer(o, owner, kOwnerBuffer);
            return 1;
        },
        0);
}

REPORTGEN_EXPORT int ConvertEta(const char* path, const char* owner) {
    return Guard(
        [&] {
            const QString code = In(owner);
            // A null owner is handed on as null, so it stays distinct from an empty code. The
            // pointer refers to a local and is valid only during the call.
            return reportgen::ConvertEta(In(path), owner ? &code : nullptr);
        },
        0);
}

REPORTGEN_EXPORT int GetInfos(const char* path, char* header) {
    return Guard(
        [&] {
            QString text;
            const int length = reportgen::GetInfos(In(path), text);
            // A negative length becomes 0, which is also what an empty text returns, so the host
            // cannot tell the two apart.
            if (length < 0)
                return 0;
            // The size returned is that of these converted bytes without the zero. For 120 bytes
            // the host gets 120 and needs a buffer of 121, the extra one being the zero that
            // QByteArray keeps behind its data.
            const QByteArray bytes = rtl::toCp1252(text);
            // No size is given: the host asks first with a null buffer for the length.
            if (header)
                std::memcpy(header, bytes.constData(), size_t(bytes.size()) + 1);
            return int(bytes.size());
        },
        0);
}

REPORTGEN_EXPORT int SetInfos(const char* path, const char* lines) {
    return Guard([&] { return reportgen::SetInfos(In(path), In(lines)); }, 0);
}

REPORTGEN_EXPORT void SetDroits(const char* rights) {
    Guard(
        [&] {
            reportgen::SetDroits(In(rights));
            return 0;
        },
        0);
}

REPORTGEN_EXPORT int ModifChamps(const char* path, const char* renames) {
    return Guard([&] { return reportgen::ModifChamps(In(path), In(renames)); }, 0);
}

REPORTGEN_EXPORT int Liste_Imprimantes(char* printers, char* defaultPrinter) {
    return Guard(
        [&] {
            QString list, def;
            const int count = ListPrinters(list, def);
            // The list and the default name are checked together before any copy: if either is too
            // long, the result is 0 and neither buffer changes. A null buffer just skips its copy.
            if (!Fits(list, kListBuffer) || !Fits(def, kNameBuffer))
                return 0;
            if (printers)
                rtl::copyToCp1252Buffer(list, printers, kListBuffer);
            if (defaultPrinter)
                rtl::copyToCp1252Buffer(def, defaultPrinter, kNameBuffer);
            return count;
        },
        0);
}

REPORTGEN_EXPORT int Liste_Bacs(const char* printer, char* trays, char* defaultTray) {
    return Guard(
        [&] {
            QString list, def;
            // Starts as true, so the results count unless ListTrays clears it. When it does, the
            // function returns 0 and leaves the host's buffers as they were, instead of
            // overwriting them with empty texts.
            bool touched = true;
            const int count = ListTrays(In(printer), list, def, touched);
            if (!touched)
                return 0;
            if (!Fits(list, kListBuffer) || !Fits(def, kNameBuffer))
                return 0;
            if (trays)
                rtl::copyToCp1252Buffer(list, trays, kListBuffer);
            if (defaultTray)
                rtl::copyToCp1252Buffer(def, defaultTray, kNameBuffer);
            return count;
        },
        0);
}

REPORTGEN_EXPORT void SetExportRTF(const char* objet, const char* path) {
    Guard(
        [&] {
            reportgen::SetExportRTF(In(objet), In(path));
            return 0;
        },
        0);
}

REPORTGEN_EXPORT void ClearExportRTF() {
    Guard(
        [&] {
            // The qualifier is required: the exported function has the same name and also takes no
            // arguments, and the using directive makes both visible, so a plain call would be
            // ambiguous.
            reportgen::ClearExportRTF();
            return 0;
        },
        0);
}

REPORTGEN_EXPORT void SetDebugInfo(const char* toName, const char* toAddress, const char* subject,
                                   const char* info) {
    Guard(
        [&] {
            reportgen::SetDebugInfo(In(toName), In(toAddress), In(subject), In(info));
            return 0;
        },
        0);
}

REPORTGEN_EXPORT void SetLanguage(const char* code) {
    Guard(
        [&] {
            Localizer().SetLanguage(In(code));
            return 0;
        },
        0);
}

REPORTGEN_EXPORT void SetLanguageDirectory(const char* folder) {
    Guard(
        [&] {
            Localizer().SetLanguageDirectory(In(folder));
            return 0;
        },
        0);
}

REPORTGEN_EXPORT void SetAutoDetectLanguageChanges(int flag) {
    Guard(
        [&] {
            // The flag follows the same low-byte rule as the others, so 256 switches the detection
            // off.
            Localizer().SetAutoDetectLanguageChanges(Flag(flag));
            return 0;
        },
        0);
}

REPORTGEN_EXPORT void Localize() {
    // With no result to return, an exception leaves only its trace lines; the host is not told.
    Guard(
        [&] {
            Localizer().Localize();
            return 0;
        },
        0);
}
