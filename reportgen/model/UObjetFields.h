// What each kind of report object stores after its record in the report file: the part whose
// length the record gives (a text's RTF bytes, a bar code's field name, a picture's zlib
// stream). The record itself is the same for every kind and stays with the file reader. One unit
// per kind, found here by object; the build writes the list from the kinds reportgen/ names.
#pragma once

#include <QtGlobal>

#include <vector>

class QByteArray;

namespace reportgen {

class TEtaStream;
class TObjet;
struct TEtaReadOptions;

class TObjetFields {
public:
    virtual ~TObjetFields();
    // The object's record makes it of this kind; no two kinds hold the same object.
    virtual bool Holds(const TObjet& objet) const = 0;
    // Reads the part after the record, length being the record's length field; throws
    // EEtaFormatError on a truncated or damaged part.
    virtual void Read(TObjet& objet, TEtaStream& stream, quint32 length,
                      const TEtaReadOptions& options) const = 0;
    // Appends the part after the record to out and returns the record's length field; throws
    // EEtaWriteError when the part cannot be written.
    virtual quint32 Write(const TObjet& objet, QByteArray& out) const = 0;
    // Its part is the object's content bytes, which name the report's fields.
    virtual bool HoldsContent() const { return false; }
    // It shows a picture: the designer's (TObjet::Picture) and its picture panel's.
    virtual bool ShowsPicture() const { return false; }
};

// The kinds whose part is the object's content bytes (TObjet::Content) with no image flag set:
// read up to its first zero byte, written whole.
class TContentFields : public TObjetFields {
public:
    explicit TContentFields(int kind) : m_kind(kind) {}
    bool Holds(const TObjet& objet) const override;
    void Read(TObjet& objet, TEtaStream& stream, quint32 length,
              const TEtaReadOptions& options) const override;
    quint32 Write(const TObjet& objet, QByteArray& out) const override;
    bool HoldsContent() const override { return true; }

private:
    int m_kind;
};

// Every kind's file part; written by the build from the kinds' list.
const std::vector<const TObjetFields*>& ObjetFieldKinds();
// The file part of an object: the text's for a kind number no unit knows.
const TObjetFields& FieldsOf(const TObjet& objet);

} // namespace reportgen
