/*
 * Accepts an existing file by its extension, in any letter case, and marks it executable as its
 * registration; known is the gate for both public methods.
 */
#include "OleRegister.h"

#include <QFile>
#include <QFileInfo>

namespace install {

bool TOleRegister::known() const {
    const QFileInfo fi(FileName);
    if (!fi.isFile())
        return false;
    const QString ext = fi.suffix().toUpper();
    return ext == QLatin1String("OCX") || ext == QLatin1String("DLL") ||
           ext == QLatin1String("TLB") || ext == QLatin1String("EXE") ||
           ext == QLatin1String("SO");
}

bool TOleRegister::RegisterFile() {
    if (!known())
        return false;
    // Execute rights follow the read rights.
    QFile::Permissions p = QFile::permissions(FileName);
    // For example, rights 0640 become 0750: others cannot read, so they gain nothing.
    if (p & QFile::ReadOwner)
        p |= QFile::ExeOwner;
    if (p & QFile::ReadGroup)
        p |= QFile::ExeGroup;
    if (p & QFile::ReadOther)
        p |= QFile::ExeOther;
    return QFile::setPermissions(FileName, p);
}

bool TOleRegister::UnregisterFile() {
    // Changes nothing on disk; the execute rights stay.
    return known();
}

} // namespace install
