// What the document model and the report file reader need from the rest of the engine: the
// trace and the error log, message boxes, the temporary base folder, pictures for the designer,
// the converter of the oldest layout and the steps that follow an open or a save. The engine
// installs its own implementation once at load (SetReportServices); until then the defaults
// below apply: no trace, no boxes, the system temporary folder, the converter library looked up
// beside the running program.
#pragma once

#include <QString>

namespace reportgen {

class TDocument;
class TObjet;

enum class TMessageKind { Error, Warning, Information };

class IReportServices {
public:
    virtual ~IReportServices();

    // Trace (one French line per step); WriteTrace is only called when TraceEnabled is true.
    virtual bool TraceEnabled() const;
    virtual void WriteTrace(const QString& line);
    // The error log: every read or write error of a report file ends here.
    virtual void WriteErrorLog(const QString& line);
    // A message box with an OK button. Callers have already left out silent runs.
    virtual void ShowMessage(TMessageKind kind, const QString& text);

    // Folder of the extracted embedded pictures; always ends with "/".
    virtual QString TempBaseFolder() const;
    // Folder of the report library's own file; always ends with "/".
    virtual QString LibraryFolder() const;

    // Fills the designer picture of an image object after it was read (source 0: the stock
    // field picture; source 1 and 2: the picture file). The default loads regular files only.
    virtual void LoadObjetPicture(TObjet& objet);

    // Turns a report file of the oldest family into the "ETA200" layout in place; true when
    // done. The default calls the converter library "reportmigrate.so" of LibraryFolder.
    virtual bool ConvertOldLayout(const QString& path);

    // After every open (successful or not): the engine rebuilds its global list copy.
    virtual void ReportOpened(TDocument& document);
    // After a successful save: the designer's save button and the status line "save".
    virtual void ReportSaved(TDocument& document);
};

// The installed services (never null). SetReportServices does not take ownership; null
// restores the defaults.
IReportServices& ReportServices();
void SetReportServices(IReportServices* services);

// Shorthands used by the model's units.
void Trace(const QString& line);
void LogError(const QString& line);

} // namespace reportgen
