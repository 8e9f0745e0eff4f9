// "Informations": the descriptive fields of the open report's header (title, author, version,
// comments), its dates, and the document's global list with the page-number reset.
#pragma once

#include "UDocument.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace reportgen {

class TColorBtn;
class TReportData;

class TFinfos : public QDialog {
    Q_OBJECT
public:
    TFinfos(QWidget* parent, TDocument& document, TReportData& data);

    QLineEdit *edTitre, *EdAuteur, *EdVersion;
    QPlainTextEdit* meComment;
    QComboBox* cbListe;
    QCheckBox* cbNumPage;
    QLabel *StatusCreated, *StatusModified;
    TColorBtn *btValide, *btAnnule;
    void Validate();

private:
    TDocument& m_document;
    TReportData& m_data;
};

// "Créé le dd/mm/yyyy à hh:nn" (or another first word) for a day count.
QString InfoDateText(const QString& words, double dateTime);
// Rebuilds the copy of the document's global list: name + " (*)", same data file and fields.
void RebuildGlobalList(const TEntete& header, TReportData& data);

} // namespace reportgen
