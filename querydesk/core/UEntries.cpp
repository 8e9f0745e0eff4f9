/*
 * Moves entries between RQ_FIC rows and TBaseInfo objects, and turns texts into the packed bytes
 * those rows hold. Storing sends a text through PackBytes, takes the CRC of the packed result and
 * hands both to StorePacked; reading goes the other way, comparing the checksum before anything is
 * unpacked. All statements run on the one connection the store points at, which the caller must
 * keep alive. Exceptions from the statements are caught in the method that ran them, kept in
 * LastError and reported through its return value.
 */
#include "UEntries.h"

#include "URuntime.h"

#include "AdoConnection.h"
#include "AdoFields.h"
#include "AdoParameters.h"
#include "AdoQuery.h"
#include "UQueryNames.h"

#include <QFile>
#include <array>
#include <zlib.h>

namespace querydesk {

namespace {

// Entry n is what the register becomes once byte n has been shifted out, one bit per inner step.
// For n = 128 seven plain shifts leave 1, and the eighth step turns that into 0xEDB88320, so entry
// 128 is the reflected polynomial itself.
constexpr std::array<quint32, 256> makeCrcTable() {
    std::array<quint32, 256> t{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}
constexpr std::array<quint32, 256> kCrcTable = makeCrcTable();
// A wrong polynomial or shift direction stops the build here; otherwise it would show up only as
// checksum mismatches on rows already stored.
static_assert(kCrcTable[1] == 0x77073096u);

// 256 MiB, or 268,435,456 bytes: the largest text length a pack may announce in its header.
constexpr qint64 kMaxUnpacked = 256ll << 20;

} // namespace

// Header and stream are built in a single buffer that is sized for the worst case and cut to its
// real length at the end.
QByteArray PackBytes(const QByteArray& content) {
    if (content.isEmpty())
        return content;
    // compressBound gives the largest size zlib can need for this input, so compress2 cannot run
    // out of room. The same variable then comes back holding the real stream length.
    uLongf size = compressBound(uLong(content.size()));
    QByteArray out(8 + int(size), '\0');
    const quint64 length = quint64(content.size());
    // Low byte first: a text of 300 bytes (0x012C) starts with 2C 01 and six zero bytes.
    for (int i = 0; i < 8; ++i)
        out[i] = char((length >> (8 * i)) & 0xFF);
    compress2(reinterpret_cast<Bytef*>(out.data() + 8), &size,
              reinterpret_cast<const Bytef*>(content.constData()), uLong(content.size()),
              Z_DEFAULT_COMPRESSION);
    // Drops the unused tail, which would otherwise be stored and counted in the checksum.
    out.resize(8 + int(size));
    return out;
}

// Reverses PackBytes, taking the output size from the header because a zlib stream does not tell
// it in advance.
std::optional<QByteArray> UnpackBytes(const QByteArray& packed) {
    if (packed.isEmpty())
        return packed;
    if (packed.size() < 8)
        return std::nullopt;
    quint64 length = 0;
    // Starts at the high byte, so that each shift moves the bytes already read up by eight bits:
    // 01 and then 2C give 0x012C, or 300.
    for (int i = 7; i >= 0; --i)
        length = (length << 8) | quint8(packed[i]);
    // Tested before the allocation below, since a damaged header could announce any 64-bit length.
    if (length > quint64(kMaxUnpacked))
        return std::nullopt;
    QByteArray out(qsizetype(length), '\0');
    uLongf size = uLongf(length);
    // zlib reports an error when the stream holds more than the buffer takes, and a shorter stream
    // leaves size below length. A pack is therefore accepted only when header and stream agree
    // exactly.
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(packed.constData() + 8),
                   uLong(packed.size() - 8)) != Z_OK ||
        size != length)
        return std::nullopt;
    return out;
}

// The register lives in the caller's variable, so a long input can be fed block by block with the
// same result as in one call. The caller sets it to all ones first and complements it last, as
// BytesCrc and FileCrc do.
void crcUpdate(const char* buffer, qint64 count, quint32& crc) {
    for (qint64 i = 0; i < count; ++i)
        crc = kCrcTable[(crc ^ quint8(buffer[i])) & 0xFF] ^ (crc >> 8);
}

// No bytes at all give 0, because the start value is complemented unchanged; that equals the
// default Checksum of a TBaseInfo.
quint32 BytesCrc(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    crcUpdate(bytes.constData(), bytes.size(), crc);
    return crc ^ 0xFFFFFFFFu;
}

