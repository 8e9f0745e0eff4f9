#pragma once
// cRequete: one statement of the payment library on a query component borrowed from the data
// module for the wrapper's life. Table names are qualified with the connection's schema by
// rewriting the text; values are always bound by name; problems are shown in an error box and
// database errors also go to the error trace.

#include "AdoKinds.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace ado {
class Query;
}

namespace tillcore {

enum TRequeteKind : quint8 {
    rkSelect = 0,
    rkInsert = 1,
    rkUpdate = 2,
    rkDelete = 3,
    rkCreate = 4,
    rkAlter = 5,
    rkGrant = 6,
    rkUnknown = 7
};

class cRequete {
public:
    explicit cRequete(const QString& sql = {});
    ~cRequete();
    cRequete(const cRequete&) = delete;
    cRequete& operator=(const cRequete&) = delete;

    QString Sql;
    quint8 Kind = rkUnknown;
    QStringList ParamTrace;
    // Off for a first attempt that is taken again on failure: the error is then neither shown
    // nor written.
    bool ReportErrors = true;
    int RowsAffected = -1;
    QString LastError;

    void SetSQL(const QString& sql);
    void SetParam(const QString& name, const QVariant& value, bool mustExist = true);
    bool Execute();
    QVariant FieldValue(const QString& name);
    QVariant FieldValueAt(int index);
    void Next();
    bool Eof();
    void Close();
    bool HasQuery() const { return query_ != nullptr; }

    static quint8 DetectKind(const QString& sql);
    // schema: empty, or the schema followed by "."; selects are qualified on Oracle, and on
    // PostgreSQL when a schema is set.
    static QString Qualify(const QString& sql, quint8 kind, ado::TTypeBase base,
                           const QString& schema);
    // The statement with its values written in, for the error trace.
    QString StatementWithValues() const;

private:
    void reportDatabaseError(const QString& message);
    ado::Query* query_ = nullptr;
};

} // namespace tillcore
