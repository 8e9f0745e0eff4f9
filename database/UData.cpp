/*
 * Wires the connection component to the main connection with the program's fixed settings, and
 * closes both queries before the connections they run on.
 */
#include "UData.h"

#include "UAdoCnx.h"

#include <QFile>

namespace database {

bool UnderDebugger() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // What follows the ten characters of "TracerPid:" is the tracing process's id, 0 when there is
    // none.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toInt() != 0;
    return false;
}

TData::TData() : AdoCnxV41(std::make_unique<commun::TAdoCnx>()) {
    AdoCnxV41->ADOConnection = &ADOCnx;
    AdoCnxV41->AppReg = QStringLiteral("dbupgrade");
    AdoCnxV41->Caption = QStringLiteral("Mise à jour de la base de données");
    AdoCnxV41->Color = 15726583;
    AdoCnxV41->TraceSQL = false;
    AdoCnxV41->ShowOdbc = false;
    AdoCnxV41->UseAppRegInfo = UnderDebugger();
}

TData::~TData() {
    ADOListFields.close();
    ADOQuerySys.close();
    ADOCnx.close();
    ADOCnxSys.close();
}

} // namespace database
