#pragma once
// Stored entries of RQ_FIC (queries 'R', collections 'C', parameter files 'P', constants 'G'):
// their packed texts, checksums and the statements that list, read, store and delete them.
//
// A content is the querydesk pack of a text (8-byte little-endian length, then one zlib
// stream); its CRC-32 over the packed bytes is kept in CRC_ENT, so that a row changed by hand
// is refused. Values are bound parameters; the schema is a plain identifier or none. A new
// entry takes MAX(ID_ENT)+1 in the same transaction as its insert, retried when another
// workstation took that id first.

#include "AdoKinds.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace ado {
class Connection;
}

namespace querydesk {

// An empty content stays empty. Unpack gives nullopt for a damaged pack.
QByteArray PackBytes(const QByteArray& content);
std::optional<QByteArray> UnpackBytes(const QByteArray& packed);

// CRC-32 (ISO-HDLC, reflected, register all ones, complemented at the end).
void crcUpdate(const char* buffer, qint64 count, quint32& crc);
quint32 BytesCrc(const QByteArray& bytes);
// The CRC of a whole file read in blocks; ioResult 0 when all went well (CRC 0 otherwise).
quint32 FileCrc(const QString& path, qint64* bytesRead = nullptr, int* ioResult = nullptr);

struct TBaseInfo {
    int Id = -1;
    QString Type;
    QString Code, Title, Author;
    QDate Created;
    QString Modifier;
    QDate Modified;
    QString Version, Signature;
    double Checksum = 0;
    int Level = 3;
    QString Description;
    int ImpMode = 0;
    bool Distinct = true;
    int MaxResult = 0;
    float FormatVer = 1;
    bool InDesign = false;
};

class TEntryStore {
public:
    TEntryStore(ado::Connection& connection, QString schema = {});

    // Entries of the given types ("R", "C" or "PG"), ordered by title; false when the list
    // statement failed (what was read stays).
    bool LoadEntries(const QString& types, std::vector<std::unique_ptr<TBaseInfo>>& into);
    // The unpacked content; nullopt when the row is missing, its checksum differs or the pack
    // is damaged (nothing is overwritten then).
    std::optional<QByteArray> ReadContent(const TBaseInfo& entry, bool* checksumMismatch = nullptr);
    // Packs the text, sets Checksum and stores the row (a new id for Id -1). False on failure.
    bool Store(TBaseInfo& entry, const QByteArray& text);
    // The stored content as it is, packed, unchecked (query packages carry it byte for byte).
    std::optional<QByteArray> ReadPacked(const TBaseInfo& entry);
    // A packed content stored unchanged with the checksum given.
    bool StorePacked(TBaseInfo& entry, const QByteArray& packed, double checksum);
    bool Delete(const TBaseInfo& entry);
    // Copies the documents (RQ_ETA rows) of one query to another, new ids from MAX(ID_ETAT)+1,
    // in one transaction. A report that cannot be copied is logged ("Erreur sauvegarde ETA ")
    // and its row kept without it. The count of copies, -1 on failure (nothing copied).
    int CopyQueryDocuments(int fromQuery, int toQuery);
    QString LastError;

private:
    QString table(const QString& name) const;
    ado::Connection* m_cnx;
    QString m_prefix;
};

// "yyyymmdd" texts of RQ_FIC; blank reads as no date.
QString DateToStored(const QDate& d);
QDate StoredToDate(const QString& text);

} // namespace querydesk