// Both output pointers are optional. A failed open reports 2 and leaves bytesRead untouched.
quint32 FileCrc(const QString& path, qint64* bytesRead, int* ioResult) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ioResult)
            *ioResult = 2;
        return 0;
    }
    quint32 crc = 0xFFFFFFFFu;
    qint64 total = 0;
    QByteArray buffer(32768, '\0');
    int result = 0;
    for (;;) {
        // A file of 70,000 bytes is normally read as 32,768, 32,768 and 4,464 bytes, followed by a
        // read of 0 that ends the loop.
        const qint64 n = f.read(buffer.data(), buffer.size());
        // A negative count is a read error, unlike 0, which is the end of the file; total keeps
        // the bytes counted before it.
        if (n < 0) {
            result = 100;
            break;
        }
        if (n == 0)
            break;
        crcUpdate(buffer.constData(), n, crc);
        total += n;
    }
    if (bytesRead)
        *bytesRead = total;
    if (ioResult)
        *ioResult = result;
    return crc ^ 0xFFFFFFFFu;
}

// An invalid date becomes a null string. The month must be written MM, as lower-case mm is not a
// month in Qt formats.
QString DateToStored(const QDate& d) {
    return d.isValid() ? d.toString("yyyyMMdd") : QString();
}

// Trimming removes the blanks a fixed-width column may add. Text that does not parse gives an
// invalid date, which DateToStored turns back into an empty text.
QDate StoredToDate(const QString& text) {
    return QDate::fromString(text.trimmed(), "yyyyMMdd");
}

// The schema becomes part of the SQL text, because a bound parameter cannot stand for a name. One
// that is not a plain identifier is ignored, and the tables are then named without a prefix.
TEntryStore::TEntryStore(ado::Connection& connection, QString schema) : m_cnx(&connection) {
    if (IsPlainIdentifier(schema))
        m_prefix = schema + '.';
}

QString TEntryStore::table(const QString& name) const {
    return m_prefix + name;
}

// New entries are appended; what the vector already holds is kept, so a caller that wants a fresh
// list clears it first.
bool TEntryStore::LoadEntries(const QString& types, std::vector<std::unique_ptr<TBaseInfo>>& into) {
    try {
        ado::Query q(*m_cnx);
        QString in;
        // One placeholder per type letter: "PG" gives ":t0,:t1", bound to P and G by the second
        // loop. Both loops must number the letters alike.
        for (int i = 0; i < types.size(); ++i)
            in += (i ? ",:t" : ":t") + QString::number(i);
        q.setSql("SELECT ID_ENT,TYP_ENT,CD_ENT,RQNIV_ENT,TIT_ENT,AUT_ENT,DTC_ENT,MOD_ENT,DTM_ENT,"
                 "VER_ENT,SIG_ENT,CRC_ENT,DESC_ENT,CONCEPTION_ENT FROM " + table("RQ_FIC") +
                 " WHERE TYP_ENT IN (" + in + ") ORDER BY TIT_ENT");
        for (int i = 0; i < types.size(); ++i)
            q.parameters().paramByName("t" + QString::number(i)).setValue(QString(types[i]));
        q.open();
        for (; !q.eof(); q.next()) {
            auto e = std::make_unique<TBaseInfo>();
            e->Id = q.fieldByName("ID_ENT").asInteger();
            e->Type = q.fieldByName("TYP_ENT").asString();
            e->Code = q.fieldByName("CD_ENT").asString();
            // A NULL level reads as 3, the same default that a new TBaseInfo carries.
            e->Level = q.fieldByName("RQNIV_ENT").isNull() ? 3 : q.fieldByName("RQNIV_ENT").asInteger();
            e->Title = q.fieldByName("TIT_ENT").asString();
            e->Author = q.fieldByName("AUT_ENT").asString();
            e->Created = StoredToDate(q.fieldByName("DTC_ENT").asString());
            e->Modifier = q.fieldByName("MOD_ENT").asString();
            e->Modified = StoredToDate(q.fieldByName("DTM_ENT").asString());
            e->Version = q.fieldByName("VER_ENT").asString();
            e->Signature = q.fieldByName("SIG_ENT").asString();
            // An unsigned 32-bit CRC can exceed a signed integer, whereas a double holds each such
            // value exactly.
            e->Checksum = q.fieldByName("CRC_ENT").asFloat();
            e->Description = q.fieldByName("DESC_ENT").asString();
            e->InDesign = q.fieldByName("CONCEPTION_ENT").asInteger() == 1;
            into.push_back(std::move(e));
        }
        return true;
    } catch (const std::exception& e) {
        LastError = QString::fromUtf8(e.what());
        return false;
    }
}

