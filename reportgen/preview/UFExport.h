// "Exportation": the export of one of the run's lists (the host data, not the merged pages) to a
// text file with a separator, a CSV file, an XML file or an old-layout workbook. The user picks
// the list, ticks and orders its columns, chooses the format and the file; the rows are read by a
// reader of the export's own, so a merge that still reads the list is not disturbed.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;

namespace reportgen {

class TParam;
class TReportData;

class TFExport : public QDialog {
    Q_OBJECT
public:
    // The file name starts in folder (the preview gives StartFolder()).
    TFExport(QWidget* parent, const TReportData& data, const TParam& param, const QString& folder);

    // The folder of the session's last export, else the user's documents: never the program's.
    static QString StartFolder();

    QComboBox* cbListe;
    QListWidget* clbChamps;
    QPushButton *btH, *btB, *btHH, *btBB;
    QPushButton *btSelAll, *btSelNone, *btSelInvert;
    QRadioButton *rbTexte, *rbCSV, *rbXML, *rbXLS;
    QCheckBox *cbPointV, *cbTab;
    QLineEdit* edNomFic;
    QPushButton* btFilepicker;
    QPushButton* btExport;
    QPushButton* btClose;
    QMenu* popChamps;

    // Fills the field list of the chosen list: every field ticked, sorted by name.
    void FillFields();
    // The ticked columns in the list's order.
    QStringList Columns() const;
    // Writes the file; true when written (the closing question follows either way).
    bool Export();
    void MoveField(int delta);  // -1 up, +1 down
    void MoveFieldTo(bool top); // first or last place

private:
    void FormatChanged();
    const TReportData& m_data;
    QString m_confirmed; // the name the save dialog already asked to replace
};

} // namespace reportgen
