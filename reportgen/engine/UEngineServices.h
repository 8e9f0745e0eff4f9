// The engine's answers to what the document model and the report file reader ask of it: the
// library's trace, the error log (trace and error report), message boxes that a silent run turns
// into error reports or drops, the library's temporary and own folders, the designer pictures of
// image objects, the global list copy after an open and the steps that follow a save. Installed
// by InitReportgenUnit for the life of the loaded library.
#pragma once

#include "UReportServices.h"

#include <QImage>
#include <QString>

#include <functional>

namespace reportgen {

class TEngineServices : public IReportServices {
public:
    bool TraceEnabled() const override;
    void WriteTrace(const QString& line) override;
    void WriteErrorLog(const QString& line) override;
    void ShowMessage(TMessageKind kind, const QString& text) override;
    QString TempBaseFolder() const override;
    QString LibraryFolder() const override;
    void LoadObjetPicture(TObjet& objet) override;
    void ReportOpened(TDocument& document) override;
    void ReportSaved(TDocument& document) override;

    // The designer's save button follows the report's modified state; null while there is no
    // designer.
    using SaveButtonHandler = std::function<void(bool modified)>;
    void SetSaveButtonHandler(SaveButtonHandler handler) { m_saveButton = std::move(handler); }
    void UpdateSaveButton(bool modified) const;

private:
    SaveButtonHandler m_saveButton;
};

TEngineServices& EngineServices();
void InstallEngineServices();
void RemoveEngineServices();

// One of the library's own pictures ("SPLASH", "CHAMPIMG", "OBJSCRIPT", "BARCODE"); null when
// unknown.
QImage LibraryPicture(const QString& name);

} // namespace reportgen
