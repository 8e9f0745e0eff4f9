/*
 * Answers what documents and the report reader ask through IReportServices with the library's own
 * trace, dialogs, folders and report data. Folders are read from Globals() first, with a fallback
 * while they are unset, and a report just opened gets its global list copy in ReportData(). One
 * shared object does all this: InstallEngineServices registers it and RemoveEngineServices takes
 * it out again.
 */
#include "UEngineServices.h"

#include "UDocument.h"
#include "UGlobals.h"
#include "UObjetFields.h"
#include "URoutines.h"
#include "URuptures.h"
#include "UStatus.h"
#include "UTrace.h"

#include "Dialogs.h"

#include <QFileInfo>

// Stands outside the namespace because Q_INIT_RESOURCE declares a function of the global namespace
// and does not link from inside another one.
static void InitPictureResources() {
    Q_INIT_RESOURCE(reportgen_pictures);
}

namespace reportgen {

bool TEngineServices::TraceEnabled() const {
    return TraceOn();
}

void TEngineServices::WriteTrace(const QString& line) {
    reportgen::WriteTrace(line);
}

void TEngineServices::WriteErrorLog(const QString& line) {
    reportgen::WriteTrace(line);
    ReportError(line);
}

void TEngineServices::ShowMessage(TMessageKind kind, const QString& text) {
    TStatusOutput& status = TStatusOutput::Instance();
    if (status.Silent()) {
        if (kind != TMessageKind::Information)
            ReportError(text);
        return;
    }
    const dialogs::MsgDlgType type = kind == TMessageKind::Error     ? dialogs::mtError
                                     : kind == TMessageKind::Warning ? dialogs::mtWarning
                                                                     : dialogs::mtInformation;
    dialogs::MessageDlg(text, type, dialogs::MsgDlgButtons{dialogs::mbOK});
}

QString TEngineServices::TempBaseFolder() const {
    const QString folder = Globals().TempBaseFolder;
    return folder.isEmpty() ? IReportServices::TempBaseFolder() : folder;
}

QString TEngineServices::LibraryFolder() const {
    QString folder = Globals().LibraryFolder;
    if (folder.isEmpty())
        folder = QFileInfo(GetLibraryFileName()).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void TEngineServices::LoadObjetPicture(TObjet& objet) {
    if (!FieldsOf(objet).ShowsPicture())
        return;
    // For isField, ImageFile is drawn as a caption on the stock picture and is not opened as a
    // file.
    if (objet.ImageSource == isField) {
        QImage picture = LibraryPicture(QStringLiteral("CHAMPIMG"));
        DrawCaptionInBitmap(picture, objet.ImageFile);
        objet.Picture = picture;
        return;
    }
    IReportServices::LoadObjetPicture(objet);
}

void TEngineServices::ReportOpened(TDocument& document) {
    // The global list copy follows the report just opened.
    TReportData& data = ReportData();
    // Dropping the old copy first leaves GlobalList null when the report names no global list or
    // one that Lists lacks.
    data.GlobalList.reset();
    const QString name = document.Header.GlobalList;
    if (name.isEmpty())
        return;
    for (const auto& liste : data.Lists) {
        if (!SameTextAscii(liste->Name, name))
            continue;
        data.GlobalList = std::make_unique<TListe>();
        CopyStructure(*data.GlobalList, *liste);
        // The suffix tells the copy from its source: FindListe("X") gives the list itself,
        // FindListe("X (*)") the copy.
        data.GlobalList->Name = liste->Name + QStringLiteral(" (*)");
        break;
    }
}

void TEngineServices::ReportSaved(TDocument& document) {
    UpdateSaveButton(document.Modified);
    WriteStatus(QStringLiteral("save"), QString());
}

void TEngineServices::UpdateSaveButton(bool modified) const {
    if (m_saveButton)
        m_saveButton(modified);
}

TEngineServices& EngineServices() {
    static TEngineServices services;
    return services;
}

void InstallEngineServices() {
    SetReportServices(&EngineServices());
}

void RemoveEngineServices() {
    // Only the library's own object is unregistered; services set by someone else in the meantime
    // stay in place.
    if (&ReportServices() == &EngineServices())
        SetReportServices(nullptr);
}

QImage LibraryPicture(const QString& name) {
    // The static runs the registration once, on first use, before a ":/reportgen/" path is opened.
    static const bool ready = (InitPictureResources(), true);
    (void)ready;
    return QImage(QStringLiteral(":/reportgen/") + name + QStringLiteral(".png"));
}

} // namespace reportgen
