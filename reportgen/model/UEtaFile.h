// The report file ".eta": its byte layout ("ETA260" written, "ETA200" to "ETA260" read), the
// reader OuvreETA, the writer SauveETA, and the header functions used by the exports that read or
// change a report's information without opening it.
//
// The element readers (LoadFromStream) and writers (SaveToStream) throw instead of answering
// false: EEtaFormatError with a French message for a truncated, oversized or inconsistent record
// or a damaged zlib stream, EEtaWriteError for a count that the layout cannot hold. Every size and
// count read is checked against the bytes that remain and against fixed limits. OuvreETA and
// SauveETA catch them, write the error log and show their French message unless the run is silent.
// SauveETA writes a temporary file beside the target and renames it: a failed save leaves the
// previous file whole.
#pragma once

#include <QByteArray>
#include <QString>

namespace reportgen {

class TDocument;
class TEntete;
class TPage;
class TSection;
class TBande;
class TObjet;
class TCond;
class TTest;
class TScriptObjet;
class TParam;

// Limits on what a file may ask for.
inline constexpr qint64 kMaxReportFileSize = 256ll * 1024 * 1024;
inline constexpr qint64 kMaxPictureSize = 128ll * 1024 * 1024;
inline constexpr qint64 kMaxScriptSize = 16ll * 1024 * 1024;

inline constexpr int kHeaderSize = 586;
inline constexpr int kPageSize = 35;
inline constexpr int kSectionSize = 165;
inline constexpr int kBandSize = 64;
inline constexpr int kObjetSize = 419;
inline constexpr int kCondSize = 647;
inline constexpr int kTestSize = 387;

// A bounded cursor over the bytes of a file; reading past the end throws EEtaFormatError.
class TEtaStream {
public:
    explicit TEtaStream(const QByteArray& data, qsizetype position = 0);
    qsizetype Position() const { return m_position; }
    qsizetype Remaining() const { return m_data.size() - m_position; }
    const QByteArray& Data() const { return m_data; }
    // n bytes; "what" names the record in the error message.
    QByteArray Read(qsizetype n, const char* what);
    quint8 ReadByte(const char* what);
    quint32 ReadUInt32(const char* what);
    // Decompresses a zlib stream with no stored length, which must give exactly `size` bytes;
    // the cursor moves to the byte after the stream.
    QByteArray ReadZlibStream(qint64 size, const char* what);
    // Decompresses exactly `length` bytes of zlib data into exactly `size` bytes.
    QByteArray InflateBlock(qsizetype length, qint64 size, const char* what);

private:
    QByteArray m_data;
    qsizetype m_position = 0;
};

// zlib stream of some bytes (the level is ours; readers accept any).
QByteArray ZlibCompress(const QByteArray& data);

// What the object reader does besides decoding.
struct TEtaReadOptions {
    bool ExtractPictures = true; // write embedded pictures into the temporary base folder
    bool LoadPictures = true;    // fill the designer pictures (IReportServices::LoadObjetPicture)
};

// Header record (586 bytes) to and from memory.
TEntete DecodeHeader(const QByteArray& record);
QByteArray EncodeHeader(const TEntete& header);

// Layout number of a 6-character signature ("ETA260" gives 260) when it is one of the known
// layouts; 0 otherwise.
int LayoutOfSignature(const QByteArray& signature);

void LoadFromStream(TPage& page, TEtaStream& stream, int layout);
void LoadFromStream(TSection& section, TEtaStream& stream, int layout);
void LoadFromStream(TBande& band, TEtaStream& stream, int layout);
// The document (may be null) gives the in-broken-list flag.
void LoadFromStream(TObjet& objet, TEtaStream& stream, int layout, const TDocument* document,
                    const TEtaReadOptions& options = {});
void LoadFromStream(TCond& cond, TEtaStream& stream);
void LoadFromStream(TTest& test, TEtaStream& stream);
void LoadFromStream(TScriptObjet& script, TEtaStream& stream);

void SaveToStream(const TPage& page, QByteArray& out);
void SaveToStream(const TSection& section, QByteArray& out);
void SaveToStream(const TBande& band, QByteArray& out);
void SaveToStream(const TObjet& objet, QByteArray& out);
void SaveToStream(const TCond& cond, QByteArray& out);
void SaveToStream(const TTest& test, QByteArray& out);
void SaveToStream(const TScriptObjet& script, QByteArray& out);

// The whole file. ReadReport replaces the document's content by the bytes' (layouts 200 to 260;
// the header is kept as read, the signature included) and throws on any fault, what was read
// staying in the document. WriteReport writes "ETA260" with the header's times as they are and
// the counts of the lists.
void ReadReport(TDocument& document, const QByteArray& data, const TEtaReadOptions& options = {});
QByteArray WriteReport(const TDocument& document);

// Opens a report file into the document; true when every record was read. The messages follow
// the run's silent flag; the owner codes are compared unless the run is silent; the run's report
// path becomes the path unless "KeepEtaFileName" is set. A file of the oldest family is handed to
// the converter first and then read in its new layout.
bool OuvreETA(TDocument& document, const QString& path, TParam& param, bool unused = false);
// Writes the document as "ETA260" (save time now, counts from the lists); true when written.
bool SauveETA(TDocument& document, const QString& path, const TParam& param);

// Layout number of a file (260 for "ETA260"); 0 when not "ETA" and a number, or unreadable.
int ReadReportVersion(const QString& path);
// The header of a file of layout 220 or newer, brought to 586 bytes.
bool ReadHeader(const QString& path, QByteArray& buffer, int& layout);
// Sets "Titre", "Auteur", "Version" and "Comment" from "key=value" lines and the save time to now,
// in the file's own header size; nothing else of the file changes.
bool WriteHeaderInfos(const QString& path, const QString& text);
// The path under which the designer saves a new report: with the right "ChangeNom" the run's
// report path first becomes the library folder followed by "Nouveau.eta".
QString GetReportFileName(TParam& param, const QString& libraryFolder);

// Replaces a file through a temporary file of the same folder; throws EEtaWriteError.
void WriteFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace reportgen