// Of the ways to get nullopt, only a differing checksum sets mismatch, and only an exception sets
// LastError; a missing row or a damaged pack sets neither.
std::optional<QByteArray> TEntryStore::ReadContent(const TBaseInfo& entry, bool* mismatch) {
    if (mismatch)
        *mismatch = false;
    try {
        ado::Query q(*m_cnx);
        q.setSql("SELECT TYP_ENT,ID_ENT,CONT_ENT FROM " + table("RQ_FIC") +
                 " WHERE TYP_ENT = :t AND ID_ENT = :id");
        q.parameters().paramByName("t").setValue(entry.Type);
        q.parameters().paramByName("id").setValue(entry.Id);
        q.open();
        if (q.eof())
            return std::nullopt;
        const QByteArray packed = q.fieldByName("CONT_ENT").asBytes();
        // The checksum compared is the one in the entry object, not one read afresh with the
        // content. If another workstation has stored the row since the list was loaded, its new
        // bytes count as a mismatch until the list is read again.
        if (double(BytesCrc(packed)) != entry.Checksum) {
            if (mismatch)
                *mismatch = true;
            return std::nullopt;
        }
        return UnpackBytes(packed);
    } catch (const std::exception& e) {
        LastError = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

// Makes no use of entry.Checksum, so a caller that passes the bytes on to StorePacked has to
// supply the checksum as well.
std::optional<QByteArray> TEntryStore::ReadPacked(const TBaseInfo& entry) {
    try {
        ado::Query q(*m_cnx);
        q.setSql("SELECT TYP_ENT,ID_ENT,CONT_ENT FROM " + table("RQ_FIC") +
                 " WHERE TYP_ENT = :t AND ID_ENT = :id");
        q.parameters().paramByName("t").setValue(entry.Type);
        q.parameters().paramByName("id").setValue(entry.Id);
        q.open();
        if (q.eof())
            return std::nullopt;
        return q.fieldByName("CONT_ENT").asBytes();
    } catch (const std::exception& e) {
        LastError = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

// The checksum is taken over the packed bytes, which is what ReadContent compares.
bool TEntryStore::Store(TBaseInfo& entry, const QByteArray& text) {
    const QByteArray packed = PackBytes(text);
    return StorePacked(entry, packed, BytesCrc(packed));
}

// Writes a new or an existing row in one transaction. A new entry gets a bare row with its two key
// columns first, so that one UPDATE serves both cases.
bool TEntryStore::StorePacked(TBaseInfo& entry, const QByteArray& packed, double checksum) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A local copy: entry.Id stays -1 until the commit, so a retry looks up a new number and a
        // final failure leaves the entry marked as new.
        int id = entry.Id;
        try {
            m_cnx->beginTrans();
            if (id == -1) {
                ado::Query max(*m_cnx);
                // The maximum is taken over all types, not only this entry's, so a new id is above
                // that of every query, collection and parameter file.
                max.setSql("SELECT MAX(ID_ENT) FROM " + table("RQ_FIC"));
                max.open();
                id = max.field(0).asInteger() + 1;
                max.close();
                ado::Query ins(*m_cnx);
                ins.setSql("INSERT INTO " + table("RQ_FIC") + " (ID_ENT,TYP_ENT) VALUES (:id,:t)");
                ins.parameters().paramByName("id").setValue(id);
                ins.parameters().paramByName("t").setValue(entry.Type);
                ins.execSql();
            }
            ado::Query u(*m_cnx);
            u.setSql("UPDATE " + table("RQ_FIC") +
                     " SET CONT_ENT = :c, CD_ENT = :cd, RQNIV_ENT = :lv, TIT_ENT = :ti, "
                     "VER_ENT = :ve, SIG_ENT = :si, AUT_ENT = :au, DTC_ENT = :dc, MOD_ENT = :mo, "
                     "DTM_ENT = :dm, CRC_ENT = :crc, DESC_ENT = :de, CONCEPTION_ENT = :co "
                     "WHERE TYP_ENT = :t AND ID_ENT = :id");
            auto& p = u.parameters();
            p.paramByName("c").setValue(packed);
            p.paramByName("cd").setValue(entry.Code);
            p.paramByName("lv").setValue(entry.Level);
            p.paramByName("ti").setValue(entry.Title);
            p.paramByName("ve").setValue(entry.Version);
            p.paramByName("si").setValue(entry.Signature);
            p.paramByName("au").setValue(entry.Author);
            p.paramByName("dc").setValue(DateToStored(entry.Created));
            p.paramByName("mo").setValue(entry.Modifier);
            p.paramByName("dm").setValue(DateToStored(entry.Modified));
            p.paramByName("crc").setValue(checksum);
            p.paramByName("de").setValue(entry.Description);
            p.paramByName("co").setValue(entry.InDesign ? 1 : 0);
            p.paramByName("t").setValue(entry.Type);
            p.paramByName("id").setValue(id);
            u.execSql();
            m_cnx->commitTrans();
            // Set only after the commit, so the object never claims an id or checksum that was
            // rolled back.
            entry.Id = id;
            entry.Checksum = checksum;
            return true;
        } catch (const std::exception& e) {
            LastError = QString::fromUtf8(e.what());
            // beginTrans itself may be what failed, hence the test. An open transaction has to end
            // before the next attempt begins one.
            if (m_cnx->inTransaction())
                m_cnx->rollbackTrans();
            // Only a new id can collide with another workstation's: take the next one.
            if (entry.Id != -1)
                return false;
        }
    }
    return false;
}

// An entry that was never stored has no row, which counts as success.
bool TEntryStore::Delete(const TBaseInfo& entry) {
    if (entry.Id == -1)
        return true;
    try {
        ado::Query q(*m_cnx);
        q.setSql("DELETE FROM " + table("RQ_FIC") + " WHERE TYP_ENT = :t AND ID_ENT = :id");
        q.parameters().paramByName("t").setValue(entry.Type);
        q.parameters().paramByName("id").setValue(entry.Id);
        q.execSql();
        // The documents of a query refer to it through ID_REQ, so they are removed with it.
        if (entry.Type == "R") {
            ado::Query d(*m_cnx);
            d.setSql("DELETE FROM " + table("RQ_ETA") + " WHERE ID_REQ = :id");
            d.parameters().paramByName("id").setValue(entry.Id);
            d.execSql();
        }
        return true;
    } catch (const std::exception& e) {
        LastError = QString::fromUtf8(e.what());
        return false;
    }
}

// Each failure is retried, up to five attempts, since the ids are new every time and may collide
// with another workstation's.
int TEntryStore::CopyQueryDocuments(int fromQuery, int toQuery) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        try {
            m_cnx->beginTrans();
            ado::Query max(*m_cnx);
            max.setSql("SELECT MAX(ID_ETAT) FROM " + table("RQ_ETA"));
            max.open();
            // Read once and then counted up: with a maximum of 40, three documents become 41, 42
            // and 43.
            int next = max.field(0).asInteger() + 1;
            max.close();
            ado::Query rows(*m_cnx);
            rows.setSql("SELECT ID_ETAT,DEF_ETA,NOM_ETA,IMP_ETA,BAC_ETA,NBEX_ETA,ETA_ETA FROM " +
                        table("RQ_ETA") + " WHERE ID_REQ = :id ORDER BY ID_ETAT");
            rows.parameters().paramByName("id").setValue(fromQuery);
            rows.open();
            int copied = 0;
            for (; !rows.eof(); rows.next()) {
                const int id = next++;
                ado::Query ins(*m_cnx);
                // The report column is left out here and filled by its own UPDATE, so that a
                // report that fails does not take the row with it.
                ins.setSql("INSERT INTO " + table("RQ_ETA") +
                           " (ID_ETAT,ID_REQ,DEF_ETA,NOM_ETA,IMP_ETA,BAC_ETA,NBEX_ETA) "
                           "VALUES (:id,:req,:def,:nom,:imp,:bac,:nb)");
                auto& p = ins.parameters();
                p.paramByName("id").setValue(id);
                p.paramByName("req").setValue(toQuery);
                p.paramByName("def").setValue(rows.fieldByName("DEF_ETA").value());
                p.paramByName("nom").setValue(rows.fieldByName("NOM_ETA").value());
                p.paramByName("imp").setValue(rows.fieldByName("IMP_ETA").value());
                p.paramByName("bac").setValue(rows.fieldByName("BAC_ETA").value());
                p.paramByName("nb").setValue(rows.fieldByName("NBEX_ETA").value());
                ins.execSql();
                // PostgreSQL gives up a whole transaction on a failed statement: the report is
                // written under a savepoint there, so that its row stays without it.
                const bool savepoint = m_cnx->engine() == ado::tbPostGre;
                if (savepoint)
                    m_cnx->execute("SAVEPOINT QD_ETA");
                // An error in here is logged and goes no further; only errors outside this block
                // reach the outer handler and undo the whole copy.
                try {
                    const QByteArray report = rows.fieldByName("ETA_ETA").asBytes();
                    ado::Query blob(*m_cnx);
                    blob.setSql("UPDATE " + table("RQ_ETA") + " SET ETA_ETA = :b WHERE ID_ETAT = :id");
                    blob.parameters().paramByName("b").setValue(report);
                    blob.parameters().paramByName("id").setValue(id);
                    blob.execSql();
                    if (savepoint)
                        m_cnx->execute("RELEASE SAVEPOINT QD_ETA");
                } catch (const std::exception& e) {
                    WriteLog("Erreur sauvegarde ETA " + QString::fromUtf8(e.what()));
                    if (savepoint)
                        m_cnx->execute("ROLLBACK TO SAVEPOINT QD_ETA");
                }
                ++copied;
            }
            m_cnx->commitTrans();
            return copied;
        } catch (const std::exception& e) {
            LastError = QString::fromUtf8(e.what());
            if (m_cnx->inTransaction())
                m_cnx->rollbackTrans();
        }
    }
    return -1;
}

} // namespace querydesk
