#pragma once
// The plan editor's error list: the messages of the last failed operation, in the order added,
// and the shapes that caused them, drawn on the viewer's "Error" layer (not owned). Every
// message is logged in "CartoLogs\ZAZLogPlanError.log". Without an error layer, clear() leaves
// everything as it is and showShapes() only records nothing.

#include <QList>
#include <QStringList>

namespace gis {
class TGIS_LayerVector;
class TGIS_Shape;
} // namespace gis

namespace plandesk {

class TError {
public:
    void initError(gis::TGIS_LayerVector* errorLayer);
    void addError(const QString& message);
    const QStringList& getMessages() const { return messages; }
    bool hasErrors() const { return !messages.isEmpty(); }
    bool hasShapes() const { return hasShapes_; }
    // Replaces the error layer's shapes by copies of these; the list stays with the caller.
    void showShapes(const QList<const gis::TGIS_Shape*>& shapes);
    void clearMessages() { messages.clear(); }
    void clear();
    gis::TGIS_LayerVector* getErrorLayer() const { return errorLayer; }

private:
    QStringList messages;
    gis::TGIS_LayerVector* errorLayer = nullptr;
    bool hasShapes_ = false;
    bool logEnabled = false;
    QString logFileName = QStringLiteral("CartoLogs/ZAZLogPlanError.log");
};

} // namespace plandesk
