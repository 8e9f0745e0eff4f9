/*
 * Routes the model's calls for traces, errors, pictures and conversion to one replaceable service
 * object. Trace and LogError ask ReportServices at each call, so an object set by
 * SetReportServices takes effect at once and must outlive its use, since just its raw pointer is
 * kept. The pointer has no lock.
 */
#include "UReportServices.h"

#include "Cp1252.h"
#include "RtlPicture.h"

#include "UDocument.h"
#include "UObjetFields.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace reportgen {

namespace {

// Built at the first call, so it can be used even during the start-up of other static objects.
IReportServices& DefaultServices() {
    static IReportServices services;
    return services;
}

IReportServices* g_services = nullptr;

QString WithSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

IReportServices::~IReportServices() = default;

bool IReportServices::TraceEnabled() const {
    return false;
}
void IReportServices::WriteTrace(const QString&) {}
void IReportServices::WriteErrorLog(const QString&) {}
void IReportServices::ShowMessage(TMessageKind, const QString&) {}

QString IReportServices::TempBaseFolder() const {
    return WithSlash(QDir::tempPath());
}

QString IReportServices::LibraryFolder() const {
    // applicationDirPath needs an application object; a process without one gets the current
    // folder instead.
    if (QCoreApplication::instance())
        return WithSlash(QCoreApplication::applicationDirPath());
    return WithSlash(QDir::currentPath());
}

// objet.Picture keeps its former value on each early return and when the file gives no image.
void IReportServices::LoadObjetPicture(TObjet& objet) {
    if (!FieldsOf(objet).ShowsPicture() || objet.ImageSource == isField)
        return;
    // Only regular files: a link that names a device or a folder is not a picture.
    const QFileInfo info(objet.ImageFile);
    if (!info.isFile())
        return;
    const QImage picture = rtl::ReadBoundedPicture(objet.ImageFile);
    if (!picture.isNull())
        objet.Picture = picture;
}

bool IReportServices::ConvertOldLayout(const QString& path) {
    QLibrary library(LibraryFolder() + QStringLiteral("reportmigrate.so"));
    if (!library.load())
        return false;
    using TConvert = int (*)(char*, unsigned char);
    auto convert = reinterpret_cast<TConvert>(library.resolve("Convert"));
    bool done = false;
    if (convert) {
        // The converter takes the path in a zeroed buffer of 512 bytes.
        QByteArray buffer(512, '\0');
        bool encoded = false;
        const QByteArray bytes = rtl::toCp1252(path, &encoded);
        // The strict comparison keeps at least one zero byte after the path: 511 bytes fit, 512 do
        // not. A path with characters outside code page 1252 is not converted, so the library
        // never gets an altered name.
        if (encoded && bytes.size() < buffer.size()) {
            std::copy(bytes.begin(), bytes.end(), buffer.begin());
            done = convert(buffer.data(), 1) != 0;
        }
    }
    library.unload();
    return done;
}

void IReportServices::ReportOpened(TDocument&) {}
void IReportServices::ReportSaved(TDocument&) {}

IReportServices& ReportServices() {
    return g_services ? *g_services : DefaultServices();
}

void SetReportServices(IReportServices* services) {
    g_services = services;
}

void Trace(const QString& line) {
    IReportServices& services = ReportServices();
    if (services.TraceEnabled())
        services.WriteTrace(line);
}

void LogError(const QString& line) {
    ReportServices().WriteErrorLog(line);
}

} // namespace reportgen
